// The pass of the Japanese conversion: every line converted whole.
//
// The line reader hands a line longer than ReadSize over in pieces of
// ReadSize bytes, and that is how the page view and the other passes see it.
// The Japanese conversion instead converts each line — up to and including
// its line-end byte, however long it is — as one: the pieces go through one
// LineConverter, which carries its state across the cuts, so an escape
// sequence or a pair split by a cut converts as it would in one piece, and
// no more than one piece is held at a time.
#pragma once

#include "core/document/open_file.h"
#include "core/files/file_error.h"
#include "core/files/positions.h"
#include "core/files/work_file.h"

#include <cstdint>
#include <string>

namespace soramit {

// The refusal of a UTF-8 line that cannot become Shift-JIS: for `c` a
// character without a form, "12行目の「€」(U+20AC)はシフトJISにないため、
// 日本語変換できません。"; for c == 0, a byte of no UTF-8 character.
std::string Utf8RefusalText(std::int32_t line, char32_t c);

// Writes lines firstLine … of the open file into `work` (already created),
// each converted whole by the display code; past the index too, to the end
// of the file.  A percent escape at a line's end takes its digits from the
// bytes after the line, as the file holds them.
//
// When a line fails to convert, what was written of it is taken back and the
// whole line is written as the file holds it; the display code is switched
// off (LineReader::SwitchDisplayCodeOff) and the rest of the file is copied
// unconverted.  Otherwise the display code is as it was when the pass began.
// Returns the error of a failed read or write.
//
// Under UTF-8 (code 8) no line fails and nothing is lost: the first line that
// holds a character without a Shift-JIS form, or a byte that is no part of a
// UTF-8 character, ends the pass with an error naming the line and the
// character (Utf8RefusalText), so the rewrite is refused and the file stays
// as it was.
//
// Blocks (what the commands run): runs of whole lines inside the read
// buffer are converted at once where nothing in them needs the state
// machine, and the lines between go through it one by one.  Lines: every
// line one by one.  Both write the same bytes; Lines is what Blocks is
// checked against.
enum class LinePassPath { Blocks, Lines };
FileError RunWholeLinePass(OpenFile& file, LineNumber firstLine, WorkFile& work,
                           LinePassPath path = LinePassPath::Blocks);

}  // namespace soramit
