#include "core/page/page_text.h"

#include <cstdio>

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

// Line by line, each through the reader.
std::string PageByLines(LineSource& lines, LineNumber topLine, int rows, const PageOptions& options) {
    std::string page;
    const std::int32_t count = lines.LineCount();
    for (LineNumber n = topLine; n < topLine + rows && n.Value() <= count; ++n) {
        const std::optional<LineView> line = lines.ReadLine(n);
        if (!line) break;
        if (options.lineNumbers == 1) page += FormatLineNumber(n);
        if (options.oneByteNewline) {
            AppendWithTwoByteEnd(page, *line, options.lineEnd);
        } else {
            page.append(reinterpret_cast<const char*>(line->data()), static_cast<std::size_t>(line->length));
        }
    }
    return page;
}

// The page's bytes in one read.
std::string PlainPage(LineSource& lines, LineNumber topLine, int rows, std::uint8_t lineEnd) {
    std::string page;
    const std::int32_t count = lines.LineCount();
    if (topLine.Value() > count) return page;
    LineNumber end = topLine + rows;
    const bool reachesEnd = end.Value() > count;
    if (reachesEnd) end = LineNumber(count + 1);
    const FilePosition from = lines.LineStart(topLine);
    const std::int64_t length = lines.LineStart(end) - from;
    if (length <= 0) return page;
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
    return page;
}

}  // namespace

std::string BuildPageText(LineSource& lines, LineNumber topLine, int rows, const PageOptions& options) {
    if (topLine < LineNumber(1)) topLine = LineNumber(1);
    if (options.lineNumbers == 1 || options.oneByteNewline || options.displayCode != DisplayCode::Standard) {
        return PageByLines(lines, topLine, rows, options);
    }
    return PlainPage(lines, topLine, rows, options.lineEnd);
}

}  // namespace soramit
