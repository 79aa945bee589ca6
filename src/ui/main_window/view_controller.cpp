// The main window's commands on the view.
#include "ui/main_window/view_controller.h"

#include "ui/common/app_state.h"
#include "ui/common/clipboard.h"
#include "ui/dialogs/display_attributes_dialog.h"
#include "ui/dialogs/help_menu.h"
#include "ui/main_window/page_view.h"
#include "ui/main_window/status_panel.h"

namespace soramit {

ViewController::ViewController(AppState& app, PageView& page, StatusPanel& status, QWidget* window)
    : app_(app), page_(page), status_(status), window_(window) {}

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
    page_.Widgets().ApplySettings();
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
// Help and version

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

}  // namespace soramit
