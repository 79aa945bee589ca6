/*
 * Lays out a range of lines as printed rows, one line for each call of PageLayout::Step, with
 * helpers that build headers, cut text and propose a range. Step decides what a line prints and
 * counts text lines per page, while Emit counts rows per sheet and marks where a new sheet starts.
 * The two counts meet when headers are on: one header and textLines_ lines fill a sheet exactly.
 * Callers repeat Step until it returns false, then ask ReadError whether the range was finished.
 */
#include "core/print/page_layout.h"

#include "core/text/ascii.h"
#include "core/text/shift_jis.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <utility>

namespace soramit {

std::string HeaderName(const std::string& path) {
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(path, ec);
    // lexically_normal works on the text alone, so symbolic links in the path are not followed.
    return UpperCaseName(ec ? path : absolute.lexically_normal().string());
}

std::string HeaderText(const std::string& upperCaseName, int year, int month, int day, bool withName, bool withDate) {
    std::string text = withName ? upperCaseName : std::string();
    if (withDate) {
        char date[40];
        std::snprintf(date, sizeof date, " %04d-%02d-%02d", year, month, day);
        text += date;
    }
    return text;
}

namespace {

// The length of the UTF-8 sequence at bytes[i], or 0 when none starts there.
std::size_t Utf8Sequence(const std::string& bytes, std::size_t i) {
    const auto lead = static_cast<unsigned char>(bytes[i]);
    std::size_t length = 0;
    // 0xC0, 0xC1 and bytes above 0xF4 start no valid UTF-8 sequence. ASCII and stray continuation
    // bytes also end in 0, and the caller then picks the step itself.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
    } else {
        return 0;
    }
    if (i + length > bytes.size()) return 0;
    for (std::size_t k = 1; k < length; ++k) {
        if ((static_cast<unsigned char>(bytes[i + k]) & 0xC0) != 0x80) return 0;
    }
    return length;
}

}  // namespace

int HeaderCharacters(const std::string& headerText) {
    int characters = 0;
    std::size_t i = 0;
    while (i < headerText.size()) {
        // UTF-8 is tried first because lead bytes such as 0xE3 also open a Shift-JIS pair, which
        // would count a three-byte character wrongly.
        std::size_t step = Utf8Sequence(headerText, i);
        if (step == 0) {
            step = IsLeadByte(static_cast<unsigned char>(headerText[i])) && i + 1 < headerText.size() ? 2 : 1;
        }
        i += step;
        ++characters;
    }
    return characters;
}

int HeaderLead(const std::string& headerText, int columns) {
    // With 80 columns and a 12-character header the lead is 58. The separator and page word add 8,
    // so a one-digit page gives 79 characters and a two-digit page 80.
    return std::max(0, columns - (10 + HeaderCharacters(headerText)));
}

std::string HeaderLine(const std::string& headerText, int columns, int page) {
    std::string line(static_cast<std::size_t>(HeaderLead(headerText, columns)), ' ');
    line += headerText;
    line += " : ";
    line += std::to_string(page);
    line += PageWordSjis;
    return line;
}

std::string PrintLineNumber(LineNumber n) {
    char text[24];
    std::snprintf(text, sizeof text, "%04d:", n.Value());
    return text;
}

std::size_t TextLength(const std::uint8_t* bytes, std::size_t length) {
    // Only one line end is taken off: "ab\r\n" gives 2, but "ab\r\r" gives 3.
    if (length > 0 && bytes[length - 1] == '\n') {
        --length;
        if (length > 0 && bytes[length - 1] == '\r') --length;
    } else if (length > 0 && bytes[length - 1] == '\r') {
        --length;
    }
    return length;
}

std::size_t CutToColumns(const std::uint8_t* bytes, std::size_t length, int columns) {
    if (columns <= 0) return 0;
    const auto width = static_cast<std::size_t>(columns);
    if (length <= width) return length;
    std::size_t keep = 0;
    while (keep < length) {
        const std::size_t step = IsLeadByte(bytes[keep]) ? 2 : 1;
        // Three double-byte characters cut to 5 columns keep 4 bytes, as the third would end at
        // byte 6.
        if (keep + step > width) break;
        keep += step;
    }
    return std::min(keep, length);
}

