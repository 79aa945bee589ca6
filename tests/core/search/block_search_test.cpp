// The block search against the line-by-line search on random files: the
// same lines, numbers and match positions for every option and display
// code, with matches at the read buffer's edges, at the 1,024-byte cut, on
// second bytes and across line ends.
#include "core/search/block_search.h"

#include "core/document/open_file.h"
#include "core/search/search.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <random>
#include <string>
#include <tuple>
#include <vector>

namespace soramit {
namespace {

// The open file read one line at a time: it never offers its stored bytes,
// so the searches take the line-by-line path on it.
class LineByLine final : public LineSource {
public:
    explicit LineByLine(OpenFile& file) : file_(file) {}
    std::int32_t LineCount() const override { return file_.LineCount(); }
    FilePosition LineStart(LineNumber n) const override { return file_.LineStart(n); }
    std::optional<LineView> ReadLine(LineNumber n) override { return file_.ReadLine(n); }
    [[nodiscard]] int ReadAt(FilePosition pos, void* buf, std::size_t n, std::size_t* got) override {
        return file_.ReadAt(pos, buf, n, got);
    }

private:
    OpenFile& file_;
};

// Bytes that make many candidates: letters of both cases, lead bytes whose
// second bytes are letters or lead bytes again, and both line ends.
std::string RandomText(std::mt19937& random, std::size_t size) {
    static const std::string pieces[] = {"a",    "b",    "A",    "B",  "ab", "x", "\x83\x61", "\x88\x9F",
                                         "\x9F", "\x83", "\r\n", "\n", "\r", " ", "%61"};
    std::string out;
    std::uniform_int_distribution<std::size_t> pick(0, std::size(pieces) - 1);
    std::uniform_int_distribution<int> longRun(0, 400);
    while (out.size() < size) {
        if (longRun(random) == 0) {
            // A line longer than the cut, with matches around it.
            std::uniform_int_distribution<std::size_t> length(900, 2600);
            std::string line(length(random), 'x');
            for (std::size_t at = 1018; at < line.size(); at += 1024) line.replace(at, 4, "abab");
            out += line;
        }
        out += pieces[pick(random)];
    }
    return out;
}

struct Hit {
    std::int64_t line;
    std::string bytes;
    std::size_t at;
    bool operator==(const Hit&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Hit& h) { return out << h.line << "@" << h.at; }

// The line-by-line search of the batch tool: every line through the reader
// and the matcher.
std::vector<Hit> LineHits(OpenFile& file, const LineMatcher& matcher) {
    std::vector<Hit> hits;
    std::int64_t line = 0;
    static_cast<void>(ForEachLineOf(file.Reader(), LineNumber(1), file.EndOfFile(), [&](const LineView& view) {
        ++line;
        if (const auto at = matcher.Find(view.data(), static_cast<std::size_t>(view.length))) {
            hits.push_back({line, std::string(reinterpret_cast<const char*>(view.data()), view.length), *at});
        }
        return 0;
    }));
    return hits;
}

std::vector<Hit> BlockHits(OpenFile& file, const LineMatcher& matcher) {
    std::vector<Hit> hits;
    BlockSearch search(matcher, file.LineEndChar());
    const int err = search.Run(
        [&](FilePosition pos, void* buf, std::size_t n, std::size_t* got) { return file.ReadAt(pos, buf, n, got); },
        FilePosition(1), file.EndOfFile() + 100, 1, true,
        [&](const FoundInBlock& f) {
            hits.push_back({f.line, std::string(reinterpret_cast<const char*>(f.bytes), f.length), f.at});
            return true;
        });
    EXPECT_EQ(err, 0);
    return hits;
}

const std::string Texts[] = {"a",   "ab",  "abab",   "Ab", "b",        "\x88\x9F", "\x9F\x88",
                             "a\n", "\na", "b\r\na", "x%", "xxxxxxxx", "\x83\x61", "a "};

// The batch tool's search: the block search against the reader's lines.
TEST(BlockSearch, FindsTheLinesTheReaderFinds) {
    std::mt19937 random(20261221);
    test::TempDir dir;
    for (int round = 0; round < 4; ++round) {
        // Larger than the read buffer, so lines fall across its edges.
        const std::string path = dir.Write("r" + std::to_string(round), RandomText(random, 600 * 1024 + round * 977));
        for (const std::uint8_t lineEnd : {std::uint8_t('\n'), std::uint8_t('\r')}) {
            OpenFile file;
            file.SetOpenFileName(path);
            file.SetLineEndChar(lineEnd);
            ASSERT_FALSE(file.ReopenFile(false));
            for (const bool fold : {false, true}) {
                for (const std::string& text : Texts) {
                    SCOPED_TRACE(testing::Message()
                                 << round << " end " << int(lineEnd) << " fold " << fold << " '" << text << "'");
                    const LineMatcher matcher(PreparedSearchText(text, fold), fold);
                    const std::vector<Hit> expected = LineHits(file, matcher);
                    EXPECT_EQ(BlockHits(file, matcher), expected);
                }
            }
        }
    }
}

// A long line across the read buffer's edge, its matches on each side of
// the edge and at each cut; the lines after it keep their numbers.
TEST(BlockSearch, LongLineAcrossTheBufferEdge) {
    test::TempDir dir;
    for (const std::size_t before : {std::size_t(256 * 1024 - 3000), std::size_t(256 * 1024 - 1024 * 3 - 1),
                                     std::size_t(256 * 1024 - 2), std::size_t(256 * 1024 - 1)}) {
        SCOPED_TRACE(before);
        std::string bytes;
        while (bytes.size() + 20 < before) bytes += "line ab\n";
        bytes += std::string(before - bytes.size(), 'y');
        std::string tail(5000, 'x');
        for (std::size_t at = 0; at + 2 < tail.size(); at += 333) tail.replace(at, 2, "ab");
        // A rare byte, which the scan looks for first; some of them on a
        // second byte.
        for (std::size_t at = 100; at + 3 < tail.size(); at += 1021)
            tail.replace(at, 3, at % 2 ? "\x8A\xBFx" : "\x8A\x8A\xBF");
        bytes += tail +
                 "\nab\n\x83"
                 "ab";
        OpenFile file;
        file.SetOpenFileName(dir.Write("edge", bytes));
        ASSERT_FALSE(file.ReopenFile(false));
        for (const std::string& text : {std::string("ab"), std::string("yx"), std::string("b\n"), std::string("a"),
                                        std::string("\x8A\xBF"), std::string("\xBFx")}) {
            SCOPED_TRACE(text);
            const LineMatcher matcher(text, false);
            EXPECT_EQ(BlockHits(file, matcher), LineHits(file, matcher));
        }
    }
}

struct Outcome {
    LineNumber cursor;
    int result;
    std::string text;
    bool operator==(const Outcome&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Outcome& o) { return out << o.cursor << " result " << o.result; }

// Each search starts with the display code set anew: the line-by-line
// path switches it off at a line that does not convert.
struct Viewer {
    OpenFile& file;
    DisplayCode code;
    std::string text;
    int matchCase;

