// Display-time code conversions: each one rewrites a line into Shift-JIS (or,
// for percent decoding, into the bytes its escapes stand for) in a single
// pass with a small state machine.
//
// Two forms of the same four machines:
// - LineConverter takes one line in any number of pieces and carries the
//   machine's state across the cuts, so a line of any length converts as a
//   whole (the Japanese conversion's pass, which reads long lines in
//   ReadSize pieces);
// - EucToSjis, JisToSjis, PercentDecode and RepairSjis convert the line at
//   the front of a line buffer in place (the line reader's display code).
//   They are LineConverter run over the buffer's line as one piece.
#pragma once

#include <cstdint>

#include "core/text/display_codes.h"
#include "core/text/line_buffer.h"

namespace soramit {

// One line, fed in pieces, converted by the machine of a display code.
//
// For every way of cutting a line into pieces, the bytes that Piece and End
// write, in order, are exactly what the machine gives for the whole line at
// once, and Piece fails on exactly the lines whose whole conversion fails:
// - EUC (code 1): a pair may be cut between its lead and second byte.
// - JIS (code 2): an escape counts three bytes and may be cut anywhere; the
//   byte after a closing escape is copied as it is even when it lies in the
//   next piece; an escape reaching past the line end ends the line's output.
//   The two-byte state pending after an odd run survives cuts and escapes.
// - Percent (code 3): the two bytes after a "%" may lie in the next piece or
//   past the line end; End takes those from the bytes that follow the line.
// - Repair (code 9): a lead byte or CR held at a cut waits for the next
//   piece; at the line end a held lead byte becomes "?" and a held CR stays.
// - UTF-8 (code 8): a character cut at a piece's end waits for the next
//   piece; see Utf8ToSjis for what each character and byte gives.
// - Standard (0): every byte is copied.
//
// Use: Reset (or construct), then Piece for each piece in order, then End
// once.  After a failed Piece the line must be delivered unconverted; Reset
// before the next line.
class LineConverter {
public:
    // Fast: runs of whole pairs (and, for JIS, whole escapes) go through
    // tables, and the state machine takes over for everything else.  Exact:
    // the state machine alone, byte by byte.  Both give the same bytes and
    // fail on the same lines; Exact is what the fast one is checked against.
    enum class Path { Fast, Exact };

    explicit LineConverter(DisplayCode code = DisplayCode::Standard, Path path = Path::Fast)
        : code_(code), exact_(path == Path::Exact) {}

    DisplayCode Code() const { return code_; }

    // Forgets the line so far: the next piece starts a new line, as every
    // line starts (JIS in single-byte mode, nothing held).
    void Reset() {
        // Field by field: a whole-struct assignment here is stored in
        // overlapping pieces and read back at once, which stalls a pass that
        // resets once a line.
        state_.s = 0;
        state_.k = 0;
        state_.t = 0;
        state_.skip = 0;
        state_.literal = false;
        state_.digitsHeld = -1;
        state_.digits[0] = 0;
        state_.digits[1] = 0;
        state_.q = 0;
        state_.h = 0;
        state_.uHeld = 0;
        withoutForm_ = 0;
        firstWithoutForm_ = 0;
        invalidBytes_ = 0;
    }

    // The most a piece of n bytes can give: the bytes held from the piece
    // before (one, or up to three of a cut UTF-8 character that turns out
    // broken) may come out with it.
    static constexpr int MaxPieceOutput(int n) { return n + 3; }

    // Converts the next piece, in[0, n), of the line into out, which has
    // room for MaxPieceOutput(n) bytes.  Returns the number of bytes
    // written, or -1 when the line's conversion fails (a computed byte
    // outside 0-255: an EUC second byte below 0x61 after an odd lead or
    // below 0x02 after an even one, a JIS second byte of 0xE0 or more after
    // an odd first byte or above 0x81 after an even one).
    int Piece(const std::uint8_t* in, int n, std::uint8_t* out);

    // Whether End may write anything: only percent decoding, UTF-8 and the
    // repair hold bytes at a line end.
    bool HoldsAtLineEnd() const {
        return code_ == DisplayCode::Percent || code_ == DisplayCode::Repair || code_ == DisplayCode::Utf8;
    }

    // Whether End will read the bytes after the line: a percent escape at
    // the line end lacks digits that can change its byte (both, or the
    // second after a first that is a hexadecimal digit).
    bool NeedsBytesAfter() const { return code_ == DisplayCode::Percent && PercentNeedsBytesAfter(); }

    // Ends the line.  after[0, count) are the bytes that follow the line in
    // the file (the first lines of what comes next; fewer or none at the end
    // of the file); only a pending percent escape reads them, at most two.
    // Writes what the machine still holds into out (room for MaxEndOutput
    // bytes) and returns the number of bytes written.  Never fails.
    int End(const std::uint8_t* after, int count, std::uint8_t* out) {
        if (!HoldsAtLineEnd()) return 0;
        return EndHeld(after, count, out);
    }
    // The most End writes: the three bytes of a UTF-8 character cut by the
    // line end.
    static constexpr int MaxEndOutput = 3;

