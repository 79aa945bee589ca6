// Line-range copy and delete: the exclusive probe, the line-range window,
// and afterwards the file taken back, or opened again after a delete, and
// the page where it was.
#include "ui/main_window/main_window.h"

#include "core/convert/line_range_window.h"
#include "core/document/exclusive_use.h"
#include "ui/dialogs/line_range_dialog.h"
#include "ui/main_window/page_view.h"

namespace soramit {

void MainWindow::CommandLineCopy() { RunLineRange(RangeDialogMode::Copy); }

void MainWindow::CommandLineDelete() { RunLineRange(RangeDialogMode::Delete); }

void MainWindow::RunLineRange(RangeDialogMode mode) {
    HideFloatingText();
    if (!FileOpen()) return;
    // No other program may hold the file while its lines are copied or
    // deleted; the exclusive lock is kept until the window has closed.
    if (const FileError err = ProbeExclusive(app_.file)) {
        if (RecoverFromProbe(app_.file, app_.prompter, err)) CommandClose();
        return;
    }
    app_.view.LineRangeMode = mode;
    page_->FocusText();
    const int scrollValue = page_->ScrollValue();
    const LineNumber topLine = page_->TopLine();

    LineRangeDialog::Outcome outcome = LineRangeDialog::Outcome::Cancelled;
    FileError error;
    {
        LineRangeDialog dialog(app_, page_->Text1(), page_->PageBytes(), topLine, this);
        dialog.exec();
        outcome = dialog.Result();
        error = dialog.Error();
    }

    switch (outcome) {
        case LineRangeDialog::Outcome::Failed:
            // Reported; the file is as it was and is viewed again.
            if (RecoverFromProbe(app_.file, app_.prompter, error)) CommandClose();
            return;
        case LineRangeDialog::Outcome::Deleted: {
            page_->Timer2()->stop();
            app_.file.Close();
            // The file was replaced: when it cannot be opened again, nothing
            // shown can be trusted any more and the program ends.
            if (!ReopenFile()) {
                close();
                return;
            }
            page_->ShowTopLine(PageTopAfterRangeDelete(topLine, app_.file.LineCount(), app_.settings.RowsPerPage));
            if (closeResultList) closeResultList();
            return;
        }
        case LineRangeDialog::Outcome::Copied:
            if (app_.view.ResultListReshow == 1 && closeResultList) closeResultList();
            break;
        case LineRangeDialog::Outcome::Cancelled: break;
    }
    EndExclusive(app_.file);
    // The scroll value is as it was; at value 1 the page is shown anew.
    if (scrollValue == 1) page_->Refresh();
}

}  // namespace soramit
