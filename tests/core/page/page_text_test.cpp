#include "core/page/page_text.h"

#include "support/no_top_line.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace soramit {
namespace {

using test::TempDir;

struct Page {
    TempDir dir;
    OpenFile file;
    explicit Page(const std::string& bytes) {
        file.SetOpenFileName(dir.Write("LOG.TXT", bytes));
        EXPECT_FALSE(file.ReopenFile());
    }
};

std::string Lines(int first, int last, const char* end) {
    std::string s;
    for (int i = first; i <= last; ++i) s += "line " + std::to_string(i) + end;
    return s;
}

TEST(PageText, FourWays) {
    const std::string crlf = Lines(1, 30, "\r\n");
    const std::string lf = Lines(1, 30, "\n");
    struct Case {
        const char* name;
        std::string file;
        std::int32_t top;
        PageOptions options;
        std::int16_t displayCode;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"plain page leaves out the last row's CR LF", crlf, 2, {}, 0, Lines(2, 22, "\r\n") + "line 23"},
        {"plain page at the end keeps it", crlf, 20, {}, 0, Lines(20, 30, "\r\n")},
        {"plain page of an LF file loses no text byte", lf, 1, {}, 0, Lines(1, 21, "\n") + "line 22"},
        {"short file shows up to its end", Lines(1, 10, "\r\n"), 1, {}, 0, Lines(1, 10, "\r\n")},
        {"plain page beyond the last line is empty", crlf, 31, {}, 0, ""},
        {"line numbers", lf, 29, {1, false}, 0, "0029:line 29\n0030:line 30\n"},
        {"line numbers with one-byte newlines", lf, 30, {1, true}, 0, "0030:line 30\r\n"},
        {"one-byte newline view", "ab\ncd\nef", 1, {0, true}, 0, "ab\r\ncd\r\nef\r\n"},
        {"one-byte newline view leaves CR LF as it is", "a\r\nb\n", 1, {0, true}, 0, "a\r\nb\r\n"},
        {"one-byte newline view keeps a lone CR", "a\rb\n", 1, {0, true}, 0, "a\rb\r\n"},
        {"display code reads line by line", "\xA4\xA2\r\n", 1, {}, 1, "\x82\xA0\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Page p(c.file);
        p.file.SetDisplayCode(static_cast<DisplayCode>(c.displayCode));
        // The page's top line is the caller's; building the page cannot move it.
        static_assert(!test::HasTopLine<OpenFile>);
        EXPECT_EQ(BuildPageText(p.file, LineNumber(c.top), 22, c.options), c.expected);
    }
}

// The pieces of a line longer than a read: where a piece ends without a
// line end, the page marks a row break that stands for no byte.
TEST(PageText, RowBreaksAfterPiecesWithoutALineEnd) {
    const std::string a(1024, 'a');
    const std::string b(1024, 'b');
    const std::string file = "x\r\n" + a + b + "c\r\ny\r\n";
    struct Case {
        const char* name;
        std::int32_t top;
        int rows;
        PageOptions options;
        std::vector<std::size_t> breaks;
    };
    const std::vector<Case> cases = {
        {"plain page", 1, 22, {}, {3 + 1024, 3 + 2048}},
        {"plain page from inside the line", 3, 22, {}, {1024}},
        {"the last row needs none", 1, 3, {}, {3 + 1024}},
        {"line numbers", 1, 22, {1, false}, {8 + 1029, 8 + 2 * 1029}},
        {"one-byte newline view ends every row itself", 1, 22, {0, true}, {}},
        {"short lines", 5, 22, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Page p(file);
        ASSERT_EQ(p.file.LineCount(), 5);
        const BuiltPage page = BuildPage(p.file, LineNumber(c.top), c.rows, c.options);
        EXPECT_EQ(page.bytes, BuildPageText(p.file, LineNumber(c.top), c.rows, c.options));
        EXPECT_EQ(page.rowBreaks, c.breaks);
    }
}

// Under UTF-8 each stretch of the page goes back to the file's bytes it came
// from: a character whole when the range touches any of its bytes, line
// numbers and line ends as the page has them.
TEST(PageText, SourceBytesUnderUtf8) {
    Page p("a\xE2\x82\xAC\xE6\xBC\xA2\n\xF0\x9F\x98\x80z\xFF\r\n");
    p.file.SetDisplayCode(DisplayCode::Utf8);
    const struct {
        const char* what;
        PageOptions options;
        std::size_t from;
        std::size_t to;
        std::string expected;
    } cases[] = {
        // Page: a FC FC 8A BF LF FC FC z FF CR LF
        {"whole page", {}, 0, 100, "a\xE2\x82\xAC\xE6\xBC\xA2\n\xF0\x9F\x98\x80z\xFF\r\n"},
        {"half of a placeholder", {}, 2, 3, "\xE2\x82\xAC"},
        {"a kanji", {}, 3, 5, "\xE6\xBC\xA2"},
        {"across the line end", {}, 4, 8, "\xE6\xBC\xA2\n\xF0\x9F\x98\x80"},
        {"the invalid byte", {}, 9, 10, "\xFF"},
        // Page: 0001:a FC FC 8A BF LF 0002:FC FC z FF CR LF
        {"with line numbers", {1, false}, 3, 16, "1:a\xE2\x82\xAC\xE6\xBC\xA2\n0002:"},
        // Page: a FC FC 8A BF CR LF FC FC ...
        {"one-byte newline view", {0, true}, 5, 9, "\r\n\xF0\x9F\x98\x80"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(PageSourceBytes(p.file, LineNumber(1), 22, c.options, c.from, c.to), c.expected);
    }
    // Any other code: the page's own bytes.
    p.file.SetDisplayCode(DisplayCode::Standard);
    EXPECT_EQ(PageSourceBytes(p.file, LineNumber(1), 22, {}, 1, 4), "\xE2\x82\xAC");
}

TEST(PageText, LineNumbersWidenPastFourDigits) {
    std::string bytes;
    for (int i = 1; i <= 12345; ++i) bytes += "x\n";
    Page p(bytes);
    const std::string page = BuildPageText(p.file, LineNumber(12345), 22, {1, false});
    EXPECT_EQ(page, "12345:x\n");
    EXPECT_EQ(FormatLineNumber(LineNumber(1)), "0001:");
}

TEST(PageText, Thousands) {
    const std::vector<std::pair<std::int64_t, std::string>> cases = {
        {0, "0"},
        {7, "7"},
        {999, "999"},
        {1000, "1,000"},
        {10674, "10,674"},
        {1234567, "1,234,567"},
        {67108864, "67,108,864"},
    };
    for (const auto& [v, text] : cases) EXPECT_EQ(FormatThousands(v), text) << v;
}

}  // namespace
}  // namespace soramit
