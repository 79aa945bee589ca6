// The display-code hint: a file opened under 標準 whose start looks like
// EUC-JP or 7-bit JIS gets the code's name with " ?" in the status line,
// and nothing else changes until the user picks a code.  Only the bytes that
// the index build read are looked at.
#include "ui/main_window/main_window.h"

#include "core/text/code_detect.h"
#include "core/text/display_codes.h"
#include "ui/common/utf8.h"
#include "ui/main_window/status_panel.h"

namespace soramit {

void MainWindow::ShowDisplayCodeHint() {
    const bool hadHint = !displayCodeHint_.isEmpty();
    displayCodeHint_.clear();
    if (app_.FileOpen() && app_.file.DisplayCode() == DisplayCode::Standard) {
        const std::vector<std::uint8_t>& head = app_.file.Head();
        const bool whole = app_.file.OpenFileLength() <= static_cast<std::int64_t>(head.size());
        if (const auto code = HintedDisplayCode(DetectDisplayCode(head.data(), head.size(), whole))) {
            displayCodeHint_ = Q(DisplayCodeName(*code) + " ?");
        }
    }
    if (!displayCodeHint_.isEmpty() || hadHint) status_->ShowDescription(CurrentDisplayCodeName());
}

void MainWindow::ClearDisplayCodeHint() {
    if (displayCodeHint_.isEmpty()) return;
    displayCodeHint_.clear();
    status_->ShowDescription(CurrentDisplayCodeName());
}

}  // namespace soramit
