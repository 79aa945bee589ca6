// What the program knows of Shift-JIS bytes wherever it counts characters:
// a lead byte and the byte after it are one character.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>

namespace soramit {

inline bool IsLeadByte(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

// A byte that can follow a lead byte in a pair: 0x40-0xFC, except 0x7F.
inline bool IsTrailByte(unsigned char b) { return b >= 0x40 && b <= 0xFC && b != 0x7F; }

// How many bytes of text, taken in whole characters from its start, fit in
// `width` bytes: a double-byte character that would straddle the width is
// left out.
inline std::size_t WholeCharactersWithin(const std::string& text, std::size_t width) {
    std::size_t keep = 0;
    while (keep < text.size()) {
        const std::size_t step = IsLeadByte(static_cast<unsigned char>(text[keep])) ? 2 : 1;
        if (keep + step > width) break;
        keep += step;
    }
    return std::min(keep, text.size());
}

}  // namespace soramit
