// For window tests of a file whose index a thread still builds: such a log,
// and a wait for the thread that then lets the window show the complete
// index as its next look at it would.
#pragma once

#include "core/document/line_index.h"
#include "ui/common/app_state.h"
#include "ui/main_window/file_controller.h"
#include "ui/main_window/main_window.h"

#include <string>

namespace soramit::test {

// 65,520 lines of 100 bytes: more than the part indexed first.
inline std::string LongLog() {
    std::string s;
    for (int i = 1; i <= MaxLines; ++i) {
        std::string line = "line " + std::to_string(i) + " ";
        line.resize(99, 'x');
        s += line + "\n";
    }
    return s;
}

inline void WaitForIndex(MainWindow& window, AppState& app) {
    (void)app.file.FinishIndex();
    window.Files().Index().Update();
}

}  // namespace soramit::test
