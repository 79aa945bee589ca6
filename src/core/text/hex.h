// Hexadecimal digits, both ways: the digit of a nibble and the value of a
// digit.  The dump writers, restoration and the percent escapes all go
// through these, so every part of the program reads and writes the same
// digits.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>

namespace soramit {

// The upper-case digit of the low four bits of v.
constexpr char HexDigit(unsigned v) { return "0123456789ABCDEF"[v & 15u]; }

namespace hex_detail {

constexpr std::array<std::int8_t, 256> MakeValues() {
    std::array<std::int8_t, 256> values{};
    for (int b = 0; b < 256; ++b) {
        values[b] = b >= '0' && b <= '9'   ? static_cast<std::int8_t>(b - '0')
                    : b >= 'A' && b <= 'F' ? static_cast<std::int8_t>(b - 'A' + 10)
                    : b >= 'a' && b <= 'f' ? static_cast<std::int8_t>(b - 'a' + 10)
                                           : std::int8_t{-1};
    }
    return values;
}

constexpr std::array<std::array<char, 2>, 256> MakePairs() {
    std::array<std::array<char, 2>, 256> pairs{};
    for (unsigned b = 0; b < 256; ++b) pairs[b] = {HexDigit(b >> 4), HexDigit(b)};
    return pairs;
}

inline constexpr std::array<std::int8_t, 256> Values = MakeValues();
inline constexpr std::array<std::array<char, 2>, 256> Pairs = MakePairs();

}  // namespace hex_detail

// The value of a hexadecimal digit (0-9, A-F, a-f), -1 for any other byte.
constexpr int HexValue(std::uint8_t c) { return hex_detail::Values[c]; }

// Writes the two upper-case digits of b at out; returns the place after them.
inline char* PutHexPair(char* out, std::uint8_t b) {
    std::memcpy(out, hex_detail::Pairs[b].data(), 2);
    return out + 2;
}

}  // namespace soramit
