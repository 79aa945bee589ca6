// What a file's bytes are, and which display code shows them, by the
// encoding detector of libuchardet and by checks of the bytes themselves.
//
// The checks come first where the detector is weak or its answer would
// mislead: a byte-order mark, UTF-16 without one, binary data, and valid
// UTF-8 are named for what they are and get no Japanese code.  Then the
// detector's answer is mapped to the display code that shows it: EUC-JP to
// 日本語１, ISO-2022-JP (7-bit JIS) to 日本語２, SHIFT_JIS to 標準, or
// 不正ﾃﾞｰﾀ補正 when the bytes hold some that no Shift-JIS text has.  Bytes
// the detector calls a Western code page (short EUC, EUC with half-width
// kana often are) are EUC when they are valid EUC-JP with pairs that Japanese
// EUC text has; Latin-1 text otherwise, unless they are valid Shift-JIS.
#pragma once

#include "core/text/display_codes.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace soramit {

// What the bytes were taken for.
enum class TextKind {
    Japanese,  // ASCII, Shift-JIS, EUC-JP or JIS: `code` says which
    Utf8,      // valid UTF-8 with text beyond ASCII (or a UTF-8 byte-order mark)
    Utf16,     // UTF-16, little- or big-endian, with or without a byte-order mark
    Latin1,    // single-byte Western text
    Binary,    // no text: control bytes that text does not have
};

struct CodeGuess {
    TextKind kind = TextKind::Japanese;
    // The display code that shows the bytes; none for text that none of the
    // Japanese codes shows (UTF-8, UTF-16, Latin-1) and for binary data.
    std::optional<DisplayCode> code = DisplayCode::Standard;
    // The detector's answer ("ISO-2022-JP", "EUC-JP", "SHIFT_JIS", "ASCII",
    // …); empty when it gave none.
    std::string charset;
    // The detector's confidence from 0 to 1, when the library reports one
    // (libuchardet 0.0.8 and later).
    std::optional<float> confidence;
    // The name of what the bytes are when the checks, not the detector, said
    // so ("UTF-16LE", "UTF-16BE", "UTF-8", "EUC-JP", "LATIN-1", "BINARY");
    // empty when the detector's answer stands.
    std::string seen;
};

// The guess for bytes[0, n).  `whole` says that the bytes are all of the
// file; otherwise a character cut off at the end is not held against it.
CodeGuess DetectDisplayCode(const std::uint8_t* bytes, std::size_t n, bool whole);

// Whether bytes[0, n) hold a byte or a pair that no Shift-JIS text has: a
// lone 0x80, 0xA0 or 0xFD–0xFF, or a lead byte whose second byte is not one.
bool HasInvalidShiftJis(const std::uint8_t* bytes, std::size_t n, bool whole);

// The number of the display code that the guess suggests: its code's, or 8
// (the code that reads lines as UTF-8) for UTF-8 text; none for UTF-16,
// Latin-1 and binary data.
std::optional<int> SuggestedCodeNumber(const CodeGuess& guess);

// The name of what the bytes are: the checks' name, else the detector's
// answer, else "unknown".
std::string SeenName(const CodeGuess& guess);

// The display code that reads lines as UTF-8, for the hint of a UTF-8 file.
std::optional<DisplayCode> Utf8DisplayCode();

// The hint to show under 標準: the code of a guess when it is 日本語１ or
// 日本語２, or the UTF-8 code for UTF-8 text; none otherwise.
std::optional<DisplayCode> HintedDisplayCode(const CodeGuess& guess);

}  // namespace soramit
