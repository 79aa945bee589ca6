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
    // Open has to come first, since ShowTopLine limits the line to the range of the opened file. A
    // `top` past the last page would therefore quietly become the last page's top line, so callers
    // pass one within the range.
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
    // Rows count from 0, so 21 is the last of 22 rows and the current line is 1 + 21 = 22.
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
        // The scroll value asked for; it is compared for every kind, so a step that does not
        // scroll must leave it 0.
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
        {"up on line 32,761's first row goes to line 32,760", 40000, 22, 32761, 0, PageKey::Up, K::Scroll, 32760,
         false},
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
    // A TextBox step leaves the caret's move to the text box, so the test reports the new row
    // itself, going from 20 to 21.
    nav.SetCaretRow(21);
    const KeyStep step = nav.Key(PageKey::Down);
    ASSERT_EQ(step.kind, KeyStep::Kind::Scroll);
    nav.OnScrollValue(step.scrollValue);
    EXPECT_EQ(nav.TopLine(), LineNumber(2));
}

TEST(PageNavigator, TopLinesPastLine32760) {
    PageNavigator nav;
    nav.Open(40000, 22);
    EXPECT_EQ(nav.ShowTopLine(LineNumber(35000)), 35000);
    const ScrollState& s = nav.OnScrollValue(35000);
    EXPECT_EQ(nav.TopLine(), LineNumber(35000));
    EXPECT_EQ(s.minimum, 1);
    EXPECT_EQ(s.maximum, 39979);
    EXPECT_EQ(s.value, 35000);
    EXPECT_EQ(nav.LargestTopLine(), LineNumber(39979));

    nav.OnScrollValue(32760);  // the range stays the same
    EXPECT_EQ(nav.TopLine(), LineNumber(32760));
    EXPECT_EQ(nav.Scroll().value, 32760);
    EXPECT_EQ(nav.Scroll().maximum, 39979);
    EXPECT_EQ(nav.LargestTopLine(), LineNumber(39979));

    EXPECT_EQ(nav.ShowTopLine(LineNumber(0)), 1);  // never above the first line
    EXPECT_EQ(nav.TopLine(), LineNumber(1));
}

TEST(PageNavigator, AutoScrollStopsAtBothEnds) {
    PageNavigator nav = At(60, 22, 1, 0);
    EXPECT_EQ(nav.AutoScrollValue(true), 2);
    // Still at the first line after the call above returned 2: AutoScrollValue only proposes a
    // value, and gives none when the page cannot go further that way.
    EXPECT_EQ(nav.AutoScrollValue(false), std::nullopt);
    // 60 - 22 + 1 = 39, the last page's top line.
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
    // The range is worked out again from the new rows, and the top line moves only if it lies past
    // the new end. With 100 lines, 32 rows end at 100 - 31 = 69, so top 40 stays and top 79
    // becomes 69. Going back to 22 rows raises the maximum to 79 and leaves top 69 alone.
    const std::vector<Case> cases = {
        {"more rows, top line kept", 100, 22, 40, 32, 40, {1, 69, 40}},
        {"more rows, top line past the new end", 100, 22, 79, 32, 69, {1, 69, 69}},
        {"fewer rows: a longer range", 100, 32, 69, 22, 69, {1, 79, 69}},
        {"a short file keeps its one position", 10, 22, 1, 32, 1, {1, 1, 1}},
        {"a long file, page before line 32,761", 40000, 22, 300, 32, 300, {1, 39969, 300}},
        {"a long file, page after line 32,760", 40000, 22, 35000, 32, 35000, {1, 39969, 35000}},
        {"a long file, page past its new end", 40000, 22, 39979, 32, 39969, {1, 39969, 39969}},
        {"more rows past line 32,760: the new end", 32790, 22, 32769, 32, 32759, {1, 32759, 32759}},
    };
    for (const Case& c : cases) {
        PageNavigator nav = At(c.lines, c.fromRows, c.top, 0);
        // Makes sure the starting top line was not already limited by At, which would make the
        // result after SetRows meaningless.
        ASSERT_EQ(nav.TopLine(), LineNumber(c.top)) << c.what;
        nav.SetRows(c.toRows);
        EXPECT_EQ(nav.Rows(), c.toRows) << c.what;
        EXPECT_EQ(nav.TopLine(), LineNumber(c.topAfter)) << c.what;
        EXPECT_EQ(nav.Scroll().minimum, c.after.minimum) << c.what;
        EXPECT_EQ(nav.Scroll().maximum, c.after.maximum) << c.what;
        EXPECT_EQ(nav.Scroll().value, c.after.value) << c.what;
    }
}

// Top lines on both sides of line 32,760 are their own scroll values, in
// the one range of the file, reached through the scroll bar and with rows
// set again.
TEST(PageNavigator, NoBoundaryAfterLine32760) {
    const std::int32_t K = 40000;
    struct Case {
        std::int32_t top;
        ScrollState scroll;
        std::int32_t largestTop;
    };
    const Case cases[] = {
        {32759, {1, K - 21, 32759}, K - 21},
        {32760, {1, K - 21, 32760}, K - 21},
        {32761, {1, K - 21, 32761}, K - 21},
        {32762, {1, K - 21, 32762}, K - 21},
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
            EXPECT_EQ(nav.TopLine(), LineNumber(nav.Scroll().value));
            // Setting the same number of rows must change nothing; the second round repeats the
            // checks to prove it.
            nav.SetRows(22);
        }
    }
}

// Every file's range ends at its last page's top line, also once that is
// beyond 32,760.
TEST(PageNavigator, OneRangeAlsoForMoreThan32760TopLines) {
    struct Case {
        std::int32_t lines;
        int rows;
        bool past32760;
    };
    // The pairs sit on either side of the limit: with 22 rows, 32781 lines end at 32781 - 21 =
    // 32760 and 32782 lines at 32761.
    const Case cases[] = {
        {32760, 1, false}, {32761, 1, true},   {32781, 22, false},
        {32782, 22, true}, {32791, 32, false}, {32792, 32, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LastTopLine(c.lines, c.rows).Value() > 32760, c.past32760)
            << c.lines << " lines, " << c.rows << " rows";
        PageNavigator nav;
        nav.Open(c.lines, c.rows);
        // Holds without a lower limit of 1 because each case has at least as many lines as rows.
        EXPECT_EQ(nav.Scroll().maximum, c.lines - (c.rows - 1)) << c.lines;
    }
}

}  // namespace
}  // namespace soramit
