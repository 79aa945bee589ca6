// GoToLineDialog, go to a line: the number of a line of the open file,
// from 1 to its line count.  It checks what was typed and returns the line;
// moving the page there is its caller's.
//
// While the index is still being built, a number beyond the lines indexed
// waits for the rest of the index, in the wait window the whole-file
// commands use, and is checked against the whole count afterwards.
#pragma once

// Qt's headers come first: moc reads the standard <compare> only after them.
#include <QDialog>

#include "core/files/positions.h"
#include "ui/common/app_state.h"

#include <cstdint>
#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace soramit {

class GoToLineDialog final : public QDialog {
    Q_OBJECT
public:
    // What the dialog needs of the open file's index.
    struct Index {
        // The lines indexed so far.
        std::function<std::int32_t()> lineCount;
        // Whether every line is indexed.
        std::function<bool()> complete;
        // Waits for the rest of the index: false when the wait was
        // cancelled, or no file is shown any more.
        std::function<bool()> waitForWholeFile;
    };

    // current is the line Text1 offers first.
    GoToLineDialog(AppState& app, Index index, LineNumber current, QWidget* parent = nullptr);

    // The line chosen; none when the dialog was cancelled.
    std::optional<LineNumber> Result() const { return result_; }

    // Command1 "移　動(&J)": the line taken when it is one of the file's;
    // otherwise a message and the dialog stays, nothing changed.
    void Go();

private:
    void BuildControls();
    void ShowRange();
    // Text1 again, its text selected, after a message.
    void Retry();

    AppState& app_;
    Index index_;
    std::optional<LineNumber> result_;
    QLabel* prompt_ = nullptr;
    QLineEdit* lineText_ = nullptr;
    QLabel* range_ = nullptr;
    QPushButton* goButton_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
};

}  // namespace soramit
