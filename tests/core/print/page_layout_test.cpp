// The print layout on small files: header lines, line numbers, line ends,
// cuts, forced breaks, ranges and sheets.
#include "core/print/page_layout.h"

#include "core/document/open_file.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

namespace soramit {
namespace {

// A std::string, so that the expected header lines can be joined with +. It follows the page
// number directly, with no blank between.
const std::string Page = PageWordSjis;

// dir is declared before file, so it is destroyed after it and outlives the OpenFile that reads
// from it. The name and line end are set before ReopenFile, which returns false on success.
struct Fixture {
    test::TempDir dir;
    OpenFile file;
    explicit Fixture(const std::string& bytes, std::uint8_t lineEnd = LineFeed) {
        file.SetOpenFileName(dir.Write("LOG.TXT", bytes));
        file.SetLineEndChar(lineEnd);
        EXPECT_FALSE(file.ReopenFile());
    }
};

using Sheets = std::vector<std::vector<std::string>>;

// Every row of the print, sheet by sheet.
Sheets Lay(LineSource& lines, const PrintLayoutOptions& options) {
    PageLayout layout(lines, options);
    Sheets sheets;
    std::vector<PrintRow> rows;
    while (layout.Step(rows)) {
        // All of rows is appended after each Step, so a Step must leave only its new rows there;
        // rows kept from the Step before would show up twice.
        for (const PrintRow& row : rows) {
            // The first row opens a sheet whatever its newSheet says, so the results do not depend
            // on that flag for the first row.
            if (sheets.empty() || row.newSheet) sheets.emplace_back();
            sheets.back().push_back(row.text);
        }
    }
    // These hold for an empty range too: no rows come, sheets stays empty and the counts still
    // agree.
    EXPECT_TRUE(layout.AtEnd());
    EXPECT_EQ(layout.ReadError(), 0);
    EXPECT_EQ(layout.LinesDone(), layout.LineTotal());
    return sheets;
}

// Each line carries its own number, so a skipped or repeated line shows in the result. Every line
// is ended: Lines(2) is "x1\nx2\n", two lines and no third.
std::string Lines(int count, const char* end = "\n") {
    std::string s;
    for (int i = 1; i <= count; ++i) s += "x" + std::to_string(i) + end;
    return s;
}

// n must not be negative: the cast would turn it into a huge size.
std::string Blanks(int n) { return std::string(static_cast<std::size_t>(n), ' '); }

TEST(PageLayout, HeaderLines) {
    struct Case {
        const char* name;
        std::string headerText;
        int columns;
        int page;
        std::string line;
    };
    // The blanks in front are the columns less 10 less the length of the header text, and none if
    // that is below zero. The first text has 23 characters, so 40 columns leave 7 blanks. The 10
    // stays the same for page 3 and page 12. A text that is too long is kept whole.
    const Case cases[] = {
        {"name and date", HeaderText("C:/LOG/A.TXT", 2003, 10, 21, true, true), 40, 3,
         Blanks(40 - 10 - 23) + "C:/LOG/A.TXT 2003-10-21 : 3" + Page},
        {"neither box", HeaderText("C:/LOG/A.TXT", 2003, 10, 21, false, false), 20, 12, Blanks(10) + " : 12" + Page},
        {"date alone keeps its blank", HeaderText("", 2026, 1, 2, false, true), 21, 1, " 2026-01-02 : 1" + Page},
        {"a name longer than the row", "/" + std::string(80, 'A'), 40, 1, "/" + std::string(80, 'A') + " : 1" + Page},
        // A UTF-8 name counts one a character.
        {"a Japanese name", "/\xE6\x97\xA5.TXT", 20, 2, Blanks(4) + "/\xE6\x97\xA5.TXT : 2" + Page},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(HeaderLine(c.headerText, c.columns, c.page), c.line);
    }
}

TEST(PageLayout, HeaderNames) {
    std::string here = std::filesystem::current_path().string();
    // The cast is needed because toupper is undefined for negative values, which bytes above 0x7F
    // have where char is signed.
    for (char& c : here) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // A working folder of "/" already ends in a slash; another one would give a doubled slash that
    // the expected name must not have.
    if (here.back() != '/') here += '/';
    const struct {
        const char* name;
        std::string path;
        std::string shown;
    } cases[] = {
        {"absolute", "/var/log/app.log", "/VAR/LOG/APP.LOG"},
        {"dots resolved", "/var/log/../tmp/./a.txt", "/VAR/TMP/A.TXT"},
        {"doubled slashes", "//srv//x.log", "/SRV/X.LOG"},
        {"relative to the working folder", "sub/log.txt", here + "SUB/LOG.TXT"},
        // Only ASCII letters change: the bytes of a UTF-8 name stay.
        {"a Japanese name", "/\xE6\x97\xA5\xE5\xA0\xB1/day.txt", "/\xE6\x97\xA5\xE5\xA0\xB1/DAY.TXT"},
        {"no absolute form", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(HeaderName(c.path), c.shown);
    }
}

TEST(PageLayout, LineNumbersAtLeastFourDigits) {
    Fixture f(Lines(12345));
    struct Case {
        int line;
        std::string row;
    };
    // Short numbers are filled with zeros to four digits, and longer ones are not cut. A line
    // printed alone keeps its number in the file.
    for (const Case& c : {Case{7, "0007:x7"}, Case{12345, "12345:x12345"}, Case{1, "0001:x1"}}) {
        PrintLayoutOptions o;
        o.lineNumbers = true;
        o.from = o.to = LineNumber(c.line);
        EXPECT_EQ(Lay(f.file, o), Sheets{{c.row}}) << c.line;
    }
}

TEST(PageLayout, HundredLinesSixtyRowsWithHeader) {
    Fixture f(Lines(100));
    PrintLayoutOptions o;
    o.header = true;
    o.linesPerPage = 60;
    o.columns = 30;
    const Sheets sheets = Lay(f.file, o);
    ASSERT_EQ(sheets.size(), 2u);
    ASSERT_EQ(sheets[0].size(), 60u);
    ASSERT_EQ(sheets[1].size(), 42u);
    EXPECT_EQ(sheets[0][0], Blanks(20) + " : 1" + Page);
    EXPECT_EQ(sheets[0][1], "x1");
    EXPECT_EQ(sheets[0][59], "x59");
    EXPECT_EQ(sheets[1][0], Blanks(20) + " : 2" + Page);
    EXPECT_EQ(sheets[1][1], "x60");
    EXPECT_EQ(sheets[1][41], "x100");
}

TEST(PageLayout, SheetsWithoutHeaderHoldAllRows) {
    Fixture f(Lines(25));
    PrintLayoutOptions o;
    o.linesPerPage = 10;
    const Sheets sheets = Lay(f.file, o);
    ASSERT_EQ(sheets.size(), 3u);
    EXPECT_EQ(sheets[0].size(), 10u);
    EXPECT_EQ(sheets[1].front(), "x11");
    EXPECT_EQ(sheets[2].size(), 5u);
}

TEST(PageLayout, ForcedBreaks) {
    const std::string file = "a\n<NP>cut here\nb\nc\n";
    struct Case {
        const char* name;
        bool lineNumbers;
        bool header;
        bool pageBreaks;
        Sheets sheets;
    };
    const std::string h1 = Blanks(10) + " : 1" + Page;
    const std::string h2 = Blanks(10) + " : 2" + Page;
    // A break line is swallowed whole, including the text after its <NP>. Line numbers overrule
    // pageBreaks: the line is then printed like any other and starts no sheet.
    const Case cases[] = {
        {"break with header", false, true, true, {{h1, "a"}, {h2, "b", "c"}}},
        {"break without header", false, false, true, {{"a"}, {"b", "c"}}},
        {"line numbers print the line", true, true, true, {{h1, "0001:a", "0002:<NP>cut here", "0003:b", "0004:c"}}},
        {"breaks off", false, true, false, {{h1, "a", "<NP>cut here", "b", "c"}}},
    };
    Fixture f(file);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PrintLayoutOptions o;
        o.lineNumbers = c.lineNumbers;
        o.header = c.header;
        o.pageBreaks = c.pageBreaks;
        o.linesPerPage = 10;
        o.columns = 20;
        EXPECT_EQ(Lay(f.file, o), c.sheets);
    }
}

TEST(PageLayout, BreaksMakeNoBlankSheets) {
    Fixture f("<NP>\n<NP>\na\n<NP>\n<NP>\nb\n<NP>\nc\nd\n<NP>\n");
    PrintLayoutOptions o;
    o.pageBreaks = true;
    o.linesPerPage = 3;
    // Breaks before the first line, in a row or after the last line add nothing: only a break with
    // printed lines on both sides parts two sheets.
    EXPECT_EQ(Lay(f.file, o), (Sheets{{"a"}, {"b"}, {"c", "d"}}));
    // With headers: a break at the top of a page, where the page is full,
    // leaves no sheet with a header alone.
    o.header = true;
    // Ten columns leave no blanks before the page part, so the header starts with " : ". A page of
    // three rows now holds two lines, and c and d fill theirs just before the last break.
    o.columns = 10;
    const std::string h = " : ";
    EXPECT_EQ(Lay(f.file, o), (Sheets{{h + "1" + Page, "a"}, {h + "2" + Page, "b"}, {h + "3" + Page, "c", "d"}}));
}

TEST(PageLayout, LineEndsAndCuts) {
    const std::string kanji = "\x8A\xBF\x8E\x9A";  // 漢字
    struct Case {
        const char* name;
        std::string file;
        std::uint8_t lineEnd;
        bool lineNumbers;
        int columns;
        std::vector<std::string> rows;
    };
    // The rest of a cut line is dropped, not carried to another row. A double-byte character that
    // would pass the limit goes as a whole: with 3 columns, "ab" takes two bytes and the pair
    // would end at byte 4, so only "ab" is left.
    const Case cases[] = {
        {"CR LF, LF and the last line", "ab\r\ncd\nef", LineFeed, false, 80, {"ab", "cd", "ef"}},
        {"a lone CR stays inside an LF line", "a\rb\n", LineFeed, false, 80, {"a\rb"}},
        {"CR file", "ab\rcd\r", 0x0D, false, 80, {"ab", "cd"}},
        {"empty lines", "\n\r\n", LineFeed, false, 80, {"", ""}},
        {"cut at C bytes", "abcdef\nabc\n", LineFeed, false, 4, {"abcd", "abc"}},
        {"cut keeps a pair whole", "ab" + kanji + "\n", LineFeed, false, 3, {"ab"}},
        {"cut after a pair", "ab" + kanji + "\n", LineFeed, false, 4, {"ab\x8A\xBF"}},
        {"half-width kana are single", "\xB1\xB2\xB3\n", LineFeed, false, 2, {"\xB1\xB2"}},
        {"line end not counted", "abcd\r\n", LineFeed, false, 4, {"abcd"}},
        {"no cut with line numbers", "abcdef\n", LineFeed, true, 4, {"0001:abcdef"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f(c.file, c.lineEnd);
        PrintLayoutOptions o;
        o.lineNumbers = c.lineNumbers;
        o.columns = c.columns;
        EXPECT_EQ(Lay(f.file, o), Sheets{c.rows});
    }
}

TEST(PageLayout, Ranges) {
    Fixture f(Lines(10));
    struct Case {
        const char* name;
        int from;
        int to;
        std::vector<std::string> rows;
    };
    const Case cases[] = {
        {"past the last line", 8, 20, {"x8", "x9", "x10"}},
        {"one line", 3, 3, {"x3"}},
        {"start below 1", -5, 2, {"x1", "x2"}},
        {"empty", 5, 4, {}},
        {"past the end altogether", 11, 30, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PrintLayoutOptions o;
        o.from = LineNumber(c.from);
        o.to = LineNumber(c.to);
        const Sheets sheets = Lay(f.file, o);
        // An empty print has no sheets, and front() on an empty vector is undefined.
        EXPECT_EQ(sheets.empty() ? std::vector<std::string>{} : sheets.front(), c.rows);
        // Only the first sheet is compared above, so this catches rows that spill onto a second
        // one.
        EXPECT_LE(sheets.size(), 1u);
    }
}

TEST(PageLayout, RangeWindow) {
    struct Case {
        const char* name;
        int top;
        int rows;
        int count;
        PrintRangeWindow w;  // offset, start max and value, end min, max and value
    };
    const Case cases[] = {
        {"top line 10 of 5000", 10, 22, 5000, {1, 1033, 9, 9, 1033, 30}},
        {"middle of the file", 3000, 22, 5000, {1976, 2048, 1024, 1024, 2048, 1045}},
        {"page past the end", 4990, 22, 5000, {3966, 1034, 1024, 1024, 1034, 1034}},
        {"short file", 1, 24, 3, {1, 2, 0, 0, 2, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PrintRangeWindow w = SetUpPrintRange(LineNumber(c.top), c.rows, c.count);
        EXPECT_EQ(w.offset, c.w.offset);
        EXPECT_EQ(w.startMax, c.w.startMax);
        EXPECT_EQ(w.startValue, c.w.startValue);
        EXPECT_EQ(w.endMin, c.w.endMin);
        EXPECT_EQ(w.endMax, c.w.endMax);
        EXPECT_EQ(w.endValue, c.w.endValue);
    }
}

TEST(PageLayout, FortyThousandLinesToTheEnd) {
    Fixture f(Lines(40000, "\r\n"));
    PrintLayoutOptions o;
    o.lineNumbers = true;
    o.header = true;
    o.linesPerPage = 60;
    PageLayout layout(f.file, o);
    std::vector<PrintRow> rows;
    std::string last;
    int lastPage = 0;
    while (layout.Step(rows)) {
        // This needs at least one row from every Step that returns true, which Lay does not ask
        // for.
        last = rows.back().text;
        lastPage = rows.back().page;
    }
    EXPECT_EQ(layout.LinesDone(), 40000);
    EXPECT_EQ(layout.ReadError(), 0);
    EXPECT_EQ(last, "40000:x40000");
    // 59 lines fit below each header; adding 58 rounds the division up, which gives 678 pages.
    // With one header each, that makes 40678 rows.
    EXPECT_EQ(lastPage, (40000 + 58) / 59);
    EXPECT_EQ(layout.Sheets(), lastPage);
    EXPECT_EQ(layout.RowsPrinted(), 40000 + lastPage);
}

TEST(PageLayout, AFileCutShortIsAReadError) {
    Fixture f(Lines(5));
    test::WriteFile(f.dir.File("LOG.TXT"), "x1\n");  // the index still promises five lines
    // Without this, lines could still come from bytes held since the file was opened, and the
    // shortened file would go unnoticed.
    f.file.Reader().DropCache();
    PrintLayoutOptions o;
    PageLayout layout(f.file, o);
    std::vector<PrintRow> rows;
    int steps = 0;
    while (layout.Step(rows)) ++steps;
    // One Step succeeds, as many as there are lines left on disk. Lay cannot be used here, because
    // it expects no read error.
    EXPECT_EQ(steps, 1);
    EXPECT_NE(layout.ReadError(), 0);
    // A failed print counts as ended too, so AtEnd alone does not tell it from a complete one;
    // ReadError does.
    EXPECT_TRUE(layout.AtEnd());
}

}  // namespace
}  // namespace soramit
