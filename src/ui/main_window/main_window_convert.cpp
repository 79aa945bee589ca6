// The main window's side of the rewrite commands: the confirmation, the
// hourglass, the check marks, the completion box and the page.  The steps
// themselves (display code, probe, work file, pass, replacement, reopening,
// page position) are the core's RewriteSession, which leaves the file as it
// was on any failure.
#include "ui/main_window/main_window.h"

#include "core/convert/delete_entries.h"
#include "core/convert/rewrite_session.h"
#include "ui/dialogs/delete_entries_dialog.h"
#include "ui/main_window/main_actions.h"
#include "ui/main_window/page_view.h"

#include <QAction>
#include <QApplication>

namespace soramit {

// What the window shows around the steps of a rewrite session.
class LogFileRewriteHooks final : public RewriteHooks {
public:
    explicit LogFileRewriteHooks(MainWindow& window) : w_(window) {}

    // The marks follow the display-code model.
    void DisplayCodeReset() override { w_.app_.displayCode.Reset(); }
    void DisplayCodeUnmarked(DisplayCode) override { w_.app_.displayCode.Unmark(); }
    void DisplayCodeMarked(DisplayCode) override { w_.app_.displayCode.Mark(); }
    void Busy(bool busy) override {
        if (busy) {
            QApplication::setOverrideCursor(Qt::WaitCursor);
        } else {
            QApplication::restoreOverrideCursor();
        }
    }
    void Completed(const RewriteRules& rules) override {
        w_.app_.prompter.Message(CompletionText(w_.app_.file.OpenFileName()),
                                 rules.informationIcon ? Icon::Information : Icon::None, Buttons::Ok);
    }
    void Closing() override { w_.page_->Timer2()->stop(); }
    bool Reopened(const FileError& err) override { return w_.ShowReopened(err); }
    void ShowPage(std::optional<LineNumber> top) override {
        w_.page_->Refresh();
        if (top) w_.page_->ShowTopLine(*top);
    }

private:
    MainWindow& w_;
};

void MainWindow::CommandJapaneseConversion() {
    HideFloatingText();
    if (!FileOpen()) return;
    if (const char* refusal = RewriteSession::Refusal(RewriteCommand::Japanese, app_.file.DisplayCode())) {
        app_.prompter.Message(refusal, Icon::Stop, Buttons::Ok);
        return;
    }
    RewriteOpenFile(RewriteCommand::Japanese);
}

void MainWindow::RewriteOpenFile(RewriteCommand command) {
    HideFloatingText();
    if (!FileOpen()) return;
    const std::string confirmation =
        ConfirmationText(command, app_.file.OpenFileName(), app_.settings.WrapBytes, app_.file.DisplayCode());
    if (app_.prompter.Message(confirmation, Icon::None, Buttons::OkCancel) != Answer::Ok) return;

    RewriteOptions options;
    options.wrapBytes = app_.settings.WrapBytes;
    options.noBackup = app_.settings.NoBackup == TrueValue;
    options.readEntries = [this](std::vector<DeleteEntry>* entries) {
        return ReadDeleteEntries(app_.fs, app_.settingsPath, app_.settings.DeleteEntryCount, entries);
    };
    options.pageTop = page_->TopLine();
    options.rowsPerPage = app_.settings.RowsPerPage;
    RewriteSession session(app_.file, command, app_.prompter, std::move(options));
    LogFileRewriteHooks hooks(*this);
    switch (session.Run(hooks)) {
        case RewriteOutcome::FileLost:
            // The probe could not take the file back: no file is shown.
            CommandClose();
            break;
        case RewriteOutcome::ReopenFailed:
            // The file was replaced but cannot be opened again: the program
            // ends after the message.
            close();
            break;
        case RewriteOutcome::Failed:
        case RewriteOutcome::Done: break;
    }
}

void MainWindow::CommandDeleteLineList() {
    HideFloatingText();
    DeleteEntriesDialog dialog(app_, this);
    dialog.exec();
}

}  // namespace soramit
