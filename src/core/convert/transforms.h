// The line transforms of the rewrite commands.
//
// A rewrite reads the open file line by line and hands each line — as the
// line reader delivered it, line end included — to one transform, which
// writes what the line becomes.  A transform may also skip the lines after
// the current one and take back the line written last.
#pragma once

#include "core/convert/delete_entries.h"
#include "core/files/file_error.h"
#include "core/text/line_buffer.h"

#include <cstdint>
#include <string>
#include <vector>

namespace soramit {

// Where a transform writes.
class LineSink {
public:
    virtual ~LineSink() = default;
    // Called by the pass before each line's transform.
    virtual void NewLine() = 0;
    // Appends bytes; the first write of a line (even an empty one) marks
    // where that line's output starts.
    virtual FileError Write(const std::uint8_t* bytes, std::size_t n) = 0;
    // Moves the write position back to where the last written line started;
    // whatever comes next is written there, and nothing of that line remains.
    virtual FileError TakeBackLast() = 0;
};

// What a transform does that only rewrites each line's end.
enum class LineEndRewrite {
    None,   // something else
    ToOne,  // a final CR LF becomes LF
    ToTwo,  // a final LF becomes CR LF
};

class LineTransform {
public:
    virtual ~LineTransform() = default;
    // Writes what the line becomes and returns how many of the following
    // lines are skipped (0 for most transforms).
    virtual int Transform(const LineView& line, LineSink& out, FileError* error) = 0;
    // Whether all the transform writes is each line as the display code
    // converts it.  The pass then takes every line whole, however long,
    // converts it itself and writes it (RunWholeLinePass); Transform is not
    // called.
    virtual bool WritesConvertedLines() const { return false; }
    // Whether the transform only rewrites line ends, and how.  The pass then
    // rewrites the lines itself, straight from the reader's buffer into the
    // work file's (Transform is not called), when the lines are read
    // without a display code.
    virtual LineEndRewrite LineEnds() const { return LineEndRewrite::None; }
};

// Writes every line as delivered.
class CopyTransform final : public LineTransform {
public:
    int Transform(const LineView& line, LineSink& out, FileError* error) override;
};

// The Japanese conversion: every line as the display code converts it, the
// whole line converted at once however long it is.  Transform writes a line
// as delivered, for a pass that hands it lines one by one.
class ConvertedLinesTransform final : public LineTransform {
public:
    int Transform(const LineView& line, LineSink& out, FileError* error) override;
    bool WritesConvertedLines() const override { return true; }
};

// The line's final CR LF becomes one line feed; a line that does not end in
// CR LF is written unchanged, so that no text byte is lost.
class OneByteNewlineTransform final : public LineTransform {
public:
    int Transform(const LineView& line, LineSink& out, FileError* error) override;
    LineEndRewrite LineEnds() const override { return LineEndRewrite::ToOne; }
};

// The line's final line feed becomes CR LF (whatever byte stands before it);
// a line without a final line feed is written unchanged.
class TwoByteNewlineTransform final : public LineTransform {
public:
    int Transform(const LineView& line, LineSink& out, FileError* error) override;
    LineEndRewrite LineEnds() const override { return LineEndRewrite::ToTwo; }
};

// Breaks lines of more than `width` bytes of text into pieces of whole
// characters ending in CR LF.  A width below 2 counts as 2: a piece must
// have room for a double-byte character, or the line would never end.
class WordWrapTransform final : public LineTransform {
public:
    explicit WordWrapTransform(int width) : width_(width < 2 ? 2 : width) {}
    int Transform(const LineView& line, LineSink& out, FileError* error) override;

private:
    int width_;
};

// "%" and two hexadecimal digits become the byte they stand for; the digits
// may be taken from beyond the line, as far as the buffer holds bytes.
class PercentDecodeTransform final : public LineTransform {
public:
    int Transform(const LineView& line, LineSink& out, FileError* error) override;
};

// Drops every block of lines whose first line begins with a registered
// string; the first entry in list order that matches decides the block's
// length.  Entries with a blank string never match.
class DeleteLinesTransform final : public LineTransform {
public:
    explicit DeleteLinesTransform(const std::vector<DeleteEntry>& entries);
    int Transform(const LineView& line, LineSink& out, FileError* error) override;

private:
    struct Prefix {
        std::string text;  // the registered string without trailing blanks
        int characters;    // its length in characters
        std::int16_t lineCount;
    };
    std::vector<Prefix> prefixes_;
};

// The separator the board clean-up writes where a message ended: 38 box
// drawing characters and CR LF.
std::string BoardSeparator();

// Drops a board listing's menus and prompts, recognised by fixed texts at
// the start of a line.
class BoardCleanUpTransform final : public LineTransform {
public:
    int Transform(const LineView& line, LineSink& out, FileError* error) override;
};

}  // namespace soramit
