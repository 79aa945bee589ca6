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

TEST(Search, ResultListStopsAtTheCap) {
    std::string bytes;
    for (int i = 0; i < 702; ++i) bytes += (i % 2 ? "hit twice hit\r\n" : "hit\r\n");
    Fixture f(bytes);
    for (int cap : {700, 701, 702, 703}) {
        SearchState state;
        state.SearchText = "hit";
        const ResultList list = CollectResults(f.file, state, cap);
        EXPECT_EQ(list.ResultLines.size(), static_cast<std::size_t>(std::min(cap, 702)));
        EXPECT_EQ(list.Overflowed, cap < 702) << cap;
        EXPECT_EQ(list.Entries[1], "hit twice hit\r\n");
        EXPECT_EQ(list.ResultLines[1], LineNumber(2));
    }
}

}  // namespace
}  // namespace soramit
