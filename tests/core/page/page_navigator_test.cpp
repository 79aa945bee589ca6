#include "core/page/page_navigator.h"

#include <gtest/gtest.h>

#include <vector>

namespace soramit {
namespace {

// A page of `rows` rows on a file of `lines` lines, at top line `top` with
// the caret on `row`, reached as the window reaches it: through the scroll bar.
PageNavigator At(std::int32_t lines, int rows, std::int32_t top, int row) {
    PageNavigator nav;
    nav.Open(lines, rows);
    nav.OnScrollValue(nav.ShowTopLine(LineNumber(top)));
    nav.SetCaretRow(row);
    return nav;
}

TEST(PageNavigator, OpenStartsAtTheFirstLine) {
    PageNavigator nav;
    nav.Open(100, 22);
    EXPECT_EQ(nav.TopLine(), LineNumber(1));
    EXPECT_EQ(nav.CurrentLine(), LineNumber(1));
    EXPECT_EQ(nav.Scroll().minimum, 1);
    EXPECT_EQ(nav.Scroll().maximum, 79);
    EXPECT_EQ(nav.Scroll().value, 1);
    EXPECT_EQ(nav.LargestTopLine(), LineNumber(79));
    nav.SetCaretRow(21);
    EXPECT_EQ(nav.CurrentLine(), LineNumber(22));
}

TEST(PageNavigator, Keys) {
    using K = KeyStep::Kind;
    struct Case {
        const char* what;
        std::int32_t lines;
        int rows;
        std::int32_t top;
        int row;
        PageKey key;
        K kind;
        std::int32_t value;
        bool caretToLastRow;
    };
    const std::vector<Case> cases = {
        {"down inside the page", 100, 22, 1, 5, PageKey::Down, K::TextBox, 0, false},
        {"down on the next-to-last row", 100, 22, 1, 20, PageKey::Down, K::TextBox, 0, false},
        {"down on the last row scrolls one line", 100, 22, 1, 21, PageKey::Down, K::Scroll, 2, true},
        {"down on the last row near the end", 100, 22, 78, 21, PageKey::Down, K::Scroll, 79, true},
        {"down on the file's last line", 100, 22, 79, 21, PageKey::Down, K::Nothing, 0, false},
        {"down on the last line of a short file", 10, 22, 1, 9, PageKey::Down, K::Nothing, 0, false},
        {"up inside the page", 100, 22, 40, 5, PageKey::Up, K::TextBox, 0, false},
        {"up on the first row scrolls back", 100, 22, 40, 0, PageKey::Up, K::Scroll, 39, false},
        {"up on the first line stays", 100, 22, 1, 0, PageKey::Up, K::Scroll, 1, false},
        {"up on bank 2's first value goes to 0", 40000, 22, 32761, 0, PageKey::Up, K::Scroll, 0, false},
        {"left and right are the text box's", 100, 22, 1, 3, PageKey::Caret, K::TextBox, 0, false},
        {"other keys go to the scroll bar", 100, 22, 1, 3, PageKey::Other, K::FocusScrollBar, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const KeyStep step = At(c.lines, c.rows, c.top, c.row).Key(c.key);
        EXPECT_EQ(step.kind, c.kind);
        EXPECT_EQ(step.scrollValue, c.value);
        EXPECT_EQ(step.caretToLastRow, c.caretToLastRow);
    }
}

// Two Down presses from the next-to-last row: the first moves the caret, the
// second (the caret now on the last row) scrolls.
TEST(PageNavigator, SecondDownFromTheNextToLastRowScrolls) {
    PageNavigator nav = At(100, 22, 1, 20);
    EXPECT_EQ(nav.Key(PageKey::Down).kind, KeyStep::Kind::TextBox);
    nav.SetCaretRow(21);
    const KeyStep step = nav.Key(PageKey::Down);
    ASSERT_EQ(step.kind, KeyStep::Kind::Scroll);
    nav.OnScrollValue(step.scrollValue);
    EXPECT_EQ(nav.TopLine(), LineNumber(2));
}

TEST(PageNavigator, TopLinesAcrossTheBanks) {
    PageNavigator nav;
    nav.Open(40000, 22);
    EXPECT_EQ(nav.ShowTopLine(LineNumber(35000)), 2240);
    const ScrollState& s = nav.OnScrollValue(2240);
    EXPECT_EQ(nav.TopLine(), LineNumber(35000));
    EXPECT_EQ(s.minimum, 0);
    EXPECT_EQ(s.maximum, 7219);
    EXPECT_EQ(s.value, 2240);
    EXPECT_EQ(nav.LargestTopLine(), LineNumber(39979));
    EXPECT_EQ(nav.TopLineOfScrollValue(2240), LineNumber(35000));

    nav.OnScrollValue(0);  // back to bank 1
    EXPECT_EQ(nav.TopLine(), LineNumber(32760));
    EXPECT_EQ(nav.Scroll().value, 32760);
    EXPECT_EQ(nav.Scroll().maximum, 32761);
    EXPECT_EQ(nav.TopLineOfScrollValue(32760), LineNumber(32760));
    EXPECT_EQ(nav.LargestTopLine(), LineNumber(32761));

    EXPECT_EQ(nav.ShowTopLine(LineNumber(0)), 1);  // never above the first line
    EXPECT_EQ(nav.TopLine(), LineNumber(1));
}

TEST(PageNavigator, AutoScrollStopsAtBothEnds) {
    PageNavigator nav = At(60, 22, 1, 0);
    EXPECT_EQ(nav.AutoScrollValue(true), 2);
    EXPECT_EQ(nav.AutoScrollValue(false), std::nullopt);
    nav.OnScrollValue(39);
    EXPECT_EQ(nav.AutoScrollValue(true), std::nullopt);
    EXPECT_EQ(nav.AutoScrollValue(false), 38);
}

// Other rows per page, from the attribute dialog, while a file is shown.
TEST(PageNavigator, SetRows) {
    struct Case {
        const char* what;
        std::int32_t lines;
        int fromRows;
        std::int32_t top;
        int toRows;
        std::int32_t topAfter;
        ScrollState after;
    };
    const std::vector<Case> cases = {
        {"more rows, top line kept", 100, 22, 40, 32, 40, {1, 69, 40}},
        {"more rows, top line past the new end", 100, 22, 79, 32, 69, {1, 69, 69}},
        {"fewer rows: a longer range", 100, 32, 69, 22, 69, {1, 79, 69}},
        {"a short file keeps its one position", 10, 22, 1, 32, 1, {1, 1, 1}},
        {"two banks, page in bank 1", 40000, 22, 300, 32, 300, {1, 32761, 300}},
        {"two banks, page in bank 2", 40000, 22, 35000, 32, 35000, {0, 7209, 2240}},
        {"two banks, bank 2 past its new end", 40000, 22, 39979, 32, 39969, {0, 7209, 7209}},
        {"one bank with more rows: back to bank 1", 32790, 22, 32769, 32, 32759, {1, 32759, 32759}},
    };
    for (const Case& c : cases) {
        PageNavigator nav = At(c.lines, c.fromRows, c.top, 0);
        ASSERT_EQ(nav.TopLine(), LineNumber(c.top)) << c.what;
        nav.SetRows(c.toRows);
        EXPECT_EQ(nav.Rows(), c.toRows) << c.what;
        EXPECT_EQ(nav.TopLine(), LineNumber(c.topAfter)) << c.what;
        EXPECT_EQ(nav.Scroll().minimum, c.after.minimum) << c.what;
        EXPECT_EQ(nav.Scroll().maximum, c.after.maximum) << c.what;
        EXPECT_EQ(nav.Scroll().value, c.after.value) << c.what;
    }
}

// Top lines up to 32,760 are bank 1, where the scroll value is the top line;
// from 32,761 on they are bank 2, value v standing for line v + 32,760.  Both
// sides of the switch, reached through the scroll bar, with rows set again.
TEST(PageNavigator, TheSecondBankStartsAfterLine32760) {
    const std::int32_t K = 40000;
    struct Case {
        std::int32_t top;
        ScrollState scroll;
        std::int32_t largestTop;
    };
    const Case cases[] = {
        {32759, {1, 32761, 32759}, 32761},
        {32760, {1, 32761, 32760}, 32761},
        {32761, {0, 7219, 1}, K - 21},
        {32762, {0, 7219, 2}, K - 21},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.top);
        PageNavigator nav = At(K, 22, c.top, 0);
        for (int round = 0; round < 2; ++round) {
            EXPECT_EQ(nav.TopLine(), LineNumber(c.top));
            EXPECT_EQ(nav.Scroll().minimum, c.scroll.minimum);
            EXPECT_EQ(nav.Scroll().maximum, c.scroll.maximum);
            EXPECT_EQ(nav.Scroll().value, c.scroll.value);
            EXPECT_EQ(nav.LargestTopLine(), LineNumber(c.largestTop));
            EXPECT_EQ(nav.TopLineOfScrollValue(nav.Scroll().value), LineNumber(c.top));
            nav.SetRows(22);
        }
    }
}

// A file needs the second bank once its last top line is beyond 32,760.
TEST(PageNavigator, TwoBanksOnlyForMoreThan32760TopLines) {
    struct Case {
        std::int32_t lines;
        int rows;
        bool twoBanks;
    };
    const Case cases[] = {
        {32760, 1, false}, {32761, 1, true},   {32781, 22, false},
        {32782, 22, true}, {32791, 32, false}, {32792, 32, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NeedsTwoBanks(c.lines, c.rows), c.twoBanks) << c.lines << " lines, " << c.rows << " rows";
        PageNavigator nav;
        nav.Open(c.lines, c.rows);
        EXPECT_EQ(nav.Scroll().maximum, c.twoBanks ? 32761 : c.lines - (c.rows - 1)) << c.lines;
    }
}

}  // namespace
}  // namespace soramit
