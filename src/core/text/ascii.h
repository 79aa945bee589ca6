// Byte-wise rules that look at ASCII characters only: every other byte, a
// Shift-JIS one included, is left as it is.
#pragma once

#include <string>

namespace soramit {

// ASCII letters raised; other bytes as they are.  Names are compared and
// shown this way, and used as typed.
inline std::string UpperCaseName(std::string name) {
    for (char& c : name) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return name;
}

// The text without the blanks (0x20) at its end; blanks in front and inside stay.
inline std::string TrimTrailingBlanks(std::string text) {
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

}  // namespace soramit
