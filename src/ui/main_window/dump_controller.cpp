// The main window's side of the binary display: opening the Dump window,
// acting on what it asks for, and restoring a binary display file.
#include "ui/main_window/dump_controller.h"

#include "core/convert/line_range.h"
#include "core/document/exclusive_use.h"
#include "core/dump/dump_files.h"
#include "core/dump/restore.h"
#include "core/files/replace.h"
#include "ui/common/app_state.h"
#include "ui/common/wait_cursor.h"
#include "ui/dump/dump_window.h"
#include "ui/main_window/file_controller.h"
#include "ui/main_window/page_view.h"

#include <QAction>

#include <optional>
#include <string>

namespace soramit {

DumpController::DumpController(AppState& app, QAction* printItem, PageView& page, FileShower& files, QWidget* window)
    : app_(app), printItem_(printItem), page_(page), files_(files), window_(window) {}

void DumpController::CommandBinaryDisplay() {
    if (!app_.FileOpen()) return;
    if (app_.file.OpenFileLength() == 0) {
        app_.prompter.Message(EmptyFileText, Icon::Exclamation, Buttons::Ok);
        return;
    }
    DumpOutcome outcome;
    {
        DumpWindow dump(app_, window_);
        dump.exec();
        outcome = dump.Outcome();
    }
    ActOn(outcome);
}

void DumpController::ActOn(const DumpOutcome& outcome) {
    if (outcome.request == DumpRequest::None) return;
    // The dump file takes the open file's place, as if opened from the menu.
    files_.CommandClose();
    app_.file.SetOpenFileName(outcome.dumpFileName);
    if (!files_.ReopenFile()) return;  // reported; the window is left without a file
    page_.Refresh();

    if (outcome.request == DumpRequest::OpenAndPrint) {
        // Printing starts exactly as from the File menu's print item.
        if (printItem_->isEnabled()) printItem_->trigger();
    }
}

void DumpController::CommandRestore() {
    if (!app_.FileOpen()) return;
    const std::string name = app_.file.OpenFileName();
    const std::optional<std::string> answer =
        app_.prompter.Input(RestoreNamePrompt(name), RestoreNameTitle, DefaultOutputName(name, RestoreExtension));
    if (!answer) return;
    const std::string& target = *answer;
    switch (CheckOutputName(app_.fs, target, name)) {
        case OutputNameCheck::Empty: return;
        case OutputNameCheck::SameAsSource: app_.prompter.Message(SameNameText, Icon::Stop, Buttons::Ok); return;
        case OutputNameCheck::IsDirectory:
            app_.prompter.Message(DirectoryText(target), Icon::Stop, Buttons::Ok);
            return;
        case OutputNameCheck::Exists:  // replaced without a question
        case OutputNameCheck::Free: break;
    }

    // As after every conversion the display code goes back to 標準, here
    // before the pass, so that the pairs are read as the file holds them.
    const bool codeWasSet = app_.file.DisplayCode() != DisplayCode::Standard;
    app_.displayCode.Reset();

    WaitCursor hourglass;
    const RestoreResult result = RestoreBinaryFile(app_.file, target);
    hourglass.End();

    if (codeWasSet) {
        // The page was shown through the old code; show it as the file is.
        page_.RefreshAtScrollBar();
    }
    if (result.notBinaryDisplayFile) {
        app_.prompter.Message(NotBinaryDisplayText, Icon::Stop, Buttons::Ok);
        return;
    }
    if (result) {
        FileInUseReport(app_.prompter, target, ReportMode::Update, result.error);
        return;
    }
    app_.prompter.Message(CreatedText(target), Icon::Information, Buttons::Ok);
    page_.Caret().Timer()->start();
}

}  // namespace soramit
