// The scroll bar arithmetic of the page view.
//
// The scroll bar's value is the page's top line.  A file of any length has
// one range, from line 1 to the top line of its last page, so a drag of the
// thumb, a key or a step of the automatic scroll reaches every top line
// directly.
#pragma once

#include "core/files/positions.h"

#include <cstdint>

namespace soramit {

struct ScrollState {
    std::int32_t minimum = 1;
    std::int32_t maximum = 1;
    std::int32_t value = 1;
    friend bool operator==(const ScrollState&, const ScrollState&) = default;
};

// The scroll bar's steps, in lines: an arrow click, and a click in its
// trough or Page Up / Page Down while it has the focus.
inline constexpr std::int32_t ScrollLineStep = 1;
inline constexpr std::int32_t ScrollPageStep = 20;

// The top line of the last page: the page of `rows` rows that ends with the
// file's last line, max(1, lines − (rows − 1)).
LineNumber LastTopLine(std::int32_t lines, int rows);

// The scroll bar of a file of `lines` lines shown `rows` at a time: the
// range 1 … LastTopLine, at top line `top` kept within it.
ScrollState ScrollRangeForFile(std::int32_t lines, int rows, LineNumber top = LineNumber(1));

// What the scroll bar holds when it is given `value`: the value kept within
// its range.
std::int32_t ValueWithinRange(const ScrollState& s, std::int64_t value);

}  // namespace soramit
