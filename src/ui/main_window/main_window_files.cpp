// The file chooser's commands: open, new, save as.  The chooser leaves the
// open file as it should be; the window then shows what changed.
#include "ui/main_window/main_window.h"

#include "core/text/ascii.h"
#include "ui/common/utf8.h"
#include "ui/dialogs/file_chooser.h"
#include "ui/dump/dump_window.h"
#include "ui/main_window/page_view.h"

namespace soramit {

namespace {

// The chooser's binary display: the Dump window on the named file, shown as
// the open file while it is up; the open file keeps its own name afterwards.
// True when the window left a dump file to open (its request).
bool ShowDumpOf(AppState& app, MainWindow* window, const std::string& name) {
    const std::string kept = app.file.OpenFileName();
    app.file.SetOpenFileName(name);
    app.view.BinaryDisplayRequest = DumpRequest::None;
    {
        Dump dump(app, window);
        dump.exec();
    }
    app.file.SetOpenFileName(kept);
    return app.view.BinaryDisplayRequest != DumpRequest::None;
}

ChooserResult RunChooser(AppState& app, MainWindow* window, ChooserMode mode) {
    FileChooser chooser(
        app, mode, [&app, window](const std::string& name) { return ShowDumpOf(app, window, name); }, window);
    return chooser.Run();
}

}  // namespace

// After the chooser put another file (or, after a failed open, no file) in
// the open file's place: the windows of the previous file go, the new one is
// shown from its first page.
void MainWindow::ShowChosenFile() {
    const bool open = FileOpen();
    page_->Timer2()->stop();
    page_->Timer1()->stop();
    ResetWindow();
    if (open && ShowReopened({})) page_->Refresh();
}

void MainWindow::CommandOpen() {
    HideFloatingText();
    if (RunChooser(app_, this, ChooserMode::Open).reindexed) ShowChosenFile();
    ActOnBinaryDisplayRequest();
}

void MainWindow::CommandNew() {
    HideFloatingText();
    CommandClose();
    if (RunChooser(app_, this, ChooserMode::New).reindexed) ShowChosenFile();
    if (FileOpen()) CommandEditor();
}

void MainWindow::CommandSaveAs() {
    HideFloatingText();
    if (!FileOpen()) return;
    const ChooserResult chosen = RunChooser(app_, this, ChooserMode::SaveAs);
    if (chosen.reindexed) {
        ShowChosenFile();
    } else if (chosen.outcome == ChooserOutcome::Copied || chosen.outcome == ChooserOutcome::CopyOpened) {
        // The page stays; the caption names the file now shown.
        setWindowTitle(
            Q(UpperCaseName(app_.file.OpenFileName()) + " (" + FormatStamp(app_.file.OpenFileStamp()) + ")"));
    }
}

}  // namespace soramit
