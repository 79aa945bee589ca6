/*
 * Checks the steps around choosing a range of lines: turning a page selection into line numbers,
 * moving the two ends on scroll bars, collecting the chosen lines' bytes, and placing the page
 * after lines are deleted. The selection, scroll bar and page-top tests work on plain values,
 * while the collecting tests open a real file in a temporary directory. Each table row names its
 * inputs and the exact result expected. The tests share no state, but the steps within one scroll
 * bar case act on the same window in order.
 */
#include "core/convert/line_range_window.h"

#include "core/document/open_file.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace soramit {
namespace {

using test::TempDir;

// Both ends are included and the last line gets its line end too, so a page without a final line
// end has to append its last row by hand.
std::string Lines(int first, int last, const char* end = "\r\n") {
    std::string s;
    for (int i = first; i <= last; ++i) s += "line " + std::to_string(i) + end;
    return s;
}

TEST(LineRangeDefault, FromTheSelection) {
    // A page of lines 11 … 15 as the plain page shows it: the last row's line
    // end left out.  Each row "line 1N\r\n" is nine characters.
    const std::string page = Lines(11, 14) + "line 15";
    const std::string sjis = "\x82\xA0\x82\xA2\nab\n\x82\xA4\n";  // あい / ab / う
    struct Case {
        const char* name;
        std::string page;
        std::uint8_t lineEnd;
        std::int32_t lineCount;
        // Start and length, counted in characters and not bytes: in the Shift_JIS page the line
        // feed after two double-byte characters is at 2, so {1, 4} covers characters 1 to 4 and
        // widens to the first two rows, {0, 6}.
        PageSelection selection;
        std::int32_t start, end;
        PageSelection widened;
    };
    const std::vector<Case> cases = {
        {"caret at the page's start", page, '\n', 40, {0, 0}, 11, 11, {0, 9}},
        {"caret in the third row", page, '\n', 40, {20, 0}, 13, 13, {18, 9}},
        {"caret on a row's line feed", page, '\n', 40, {8, 0}, 11, 11, {0, 9}},
        {"caret just after a line feed", page, '\n', 40, {9, 0}, 12, 12, {9, 9}},
        {"middle of row 2 to the middle of row 4", page, '\n', 40, {13, 16}, 12, 14, {9, 27}},
        {"selection ending on a line feed", page, '\n', 40, {9, 9}, 12, 12, {9, 9}},
        {"selection ending just after a line feed", page, '\n', 40, {9, 10}, 12, 13, {9, 18}},
        {"last row: to the end of the page", page, '\n', 40, {40, 0}, 15, 15, {36, 7}},
        {"from row 4 into the last row", page, '\n', 40, {30, 10}, 14, 15, {27, 16}},
        {"empty row after a final line end", Lines(1, 3), '\n', 3, {24, 0}, 3, 3, {24, 0}},
        {"empty page", "", '\n', 0, {0, 0}, 1, 1, {0, 0}},
        {"double-byte characters count one each", sjis, '\n', 3, {1, 4}, 1, 2, {0, 6}},
        {"third row after double-byte characters", sjis, '\n', 3, {6, 0}, 3, 3, {6, 2}},
        {"CR lines", "ab\rcd\ref", '\r', 3, {4, 0}, 2, 2, {3, 3}},
        {"CR lines shown with CR LF", "ab\r\ncd\r\nef\r\n", '\r', 3, {5, 0}, 2, 2, {4, 4}},
        {"a line feed inside a CR line ends no line", "a\nb\rc\r", '\r', 2, {2, 0}, 1, 1, {0, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The rows of the shared page are numbered from 11; the other pages start at the file's
        // first line.
        const LineNumber top(c.page == page ? 11 : 1);
        const DefaultRange r = DefaultRangeFromSelection(c.page, c.lineEnd, top, c.lineCount, c.selection);
        EXPECT_EQ(r.startLine, LineNumber(c.start));
        EXPECT_EQ(r.endLine, LineNumber(c.end));
        EXPECT_EQ(r.widened.start, c.widened.start);
        EXPECT_EQ(r.widened.length, c.widened.length);
    }
}

TEST(LineRangeWindow, ScrollBarsAroundTheStart) {
    struct Case {
        const char* name;
        std::int32_t start, end, lineCount;
        // Minimum, maximum and value, in that order.
        RangeScroll first, second;
    };
    const std::vector<Case> cases = {
        {"near the file's start", 5, 7, 10, {1, 10, 5}, {5, 10, 7}},
        {"one line", 1, 1, 1, {1, 1, 1}, {1, 1, 1}},
        {"deep in a long file", 2000, 2003, 5000, {1488, 2512, 2000}, {2000, 2512, 2003}},
        {"near the file's end", 4900, 4990, 5000, {4388, 5000, 4900}, {4900, 5000, 4990}},
        {"exactly 512 after the first line", 513, 513, 2000, {1, 1025, 513}, {513, 1025, 513}},
        {"empty file", 1, 1, 0, {1, 1, 1}, {1, 1, 1}},
        {"past line 65,520", 70000, 70010, 2000000, {69488, 70512, 70000}, {70000, 70512, 70010}},
        {"the largest line number",
         2147483647,
         2147483647,
         2147483647,
         {2147483135, 2147483647, 2147483647},
         {2147483647, 2147483647, 2147483647}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const LineRangeWindow w(LineNumber(c.start), LineNumber(c.end), c.lineCount);
        EXPECT_EQ(w.Start(), c.first);
        EXPECT_EQ(w.End(), c.second);
        EXPECT_EQ(w.StartLine(), LineNumber(c.start));
        EXPECT_EQ(w.EndLine(), LineNumber(c.end));
    }
}

TEST(LineRangeWindow, MovingTheStartAndTheEnd) {
    struct Step {
        bool start;  // which scroll bar
        std::int32_t value;
        std::int32_t startLine, endLine, endMinimum;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
    };
    // Lines 5 … 7 of a 10-line file: values 5 and 7.
    const std::vector<Case> cases = {
        {"start beyond the end pulls the end up", {{true, 9, 9, 9, 9}}},
        {"start back again leaves the end", {{true, 9, 9, 9, 9}, {true, 3, 3, 9, 3}}},
        {"end before the start is kept at the start", {{false, 2, 5, 5, 5}}},
        {"end forward", {{false, 10, 5, 10, 5}}},
        {"values beyond the bars are kept within them", {{true, 50, 10, 10, 10}, {false, -3, 10, 10, 10}}},
        {"start below the first line", {{true, -1, 1, 7, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One window serves all steps of a case, so a later step sees what an earlier one left:
        // after the start moves to 9 and pulls the end along, moving it back to 3 lowers the end's
        // minimum but leaves the end at 9.
        LineRangeWindow w(LineNumber(5), LineNumber(7), 10);
        for (const Step& s : c.steps) {
            if (s.start) {
                w.SetStartValue(s.value);
            } else {
                w.SetEndValue(s.value);
            }
            EXPECT_EQ(w.StartLine(), LineNumber(s.startLine));
            EXPECT_EQ(w.EndLine(), LineNumber(s.endLine));
            EXPECT_EQ(w.End().minimum, s.endMinimum);
        }
    }
}

// The directory is declared before the open file, so it is destroyed after it and outlives its
// use.
struct File {
    TempDir dir;
    OpenFile file;
    explicit File(const std::string& bytes) {
        file.SetOpenFileName(dir.Write("LOG.TXT", bytes));
        EXPECT_FALSE(file.ReopenFile());
    }
};

TEST(LineRangeCopy, CollectsTheLinesAsStored) {
    const std::string mixed = "one\r\ntwo\nthree\r\n\x82\xA0\x82\xA2\nlast";
    struct Case {
        const char* name;
        std::string file;
        std::int32_t first, last;
        std::size_t limit;
        std::string bytes;
        std::optional<std::int32_t> stoppedAt;
    };
    const std::vector<Case> cases = {
        {"one line with its CR LF", mixed, 1, 1, RangeCopyLimit, "one\r\n", {}},
        {"each line end as it is", mixed, 1, 4, RangeCopyLimit, "one\r\ntwo\nthree\r\n\x82\xA0\x82\xA2\n", {}},
        {"the last line without a line end", mixed, 5, 5, RangeCopyLimit, "last", {}},
        {"lines beyond the last are skipped", mixed, 4, 9, RangeCopyLimit, "\x82\xA0\x82\xA2\nlast", {}},
        {"exactly the limit fits", mixed, 1, 2, 9, "one\r\ntwo\n", {}},
        {"the line past the limit is left out", mixed, 1, 3, 15, "one\r\ntwo\n", 3},
        {"a first line past the limit", mixed, 3, 5, 4, "", 3},
        {"an empty file", "", 1, 1, RangeCopyLimit, "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        File f(c.file);
        const CollectedLines got = CollectLines(f.file, LineNumber(c.first), LineNumber(c.last), c.limit);
        EXPECT_EQ(got.bytes, c.bytes);
        EXPECT_EQ(got.stoppedAt.has_value(), c.stoppedAt.has_value());
        // The check above does not end the test on a mismatch, so both values must be present
        // before they are read.
        if (c.stoppedAt && got.stoppedAt) {
            EXPECT_EQ(*got.stoppedAt, LineNumber(*c.stoppedAt));
        }
        EXPECT_FALSE(got.readFailed);
    }
    EXPECT_EQ(CollectLimitText(LineNumber(1234)),
              "１度に処理できる限界を超えたため、\n 1234行目までしか処理できませんでした。");
}

TEST(LineRangeCopy, AFailedReadIsTold) {
    File f(Lines(1, 5));
    f.file.Close();  // every read now fails
    // Empty bytes alone do not tell a failure: an empty file gives the same, with the flag clear.
    const CollectedLines got = CollectLines(f.file, LineNumber(1), LineNumber(3));
    EXPECT_TRUE(got.readFailed);
    EXPECT_EQ(got.bytes, "");
}

TEST(LineRangeDelete, PageTopAfterwards) {
    struct Case {
        std::int32_t top, lineCount, rows, expected;
    };
    const std::vector<Case> cases = {
        {1, 7, 22, 1}, {30, 100, 22, 30}, {79, 97, 22, 76}, {50, 10, 22, 1}, {40, 0, 22, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PageTopAfterRangeDelete(LineNumber(c.top), c.lineCount, c.rows), LineNumber(c.expected))
            << c.top << " " << c.lineCount;
    }
}

}  // namespace
}  // namespace soramit
