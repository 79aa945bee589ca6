// LineRangeDialog, line-range copy and delete: a range of lines of the open file,
// by default the lines selected in the main window's page, copied to the
// clipboard or deleted from the file.
//
// The range and its two scroll bars are the core's LineRangeWindow; the
// window shows them and hands every change back.  Opening it widens the
// page's selection to the whole lines of the range.
#pragma once

// Qt's headers come first: moc reads the standard <compare> only after them.
#include <QDialog>
#include <QString>

#include "core/convert/line_range_window.h"
#include "core/files/file_error.h"
#include "ui/common/app_state.h"
#include "ui/common/byte_text.h"
#include "ui/common/clipboard.h"

#include <cstddef>
#include <optional>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QScrollBar;

namespace soramit {

class LineRangeDialog final : public QDialog {
    Q_OBJECT
public:
    enum class Outcome {
        Cancelled,  // closed without an action, or a copy that stopped
        Copied,     // the lines are on the clipboard
        Deleted,    // the lines were deleted: the file must be opened again
        Failed,     // the delete failed (Error()); the file is as it was
    };

    // mode says whether the lines are copied or deleted.  page is the page
    // text that pageText shows, whose first row is line topLine; pageText's
    // selection gives the range and is widened to its whole lines.
    LineRangeDialog(AppState& app, RangeDialogMode mode, QPlainTextEdit* pageText, const ByteText& page,
                    LineNumber topLine, QWidget* parent = nullptr);

    // The most bytes a copy collects (RangeCopyLimit unless set).
    void SetCollectLimit(std::size_t bytes) { collectLimit_ = bytes; }

    RangeDialogMode Mode() const { return mode_; }
    const LineRangeWindow& Range() const { return range_; }
    Outcome Result() const { return outcome_; }
    const FileError& Error() const { return error_; }

    // The button handlers.
    void Copy();    // Command1 "コピー(&C)"
    void Delete();  // Command3 "行削除(&D)"

    // The clipboard's plain text for bytes: each character as the page text
    // box shows it, but every CR and LF kept as it is.
    static QString ClipboardText(const ByteText& bytes);

private:
    void BuildControls();
    void ApplyMode();
    void ShowRange();
    void OnStartChanged(int value);
    void OnEndChanged(int value);

    AppState& app_;
    RangeDialogMode mode_;
    LineRangeWindow range_;
    std::size_t collectLimit_ = RangeCopyLimit;
    Outcome outcome_ = Outcome::Cancelled;
    FileError error_;

    QLabel* description_ = nullptr;
    QLabel* rangeStart_ = nullptr;
    QLabel* rangeEnd_ = nullptr;
    QScrollBar* startScrollBar_ = nullptr;
    QScrollBar* endScrollBar_ = nullptr;
    QPushButton* copyButton_ = nullptr;
    QPushButton* deleteButton_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
};

}  // namespace soramit
