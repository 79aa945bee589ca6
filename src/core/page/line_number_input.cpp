#include "core/page/line_number_input.h"

#include <limits>

namespace soramit {

namespace {

// The full-width forms of "0" … "9" are EF BC 90 … EF BC 99 in UTF-8, the
// full-width minus EF BC 8D, the ideographic space E3 80 80.
constexpr std::string_view FullWidthPrefix = "\xEF\xBC";
constexpr std::string_view FullWidthMinus = "\xEF\xBC\x8D";
constexpr std::string_view IdeographicSpace = "\xE3\x80\x80";

// Removes the blanks at both ends of text.
std::string_view TrimBlanks(std::string_view text) {
    for (;;) {
        if (text.starts_with(' ') || text.starts_with('\t')) {
            text.remove_prefix(1);
        } else if (text.starts_with(IdeographicSpace)) {
            text.remove_prefix(IdeographicSpace.size());
        } else if (text.ends_with(' ') || text.ends_with('\t')) {
            text.remove_suffix(1);
        } else if (text.ends_with(IdeographicSpace)) {
            text.remove_suffix(IdeographicSpace.size());
        } else {
            return text;
        }
    }
}

// The value of the digit at the front of text, taken off it; none when
// text does not start with a digit.
std::optional<int> TakeDigit(std::string_view& text) {
    if (!text.empty() && text.front() >= '0' && text.front() <= '9') {
        const int digit = text.front() - '0';
        text.remove_prefix(1);
        return digit;
    }
    if (text.size() >= 3 && text.starts_with(FullWidthPrefix)) {
        const auto third = static_cast<unsigned char>(text[2]);
        if (third >= 0x90 && third <= 0x99) {
            text.remove_prefix(3);
            return third - 0x90;
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::int64_t> ParseLineNumber(std::string_view typed) {
    std::string_view text = TrimBlanks(typed);
    bool negative = false;
    if (text.starts_with('-')) {
        negative = true;
        text.remove_prefix(1);
    } else if (text.starts_with(FullWidthMinus)) {
        negative = true;
        text.remove_prefix(FullWidthMinus.size());
    }
    if (text.empty()) return std::nullopt;
    // Beyond this, more digits only make a number that is out of range.
    constexpr std::int64_t Largest = std::numeric_limits<std::int64_t>::max() / 10 - 10;
    std::int64_t value = 0;
    while (!text.empty()) {
        const std::optional<int> digit = TakeDigit(text);
        if (!digit) return std::nullopt;
        value = value >= Largest ? Largest : value * 10 + *digit;
    }
    return negative ? -value : value;
}

std::string LineNumberNotANumberText() { return "行番号を数字で入力してください。"; }

std::string LineNumberOutOfRangeText(std::int32_t lineCount) {
    return "行番号は1～" + std::to_string(lineCount) + "の範囲で指定してください。";
}

}  // namespace soramit
