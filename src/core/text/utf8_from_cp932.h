// Shift-JIS bytes, read as code page 932, written as UTF-8: the characters
// of Cp932Single and Cp932Pair, byte for byte what `iconv -f CP932 -t UTF-8`
// writes for them.  The bytes come in pieces of any size (a pair may be cut
// between them), and every unit without a character is found with its line
// and byte column.
#pragma once

#include <cstddef>
#include <cstdint>

namespace soramit {

// A unit of bytes without a character in code page 932: a lead byte with a
// trail byte that the code page leaves undefined (both bytes), a lead byte
// without a trail byte after it (a lone lead byte, or one at the end of the
// text), or a single byte that stands for nothing (0x80, 0xA0, 0xFD-0xFF).
struct Unmapped {
    // The line (1 for the first; a line ends after its line-end byte) and
    // the byte column (1 for the line's first byte) of the unit's first
    // byte, as the text given to the encoder counts them.
    std::int64_t line = 0;
    std::int64_t column = 0;
    std::uint8_t bytes[2] = {0, 0};
    int count = 0;  // 1 or 2
    // The unit is a lead byte that ends the text.
    bool atEnd = false;
};

// What to write for a unit without a character.
enum class UnmappedBytes {
    Stop,     // nothing; the encoder stops at the first such unit
    Replace,  // U+FFFD (EF BF BD) for each unit
};

class Utf8FromCp932 {
public:
    // lineEnd is the byte that ends a line (LF, or CR) for the positions.
    explicit Utf8FromCp932(UnmappedBytes unmapped, std::uint8_t lineEnd = '\n');

    // The most that Feed can write for n bytes: three bytes for each (every
    // character of the code page is in the first plane), a held lead byte
    // with them, and one byte of slack for the writes of four bytes.
    static constexpr std::size_t MaxOutput(std::size_t n) { return 3 * (n + 1) + 1; }

    // Converts in[0, n) into out (room for MaxOutput(n) bytes); returns the
    // number of bytes written.  A lead byte at the end of the piece waits for
    // the next one.  Once Stopped(), nothing more is written.
    std::size_t Feed(const std::uint8_t* in, std::size_t n, std::uint8_t* out);
    // Ends the text: a lead byte still held is a unit without a character.
    // Writes at most MaxOutput(0) bytes; returns the count.
    std::size_t Finish(std::uint8_t* out);

    // Whether a unit without a character stopped the encoder (Stop only).
    bool Stopped() const { return stopped_; }
    // How many units without a character were met, and the first of them.
    std::int64_t UnmappedCount() const { return unmappedCount_; }
    const Unmapped& FirstUnmapped() const { return first_; }

private:
    // Handles a unit without a character at in + i of this piece (count
    // bytes, the first of them perhaps held from the piece before); returns
    // the bytes written.
    std::size_t Unmappable(const std::uint8_t* in, std::size_t i, int count, bool held, bool atEnd, std::uint8_t* out);
    // The lead byte held from the piece before, with in[0]; *taken gets the
    // bytes of in it used.  Returns the bytes written.
    std::size_t TakeHeld(const std::uint8_t* in, std::uint8_t* out, std::size_t* taken);
    void CountLinesUpTo(const std::uint8_t* in, std::size_t end);

    UnmappedBytes unmapped_;
    std::uint8_t lineEnd_;
    bool stopped_ = false;
    // A lead byte that ended the piece before.
    bool holding_ = false;
    std::uint8_t held_ = 0;
    // Where lines are counted to: until the first unit without a character
    // the encoder knows the line and the offset of its start.
    std::int64_t offset_ = 0;     // of the current piece's first byte in the text
    std::int64_t line_ = 1;       // the line of the byte at `counted_`
    std::int64_t lineStart_ = 0;  // the offset of that line's first byte
    std::int64_t unmappedCount_ = 0;
    Unmapped first_;
};

}  // namespace soramit
