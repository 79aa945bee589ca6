#include "core/page/page_text.h"

#include <cstdio>

namespace soramit {

std::string FormatLineNumber(std::int32_t n) {
    char text[24];
    std::snprintf(text, sizeof text, "%04d:", n);
    return text;
}

std::string FormatThousands(std::int64_t value) {
    const bool negative = value < 0;
    std::string digits = std::to_string(negative ? -value : value);
    std::string out;
    const int lead = static_cast<int>(digits.size() % 3);
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i != 0 && (static_cast<int>(i) - lead) % 3 == 0) out.push_back(',');
        out.push_back(digits[i]);
    }
    return negative ? "-" + out : out;
}

namespace {

// The line's text with its line feed replaced by CR LF.  A line that does
// not end in the line-end byte (the file's last line, or a piece of a line
// cut at the read size) keeps every byte and gets CR LF after it.
void AppendWithTwoByteEnd(std::string& page, const LineView& line, std::uint8_t lineEnd) {
    const auto* bytes = reinterpret_cast<const char*>(line.data());
    int keep = line.length;
    if (keep > 0 && line.data()[keep - 1] == lineEnd) --keep;
    page.append(bytes, static_cast<std::size_t>(keep));
    page.append("\r\n");
}

}  // namespace

std::string BuildPageText(OpenFile& file, std::int32_t topLine, int rows, const PageOptions& options) {
    if (topLine < 1) topLine = 1;
    const std::int32_t count = file.LineCount();
    std::string page;

    if (options.lineNumbers == 1 || options.oneByteNewline || file.DisplayCode() != DisplayCode::Standard) {
        LineReader& reader = file.Reader();
        for (std::int32_t n = topLine; n < topLine + rows && n <= count; ++n) {
            reader.Seek(file.LineStart(LineNumber(n)));
            if (!reader.ReadLine()) break;
            if (options.lineNumbers == 1) page += FormatLineNumber(n);
            if (options.oneByteNewline) {
                AppendWithTwoByteEnd(page, reader.Line(), file.LineEndChar());
            } else {
                page.append(reinterpret_cast<const char*>(reader.Line().data()),
                            static_cast<std::size_t>(reader.LineLength()));
            }
        }
        return page;
    }

    // Plain view: the page's bytes in one read.
    if (topLine > count) return page;
    std::int32_t end = topLine + rows;
    const bool reachesEnd = end > count;
    if (reachesEnd) end = count + 1;
    const FilePosition from = file.LineStart(LineNumber(topLine));
    const std::int64_t length = file.LineStart(LineNumber(end)) - from;
    if (length <= 0) return page;
    page.resize(static_cast<std::size_t>(length));
    std::size_t got = 0;
    file.Reader().ReadAt(from, page.data(), page.size(), &got);
    page.resize(got);
    if (!reachesEnd) {
        // Leave out the last row's line end, so that no empty row follows it.
        if (page.size() >= 2 && page[page.size() - 2] == '\r' && page.back() == '\n') {
            page.resize(page.size() - 2);
        } else if (!page.empty() && static_cast<std::uint8_t>(page.back()) == file.LineEndChar()) {
            page.pop_back();
        }
    }
    return page;
}

}  // namespace soramit
