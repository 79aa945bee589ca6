// The window's side of a file that other programs change: the follow
// controller built, its menu items connected, and every command made to
// look at the file first, so that a change on disk is in the status bar
// before the command says anything of it.
#include "ui/main_window/main_window.h"

#include "ui/main_window/file_controller.h"
#include "ui/main_window/follow_controller.h"
#include "ui/main_window/page_view.h"
#include "ui/main_window/paint_log.h"
#include "ui/main_window/print_controller.h"
#include "ui/main_window/search_controller.h"

#include <QAction>

namespace soramit {

void MainWindow::BuildFollow() {
    const MainActions& a = *actions_;
    follow_ = std::make_unique<FollowController>(
        app_, *files_, *page_, *status_, a.Options().follow, [print = print_.get()] { return print->Printing(); },
        this);
    FollowController* follow = follow_.get();
    for (QAction* item : a.Commands()) {
        if (item != a.File().reload && item != a.Options().follow) {
            connect(item, &QAction::triggered, follow, &FollowController::LookNow);
        }
    }
    connect(a.File().reload, &QAction::triggered, follow, &FollowController::CommandReload);
    connect(a.Options().follow, &QAction::triggered, follow, &FollowController::ToggleFollow);
    // The result list's line numbers belong to the file as it was.
    connect(follow, &FollowController::LinesReplaced, search_.get(), &SearchController::LinesDeleted);
    PaintLog::FromEnvironment(page_->PageText());
}

}  // namespace soramit
