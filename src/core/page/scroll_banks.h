// The scroll bar arithmetic of the page view.
//
// A scroll bar position holds at most 32,767, while a file may have 65,520
// lines, so the scroll bar works in two banks: bank 1 shows top lines
// 1 … 32,760 as values 1 … 32,761, and reaching 32,761 switches to bank 2,
// where value v means top line v + BankSize and 0 switches back.
#pragma once

#include "core/files/positions.h"

#include <cstdint>

namespace soramit {

struct ScrollState {
    std::int32_t minimum = 1;
    std::int32_t maximum = 1;
    std::int32_t value = 1;
};

// Whether a file of `lines` lines shown `rows` at a time needs both banks.
bool NeedsTwoBanks(std::int32_t lines, int rows);

// The scroll bar of a newly opened file (top line 1).
ScrollState ScrollRangeForFile(std::int32_t lines, int rows);

struct ScrollChange {
    LineNumber topLine;  // the new top line
    ScrollState state;   // what the scroll bar holds afterwards
};

// What the scroll bar's change handler does when the value has become
// state.value while the page showed topLine: it decides the bank from the
// top line it had, and switches banks at 32,761 and 0.
ScrollChange OnScrollChange(LineNumber topLine, ScrollState state, std::int32_t lines, int rows);

// The scroll value that shows top line t (ShowTopLine): t itself in bank 1's
// range, else t − BankSize, at most the current maximum.
std::int32_t ScrollValueForTopLine(LineNumber t, const ScrollState& current);

// The largest top line the scroll bar allows now, in the bank the page is in.
LineNumber LargestTopLine(LineNumber topLine, const ScrollState& current);

}  // namespace soramit
