#include "core/page/scroll_range.h"

#include <algorithm>

namespace soramit {

LineNumber LastTopLine(std::int32_t lines, int rows) {
    // Counted wide: neither a count near the largest line number nor an odd
    // row count can overflow.
    const std::int64_t last = std::int64_t{lines} - (std::int64_t{rows} - 1);
    return LineNumber(static_cast<std::int32_t>(std::clamp<std::int64_t>(last, 1, lines < 1 ? 1 : lines)));
}

ScrollState ScrollRangeForFile(std::int32_t lines, int rows, LineNumber top) {
    ScrollState s;
    s.maximum = LastTopLine(lines, rows).Value();
    s.value = ValueWithinRange(s, top.Value());
    return s;
}

std::int32_t ValueWithinRange(const ScrollState& s, std::int64_t value) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, s.minimum, std::max(s.minimum, s.maximum)));
}

}  // namespace soramit
