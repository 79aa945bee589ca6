// IndexWait, the window a command that needs every line of the file shows
// while the line index is still being built: a line of text, a progress
// strip of the file's bytes indexed, and "キャンセル".  It closes by itself
// when the index is complete; a cancel leaves the command undone.
#pragma once

#include <QDialog>

#include <functional>

class QPushButton;
class QTimer;

namespace soramit {

class ProgressStrip;

class IndexWait final : public QDialog {
    Q_OBJECT
public:
    // percent tells how far the index has got (0 … 100), done whether it is
    // complete; both are asked every 50 ms.
    IndexWait(std::function<int()> percent, std::function<bool()> done, QWidget* parent = nullptr);

    // Shows the window until the index is complete (true) or the user
    // cancels (false); at once true when it is complete already.
    bool Run();
    ProgressStrip* Strip() const { return strip_; }
    QPushButton* CancelButton() const { return cancelButton_; }

private:
    void Poll();

    std::function<int()> percent_;
    std::function<bool()> done_;
    ProgressStrip* strip_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
    QTimer* timer_ = nullptr;
};

}  // namespace soramit
