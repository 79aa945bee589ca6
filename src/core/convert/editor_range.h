// The simple editor's arithmetic: which lines of the open file it holds,
// its caption, where its caret starts, the line end that lines typed into it
// get, and where its text goes back when it is saved.
#pragma once

#include "core/document/line_source.h"
#include "core/document/open_file.h"
#include "core/files/file_error.h"
#include "core/files/positions.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace soramit {

// The lines the editor holds: first … end − 1.  The range is empty (end ==
// first) in an empty file and after the last line; the saved text is then
// put in at first.
struct EditorRange {
    LineNumber current;  // the line the caret starts in and the page returns to
    LineNumber first;
    LineNumber end;  // the line after the last one held
    bool Empty() const { return end <= first; }
    LineNumber Last() const { return end - 1; }
};

// The range around the current line: `before` lines above it (not above line
// 1) and the lines up to `after` below it, limited to the end of the indexed
// lines.  A current line below 1 is line 1; one past LineCount + 1 is
// LineCount + 1.  Negative counts count as 0.
EditorRange EditorRangeFor(std::int32_t current, std::int32_t before, std::int32_t after, std::int32_t lineCount);

// "簡易エディタ <" + first + "～" + (end − 1) + "行の編集>".
std::string EditorCaption(const EditorRange& range);

// How many bytes of the editor's text lie before the current line.
std::int64_t CurrentLineOffset(const LineSource& lines, const EditorRange& range);

// The bytes of the lines held, as the file holds them: from the start of
// line first up to the start of line end.
FileError LoadEditorText(LineSource& lines, const std::string& name, const EditorRange& range, std::string* bytes);

// Puts `bytes` in the place of the lines held (ReplaceLineRange), or in
// front of line first when the range is empty (InsertBeforeLine).
FileError SaveEditorText(OpenFile& file, const EditorRange& range, const std::string& bytes, bool noBackup,
                         const std::function<void()>& beforeReplace = {});

// The line end that lines typed into the editor get: the one the text uses
// most (CR LF, a lone LF or a lone CR; on a tie in that order), CR LF when
// the text has none.
std::string_view UsualLineEnd(std::string_view bytes);
// The line end for the lines typed into the editor holding `loaded`: the
// loaded text's usual one; when it has none (an empty range, or one line
// without an end), that of the line before the range; else CR LF.
std::string EditorLineEnd(LineSource& lines, const EditorRange& range, std::string_view loaded);

// The box-drawing characters of the 罫線 menu, 1 … 11, as Shift-JIS bytes:
// ─ │ ┌ ┐ ┘ └ ├ ┬ ┤ ┴ ┼.
inline constexpr std::array<std::string_view, 11> BoxDrawingBytes = {
    "\x84\x9F", "\x84\xA0", "\x84\xA1", "\x84\xA2", "\x84\xA3", "\x84\xA4",
    "\x84\xA5", "\x84\xA6", "\x84\xA7", "\x84\xA8", "\x84\xA9",
};

}  // namespace soramit
