// Printing: the print window, and the commands locked while it prints.
#include "ui/main_window/print_controller.h"

#include "ui/common/app_state.h"
#include "ui/dialogs/print_window.h"
#include "ui/main_window/main_actions.h"
#include "ui/main_window/page_view.h"

#include <QAction>
#include <QMenu>

namespace soramit {

PrintController::PrintController(AppState& app, const MainActions& actions, PageView& page, QWidget* window)
    : app_(app), actions_(actions), page_(page), window_(window) {}

void PrintController::CommandPrint() {
    if (!app_.FileOpen()) return;
    if (printWindow_ == nullptr) {
        printWindow_ = new PrintWindow(app_, window_);
        connect(printWindow_, &PrintWindow::PrintingChanged, this, &PrintController::LockFileCommands);
    }
    if (printWindow_->Printing()) return;
    printWindow_->Prepare(page_.TopLine(), app_.settings.RowsPerPage);
    printWindow_->show();
    printWindow_->raise();
    printWindow_->activateWindow();
}

std::vector<QAction*> PrintController::CommandsLockedWhilePrinting() const {
    const MainActions& a = actions_;
    std::vector<QAction*> locked = {a.fileNew,    a.fileOpen,     a.fileClose,      a.fileSave,       a.filePrint,
                                    a.fileDelete, a.fileQuit,     a.lineDelete,     a.editor,         a.binaryDisplay,
                                    a.restore,    a.boardCleanUp, a.runDeleteLines, a.twoByteNewline, a.japanese,
                                    a.mimeDecode, a.wordWrap,     a.oneByteNewline, a.deleteLineList};
    // The display code changes the lines the print reads.
    for (QAction* code : a.displayCodes) locked.push_back(code);
    // The 変換 menu's own check would enable its items again when it opens.
    locked.push_back(a.convertMenu->menuAction());
    return locked;
}

void PrintController::LockFileCommands(bool printing) {
    if (printing) {
        lockedWhilePrinting_.clear();
        for (QAction* item : CommandsLockedWhilePrinting()) {
            if (item->isEnabled()) lockedWhilePrinting_.push_back(item);
            item->setEnabled(false);
        }
    } else {
        for (QAction* item : lockedWhilePrinting_) item->setEnabled(true);
        lockedWhilePrinting_.clear();
    }
}

void PrintController::ClosePrintWindow() {
    if (printWindow_ != nullptr && !printWindow_->Printing()) printWindow_->hide();
}

bool PrintController::Printing() const { return printWindow_ != nullptr && printWindow_->Printing(); }

void PrintController::CloseForExit() {
    if (printWindow_ != nullptr) printWindow_->close();
}

}  // namespace soramit
