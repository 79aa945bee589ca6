/*
 * Maps a file's top lines onto a scroll bar of smaller range by working in two banks. The top line
 * held before a change decides which bank a value is read in, so OnScrollChange needs the old top
 * line with the new value and gives back both updated.
 */
#include "core/page/scroll_banks.h"

#include "core/document/line_index.h"

#include <algorithm>

namespace soramit {

bool NeedsTwoBanks(std::int32_t lines, int rows) { return lines - (rows - 1) > BankSize; }

ScrollState ScrollRangeForFile(std::int32_t lines, int rows) {
    ScrollState s;
    s.minimum = 1;
    s.maximum = NeedsTwoBanks(lines, rows) ? BankSize + 1 : std::max(1, lines - (rows - 1));
    s.value = 1;
    return s;
}

ScrollChange OnScrollChange(LineNumber topLine, ScrollState state, std::int32_t lines, int rows) {
    // Setting the value inside the handler runs it again; two rounds at most.
    for (int round = 0; round < 3; ++round) {
        if (topLine.Value() <= BankSize) {
            topLine = LineNumber(state.value);
            if (NeedsTwoBanks(lines, rows)) {
                state.minimum = 1;
                state.maximum = BankSize + 1;
                // topLine is already BankSize + 1 here, so the next round takes the other branch,
                // reads value 1 as that same line and sets bank 2's range.
                if (state.value == BankSize + 1) {
                    state.value = 1;
                    continue;
                }
            }
        } else {
            topLine = LineNumber(state.value + BankSize);
            state.minimum = 0;
            state.maximum = lines - BankSize - (rows - 1);
            // Value 0 made topLine equal BankSize, so the next round runs the first branch and
            // restores bank 1's minimum.
            if (state.value == 0) {
                state.maximum = BankSize + 1;
                state.value = BankSize;
                continue;
            }
        }
        break;
    }
    return {topLine, state};
}

std::int32_t ScrollValueForTopLine(LineNumber t, const ScrollState& current) {
    if (t.Value() <= BankSize) return t.Value();
    return std::min(t.Value() - BankSize, current.maximum);
}

LineNumber LargestTopLine(LineNumber topLine, const ScrollState& current) {
    return LineNumber(topLine.Value() <= BankSize ? current.maximum : current.maximum + BankSize);
}

}  // namespace soramit
