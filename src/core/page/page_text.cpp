#include "core/page/page_text.h"

#include "core/text/converters.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace soramit {

std::string FormatLineNumber(LineNumber n) {
    char text[24];
    std::snprintf(text, sizeof text, "%04d:", n.Value());
    return text;
}

namespace {

// The line's text with its line-end byte replaced by CR LF.  A line that
// already ends in CR LF stays as it is, so that a CR LF file looks the same
// in this view.  A line that does not end in the line-end byte (the file's
// last line, or a piece of a line cut at the read size) keeps every byte and
// gets CR LF after it.
void AppendWithTwoByteEnd(std::string& page, const LineView& line, std::uint8_t lineEnd) {
    const auto* bytes = reinterpret_cast<const char*>(line.data());
    int keep = line.length;
    if (keep > 0 && line.data()[keep - 1] == lineEnd) {
        if (lineEnd == 0x0A && keep >= 2 && line.data()[keep - 2] == 0x0D) {
            page.append(bytes, static_cast<std::size_t>(keep));
            return;
        }
        --keep;
    }
    page.append(bytes, static_cast<std::size_t>(keep));
    page.append("\r\n");
}

}  // namespace

namespace {

// Whether the page's text so far ends its row: the box breaks its rows at
// CR and at LF.
bool EndsRow(const std::string& page) { return !page.empty() && (page.back() == '\r' || page.back() == '\n'); }

// Line by line, each through the reader.
BuiltPage PageByLines(LineSource& lines, LineNumber topLine, int rows, const PageOptions& options) {
    BuiltPage page;
    std::string& bytes = page.bytes;
    const std::int32_t count = lines.LineCount();
    for (LineNumber n = topLine; n < topLine + rows && n.Value() <= count; ++n) {
        const std::optional<LineView> line = lines.ReadLine(n);
        if (!line) break;
        if (n > topLine && !EndsRow(bytes)) page.rowBreaks.push_back(bytes.size());
        if (options.lineNumbers == 1) bytes += FormatLineNumber(n);
        if (options.oneByteNewline) {
            AppendWithTwoByteEnd(bytes, *line, options.lineEnd);
        } else {
            bytes.append(reinterpret_cast<const char*>(line->data()), static_cast<std::size_t>(line->length));
        }
    }
    return page;
}

// The places in a plain page where a line's piece ends without a line end:
// the page's lines from topLine begin at the offsets of their starts from it.
std::vector<std::size_t> PlainRowBreaks(LineSource& lines, LineNumber topLine, LineNumber end,
                                        const std::string& page) {
    std::vector<std::size_t> breaks;
    const FilePosition from = lines.LineStart(topLine);
    for (LineNumber n = topLine + 1; n < end; ++n) {
        const auto at = static_cast<std::size_t>(lines.LineStart(n) - from);
        if (at == 0 || at > page.size()) break;
        if (page[at - 1] != '\r' && page[at - 1] != '\n') breaks.push_back(at);
    }
    return breaks;
}

// The page's bytes in one read.
BuiltPage PlainPage(LineSource& lines, LineNumber topLine, int rows, std::uint8_t lineEnd) {
    BuiltPage result;
    std::string& page = result.bytes;
    const std::int32_t count = lines.LineCount();
    if (topLine.Value() > count) return result;
    LineNumber end = topLine + rows;
    const bool reachesEnd = end.Value() > count;
    if (reachesEnd) end = LineNumber(count + 1);
    const FilePosition from = lines.LineStart(topLine);
    const std::int64_t length = lines.LineStart(end) - from;
    if (length <= 0) return result;
    page.resize(static_cast<std::size_t>(length));
    std::size_t got = 0;
    // A failed read leaves got at the bytes read before it, and the page is
    // those bytes: what could be read, as the page by lines ends at the
    // first line it cannot read.
    static_cast<void>(lines.ReadAt(from, page.data(), page.size(), &got));
    page.resize(got);
    if (!reachesEnd) {
        // Leave out the last row's line end, so that no empty row follows it.
        if (page.size() >= 2 && page[page.size() - 2] == '\r' && page.back() == '\n') {
            page.resize(page.size() - 2);
        } else if (!page.empty() && static_cast<std::uint8_t>(page.back()) == lineEnd) {
            page.pop_back();
        }
    }
    result.rowBreaks = PlainRowBreaks(lines, topLine, end, page);
    return result;
}

}  // namespace

