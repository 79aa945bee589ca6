// The display attributes: the dialog, then the page in the font, colours and
// rows it stored.
#include "ui/main_window/main_window.h"

#include "ui/dialogs/display_attributes_dialog.h"
#include "ui/main_window/page_view.h"

namespace soramit {

void MainWindow::CommandAttributes() {
    HideFloatingText();
    {
        DisplayAttributesDialog dialog(app_, this);
        if (dialog.exec() != QDialog::Accepted) return;
    }
    // The page, the ruler and the character width in the new face and size,
    // the colours; the scroll bar's range for the new rows; the window's
    // height for them (which lays the ruler and the page out again); then
    // the page read anew with its new number of rows.
    page_->ApplySettings();
    page_->ApplyRows();
    RecomputeHeights();
    if (FileOpen()) page_->Refresh();
}

}  // namespace soramit
