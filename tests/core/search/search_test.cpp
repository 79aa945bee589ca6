// The search routines on small files: the trim and case rules, character
// boundaries, the direction and the cursor, the result list's cap.
#include "core/search/search.h"

#include "core/document/open_file.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <string>

namespace soramit {
namespace {

struct Fixture {
    test::TempDir dir;
    OpenFile file;
    explicit Fixture(const std::string& bytes, DisplayCode code = DisplayCode::Standard) {
        const std::string path = dir.Write("LOG.TXT", bytes);
        file.SetOpenFileName(path);
        EXPECT_FALSE(file.ReopenFile());
        file.SetDisplayCode(code);
    }
};

struct Case {
    const char* name;
    std::string file;
    std::string text;
    int matchCase;
    int start;
    bool up;
    int foundLine;  // 0: not found
    int position;
    std::string textAfter;
};

TEST(Search, FindsByTheRules) {
    const std::string kanji = "\x8A\xBF\x8E\x9A";  // 漢字
    const std::string a = "\x88\x9F";              // 亜
    const auto repeat = [](const std::string& s, int n) {
        std::string out;
        for (int i = 0; i < n; ++i) out += s;
        return out;
    };
    const std::string x1022(1022, 'x');
    const Case cases[] = {
        {"trailing blank trimmed", "abcd\r\nabc\r\n", "abc ", 1, 1, false, 1, 1, "abc"},
        {"leading blank kept", "abc\r\nx abc\r\n", " abc", 1, 1, false, 2, 2, " abc"},
        {"case counts", "ABC\r\nabc\r\n", "abc", 1, 1, false, 2, 1, "abc"},
        {"case folded", "xAbC\r\n", "abc", 0, 1, false, 1, 2, "ABC"},
        {"second byte never starts a match", "\x83\x61\r\nxa\r\n", "a", 1, 1, false, 2, 2, "a"},
        {"fold leaves double-byte characters", "\x83\x61\r\n", "\x83\x41", 0, 1, false, 0, 0, "\x83\x41"},
        {"character position", kanji + "ab\r\n", "b", 1, 1, false, 1, 4, "b"},
        {"last line without line end", "x\r\nlast", "last", 1, 1, false, 2, 1, "last"},
        {"up from line 3", "ab\r\nab\r\nab\r\n", "ab", 1, 3, true, 3, 1, "ab"},
        {"up past line 1", "x\r\ny\r\n", "ab", 1, 2, true, 0, 0, "ab"},
        {"down past the end", "ab\r\nx\r\n", "ab", 1, 2, false, 0, 0, "ab"},
        {"no match across lines", "ab\r\ncd\r\n", "b\r\nc", 1, 1, false, 0, 0, "b\r\nc"},
        {"fold keeps a second byte a-z", "\x83\x61\r\n", "\x83\x61", 0, 1, false, 1, 1, "\x83\x61"},
        {"fold on a long line", std::string(40, '-') + "Hello\r\n", "hello", 0, 1, false, 1, 41, "HELLO"},
        // 亜 is 88 9F: its second byte could be a lead byte, so runs of it
        // test the boundary check that counts back over such bytes.
        {"second bytes that look like lead bytes", repeat(a, 20) + "ab\r\n" + repeat(a, 20) + "\r\n", "\x9F\x88", 1, 1,
         false, 0, 0, "\x9F\x88"},
        {"after a run of such characters", repeat(a, 20) + "ab\r\n", "ab", 1, 1, false, 1, 21, "ab"},
        {"a match at the end of the 1,024-byte piece", x1022 + "abcd\r\n", "ab", 1, 1, false, 1, 1023, "ab"},
        {"a match at the start of the next piece", x1022 + "abcd\r\n", "cd", 1, 1, false, 2, 1, "cd"},
        {"no match across the 1,024-byte cut", x1022 + "abcd\r\nx\r\n", "abcd", 1, 1, false, 0, 0, "abcd"},
        // The piece after the cut is a line of its own: the second byte of
        // the character cut in two starts it.
        {"a character cut by the split", x1022 + "x\x83\x61\r\n", "a", 1, 1, false, 2, 1, "a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f(c.file);
        SearchState state;
        state.SearchText = c.text;
        state.MatchCase = c.matchCase;
        LineNumber cursor(c.start);
        if (c.up) {
            SearchUp(f.file, state, &cursor);
        } else {
            SearchDown(f.file, state, &cursor);
        }
        EXPECT_EQ(state.SearchResult, c.position);
        EXPECT_EQ(state.SearchText, c.textAfter);
        if (c.foundLine > 0) {
            EXPECT_EQ(cursor, LineNumber(c.foundLine));
        } else {
            EXPECT_EQ(cursor, LineNumber(c.up ? 0 : f.file.LineCount() + 1));
        }
    }
}

TEST(Search, EmptyTextGivesMinusOne) {
    Fixture f("abc\r\n");
    SearchState state;
    LineNumber cursor(1);
    SearchDown(f.file, state, &cursor);
    EXPECT_EQ(state.SearchResult, -1);
    EXPECT_EQ(cursor, LineNumber(1));
}

// The display code applies: a JIS line is searched as the Shift-JIS it
// converts to.
TEST(Search, SearchesTheLineInItsDisplayForm) {
    const std::string jis = "ab \x1B$B4A;z\x1B(B cd\r\n";  // 漢字 in JIS
    const std::string kanji = "\x8A\xBF\x8E\x9A";
    const struct {
        DisplayCode code;
        std::string text;
        int position;
    } cases[] = {
        {DisplayCode::Jis, kanji, 4},
        {DisplayCode::Jis, "cd", 7},
        {DisplayCode::Standard, kanji, 0},
        {DisplayCode::Standard, "4A;z", 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.code << " " << c.text);
        Fixture f(jis, c.code);
        SearchState state;
        state.SearchText = c.text;
        LineNumber cursor(1);
        SearchDown(f.file, state, &cursor);
        EXPECT_EQ(state.SearchResult, c.position);
    }
}

// Exactly 700 matching lines are all listed; a 701st is not, and says so.
// The last line, without a line end, is one of the matches.
TEST(Search, ResultListStopsAtTheCap) {
    for (int matches : {700, 701}) {
        SCOPED_TRACE(matches);
        std::string bytes = "miss\r\n";
        for (int i = 1; i < matches; ++i) bytes += (i % 2 ? "Hit twice hit\r\nmiss\r\n" : "hit\r\n");
        bytes += "last hit";
        Fixture f(bytes);
        SearchState state;
        state.SearchText = "hit ";
        state.MatchCase = 0;
        const CollectedResults list = CollectResults(f.file, state);
        ASSERT_EQ(list.ResultLines.size(), 700U);
        ASSERT_EQ(list.Entries.size(), 700U);
        EXPECT_EQ(list.Overflowed, matches == 701);
        EXPECT_EQ(state.SearchText, "HIT");
        EXPECT_EQ(list.ResultLines[0], LineNumber(2));
        EXPECT_EQ(list.Entries[0], "Hit twice hit\r\n");
        EXPECT_EQ(list.ResultLines[1], LineNumber(4));
        EXPECT_EQ(list.Entries[1], "hit\r\n");
        EXPECT_EQ(list.Entries.back() == "last hit", matches == 700);
    }
}

}  // namespace
}  // namespace soramit
