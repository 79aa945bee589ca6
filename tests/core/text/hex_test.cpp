/*
 * Checks the hexadecimal helpers for each of the 256 byte values, writing and reading, with
 * results from the C library as the reference.
 */
#include "core/text/hex.h"

#include <gtest/gtest.h>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace soramit {
namespace {

// Every byte, against the C library's own idea of hexadecimal.
TEST(Hex, DigitsAndValuesOfEveryByte) {
    for (int b = 0; b < 256; ++b) {
        SCOPED_TRACE(b);
        char expected[3];
        std::snprintf(expected, sizeof expected, "%02X", b);
        char pair[2];
        EXPECT_EQ(PutHexPair(pair, static_cast<std::uint8_t>(b)), pair + 2);
        EXPECT_EQ(std::string(pair, 2), expected);
        // The whole byte goes in, but only its low four bits count: 0xA7 must give '7'.
        EXPECT_EQ(HexDigit(static_cast<unsigned>(b)), expected[1]);

        const char digit[2] = {static_cast<char>(b), '\0'};
        // strtol returns 0 for a non-digit as well, so isxdigit decides when -1 is due.
        const int value = std::isxdigit(b) ? static_cast<int>(std::strtol(digit, nullptr, 16)) : -1;
        EXPECT_EQ(HexValue(static_cast<std::uint8_t>(b)), value);
    }
}

}  // namespace
}  // namespace soramit
