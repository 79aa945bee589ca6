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

// Runs the chooser in mode; the binary display it offers is the main
// window's Dump window.
FileChooser::Outcome RunChooser(AppState& app, MainWindow* window, ChooserMode mode, bool* reindexed) {
    app.view.FileChooserMode = mode;
    FileChooser chooser(
        app,
        [&app, window] {
            Dump dump(app, window);
            dump.exec();
        },
        window);
    chooser.exec();
    *reindexed = chooser.Reindexed();
    return chooser.Result();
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
    bool reindexed = false;
    const FileChooser::Outcome outcome = RunChooser(app_, this, ChooserMode::Open, &reindexed);
    if (outcome == FileChooser::Outcome::FileOpened) ShowChosenFile();
    ActOnBinaryDisplayRequest();
}

void MainWindow::CommandNew() {
    HideFloatingText();
    CommandClose();
    bool reindexed = false;
    if (RunChooser(app_, this, ChooserMode::New, &reindexed) == FileChooser::Outcome::FileOpened) ShowChosenFile();
    if (FileOpen()) CommandEditor();
}

void MainWindow::CommandSaveAs() {
    HideFloatingText();
    if (!FileOpen()) return;
    bool reindexed = false;
    const FileChooser::Outcome outcome = RunChooser(app_, this, ChooserMode::SaveAs, &reindexed);
    if (outcome == FileChooser::Outcome::FileOpened || (outcome == FileChooser::Outcome::Copied && reindexed)) {
        ShowChosenFile();
    } else if (outcome == FileChooser::Outcome::Copied) {
        // The page stays; the caption names the file now shown.
        setWindowTitle(
            Q(UpperCaseName(app_.file.OpenFileName()) + " (" + FormatStamp(app_.file.OpenFileStamp()) + ")"));
    }
}

}  // namespace soramit
