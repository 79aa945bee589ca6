/*
 * Keeps the top line, the caret row and the scroll state in step as the page moves. Key and
 * AutoScrollValue only propose a value and change nothing; the page moves when that value comes
 * back through OnScrollValue. Open has to come first, since the other methods work on the range it
 * sets.
 */
#include "core/page/page_navigator.h"

#include <algorithm>
#include <limits>

namespace soramit {

void PageNavigator::Open(std::int32_t lines, int rows) {
    lines_ = lines;
    rows_ = rows;
    topLine_ = LineNumber(1);
    caretRow_ = 0;
    scroll_ = ScrollRangeForFile(lines, rows);
}

// Added in 64 bits and capped, as a top line near the 32-bit maximum plus the caret's row would
// overflow.
LineNumber PageNavigator::CurrentLine() const {
    const std::int64_t line = std::int64_t{topLine_.Value()} + caretRow_;
    return LineNumber(
        static_cast<std::int32_t>(std::min<std::int64_t>(line, std::numeric_limits<std::int32_t>::max())));
}

void PageNavigator::SetRows(int rows) {
    rows_ = rows;
    caretRow_ = std::min(caretRow_, rows - 1);
    // The old top line goes in as the wish and is read back from the result, so the two agree
    // afterwards.
    scroll_ = ScrollRangeForFile(lines_, rows, topLine_);
    topLine_ = LineNumber(scroll_.value);
}

const ScrollState& PageNavigator::OnScrollValue(std::int32_t value) {
    scroll_.value = ValueWithinRange(scroll_, value);
    topLine_ = LineNumber(scroll_.value);
    return scroll_;
}

// Leaves scroll_.value as it was: until the caller passes the result on to OnScrollValue, Key and
// AutoScrollValue still step from the old value.
std::int32_t PageNavigator::ShowTopLine(LineNumber t) {
    topLine_ = LineNumber(ValueWithinRange(scroll_, t.Value()));
    return topLine_.Value();
}

KeyStep PageNavigator::Key(PageKey key) const {
    switch (key) {
        case PageKey::Up: {
            if (CurrentLine() > topLine_) return {};
            // On the first row: the page goes back one line, not above the
            // first.
            return {KeyStep::Kind::Scroll, ValueWithinRange(scroll_, std::int64_t{scroll_.value} - 1), false};
        }
        case PageKey::Down: {
            if (CurrentLine().Value() >= lines_) return {KeyStep::Kind::Nothing, 0, false};
            if (CurrentLine() - topLine_ < rows_ - 1) return {};
            // On the last row: the page moves on one line and the caret
            // stays on the last row.
            const auto value = static_cast<std::int32_t>(
                std::min<std::int64_t>(std::int64_t{scroll_.value} + 1, LastTopLine(lines_, rows_).Value()));
            return {KeyStep::Kind::Scroll, value, true};
        }
        case PageKey::Caret: return {};
        case PageKey::Other: return {KeyStep::Kind::FocusScrollBar, 0, false};
    }
    return {};
}

std::optional<std::int32_t> PageNavigator::AutoScrollValue(bool down) const {
    if (down) {
        if (scroll_.value < scroll_.maximum) return scroll_.value + 1;
    } else {
        if (scroll_.value > scroll_.minimum) return scroll_.value - 1;
    }
    return std::nullopt;
}

}  // namespace soramit
