// The line number typed into the go-to-line dialog, and the dialog's
// messages about it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace soramit {

// The number in typed (UTF-8): digits, half-width or full-width, with an
// optional minus sign in front and blanks (half-width or ideographic)
// around them.  None when it is not a whole number: an empty text, another
// character, a sign alone.  A number too long for a line number comes back
// as the largest value, which no file reaches.
std::optional<std::int64_t> ParseLineNumber(std::string_view typed);

// The message for a text that is not a number.
std::string LineNumberNotANumberText();
// The message for a number outside 1 … lineCount.
std::string LineNumberOutOfRangeText(std::int32_t lineCount);

}  // namespace soramit
