// The file chooser's commands: open, new, save as.  The chooser leaves the
// open file as it should be; the window then shows what changed.
#include "ui/main_window/log_file.h"

#include "core/text/ascii.h"
#include "ui/common/utf8.h"
#include "ui/dialogs/file_in.h"
#include "ui/dump/dump_window.h"
#include "ui/main_window/page_view.h"

namespace soramit {

namespace {

// Runs the chooser in mode; the binary display it offers is the main
// window's Dump window.
FileIN::Outcome RunChooser(AppState& app, LogFile* window, ChooserMode mode, bool* reindexed) {
    app.view.FileChooserMode = mode;
    FileIN chooser(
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
void LogFile::ShowChosenFile() {
    const bool open = FileOpen();
    page_->Timer2()->stop();
    page_->Timer1()->stop();
    ResetWindow();
    if (open && ShowReopened({})) page_->Refresh();
}

void LogFile::CommandOpen() {
    HideFloatingText();
    bool reindexed = false;
    const FileIN::Outcome outcome = RunChooser(app_, this, ChooserMode::Open, &reindexed);
    if (outcome == FileIN::Outcome::FileOpened) ShowChosenFile();
    ActOnBinaryDisplayRequest();
}

void LogFile::CommandNew() {
    HideFloatingText();
    CommandClose();
    bool reindexed = false;
    if (RunChooser(app_, this, ChooserMode::New, &reindexed) == FileIN::Outcome::FileOpened) ShowChosenFile();
    if (FileOpen()) CommandEditor();
}

void LogFile::CommandSaveAs() {
    HideFloatingText();
    if (!FileOpen()) return;
    bool reindexed = false;
    const FileIN::Outcome outcome = RunChooser(app_, this, ChooserMode::SaveAs, &reindexed);
    if (outcome == FileIN::Outcome::FileOpened || (outcome == FileIN::Outcome::Copied && reindexed)) {
        ShowChosenFile();
    } else if (outcome == FileIN::Outcome::Copied) {
        // The page stays; the caption names the file now shown.
        setWindowTitle(
            Q(UpperCaseName(app_.file.OpenFileName()) + " (" + FormatStamp(app_.file.OpenFileStamp()) + ")"));
    }
}

}  // namespace soramit
