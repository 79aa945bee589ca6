// The toolbar strip of the main window: one picture of twelve faces with a
// pressed frame drawn by inverting a rectangle, the two image buttons inside
// it (simple editor, version), and the floating description that a button
// shows below the strip while the pointer is over it.
//
// The strip turns the mouse into the toolbar state of the core and tells the
// window what to show in the status bar and which command to run; it runs
// nothing itself.
#pragma once

#include "core/page/toolbar_state.h"

#include <QString>
#include <QWidget>

#include <functional>

class QFrame;
class QLabel;

namespace soramit {

class ImageButton;
struct SettingsRecord;

class ToolbarStrip final : public QWidget {
    Q_OBJECT
public:
    static constexpr int HeightTwips = 420;

    // The strip and its floating description go into parent, the window's
    // client area.  settings gives the tips switch; fileOpen tells whether a
    // command that needs a file can run.
    ToolbarStrip(const SettingsRecord& settings, std::function<bool()> fileOpen, QWidget* parent);

    const ToolbarState& State() const { return state_; }
    // Across the top of the client area, width pixels wide.
    void LayOut(int width);

    // The floating description of button (1 … 14), when the tips are on and
    // the button has one; otherwise it hides.
    void ShowDescription(int button);
    void HideDescription();
    bool DescriptionShown() const;

signals:
    // A button went down (text: its status line) or an image button came up
    // (text: empty).
    void StatusText(const QString& text);
    // A strip button came up: the status bar shows what it showed before.
    void StatusTextEnded();
    // A button came up over the face it went down on.
    void CommandChosen(ToolbarCommand command);

protected:
    void paintEvent(QPaintEvent*) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    friend class ImageButton;
    int Px(int twips) const;

    const SettingsRecord& settings_;
    std::function<bool()> fileOpen_;
    ToolbarState state_;
    ImageButton* editor_ = nullptr;      // Image2
    ImageButton* version_ = nullptr;     // Image1
    QFrame* description_ = nullptr;      // Picture3
    QLabel* descriptionText_ = nullptr;  // Label8
};

}  // namespace soramit
