// The automatic scroll of the page (Timer2): on each tick the scroll bar
// moves on by a line, up or down as the settings say, until the end of the
// file stops it.
#pragma once

// Qt's headers come first: moc reads the standard <compare> only after them.
#include <QObject>
#include <QTimer>

class QScrollBar;

namespace soramit {

struct AppState;
class PageNavigator;

class AutoScroller final : public QObject {
    Q_OBJECT
public:
    // bar is the page's scroll bar; nav says where it moves to.
    AutoScroller(const AppState& app, const PageNavigator& nav, QScrollBar* bar);

    void Tick();
    // Started at the interval of the settings, or stopped.
    void Toggle();
    QTimer* Timer() { return &timer_; }

private:
    const AppState& app_;
    const PageNavigator& nav_;
    QScrollBar* bar_;
    QTimer timer_;
};

}  // namespace soramit
