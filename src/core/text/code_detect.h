// Which display code a file's bytes look like they want, by the encoding
// detector of libuchardet.
//
// The detector names a character set; that answer is mapped to the display
// code that shows it: EUC-JP to 日本語１, ISO-2022-JP (7-bit JIS) to 日本語２.
// Any other answer, or none, is read as Shift-JIS: 標準 when the bytes are
// valid Shift-JIS (ASCII is), 不正ﾃﾞｰﾀ補正 when they hold bytes that no
// Shift-JIS text has.
#pragma once

#include "core/text/display_codes.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace soramit {

struct CodeGuess {
    DisplayCode code = DisplayCode::Standard;
    // The detector's answer ("ISO-2022-JP", "EUC-JP", "SHIFT_JIS", "ASCII",
    // …); empty when it gave none.
    std::string charset;
    // The detector's confidence from 0 to 1, when the library reports one
    // (libuchardet 0.0.8 and later).
    std::optional<float> confidence;
};

// The guess for bytes[0, n).  `whole` says that the bytes are all of the
// file; otherwise a lead byte cut off at the end is not held against it.
CodeGuess DetectDisplayCode(const std::uint8_t* bytes, std::size_t n, bool whole);

// Whether bytes[0, n) hold a byte or a pair that no Shift-JIS text has: a
// lone 0x80, 0xA0 or 0xFD–0xFF, or a lead byte whose second byte is not one.
bool HasInvalidShiftJis(const std::uint8_t* bytes, std::size_t n, bool whole);

// The hint to show under 標準: the code of a guess when it is 日本語１ or
// 日本語２, none otherwise.
std::optional<DisplayCode> HintedDisplayCode(const CodeGuess& guess);

}  // namespace soramit