PrintRangeWindow SetUpPrintRange(LineNumber topLine, int rowsPerPage, std::int32_t lineCount, std::int32_t span) {
    const std::int32_t t = std::max(topLine.Value(), 1);
    PrintRangeWindow w;
    w.offset = std::max<std::int32_t>(1, t - span);
    // Raising the last line to at least t keeps startMax from falling below startValue when t lies
    // past the end of the file.
    const std::int32_t last = std::max(std::min<std::int32_t>(lineCount, t + span), t);
    w.startMax = last - w.offset;
    w.startValue = t - w.offset;
    w.endMin = w.startValue;
    w.endMax = w.startMax;
    w.endValue = std::min(t + (std::max(rowsPerPage, 1) - 1) - w.offset, w.endMax);
    return w;
}

PageLayout::PageLayout(LineSource& lines, PrintLayoutOptions options) : lines_(lines), options_(std::move(options)) {
    // A sheet holds at least a header line and one text line.
    options_.linesPerPage = std::max(options_.linesPerPage, 2);
    textLines_ = options_.linesPerPage - 1;
    first_ = std::max(options_.from, LineNumber(1));
    // An empty file gives last_ = 0 and next_ = 1 or more, so AtEnd holds from the start.
    last_ = std::min(options_.to, LineNumber(lines_.LineCount()));
    next_ = first_;
}

void PageLayout::Emit(std::vector<PrintRow>& rows, PrintRow row) {
    // The first row opens sheet 1 without being marked, so newSheet is set only between sheets.
    if (rowsPrinted_ == 0) {
        sheets_ = 1;
    } else if (breakPending_ || rowsOnSheet_ >= options_.linesPerPage) {
        row.newSheet = true;
        rowsOnSheet_ = 0;
        ++sheets_;
    }
    breakPending_ = false;
    ++rowsOnSheet_;
    ++rowsPrinted_;
    rows.push_back(std::move(row));
}

bool PageLayout::Step(std::vector<PrintRow>& rows) {
    rows.clear();
    if (AtEnd()) return false;
    const LineNumber n = next_;
    const std::optional<LineView> line = lines_.ReadLine(n);
    if (!line) {
        // The index promised the line: the file ended early or a read failed.
        readError_ = EIO;
        // AtEnd now stays true, so later calls also return false, and next_ still names the line
        // that failed.
        return false;
    }
    const std::uint8_t* bytes = line->data();
    const auto length = static_cast<std::size_t>(std::max(line->length, 0));

    // The length test comes first so that memcmp never reads past a short line. Only the first
    // four bytes are compared, so any text after the key is dropped with the line.
    const bool forcedBreak =
        !options_.lineNumbers && options_.pageBreaks && length >= 4 && std::memcmp(bytes, PageBreakKey, 4) == 0;
    if (forcedBreak) {
        // The line itself is not printed; the next one starts a page.  At
        // the top of a page there is nothing to end: the page waits for the
        // next line, so no sheet holds a header alone.
        if (options_.header && lineInPage_ == 1) {
            ++next_;
            return true;
        }
        if (rowsPrinted_ > 0) breakPending_ = true;
        // Pretending this was the page's last line makes the count below wrap to 1 and move on to
        // the next page number.
        lineInPage_ = textLines_;
    } else {
        if (options_.header && lineInPage_ == 1) {
            PrintRow header;
            header.header = true;
            header.page = page_;
            header.text = HeaderLine(options_.headerText, options_.columns, page_);
            // The header goes out before the line, so it is the header row that carries the new
            // sheet mark.
            Emit(rows, std::move(header));
        }
        PrintRow row;
        row.page = page_;
        const std::size_t text = TextLength(bytes, length);
        // Numbered rows keep the whole line; the cut to the column count applies only to rows
        // without numbers.
        if (options_.lineNumbers) {
            row.text = PrintLineNumber(n);
            row.text.append(reinterpret_cast<const char*>(bytes), text);
        } else {
            row.text.assign(reinterpret_cast<const char*>(bytes), CutToColumns(bytes, text, options_.columns));
        }
        Emit(rows, std::move(row));
    }

    if (lineInPage_ >= textLines_) {
        lineInPage_ = 1;
        ++page_;
    } else {
        ++lineInPage_;
    }
    ++next_;
    return true;
}

}  // namespace soramit
