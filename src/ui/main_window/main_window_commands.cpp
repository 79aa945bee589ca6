// The main window's commands on the open file and on the view: opening,
// closing, deleting, copying, the view switches, the display codes, the
// automatic scroll, help and version, and the toolbar's buttons.
#include "ui/main_window/main_window.h"

#include "core/document/exclusive_use.h"
#include "core/page/page_text.h"
#include "core/text/ascii.h"
#include "ui/common/utf8.h"
#include "ui/dialogs/help_menu.h"
#include "ui/main_window/page_view.h"
#include "ui/main_window/status_panel.h"
#include "ui/main_window/toolbar_strip.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMenu>

namespace soramit {

// ---------------------------------------------------------------------
// The open file

bool MainWindow::ReopenFile() {
    // Qt keeps override cursors on a stack, so each one set needs its restore. It is restored
    // before ShowReopened, whose error message should not appear under the hourglass.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const FileError err = app_.file.ReopenFile();
    QApplication::restoreOverrideCursor();
    return ShowReopened(err);
}

// Shared by ReopenFile and the rewrite session's hooks. True means that the window has been set up
// for the file, but the caller still has to refresh the page; false means that the error was
// reported and the window reset.
bool MainWindow::ShowReopened(const FileError& err) {
    if (err) {
        FileInUseReport(app_.prompter, app_.file.OpenFileName(), ReportMode::Reference, err);
        ResetWindow();
        return false;
    }
    FileOpenedRefresh();
    page_->Timer1()->start();
    return true;
}

void MainWindow::FileOpenedRefresh() {
    // Line count, length, name and stamp are all read from app_.file, so the file must be open
    // before this method is called.
    status_->ShowFile(app_.file.LineCount(), app_.file.OpenFileLength());
    setWindowTitle(Q(UpperCaseName(app_.file.OpenFileName()) + " (" + FormatStamp(app_.file.OpenFileStamp()) + ")"));
    SetFileCommandsEnabled(true);
    // A print window set up for the file shown before has nothing to print.
    ClosePrintWindow();
    page_->ShowNewFile();
    app_.displayCode.HintFromFile();
    // A file longer than the index can hold says so once.
    const std::string cut = IndexCutNotice(
        app_.file.LineCount(), app_.file.LineStart(LineNumber(app_.file.LineCount() + 1)), app_.file.OpenFileLength());
    // Written last, so that the steps above cannot replace it in the description field.
    if (!cut.empty()) status_->ShowDescription(Q(cut));
}

void MainWindow::ResetWindow() {
    status_->ClearValues();
    // The open item is enabled separately on the next line, because opening must be possible when
    // no file is. This method does not close app_.file; CommandClose does that before calling it.
    SetFileCommandsEnabled(false);
    actions_->fileOpen->setEnabled(true);
    page_->Clear();
    setWindowTitle("Soramit");
    app_.displayCode.ClearHint();
    CloseSearchWindows();
    ClosePrintWindow();
}

void MainWindow::CommandClose() {
    HideFloatingText();
    // Timer2 stops before the file is given up, as it does in the rewrite hooks' Closing.
    page_->Timer2()->stop();
    app_.file.Close();
    page_->Timer1()->stop();
    ResetWindow();
}

void MainWindow::CommandDelete() {
    HideFloatingText();
    if (!FileOpen()) return;
    // Copied now, because the name is still needed for the removal, the messages and the reopening
    // after CommandClose.
    const std::string name = app_.file.OpenFileName();
    // Two questions must both be answered with Ok; any other answer leaves the file open and
    // untouched.
    if (app_.prompter.Message(name + "を削除します！", Icon::None, Buttons::OkCancel) != Answer::Ok) return;
    if (app_.prompter.Message("本当に良いですか？!", Icon::None, Buttons::OkCancel) != Answer::Ok) return;
    CommandClose();
    // Remove gives 0 on success, otherwise an errno value, which becomes the text of the report.
    if (int err = app_.fs.Remove(name); err != 0) {
        FileInUseReport(app_.prompter, name, ReportMode::Update, FileError::FromErrno(err, name, "を削除できません"));
        // Nothing was deleted: show the file again.
        app_.file.SetOpenFileName(name);
        // ReopenFile reports its own failure and resets the window, so only success needs a step
        // here.
        if (ReopenFile()) page_->Refresh();
        return;
    }
    app_.prompter.Message(name + "を削除した。", Icon::Information, Buttons::Ok);
}

void MainWindow::CommandQuit() {
    HideFloatingText();
    app_.file.Close();
    // Goes through closeEvent, where the settings are saved and the search and print windows
    // closed.
    close();
}

void MainWindow::CommandCopy() {
    HideFloatingText();
    if (!FileOpen()) return;
    page_->FocusText();
    const std::optional<PageView::Selection> selection = page_->TakeSelection();
    // With nothing selected, both the search text and the clipboard keep what they had.
    if (!selection) return;
    // Copying also sets the text to search for: the file's bytes go to the search, the text form
    // to the clipboard.
    app_.search.SearchText = selection->bytes;
    QApplication::clipboard()->setText(selection->text);
}

// ---------------------------------------------------------------------
// The view

void MainWindow::ShowViewOption(ViewOption option, bool on) {
    const std::int16_t stored = on ? TrueValue : FalseValue;
    switch (option) {
        case ViewOption::Toolbar:
            toolbar_->setVisible(on);
            app_.settings.ToolbarShown = stored;
            break;
        case ViewOption::Ruler:
            page_->SetRulerShown(on);
            app_.settings.RulerShown = stored;
            break;
        case ViewOption::StatusBar:
            status_->SetShown(on);
            app_.settings.StatusBarShown = stored;
            break;
        case ViewOption::LineNumbers:
        case ViewOption::OneByteNewline:
            // Only the page's text changes, so it is read again where the scroll bar stands; the
            // settings and the heights are left alone.
            if (FileOpen()) page_->RefreshAtScrollBar();
            return;
    }
    app_.view.ResultListReshow = 0;
    // Takes the parts shown from app_.options, which must already hold the new value.
    RecomputeHeights();
}

bool MainWindow::Shown(ViewOption option) const { return app_.options.On(option); }

void MainWindow::ToggleAutoScroll() {
    if (!FileOpen()) return;
    page_->ToggleAutoScroll();
}

// ---------------------------------------------------------------------
// Help, version and the toolbar

void MainWindow::ShowVersion() {
    HideFloatingText();
    app_.prompter.Message(
        "Soramit  Ver.02-00\n\n"
        "大きなテキストファイルのためのビューア\n"
        "ご意見・不具合のご連絡は、配布元の窓口までお寄せください。",
        Icon::Information, Buttons::Ok, "ﾊﾞｰｼﾞｮﾝ情報");
}

void MainWindow::ShowHelp(int choice) {
    // The choice is kept in the view state as well as passed to the help; exec then blocks until
    // the help is closed.
    app_.view.HelpChoice = choice;
    HelpMenu help(choice, this);
    help.exec();
}

// The buttons work through the menu items instead of calling the commands, so a button and its
// item do the same thing, and disabling the item disables the button's effect too.
void MainWindow::RunToolbarCommand(ToolbarCommand command) {
    const MainActions& a = *actions_;
    const auto trigger = [](QAction* item) {
        // trigger() also flips the check mark of a checkable item, just as a click in the menu
        // does.
        if (item->isEnabled()) item->trigger();
    };
    switch (command) {
        case ToolbarCommand::None: break;
        case ToolbarCommand::Open: trigger(a.fileOpen); break;
        case ToolbarCommand::Close: trigger(a.fileClose); break;
        case ToolbarCommand::Print: trigger(a.filePrint); break;
        case ToolbarCommand::Delete: trigger(a.fileDelete); break;
        case ToolbarCommand::Quit: trigger(a.fileQuit); break;
        case ToolbarCommand::Copy: trigger(a.copy); break;
        case ToolbarCommand::DeleteLines: trigger(a.lineDelete); break;
        case ToolbarCommand::Search: trigger(a.search); break;
        case ToolbarCommand::SearchDown: trigger(a.searchDown); break;
        case ToolbarCommand::SearchUp: trigger(a.searchUp); break;
        case ToolbarCommand::Attributes: trigger(a.attributes); break;
        case ToolbarCommand::AutoScroll: trigger(a.autoScroll); break;
        case ToolbarCommand::Editor:
            // The editor button asks for an open file in addition to the item's own state; without
            // a file it does nothing.
            if (FileOpen()) trigger(a.editor);
            break;
        case ToolbarCommand::Version: trigger(a.version); break;
    }
}

}  // namespace soramit
