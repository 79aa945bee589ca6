// The main window's commands on the view.
#include "ui/main_window/view_controller.h"

#include "ui/common/app_state.h"
#include "ui/common/clipboard.h"
#include "ui/dialogs/display_attributes_dialog.h"
#include "ui/dialogs/help_menu.h"
#include "ui/main_window/main_actions.h"
#include "ui/main_window/page_view.h"
#include "ui/main_window/status_panel.h"

#include <QAction>

namespace soramit {

ViewController::ViewController(AppState& app, const MainActions& actions, PageView& page, StatusPanel& status,
                               QWidget* window)
    : app_(app), actions_(actions), page_(page), status_(status), window_(window) {}

void ViewController::CommandCopy() {
    if (!app_.FileOpen()) return;
    page_.FocusText();
    const std::optional<PageView::Selection> selection = page_.TakeSelection();
    if (!selection) return;
    app_.search.SearchText = selection->bytes;
    // Beside the text, the page's own bytes, which paste into the editor
    // as they are, those without a character too.
    PutOnClipboardWithBytes(selection->text, selection->bytes);
}

// The dialog, then the page in the font, colours and rows it stored.
void ViewController::CommandAttributes() {
    {
        DisplayAttributesDialog dialog(app_, window_);
        if (dialog.exec() != QDialog::Accepted) return;
    }
    // The page, the ruler and the character width in the new face and size,
    // the colours; the scroll bar's range for the new rows; the window's
    // height for them (which lays the ruler and the page out again); then
    // the page read anew with its new number of rows.
    page_.ApplySettings();
    page_.ApplyRows();
    emit HeightsChanged();
    if (app_.FileOpen()) page_.Refresh();
}

void ViewController::ShowDisplayCode(DisplayCodeModel::Change change) {
    switch (change) {
        case DisplayCodeModel::Change::Chosen:
            page_.RefreshAtScrollBar();
            // A code that fails while the page is read is switched off again.
            status_.ShowDescription(app_.displayCode.StatusName());
            break;
        case DisplayCodeModel::Change::Reset: status_.ShowDescription({}); break;
        case DisplayCodeModel::Change::Hint: status_.ShowDescription(app_.displayCode.StatusName()); break;
        case DisplayCodeModel::Change::Marks: break;
    }
}

void ViewController::ToggleAutoScroll() {
    if (!app_.FileOpen()) return;
    page_.ToggleAutoScroll();
}

// ---------------------------------------------------------------------
// Help, version and the toolbar

void ViewController::ShowVersion() {
    app_.prompter.Message(
        "Soramit  Ver.02-00\n\n"
        "大きなテキストファイルのためのビューア\n"
        "ご意見・不具合のご連絡は、配布元の窓口までお寄せください。",
        Icon::Information, Buttons::Ok, "ﾊﾞｰｼﾞｮﾝ情報");
}

void ViewController::ShowHelp(int choice) {
    HelpMenu help(choice, window_);
    help.exec();
}

void ViewController::RunToolbarCommand(ToolbarCommand command) {
    const MainActions& a = actions_;
    const auto trigger = [](QAction* item) {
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
            if (app_.FileOpen()) trigger(a.editor);
            break;
        case ToolbarCommand::Version: trigger(a.version); break;
    }
}

}  // namespace soramit
