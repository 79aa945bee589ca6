#include "core/page/scroll_banks.h"

#include "core/document/open_file.h"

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

ScrollChange OnScrollChange(std::int32_t topLine, ScrollState state, std::int32_t lines, int rows) {
    // Setting the value inside the handler runs it again; two rounds at most.
    for (int round = 0; round < 3; ++round) {
        if (topLine <= BankSize) {
            topLine = state.value;
            if (NeedsTwoBanks(lines, rows)) {
                state.minimum = 1;
                state.maximum = BankSize + 1;
                if (state.value == BankSize + 1) {
                    state.value = 1;
                    continue;
                }
            }
        } else {
            topLine = state.value + BankSize;
            state.minimum = 0;
            state.maximum = lines - BankSize - (rows - 1);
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

std::int32_t ScrollValueForTopLine(std::int32_t t, const ScrollState& current) {
    if (t <= BankSize) return t;
    return std::min(t - BankSize, current.maximum);
}

std::int32_t LargestTopLine(std::int32_t topLine, const ScrollState& current) {
    return topLine <= BankSize ? current.maximum : current.maximum + BankSize;
}

}  // namespace soramit
