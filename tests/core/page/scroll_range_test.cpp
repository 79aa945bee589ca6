#include "core/page/scroll_range.h"

#include "core/page/page_navigator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

namespace soramit {
namespace {

constexpr std::int32_t LargestCount = std::numeric_limits<std::int32_t>::max();

TEST(ScrollRange, RangeForFile) {
    struct Case {
        std::int32_t lines;
        int rows;
        ScrollState expected;
    };
    const std::vector<Case> cases = {
        {10, 22, {1, 1, 1}},        {0, 22, {1, 1, 1}},         {100, 22, {1, 79, 1}},
        {32781, 22, {1, 32760, 1}}, {32782, 22, {1, 32761, 1}}, {40000, 22, {1, 39979, 1}},
    };
    for (const Case& c : cases) {
        const ScrollState s = ScrollRangeForFile(c.lines, c.rows);
        EXPECT_EQ(s.minimum, c.expected.minimum) << c.lines;
        EXPECT_EQ(s.maximum, c.expected.maximum) << c.lines;
        EXPECT_EQ(s.value, c.expected.value) << c.lines;
    }
}

// The 40,000-line file shown 22 rows at a time, across lines 32,760 and
// 32,761: the value is the top line on both sides, and the range stays.
TEST(ScrollRange, NoSwitchAt32761AndZero) {
    const std::int32_t K = 40000;
    PageNavigator nav;
    nav.Open(K, 22);

    nav.OnScrollValue(32760);
    EXPECT_EQ(nav.TopLine(), LineNumber(32760));

    ScrollState s = nav.OnScrollValue(32761);
    EXPECT_EQ(nav.TopLine(), LineNumber(32761));
    EXPECT_EQ(s.value, 32761);
    EXPECT_EQ(s.minimum, 1);
    EXPECT_EQ(s.maximum, K - 21);
    EXPECT_EQ(nav.LargestTopLine(), LineNumber(K - 21));

    s = nav.OnScrollValue(0);
    EXPECT_EQ(nav.TopLine(), LineNumber(1));
    EXPECT_EQ(s.value, 1);
    EXPECT_EQ(s.minimum, 1);
    EXPECT_EQ(s.maximum, K - 21);
}

TEST(ScrollRange, ShowTopLineIsTheValue) {
    const std::int32_t K = 40000;
    PageNavigator nav;
    nav.Open(K, 22);
    EXPECT_EQ(nav.ShowTopLine(LineNumber(35000)), 35000);
    const ScrollState s = nav.OnScrollValue(35000);
    EXPECT_EQ(nav.TopLine(), LineNumber(35000));
    EXPECT_EQ(s.value, 35000);
    EXPECT_EQ(s.maximum, 39979);
    EXPECT_EQ(nav.ShowTopLine(LineNumber(5)), 5);
    nav.OnScrollValue(5);
    EXPECT_EQ(nav.TopLine(), LineNumber(5));
    EXPECT_EQ(nav.Scroll().maximum, 39979);
    // Beyond the last page the value stops at it.
    EXPECT_EQ(nav.ShowTopLine(LineNumber(39999)), 39979);
}

// One range over every line, at the edges of the page and of the old two
// halves of 32,760 lines, and up to the largest line count: what the page's
// scroll bar holds, where ShowTopLine stops, and where the scroll bar's own
// moves (Ctrl+End, Ctrl+Home, Page Down and the arrow at the end) and the
// automatic scroll leave the page.
TEST(ScrollRange, OneRangeOverEveryLine) {
    struct Case {
        std::int32_t lines;
        int rows;
        std::int32_t lastTop;
    };
    const std::vector<Case> cases = {
        {0, 22, 1},
        {1, 22, 1},
        {22, 22, 1},
        {23, 22, 2},
        {32, 32, 1},
        {33, 32, 2},
        {32760, 22, 32739},
        {32761, 22, 32740},
        {32781, 22, 32760},
        {32782, 22, 32761},
        {65520, 22, 65499},
        {65521, 22, 65500},
        {65520, 32, 65489},
        {2000000, 22, 1999979},
        {LargestCount, 22, LargestCount - 21},
        {LargestCount, 32, LargestCount - 31},
        {LargestCount, 1, LargestCount},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.lines << " lines, " << c.rows << " rows");
        EXPECT_EQ(LastTopLine(c.lines, c.rows), LineNumber(c.lastTop));
        PageNavigator nav;
        nav.Open(c.lines, c.rows);
        EXPECT_EQ(nav.Scroll(), (ScrollState{1, c.lastTop, 1}));
        EXPECT_EQ(nav.LargestTopLine(), LineNumber(c.lastTop));

        // ShowTopLine: never above the first line, never past the last page.
        for (const std::int32_t below : {0, -1, std::numeric_limits<std::int32_t>::min()}) {
            EXPECT_EQ(nav.ShowTopLine(LineNumber(below)), 1);
            EXPECT_EQ(nav.TopLine(), LineNumber(1));
        }
        for (const std::int32_t past :
             {c.lastTop, c.lastTop == LargestCount ? c.lastTop : c.lastTop + 1, LargestCount}) {
            EXPECT_EQ(nav.ShowTopLine(LineNumber(past)), c.lastTop);
            EXPECT_EQ(nav.TopLine(), LineNumber(c.lastTop));
        }
        nav.OnScrollValue(nav.ShowTopLine(LineNumber(1)));

        // Ctrl+End: the scroll bar's maximum is the last page.
        nav.OnScrollValue(nav.Scroll().maximum);
        EXPECT_EQ(nav.TopLine(), LineNumber(c.lastTop));
        EXPECT_GE(std::int64_t{nav.TopLine().Value()} + c.rows - 1, c.lines);
        // Page Down, the arrow and the automatic scroll at the end stay there.
        nav.OnScrollValue(ValueWithinRange(nav.Scroll(), std::int64_t{nav.Scroll().value} + ScrollPageStep));
        EXPECT_EQ(nav.TopLine(), LineNumber(c.lastTop));
        nav.OnScrollValue(ValueWithinRange(nav.Scroll(), std::int64_t{nav.Scroll().value} + ScrollLineStep));
        EXPECT_EQ(nav.TopLine(), LineNumber(c.lastTop));
        EXPECT_EQ(nav.AutoScrollValue(true), std::nullopt);
        // Down on the last row of the last page: the file's last line.
        nav.SetCaretRow(std::min(c.rows, std::max(1, c.lines)) - 1);
        EXPECT_EQ(nav.CurrentLine(), LineNumber(std::max(1, c.lines)));
        EXPECT_EQ(nav.Key(PageKey::Down).kind, KeyStep::Kind::Nothing);

        // Ctrl+Home from the end: the first line at once.
        nav.OnScrollValue(nav.Scroll().minimum);
        EXPECT_EQ(nav.TopLine(), LineNumber(1));
        EXPECT_EQ(nav.Scroll(), (ScrollState{1, c.lastTop, 1}));
        EXPECT_EQ(nav.AutoScrollValue(false), std::nullopt);
        nav.SetCaretRow(0);
        EXPECT_EQ(nav.Key(PageKey::Up).scrollValue, 1);
    }
}

}  // namespace
}  // namespace soramit
