#include "core/page/page_navigator.h"

#include "core/document/line_index.h"

#include <algorithm>

namespace soramit {

void PageNavigator::Open(std::int32_t lines, int rows) {
    lines_ = lines;
    rows_ = rows;
    topLine_ = LineNumber(1);
    caretRow_ = 0;
    scroll_ = ScrollRangeForFile(lines, rows);
}

void PageNavigator::SetRows(int rows) {
    rows_ = rows;
    caretRow_ = std::min(caretRow_, rows - 1);
    if (topLine_.Value() > BankSize && NeedsTwoBanks(lines_, rows)) {
        scroll_.minimum = 0;
        scroll_.maximum = lines_ - BankSize - (rows - 1);
        scroll_.value = std::min(topLine_.Value() - BankSize, scroll_.maximum);
        topLine_ = LineNumber(scroll_.value + BankSize);
        return;
    }
    scroll_ = ScrollRangeForFile(lines_, rows);
    scroll_.value = std::min(topLine_.Value(), scroll_.maximum);
    topLine_ = LineNumber(scroll_.value);
}

const ScrollState& PageNavigator::OnScrollValue(std::int32_t value) {
    ScrollState state = scroll_;
    state.value = value;
    const ScrollChange change = OnScrollChange(topLine_, state, lines_, rows_);
    topLine_ = change.topLine;
    scroll_ = change.state;
    return scroll_;
}

std::int32_t PageNavigator::ShowTopLine(LineNumber t) {
    topLine_ = std::max(LineNumber(1), t);
    return ScrollValueForTopLine(topLine_, scroll_);
}

LineNumber PageNavigator::TopLineOfScrollValue(std::int32_t value) const {
    return LineNumber(topLine_.Value() <= BankSize ? value : value + BankSize);
}

KeyStep PageNavigator::Key(PageKey key) const {
    switch (key) {
        case PageKey::Up: {
            if (CurrentLine() - 1 >= topLine_) return {};
            // On the first row: the page goes back one line, in bank 1 not
            // below value 1.
            std::int32_t value = scroll_.value - 1;
            if (topLine_.Value() < BankSize && value < 1) value = 1;
            return {KeyStep::Kind::Scroll, value, false};
        }
        case PageKey::Down: {
            const LineNumber next = CurrentLine() + 1;
            if (next.Value() > lines_) return {KeyStep::Kind::Nothing, 0, false};
            if (next <= topLine_ + (rows_ - 1)) return {};
            // On the last row: the page moves on one line and the caret
            // stays on the last row.
            const std::int32_t value = std::min(scroll_.value + 1, std::max(1, lines_ - (rows_ - 1)));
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
