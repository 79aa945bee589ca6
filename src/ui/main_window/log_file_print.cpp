// Printing: the print window, and the commands locked while it prints.
#include "ui/main_window/log_file.h"

#include "ui/dialogs/prt_set.h"
#include "ui/main_window/page_view.h"

#include <QAction>
#include <QMenu>

namespace soramit {

// The print window is made at the first print and kept for later ones, so it is connected to
// LockFileCommands once; a connection on each call would run the lock several times per change.
void LogFile::CommandPrint() {
    HideFloatingText();
    if (!FileOpen()) return;
    if (prtSet_ == nullptr) {
        prtSet_ = new PrtSet(app_, this);
        connect(prtSet_, &PrtSet::PrintingChanged, this, &LogFile::LockFileCommands);
    }
    if (prtSet_->Printing()) return;
    prtSet_->Prepare(page_->TopLine(), app_.settings.RowsPerPage);
    prtSet_->show();
    prtSet_->raise();
    prtSet_->activateWindow();
}

std::vector<QAction*> LogFile::CommandsLockedWhilePrinting() const {
    const MainActions& a = *actions_;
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

// Only items that were enabled at the lock are remembered, so the unlock does not enable one that
// was already grey. Lock and unlock must alternate: a second lock in a row would clear the list,
// find the items disabled and remember none, and the unlock would then enable nothing.
void LogFile::LockFileCommands(bool printing) {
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

void LogFile::ClosePrintWindow() {
    // The window is hidden, not deleted, so prtSet_ stays valid for the next print.
    if (prtSet_ != nullptr && !prtSet_->Printing()) prtSet_->hide();
}

bool LogFile::Printing() const { return prtSet_ != nullptr && prtSet_->Printing(); }

PrtSet* LogFile::PrintWindow() const { return prtSet_; }

}  // namespace soramit
