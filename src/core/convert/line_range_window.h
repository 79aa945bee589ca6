// The arithmetic of the line-range window: the range a selection in the page
// stands for, the two scroll bars that move its start and its end, and the
// collection of the lines to copy.
#pragma once

#include "core/document/line_source.h"
#include "core/files/positions.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace soramit {

// A selection in the page text, in characters as the page text box counts
// them (a single byte is one character, a lead byte and the byte after it
// are one): the 0-based start and the length.
struct PageSelection {
    int start = 0;
    int length = 0;
    friend bool operator==(const PageSelection&, const PageSelection&) = default;
};

struct DefaultRange {
    LineNumber startLine;
    LineNumber endLine;
    // The selection widened to whole lines: from the start of the first
    // line to just past the line end of the last one, or to the end of the
    // page when no line end is left.
    PageSelection widened;
};

// The range of the lines that the selection touches in a page whose first
// row is line topLine.  The page's lines end in lineEnd (a carriage return
// takes a line feed right after it along).  A selection in the empty row
// after a final line end gives the page's last line; the lines are kept
// within 1 … lineCount.
DefaultRange DefaultRangeFromSelection(std::string_view pageBytes, std::uint8_t lineEnd, LineNumber topLine,
                                       std::int32_t lineCount, PageSelection selection);

// One scroll bar of the window.
struct RangeScroll {
    std::int32_t minimum = 0;
    std::int32_t maximum = 0;
    std::int32_t value = 0;
    friend bool operator==(const RangeScroll&, const RangeScroll&) = default;
};

// The two scroll bars: the value of either is its line number.  The start
// and the end can be moved at most Reach lines from the start line they were
// opened with, and the end never comes before the start.
class LineRangeWindow {
public:
    static constexpr std::int32_t Reach = 512;

    LineRangeWindow(LineNumber startLine, LineNumber endLine, std::int32_t lineCount);

    const RangeScroll& Start() const { return start_; }
    const RangeScroll& End() const { return end_; }
    LineNumber StartLine() const { return LineNumber(start_.value); }
    LineNumber EndLine() const { return LineNumber(end_.value); }

    // The start's scroll bar took value (kept within its range): the end's
    // minimum follows it and pulls the end up when it lay before.
    void SetStartValue(std::int32_t value);
    // The end's scroll bar took value (kept within its range).
    void SetEndValue(std::int32_t value);

private:
    RangeScroll start_;
    RangeScroll end_;
};

// The most bytes one copy collects.
inline constexpr std::size_t RangeCopyLimit = 1024 * 1024;

struct CollectedLines {
    // The lines as the line reader delivers them, each with its own line
    // end (the file's last line without one when it has none).
    std::string bytes;
    // The line that did not fit within the limit; the lines before it are
    // in bytes.
    std::optional<LineNumber> stoppedAt;
    // A line within the file could not be read.
    bool readFailed = false;
};

// Lines first … last, those beyond the last line skipped.
CollectedLines CollectLines(LineSource& lines, LineNumber first, LineNumber last, std::size_t limit = RangeCopyLimit);

// The message shown when a copy stopped at line n.
std::string CollectLimitText(LineNumber n);

// Where the page goes after lines were deleted: the top line it had, within
// what the file now has (lineCount lines shown rows at a time).
LineNumber PageTopAfterRangeDelete(LineNumber topLine, std::int32_t lineCount, int rows);

}  // namespace soramit
