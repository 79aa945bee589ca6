// The text of one page of the open file, as the page text box shows it.
#pragma once

#include "core/document/line_index.h"
#include "core/document/line_source.h"
#include "core/document/open_file.h"
#include "core/text/display_codes.h"
#include "core/text/number_text.h"

#include <cstdint>
#include <string>
#include <vector>

namespace soramit {

struct PageOptions {
    int lineNumbers = 0;          // 1: each row starts with its number and a colon
    bool oneByteNewline = false;  // rows end in CR LF in place of their line feed
    // How the source delivers its lines: through this display code, ending
    // in this byte.
    DisplayCode displayCode = DisplayCode::Standard;
    std::uint8_t lineEnd = LineFeed;
};

// The page of `rows` lines from topLine (at least 1), built in one of four
// ways: with line numbers; with one-byte line ends shown as CR LF; line by
// line through the display code; or, plainly, as one read of the page's bytes
// without the final line end (unless the page reaches the end of the file).
// Lines past the last one contribute nothing.
std::string BuildPageText(LineSource& lines, LineNumber topLine, int rows, const PageOptions& options);

// The same for the open file, with its display code and line end.
inline std::string BuildPageText(OpenFile& file, LineNumber topLine, int rows, PageOptions options) {
    options.displayCode = file.DisplayCode();
    options.lineEnd = file.LineEndChar();
    return BuildPageText(static_cast<LineSource&>(file), topLine, rows, options);
}

// A page's bytes as BuildPageText gives them, and the offsets in them where
// a row ends that has no line end of its own: a piece of a line longer than
// ReadSize, which the index holds as a line of its own.  The box shows a
// row break there that stands for no byte, so that its rows stay the
// index's lines.
struct BuiltPage {
    std::string bytes;
    std::vector<std::size_t> rowBreaks;  // ascending, each inside the bytes
};
BuiltPage BuildPage(LineSource& lines, LineNumber topLine, int rows, const PageOptions& options);
inline BuiltPage BuildPage(OpenFile& file, LineNumber topLine, int rows, PageOptions options) {
    options.displayCode = file.DisplayCode();
    options.lineEnd = file.LineEndChar();
    return BuildPage(static_cast<LineSource&>(file), topLine, rows, options);
}

// The file's own bytes behind bytes [from, to) of the page BuildPageText
// gives under display code 8 (UTF-8): for each converted character that the
// range touches, the character's UTF-8 bytes (an emoji where the page shows
// its placeholder), and the line numbers and line ends as the page has
// them.  Under any other code, the page's bytes [from, to).
std::string PageSourceBytes(LineSource& lines, LineNumber topLine, int rows, const PageOptions& options,
                            std::size_t from, std::size_t to);
inline std::string PageSourceBytes(OpenFile& file, LineNumber topLine, int rows, PageOptions options, std::size_t from,
                                   std::size_t to) {
    options.displayCode = file.DisplayCode();
    options.lineEnd = file.LineEndChar();
    return PageSourceBytes(static_cast<LineSource&>(file), topLine, rows, options, from, to);
}

// "0001:" — at least four digits with leading zeros, then a colon.
std::string FormatLineNumber(LineNumber n);

}  // namespace soramit