    // UTF-8 only, for the line since Reset: how many characters had no
    // form in code page 932, the first of them, and how many bytes were no
    // part of a character.
    int WithoutForm() const { return withoutForm_; }
    char32_t FirstWithoutForm() const { return firstWithoutForm_; }
    int InvalidBytes() const { return invalidBytes_; }

private:
    // The machines' registers; only those of code_ are used.
    struct State {
        // EUC: 0 expects a first byte, 1 / 2 the second byte after an odd /
        // even lead.
        int s = 0;
        // JIS: k 0 single-byte mode, 1 two-byte mode; t 0 expects a first
        // byte, 1 / 2 the second byte after an odd / even one; skip: bytes
        // of an escape still to be passed over; literal: after them, the
        // byte after a closing escape is copied as it is.
        int k = 0;
        int t = 0;
        int skip = 0;
        bool literal = false;
        // Percent: -1 no escape pending, else how many of its two digits
        // have been seen (0 or 1), the first of them in digits[0].
        int digitsHeld = -1;
        std::uint8_t digits[2] = {0, 0};
        // Repair: q 0 nothing held, 1 a lead byte held, 2 a CR held; h the
        // held byte.
        int q = 0;
        std::uint8_t h = 0;
        // UTF-8: the bytes of a character begun but not yet complete.
        int uHeld = 0;
        std::uint8_t u[3] = {0, 0, 0};
    };

    bool PercentNeedsBytesAfter() const;
    int EndHeld(const std::uint8_t* after, int count, std::uint8_t* out);
    static int EucPiece(State& st, const std::uint8_t* in, int n, std::uint8_t* out);
    static int JisPiece(State& st, const std::uint8_t* in, int i, int n, std::uint8_t* out, int o);
    // The start of a JIS piece after a cut escape; returns where the
    // piece's own bytes begin.
    static int JisResume(State& st, const std::uint8_t* in, int n, std::uint8_t* out, int* o);
    static int PercentPiece(State& st, const std::uint8_t* in, int n, std::uint8_t* out);
    static int RepairPiece(State& st, const std::uint8_t* in, int n, std::uint8_t* out);
    int Utf8Piece(const std::uint8_t* in, int n, std::uint8_t* out);
    // One byte of UTF-8 after the bytes held; returns the bytes written.
    int Utf8Byte(std::uint8_t b, std::uint8_t* out);
    int Utf8Character(char32_t c, std::uint8_t* out);
    int Utf8Broken(std::uint8_t* out);

    DisplayCode code_;
    bool exact_;
    State state_;
    int withoutForm_ = 0;
    char32_t firstWithoutForm_ = 0;
    int invalidBytes_ = 0;
};

// Many whole lines at once, for a pass over a file: in[0, n) holds lines
// that each end in lineEnd (in[n - 1] is one), and each line is converted
// exactly as a LineConverter of `code` converts it alone (Reset, Piece, End)
// into out, which has room for n bytes.  EUC and JIS only, with a line end
// of LF or CR (any other code or line end converts nothing).  Returns how many bytes of in — whole lines from the
// start — were converted, with *written the bytes they gave; the line after
// them holds something that only the state machine decides (a pair giving
// no byte, an escape or a pair cut by the line end, a pending first byte),
// so the caller converts that one with a LineConverter and may call again
// after it.
int ConvertLines(DisplayCode code, std::uint8_t lineEnd, const std::uint8_t* in, int n, std::uint8_t* out,
                 int* written);

// Common contract of the in-place converters below.
//
// Input: `buffer` as read (its first `L` bytes are the line, line-end byte
// included; 0 <= L <= buffer.size <= ReadSize).
// On success: buffer.data[0 .. newL) holds the converted line, buffer.size
// and L become newL (nothing of the following lines is kept), and the result
// is true. A converted line is never longer than the input line.
// On failure (a computed byte outside 0-255, or the input contract broken):
// buffer and L are left exactly as they were and the result is false, so the
// caller can deliver the line unconverted.

// Display code 1: EUC-JP two-byte characters of the listed lead bytes
// (0xA1-0xA5, 0xB0-0xCF, 0xD2, 0xD3) to Shift-JIS; every other byte is copied.
bool EucToSjis(LineBytes& buffer, int& L);

// Display code 2: 7-bit JIS with escape sequences to Shift-JIS. Every escape
// counts three bytes and toggles between single-byte and two-byte mode.
bool JisToSjis(LineBytes& buffer, int& L);

// Display code 3: "%" and the two bytes after it (read past L as far as
// buffer.size holds bytes) become the one byte they give as a hexadecimal
// number. Never fails on a well-formed buffer.
bool PercentDecode(LineBytes& buffer, int& L);

// Display code 9: damaged Shift-JIS; every byte that cannot stand where it is
// becomes "?". The line keeps its length. Never fails on a well-formed buffer.
bool RepairSjis(LineBytes& buffer, int& L);

// Display code 8: UTF-8 to Shift-JIS through code page 932 (Cp932Bytes).
// Never fails, so the code stays on for the rest of the file:
// - a character with a form gives its one or two bytes;
// - a character without one (an emoji, "€", Hangul) gives the pair
//   Utf8NoFormPair, which code page 932 leaves unassigned, so the page shows
//   it as the placeholder of a pair without a character;
// - every byte that is no part of a character (a lone continuation byte, an
//   overlong form, an encoded surrogate, a character cut by the line end,
//   0xF5-0xFF) gives Utf8InvalidByte, a byte that is neither a character nor
//   a lead byte, so the page shows one byte placeholder for it.
// The line never grows.
bool Utf8ToSjis(LineBytes& buffer, int& L);
inline constexpr std::uint8_t Utf8NoFormPair[2] = {0xFC, 0xFC};
inline constexpr std::uint8_t Utf8InvalidByte = 0xFF;

// Runs the converter of a display code: Euc, Jis, Percent, Utf8 and Repair convert;
// Standard (and any value without a converter) leaves the buffer alone and
// returns true.
bool ConvertForDisplay(DisplayCode displayCode, LineBytes& buffer, int& L);

// The byte a percent escape stands for, from the (up to two) bytes after the
// "%": the value of their leading hexadecimal digits (0-9, A-F, a-f), 0 when
// the first is no digit. `count` is how many of the bytes exist (0 to 2).
std::uint8_t PercentEscapeByte(const std::uint8_t* digits, int count);

}  // namespace soramit
