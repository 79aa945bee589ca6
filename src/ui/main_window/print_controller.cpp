// Printing: the print window, and the commands locked while it prints.
#include "ui/main_window/print_controller.h"

#include "ui/common/app_state.h"
#include "ui/dialogs/print_window.h"
#include "ui/main_window/page_view.h"

#include <QAction>

#include <utility>

namespace soramit {

PrintController::PrintController(AppState& app, std::vector<QAction*> locked, PageView& page, QWidget* window)
    : app_(app), locked_(std::move(locked)), page_(page), window_(window) {}

void PrintController::CommandPrint() {
    if (!app_.FileOpen()) return;
    // The window is made once and kept, so the signal is connected once too.
    if (printWindow_ == nullptr) {
        printWindow_ = new PrintWindow(app_, window_);
        connect(printWindow_, &PrintWindow::PrintingChanged, this, &PrintController::LockFileCommands);
    }
    // While a print runs the command does nothing, so Prepare cannot change the window under it.
    if (printWindow_->Printing()) return;
    printWindow_->Prepare(page_.TopLine(), app_.settings.RowsPerPage);
    printWindow_->show();
    printWindow_->raise();
    printWindow_->activateWindow();
}

void PrintController::LockFileCommands(bool printing) {
    if (printing) {
        // Only items enabled at this moment are remembered, so an item disabled for another reason
        // stays disabled when the print ends. This relies on true and false coming in turn: a
        // second true would find the items already disabled and remember none.
        lockedWhilePrinting_.clear();
        for (QAction* item : locked_) {
            if (item->isEnabled()) lockedWhilePrinting_.push_back(item);
            item->setEnabled(false);
        }
    } else {
        for (QAction* item : lockedWhilePrinting_) item->setEnabled(true);
        lockedWhilePrinting_.clear();
    }
}

void PrintController::ClosePrintWindow() {
    // Hidden rather than closed, so that CommandPrint can prepare and show the same window again.
    if (printWindow_ != nullptr && !printWindow_->Printing()) printWindow_->hide();
}

bool PrintController::Printing() const { return printWindow_ != nullptr && printWindow_->Printing(); }

void PrintController::CloseForExit() {
    if (printWindow_ != nullptr) printWindow_->close();
}

}  // namespace soramit
