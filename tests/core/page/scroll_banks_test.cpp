#include "core/page/scroll_banks.h"

#include <gtest/gtest.h>

namespace soramit {
namespace {

TEST(ScrollBanks, RangeForFile) {
    struct Case {
        std::int32_t lines;
        int rows;
        ScrollState expected;
    };
    const std::vector<Case> cases = {
        {10, 22, {1, 1, 1}},        {0, 22, {1, 1, 1}},         {100, 22, {1, 79, 1}},
        {32781, 22, {1, 32760, 1}}, {32782, 22, {1, 32761, 1}}, {40000, 22, {1, 32761, 1}},
    };
    for (const Case& c : cases) {
        const ScrollState s = ScrollRangeForFile(c.lines, c.rows);
        EXPECT_EQ(s.minimum, c.expected.minimum) << c.lines;
        EXPECT_EQ(s.maximum, c.expected.maximum) << c.lines;
        EXPECT_EQ(s.value, c.expected.value) << c.lines;
    }
}

// The 40,000-line file shown 22 rows at a time, across the bank switch.
TEST(ScrollBanks, SwitchesAt32761AndZero) {
    const std::int32_t K = 40000;
    ScrollState s = ScrollRangeForFile(K, 22);

    s.value = 32760;
    ScrollChange c = OnScrollChange(LineNumber(1), s, K, 22);
    EXPECT_EQ(c.topLine, LineNumber(32760));

    s = c.state;
    s.value = 32761;
    c = OnScrollChange(c.topLine, s, K, 22);
    EXPECT_EQ(c.topLine, LineNumber(32761));
    EXPECT_EQ(c.state.value, 1);
    EXPECT_EQ(c.state.minimum, 0);
    EXPECT_EQ(c.state.maximum, 7219);
    EXPECT_EQ(LargestTopLine(c.topLine, c.state), LineNumber(K - 21));

    s = c.state;
    s.value = 0;
    c = OnScrollChange(c.topLine, s, K, 22);
    EXPECT_EQ(c.topLine, LineNumber(32760));
    EXPECT_EQ(c.state.value, 32760);
    EXPECT_EQ(c.state.minimum, 1);
    EXPECT_EQ(c.state.maximum, 32761);
}

TEST(ScrollBanks, ShowTopLineSwitchesBankThroughTheHandler) {
    const std::int32_t K = 40000;
    ScrollState s = ScrollRangeForFile(K, 22);
    // ShowTopLine(35,000) from bank 1: the top line is set first, so the
    // handler takes the value in bank 2.
    s.value = ScrollValueForTopLine(LineNumber(35000), s);
    EXPECT_EQ(s.value, 2240);
    ScrollChange c = OnScrollChange(LineNumber(35000), s, K, 22);
    EXPECT_EQ(c.topLine, LineNumber(35000));
    EXPECT_EQ(c.state.value, 2240);
    EXPECT_EQ(c.state.maximum, 7219);
    // Back to a bank-1 line.
    s = c.state;
    s.value = ScrollValueForTopLine(LineNumber(5), s);
    c = OnScrollChange(LineNumber(5), s, K, 22);
    EXPECT_EQ(c.topLine, LineNumber(5));
    EXPECT_EQ(c.state.maximum, 32761);
    // Beyond the maximum of bank 2 the value stops at it.
    EXPECT_EQ(ScrollValueForTopLine(LineNumber(39999), {0, 7219, 1}), 7219);
}

}  // namespace
}  // namespace soramit
