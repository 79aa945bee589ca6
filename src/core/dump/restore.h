// Restoration: the bytes described by a binary display file or an extended
// binary file that is open in the viewer, written to a new file.
//
// Each line's text is read as the viewer reads it (positioned at its start,
// ReadLine, through the display code in force), its line end cut off (CR
// LF, a lone LF or a lone CR; with CR as the line end, the LF of a CR LF
// that the index put at the front of the next line too), and taken in
// pairs:
//
//   two hex digits (either case)   one byte; it becomes the last byte
//   "-" and one hex digit N        the last byte N more times
//
// A pair that is not two hex digits is the value of its leading hex digit
// (0 when its first byte is not one); an odd byte at a line's end is a pair
// without a second byte.  The last byte carries over from line to line.  A
// repeat before any byte means the file is not one of ours: it is refused
// with NotBinaryDisplayText.
//
// Lines past the index (a file that grew after it was indexed) are read on
// in the same way, each from the end of the one before, to the end of the
// file.
#pragma once

#include "core/document/open_file.h"
#include "core/files/file_error.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace soramit {

inline constexpr const char* NotBinaryDisplayText = "ﾊﾞｲﾅﾘ表示ﾌｧｲﾙではないようです。確認してください。";
inline constexpr const char* RestoreExtension = "XXX";

// The pair decoder, one line at a time.
class RestoreDecoder {
public:
    // The most bytes Decode writes for a text of n bytes (slack included).
    static std::size_t Bound(std::size_t n) { return (n + 1) / 2 * 15 + 16; }
    // Decodes text[0, n) (a line without its line end) to out, which has
    // room for Bound(n); returns the end of what was written, or nullptr
    // for a repeat before any byte.
    char* Decode(const std::uint8_t* text, std::size_t n, char* out);
    // The same into a string (appended).
    bool DecodeLine(const std::string& text, std::string* out);
    bool HasLastByte() const { return last_ >= 0; }

private:
    int last_ = -1;
};

// The part of a line as read that holds its pairs: the line end cut off at
// the back, and at the front the LF of a CR LF split by the index (when the
// line before ended with a lone CR).  `endsWithCr` tells the next line.
struct LineText {
    const std::uint8_t* bytes;
    std::size_t length;
    bool endsWithCr;
};
LineText PairsOfLine(const std::uint8_t* line, std::size_t length, bool afterCr);

struct RestoreResult {
    FileError error;                    // set for every failure
    bool notBinaryDisplayFile = false;  // the failure is the refusal (error.text is NotBinaryDisplayText)
    std::int64_t bytesWritten = 0;
    explicit operator bool() const { return static_cast<bool>(error); }
};

// Restores the file open in `file` into target.  target is written
// completely or not at all (an earlier file of the name stays as it was on
// any failure, the refusal included) and replaced without a question.  The
// open file stays open and unchanged; the display code is
// left as the pass found it (the caller resets it afterwards).  A target
// that is the open file itself is refused with SameNameText.
RestoreResult RestoreBinaryFile(OpenFile& file, const std::string& target);

}  // namespace soramit
