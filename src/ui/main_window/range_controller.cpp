// Line-range copy and delete: the exclusive probe, the line-range window,
// and afterwards the file taken back, or opened again after a delete, and
// the page where it was.  The simple editor: the exclusive probe, the editor
// over the lines from the current line on, and after a save the file opened
// anew and the page at that line.
#include "ui/main_window/range_controller.h"

#include "core/convert/line_range_window.h"
#include "core/document/exclusive_use.h"
#include "ui/common/wait_cursor.h"
#include "ui/common/window_placement.h"
#include "ui/dialogs/line_range_dialog.h"
#include "ui/dialogs/simple_editor.h"
#include "ui/main_window/file_controller.h"
#include "ui/main_window/page_view.h"

#include <QPlainTextEdit>
#include <QWidget>

#include <algorithm>

namespace soramit {

RangeController::RangeController(AppState& app, PageView& page, FileShower& files, QWidget* window)
    : app_(app), page_(page), files_(files), window_(window) {}

void RangeController::CommandLineCopy() { RunLineRange(RangeDialogMode::Copy); }

void RangeController::CommandLineDelete() { RunLineRange(RangeDialogMode::Delete); }

void RangeController::RunLineRange(RangeDialogMode mode) {
    if (!app_.FileOpen()) return;
    if (mode == RangeDialogMode::Delete && app_.RefuseChangeOfStandardInput()) return;
    // No other program may hold the file while its lines are copied or
    // deleted; the exclusive lock is kept until the window has closed.
    if (const FileError err = ProbeExclusive(app_.file)) {
        if (RecoverFromProbe(app_.file, app_.prompter, err)) files_.CommandClose();
        return;
    }
    page_.FocusText();
    const int scrollValue = page_.ScrollValue();
    const LineNumber topLine = page_.TopLine();

    LineRangeDialog::Outcome outcome = LineRangeDialog::Outcome::Cancelled;
    FileError error;
    {
        LineRangeDialog dialog(app_, mode, page_.PageText(), page_.PageBytes(), topLine, window_);
        dialog.exec();
        outcome = dialog.Result();
        error = dialog.Error();
    }

    switch (outcome) {
        case LineRangeDialog::Outcome::Failed:
            // Reported; the file is as it was and is viewed again.
            if (RecoverFromProbe(app_.file, app_.prompter, error)) files_.CommandClose();
            return;
        case LineRangeDialog::Outcome::Deleted: {
            page_.AutoScroll().Timer()->stop();
            app_.file.Close();
            // The file was replaced: when it cannot be opened again, nothing
            // shown can be trusted any more and the program ends.  The page
            // goes back where it was: the file's lines are found whole.
            const WholeIndexScope whole(app_.file);
            if (!files_.ReopenFile()) {
                window_->close();
                return;
            }
            page_.ShowTopLine(PageTopAfterRangeDelete(topLine, app_.file.LineCount(), app_.settings.RowsPerPage));
            emit LinesDeleted();
            return;
        }
        case LineRangeDialog::Outcome::Copied: emit LinesCopied(); break;
        case LineRangeDialog::Outcome::Cancelled: break;
    }
    EndExclusive(app_.file);
    // The scroll value is as it was; at value 1 the page is shown anew.
    if (scrollValue == 1) page_.Refresh();
}

void RangeController::CommandEditor() {
    // The editor saves into the open file.
    if (!app_.FileOpen() || app_.RefuseChangeOfStandardInput()) return;
    // No other program may hold the file while its lines are edited.
    if (FileError err = ProbeExclusive(app_.file)) {
        if (RecoverFromProbe(app_.file, app_.prompter, err)) files_.CommandClose();
        return;
    }
    app_.view.EditorHeightTwips = PixelsToTwips(window_, page_.PageText()->height()) + 735;
    const LineNumber current = page_.CurrentLine();
    bool saved = false;
    LineNumber returnTo = current;
    {
        SimpleEditor editor(app_, current, page_.PageText()->font(), window_);
        if (editor.Loaded()) {
            editor.exec();
            saved = editor.Saved();
            returnTo = editor.Range().current;
        }
    }
    if (!saved) {
        EndExclusive(app_.file);
        return;
    }
    // The file was rewritten: its lines are found anew, and the page goes
    // back to the line the editor started at, or as far as it can.
    page_.AutoScroll().Timer()->stop();
    const WholeIndexScope whole(app_.file);
    if (!files_.ReopenFile()) {
        // Reported; the program cannot go on without the file it rewrote.
        window_->close();
        return;
    }
    WaitCursor hourglass;
    page_.ShowTopLine(std::min(returnTo, page_.LargestTopLine()));
    hourglass.End();
    // The search result list, hidden while the window was minimised, is not
    // brought back over a file whose lines have moved.
    emit FileEdited();
}

}  // namespace soramit
