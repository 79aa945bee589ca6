/*
 * Toggle runs a repeating timer; each tick sets the scroll bar to the navigator's next value, or
 * stops the timer when no file is open or no value comes back.
 */
#include "ui/main_window/auto_scroller.h"

#include "core/page/page_navigator.h"
#include "ui/common/app_state.h"

#include <QScrollBar>

#include <optional>

namespace soramit {

AutoScroller::AutoScroller(const AppState& app, const PageNavigator& nav, QScrollBar* bar)
    : app_(app), nav_(nav), bar_(bar) {
    connect(&timer_, &QTimer::timeout, this, &AutoScroller::Tick);
}

void AutoScroller::Tick() {
    if (!app_.FileOpen()) {
        timer_.stop();
        return;
    }
    if (const std::optional<std::int32_t> value = nav_.AutoScrollValue(app_.view.AutoScrollDown)) {
        bar_->setValue(*value);
    } else {
        timer_.stop();
    }
}

void AutoScroller::Toggle() {
    if (timer_.isActive()) {
        timer_.stop();
    } else {
        // The interval is read at each start, so a changed setting waits for the next one.
        timer_.start(app_.view.AutoScrollInterval);
    }
}

}  // namespace soramit
