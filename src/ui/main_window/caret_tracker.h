// The caret tracker of the page (Timer1): on each tick, the current line and
// the caret's column when they changed, and the text box disabled while it
// is covered.
#pragma once

// Qt's headers come first: moc reads the standard <compare> only after them.
#include <QObject>
#include <QTimer>

#include <cstdint>
#include <functional>

class QPlainTextEdit;

namespace soramit {

struct AppState;
class ByteText;
class PageNavigator;

class CaretTracker final : public QObject {
    Q_OBJECT
public:
    // page is the page text shows; nav holds the current line.
    CaretTracker(const AppState& app, const PageNavigator& nav, const ByteText& page, QPlainTextEdit* text);

    void Tick();
    // A new file: the next tick shows the line and the column again.
    void Forget();
    // The text box takes no input while covered says it is covered.
    void SetCoveredWhen(std::function<bool()> covered) { covered_ = std::move(covered); }
    QTimer* Timer() { return &timer_; }

signals:
    void LineShown(std::int32_t line);
    void ColumnShown(int column);

private:
    const AppState& app_;
    const PageNavigator& nav_;
    const ByteText& page_;
    QPlainTextEdit* text_;
    QTimer timer_;
    std::function<bool()> covered_;
    std::int32_t lastShownLine_ = -1;  // a line number's value
    int lastShownColumn_ = -1;
};

}  // namespace soramit
