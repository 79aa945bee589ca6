/*
 * A 100 ms timer polls the current line and the caret, and a signal goes out only when a value
 * differs from the last one sent.
 */
#include "ui/main_window/caret_tracker.h"

#include "core/page/page_navigator.h"
#include "ui/common/app_state.h"
#include "ui/common/byte_text.h"

#include <QPlainTextEdit>

namespace soramit {

CaretTracker::CaretTracker(const AppState& app, const PageNavigator& nav, const ByteText& page, QPlainTextEdit* text)
    : app_(app), nav_(nav), page_(page), text_(text) {
    timer_.setInterval(100);
    connect(&timer_, &QTimer::timeout, this, &CaretTracker::Tick);
}

void CaretTracker::Forget() {
    lastShownLine_ = -1;
    lastShownColumn_ = -1;
}

void CaretTracker::Tick() {
    // Without a file, the text box also keeps its enabled state.
    if (!app_.FileOpen()) return;
    const std::int32_t line = nav_.CurrentLine().Value();
    if (line != lastShownLine_) {
        emit LineShown(line);
        lastShownLine_ = line;
    }
    const int column = page_.DisplayColumn(text_->textCursor().position());
    if (column != lastShownColumn_) {
        emit ColumnShown(column);
        lastShownColumn_ = column;
    }
    // Set on every tick, so the box is enabled again soon after it is uncovered; without a
    // covered_ function it stays enabled.
    text_->setEnabled(!(covered_ && covered_()));
}

}  // namespace soramit