    SearchState State() const {
        file.SetDisplayCode(code);
        SearchState state;
        state.SearchText = text;
        state.MatchCase = matchCase;
        return state;
    }
    Outcome Search(LineSource& lines, LineNumber from, bool up) const {
        SearchState state = State();
        LineNumber cursor = from;
        if (up) {
            SearchUp(lines, state, &cursor);
        } else {
            SearchDown(lines, state, &cursor);
        }
        return {cursor, state.SearchResult, state.SearchText};
    }
    std::tuple<std::vector<LineNumber>, std::vector<std::string>, bool, int> Collect(LineSource& lines, int cap) const {
        SearchState state = State();
        CollectedResults list = CollectResults(lines, state, cap);
        return {list.ResultLines, list.Entries, list.Overflowed, state.SearchResult};
    }
};

// A line longer than the whole read buffer: its 1,024-byte pieces are
// lines of their own, searched as they come, and the lines after it keep
// their numbers.
TEST(BlockSearch, LineLongerThanTheBuffer) {
    test::TempDir dir;
    std::string line(700 * 1024, 'x');
    for (std::size_t at = 100; at + 2 < line.size(); at += 4999) line.replace(at, 2, "ab");
    OpenFile file;
    file.SetOpenFileName(dir.Write("long", "ab\n" + line + "\nab\nx"));
    ASSERT_FALSE(file.ReopenFile(false));
    const LineMatcher matcher("ab", false);
    const std::vector<Hit> expected = LineHits(file, matcher);
    ASSERT_EQ(expected.back().line, 703);
    EXPECT_EQ(BlockHits(file, matcher), expected);
}

// The viewer's searches: downward, upward and the result list give the same
// on the open file (in blocks where the lines are the stored bytes) as read
// one line at a time, for every display code.
TEST(BlockSearch, ViewerSearchesMatchLineByLine) {
    std::mt19937 random(7);
    test::TempDir dir;
    OpenFile file;
    file.SetOpenFileName(dir.Write("v", RandomText(random, 300 * 1024)));
    ASSERT_FALSE(file.ReopenFile());
    LineByLine lines(file);
    std::uniform_int_distribution<std::int32_t> line(0, file.LineCount() + 1);
    const DisplayCode codes[] = {DisplayCode::Standard, DisplayCode::Euc,  DisplayCode::Jis,
                                 DisplayCode::Percent,  DisplayCode::Utf8, DisplayCode::Repair};
    for (const DisplayCode code : codes) {
        for (const int matchCase : {1, 0}) {
            for (const std::string& text : {std::string("abab"), std::string("\x9F\x88"), std::string("Ab"),
                                            std::string("a\n"), std::string("a"), std::string("%61")}) {
                SCOPED_TRACE(testing::Message() << code << " case " << matchCase << " '" << text << "'");
                const Viewer viewer{file, code, text, matchCase};
                EXPECT_EQ(viewer.Collect(file, INT_MAX), viewer.Collect(lines, INT_MAX));
                EXPECT_EQ(viewer.Collect(file, ResultListCap), viewer.Collect(lines, ResultListCap));
                for (int i = 0; i < 12; ++i) {
                    const LineNumber from(line(random));
                    SCOPED_TRACE(from);
                    EXPECT_EQ(viewer.Search(file, from, false), viewer.Search(lines, from, false));
                    EXPECT_EQ(viewer.Search(file, from, true), viewer.Search(lines, from, true));
                }
            }
        }
    }
}

}  // namespace
}  // namespace soramit
