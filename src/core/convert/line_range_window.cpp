/*
 * Works out which file lines a selection in the page stands for, keeps the start and end scroll
 * bars consistent, and gathers the bytes of a range of lines for copying. Page text is handled in
 * two units: selections count characters while line ends are found by byte, and CharacterStarts
 * gives the table that converts between them. DefaultRangeFromSelection yields a start and an end
 * line, the same pair that LineRangeWindow takes and then limits to its reach. CollectLines works
 * separately on the file's LineSource and takes whole lines only.
 */
#include "core/convert/line_range_window.h"

#include "core/text/line_buffer.h"
#include "core/text/shift_jis.h"

#include <algorithm>
#include <vector>

namespace soramit {

namespace {

constexpr std::uint8_t CarriageReturn = 0x0D;

// The byte offset where each character of the page starts, then the page's
// length: the characters the page text box counts.
std::vector<std::size_t> CharacterStarts(std::string_view page) {
    std::vector<std::size_t> starts;
    starts.reserve(page.size() + 1);
    std::size_t i = 0;
    while (i < page.size()) {
        starts.push_back(i);
        // A lead byte that is the page's last byte counts as one character, so i never passes the
        // page's length and the final entry is exactly that length.
        const bool pair = IsLeadByte(static_cast<unsigned char>(page[i])) && i + 1 < page.size();
        i += pair ? 2 : 1;
    }
    starts.push_back(page.size());
    return starts;
}

// The byte just past the line end of the line starting at `from`, or none
// when no line end is left.
std::optional<std::size_t> PastLineEnd(std::string_view page, std::size_t from, std::uint8_t lineEnd) {
    // The search starts at `from`, which may equal the page's length; that finds nothing and gives
    // no line end.
    const std::size_t at = page.find(static_cast<char>(lineEnd), from);
    if (at == std::string_view::npos) return std::nullopt;
    std::size_t past = at + 1;
    if (lineEnd == CarriageReturn && past < page.size() && page[past] == '\n') ++past;
    return past;
}

}  // namespace

DefaultRange DefaultRangeFromSelection(std::string_view pageBytes, std::uint8_t lineEnd, LineNumber topLine,
                                       std::int32_t lineCount, PageSelection selection) {
    const std::vector<std::size_t> starts = CharacterStarts(pageBytes);
    const int characters = static_cast<int>(starts.size()) - 1;
    // The clamp lets a selection reaching outside the page fall on its first or last position
    // instead of indexing outside the table.
    auto byteOf = [&](int ch) { return starts[static_cast<std::size_t>(std::clamp(ch, 0, characters))]; };
    auto characterOf = [&](std::size_t byte) {
        return static_cast<int>(std::lower_bound(starts.begin(), starts.end(), byte) - starts.begin());
    };
    const std::size_t selStart = byteOf(selection.start);
    const std::size_t selEnd = byteOf(selection.start + std::max(0, selection.length));

    // The line holding the selection's first character.
    LineNumber line = topLine;
    std::size_t lineStart = 0;
    std::optional<std::size_t> past;
    for (;;) {
        past = PastLineEnd(pageBytes, lineStart, lineEnd);
        if (!past || *past > selStart) break;
        lineStart = *past;
        ++line;
    }
    DefaultRange range;
    range.startLine = line;
    const std::size_t firstByte = lineStart;

    // From there, the line holding its last character.
    while (past && *past < selEnd) {
        lineStart = *past;
        ++line;
        past = PastLineEnd(pageBytes, lineStart, lineEnd);
    }
    range.endLine = line;
    const int from = characterOf(firstByte);
    range.widened = {from, (past ? characterOf(*past) : characters) - from};

    // A caret in the empty row after a final line end stands for no line of
    // its own.
    const LineNumber last(std::max(1, lineCount));
    range.startLine = std::clamp(range.startLine, LineNumber(1), last);
    range.endLine = std::clamp(range.endLine, range.startLine, last);
    return range;
}

LineRangeWindow::LineRangeWindow(LineNumber startLine, LineNumber endLine, std::int32_t lineCount) {
    // Counted wide: a start line near the largest line number cannot
    // overflow.
    const std::int64_t start = startLine.Value();
    const auto first = static_cast<std::int32_t>(std::max<std::int64_t>(1, start - Reach));
    // The outer max keeps the maximum from falling below the minimum, which std::clamp requires.
    // With start 1000 and 1200 lines the range is 488 … 1200; with only 100 lines it shrinks to
    // 488 … 488.
    const auto last =
        static_cast<std::int32_t>(std::max<std::int64_t>(first, std::min<std::int64_t>(start + Reach, lineCount)));
    start_ = {first, last, 0};
    start_.value = std::clamp(startLine.Value(), start_.minimum, start_.maximum);
    end_ = {start_.value, last, 0};
    end_.value = std::clamp(endLine.Value(), end_.minimum, end_.maximum);
}

void LineRangeWindow::SetStartValue(std::int32_t value) {
    start_.value = std::clamp(value, start_.minimum, start_.maximum);
    // Both bars share one maximum, so the end's minimum cannot pass its maximum here.
    end_.minimum = start_.value;
    end_.value = std::max(end_.value, end_.minimum);
}

void LineRangeWindow::SetEndValue(std::int32_t value) { end_.value = std::clamp(value, end_.minimum, end_.maximum); }

CollectedLines CollectLines(LineSource& lines, LineNumber first, LineNumber last, std::size_t limit) {
    CollectedLines out;
    const LineNumber end = std::min(last, LineNumber(lines.LineCount()));
    for (LineNumber n = std::max(first, LineNumber(1)); n <= end; ++n) {
        const std::optional<LineView> line = lines.ReadLine(n);
        if (!line) {
            out.readFailed = true;
            break;
        }
        const auto length = static_cast<std::size_t>(line->length);
        // Checked before appending, so a line is never split. A first line that alone exceeds the
        // limit leaves bytes empty and stoppedAt set to it.
        if (out.bytes.size() + length > limit) {
            out.stoppedAt = n;
            break;
        }
        out.bytes.append(reinterpret_cast<const char*>(line->data()), length);
    }
    return out;
}

std::string CollectLimitText(LineNumber n) {
    return "１度に処理できる限界を超えたため、\n " + std::to_string(n.Value()) + "行目までしか処理できませんでした。";
}

LineNumber PageTopAfterRangeDelete(LineNumber topLine, std::int32_t lineCount, int rows) {
    // The last top line that still fills the page: 100 lines shown 30 at a time give 71. A file
    // shorter than the page gives 1.
    const LineNumber largest(std::max(1, lineCount - (rows - 1)));
    return std::clamp(topLine, LineNumber(1), largest);
}

}  // namespace soramit