namespace {

// The page as it is built, with, for each stretch of its bytes, the bytes
// of the file they come from.
class SourcedPage {
public:
    SourcedPage(std::size_t from, std::size_t to) : from_(from), to_(to) {}

    // Bytes that stand for themselves (line numbers, line ends, ASCII).
    void Same(const char* bytes, std::size_t n) {
        const std::size_t begin = std::max(at_, from_);
        const std::size_t end = std::min(at_ + n, to_);
        if (begin < end) source_.append(bytes + (begin - at_), end - begin);
        at_ += n;
    }
    // n page bytes converted from the source bytes src[0, m), taken whole
    // when the range touches any of them.
    void Converted(std::size_t n, const std::uint8_t* src, std::size_t m) {
        if (at_ < to_ && at_ + n > from_) source_.append(reinterpret_cast<const char*>(src), m);
        at_ += n;
    }
    bool Past() const { return at_ >= to_; }
    std::string Take() { return std::move(source_); }

private:
    std::size_t from_;
    std::size_t to_;
    std::size_t at_ = 0;
    std::string source_;
};

// One line's file bytes, character by character through the UTF-8 machine;
// under the one-byte newline view, the line end as AppendWithTwoByteEnd
// writes it.
void AppendSourcedLine(SourcedPage& page, const std::uint8_t* raw, int n, const PageOptions& options) {
    int body = n;
    const bool ends = n > 0 && raw[n - 1] == options.lineEnd;
    const bool crlf = ends && options.lineEnd == 0x0A && n >= 2 && raw[n - 2] == 0x0D;
    if (options.oneByteNewline && ends && !crlf) --body;
    LineConverter converter(DisplayCode::Utf8);
    std::uint8_t out[LineConverter::MaxPieceOutput(1) + LineConverter::MaxEndOutput];
    int start = 0;
    for (int i = 0; i < body; ++i) {
        // A character's bytes come out with its last byte; bytes the machine
        // gives up on come out before the byte that broke them.
        int k = converter.Piece(raw + i, 1, out);
        if (i + 1 == body) k += converter.End(nullptr, 0, out + k);
        if (k == 0) continue;
        page.Converted(static_cast<std::size_t>(k), raw + start, static_cast<std::size_t>(i + 1 - start));
        start = i + 1;
    }
    if (options.oneByteNewline && !crlf) page.Same("\r\n", 2);
}

}  // namespace

std::string PageSourceBytes(LineSource& lines, LineNumber topLine, int rows, const PageOptions& options,
                            std::size_t from, std::size_t to) {
    if (options.displayCode != DisplayCode::Utf8) {
        const std::string page = BuildPageText(lines, topLine, rows, options);
        if (from >= page.size() || from >= to) return {};
        return page.substr(from, std::min(to, page.size()) - from);
    }
    if (topLine < LineNumber(1)) topLine = LineNumber(1);
    SourcedPage page(from, to);
    std::vector<std::uint8_t> raw(ReadSize);
    const std::int32_t count = lines.LineCount();
    for (LineNumber n = topLine; n < topLine + rows && n.Value() <= count && !page.Past(); ++n) {
        const std::int64_t length = std::min<std::int64_t>(lines.LineStart(n + 1) - lines.LineStart(n), ReadSize);
        std::size_t got = 0;
        if (length <= 0 || lines.ReadAt(lines.LineStart(n), raw.data(), static_cast<std::size_t>(length), &got) != 0)
            break;
        if (options.lineNumbers == 1) {
            const std::string number = FormatLineNumber(n);
            page.Same(number.data(), number.size());
        }
        AppendSourcedLine(page, raw.data(), static_cast<int>(got), options);
    }
    return page.Take();
}

BuiltPage BuildPage(LineSource& lines, LineNumber topLine, int rows, const PageOptions& options) {
    if (topLine < LineNumber(1)) topLine = LineNumber(1);
    if (options.lineNumbers == 1 || options.oneByteNewline || options.displayCode != DisplayCode::Standard) {
        return PageByLines(lines, topLine, rows, options);
    }
    return PlainPage(lines, topLine, rows, options.lineEnd);
}

std::string BuildPageText(LineSource& lines, LineNumber topLine, int rows, const PageOptions& options) {
    return BuildPage(lines, topLine, rows, options).bytes;
}

}  // namespace soramit
