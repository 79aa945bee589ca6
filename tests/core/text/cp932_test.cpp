// Code page 932 as iconv has it, both ways.
#include "core/text/cp932.h"

#include <gtest/gtest.h>

namespace soramit {
namespace {

TEST(Cp932, CharactersAndBytesAsIconvHasThem) {
    ASSERT_TRUE(Cp932Available());
    struct Case {
        std::uint8_t lead;
        std::uint8_t trail;  // 0: a single byte
        char32_t c;
    };
    const Case cases[] = {
        {0x41, 0, U'A'},     {0x5C, 0, U'\\'},   {0xA6, 0, U'ｦ'},         {0x82, 0xA0, U'あ'},
        {0x81, 0x60, U'～'}, {0x87, 0x40, U'①'}, {0xFA, 0x5C, U'\u7E8A'}, {0x81, 0x40, U'\u3000'},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(static_cast<int>(k.lead));
        EXPECT_EQ(k.trail == 0 ? Cp932Single(k.lead) : Cp932Pair(k.lead, k.trail), k.c);
        std::uint8_t out[2] = {};
        ASSERT_EQ(Cp932Bytes(k.c, out), k.trail == 0 ? 1 : 2);
        EXPECT_EQ(out[0], k.lead);
        if (k.trail != 0) {
            EXPECT_EQ(out[1], k.trail);
        }
    }
    // Bytes and pairs without a character, characters without bytes.
    EXPECT_EQ(Cp932Single(0x80), 0u);
    EXPECT_EQ(Cp932Single(0xFD), 0u);
    EXPECT_EQ(Cp932Single(0x82), 0u);  // a lead byte alone
    EXPECT_EQ(Cp932Pair(0x85, 0x40), 0u);
    std::uint8_t out[2] = {};
    EXPECT_EQ(Cp932Bytes(U'€', out), 0);
    EXPECT_EQ(Cp932Bytes(U'\U0001F600', out), 0);
    // The NEC duplicate of 0xFA5C gives the same character; the character
    // goes back to the pair iconv writes.
    EXPECT_EQ(Cp932Pair(0xED, 0x40), U'\u7E8A');
}

}  // namespace
}  // namespace soramit
