// For window tests that need the whole line count of a file whose index a
// thread still builds: waits for the thread, then lets the window show the
// complete index as its next look at it would.
#pragma once

#include "ui/common/app_state.h"
#include "ui/main_window/file_controller.h"
#include "ui/main_window/main_window.h"

namespace soramit::test {

inline void WaitForIndex(MainWindow& window, AppState& app) {
    (void)app.file.FinishIndex();
    window.Files().Index().Update();
}

}  // namespace soramit::test
