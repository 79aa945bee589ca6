// The simple editor command: the exclusive probe, the editor over the lines
// from the current line on, and after a save the file opened anew and the
// page at that line.
#include "ui/main_window/main_window.h"

#include "core/document/exclusive_use.h"
#include "ui/dialogs/result_list.h"
#include "ui/dialogs/simple_editor.h"
#include "ui/main_window/page_view.h"

#include <QApplication>
#include <QPlainTextEdit>

#include <algorithm>

namespace soramit {

void MainWindow::CommandEditor() {
    HideFloatingText();
    if (!FileOpen()) return;
    // No other program may hold the file while its lines are edited.
    if (FileError err = ProbeExclusive(app_.file)) {
        if (RecoverFromProbe(app_.file, app_.prompter, err)) CommandClose();
        return;
    }
    app_.view.EditorHeightTwips = Twips(Text1()->height()) + 735;
    const LineNumber current = page_->CurrentLine();
    bool saved = false;
    LineNumber returnTo = current;
    {
        SimpleEditor editor(app_, current, Text1()->font(), this);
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
    page_->Timer2()->stop();
    if (!ReopenFile()) {
        // Reported; the program cannot go on without the file it rewrote.
        close();
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    page_->ShowTopLine(std::min(returnTo, page_->LargestTopLine()));
    QApplication::restoreOverrideCursor();
    // The search result list, hidden while the window was minimised, is not
    // brought back over a file whose lines have moved.
    if (app_.view.ResultListReshow == 1 && resultList_ && resultList_->isVisible()) resultList_->close();
}

}  // namespace soramit
