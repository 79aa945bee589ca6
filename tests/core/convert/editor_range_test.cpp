// The simple editor's range, caption, caret offset and line end for typed
// lines, and its load and save through the line-range rewrite.
#include "core/convert/editor_range.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace soramit {
namespace {

using test::ReadFile;
using test::TempDir;

TEST(EditorRange, HoldsTheCurrentLineAndTheLinesAfterItUpToTheEnd) {
    struct Case {
        const char* name;
        std::int32_t current, before, after, lineCount;
        std::int32_t first, end;
        const char* caption;
    };
    const std::vector<Case> cases = {
        {"line 1", 1, 0, 60, 1000, 1, 61, "簡易エディタ <1～60行の編集>"},
        {"in the middle", 500, 0, 60, 1000, 500, 560, "簡易エディタ <500～559行の編集>"},
        {"lines before, raised to line 1", 1, 5, 60, 1000, 1, 61, "簡易エディタ <1～60行の編集>"},
        {"lines before", 10, 5, 60, 1000, 5, 70, "簡易エディタ <5～69行の編集>"},
        {"end exactly at the last line", 940, 0, 60, 1000, 940, 1000, "簡易エディタ <940～999行の編集>"},
        {"past the last line", 960, 0, 60, 1000, 960, 1001, "簡易エディタ <960～1000行の編集>"},
        {"short file", 1, 0, 60, 3, 1, 4, "簡易エディタ <1～3行の編集>"},
        {"empty file", 1, 0, 60, 0, 1, 1, "簡易エディタ <1～0行の編集>"},
        {"after the last line", 4, 0, 60, 3, 4, 4, "簡易エディタ <4～3行の編集>"},
        {"current line below 1", 0, 0, 60, 3, 1, 4, "簡易エディタ <1～3行の編集>"},
        {"current line far past the end", 90, 0, 60, 3, 4, 4, "簡易エディタ <4～3行の編集>"},
        {"negative counts", 2, -5, -5, 3, 2, 2, "簡易エディタ <2～1行の編集>"},
        {"last of 65,520 lines", 65520, 0, 60, 65520, 65520, 65521, "簡易エディタ <65520～65520行の編集>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const EditorRange r = EditorRangeFor(c.current, c.before, c.after, c.lineCount);
        EXPECT_EQ(r.first.Value(), c.first);
        EXPECT_EQ(r.end.Value(), c.end);
        EXPECT_EQ(r.Empty(), c.first == c.end);
        EXPECT_EQ(EditorCaption(r), c.caption);
    }
}

TEST(EditorRange, TypedLinesTakeTheLineEndTheTextUsesMost) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", "\r\n"},           {"no line end", "\r\n"},
        {"a\r\nb\r\n", "\r\n"}, {"a\nb\n", "\n"},
        {"a\rb\r", "\r"},       {"a\r\nb\nc\n", "\n"},
        {"a\r\nb\n", "\r\n"},  // a tie: CR LF first
        {"a\nb\r", "\n"},      // a tie: LF before CR
        {"a\rb\rc\r\n", "\r"},  {"\r", "\r"},
    };
    for (const auto& [bytes, end] : cases) EXPECT_EQ(UsualLineEnd(bytes), end) << bytes;
}

struct Opened {
    TempDir dir;
    OpenFile file;
    std::string path;
    // limit: the lines the index holds, as for a file that grew after it
    // was opened.
    explicit Opened(const std::string& bytes, std::int32_t limit = MaxLineCount) {
        path = dir.Write("LOG.TXT", bytes);
        file.SetLineLimit(limit);
        file.SetOpenFileName(path);
        const FileError err = file.ReopenFile();
        EXPECT_FALSE(err) << err.text;
    }
};

TEST(EditorRange, LoadsTheLinesHeldAndPutsTextBackInTheirPlace) {
    const std::string mixed = "one\r\ntwo\nthree\rfour\r\nfive";
    struct Case {
        const char* name;
        std::string file;
        std::int32_t current, after;
        std::string loaded;
        std::int64_t caret;  // bytes before the current line
        std::string saved;   // what is saved, and the file afterwards
        std::string result;
    };
    const std::vector<Case> cases = {
        {"first two lines", mixed, 1, 2, "one\r\ntwo\n", 0, "X\r\n", "X\r\nthree\rfour\r\nfive"},
        {"to the end, a lone CR inside a line, no last line end", mixed, 3, 60, "three\rfour\r\nfive", 0, "4\r\n5",
         "one\r\ntwo\n4\r\n5"},
        {"a line saved empty is removed", mixed, 3, 1, "three\rfour\r\n", 0, "", "one\r\ntwo\nfive"},
        {"empty file takes the text", "", 1, 60, "", 0, "new\r\n", "new\r\n"},
        {"after the last line end the text is added", "a\nb\n", 3, 60, "", 0, "c\n", "a\nb\nc\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Opened o(c.file);
        const EditorRange r = EditorRangeFor(c.current, 0, c.after, o.file.LineCount());
        std::string bytes;
        ASSERT_FALSE(LoadEditorText(o.file, o.path, r, &bytes));
        EXPECT_EQ(bytes, c.loaded);
        EXPECT_EQ(CurrentLineOffset(o.file, r), c.caret);
        // Saving what was loaded leaves the file as it was.
        ASSERT_FALSE(SaveEditorText(o.file, r, bytes, true));
        EXPECT_EQ(ReadFile(o.path), c.file);
        ASSERT_FALSE(o.file.ReopenFile());
        ASSERT_FALSE(SaveEditorText(o.file, r, c.saved, true));
        EXPECT_EQ(ReadFile(o.path), c.result);
    }
    // With lines before, the caret starts inside the text.
    Opened o(mixed);
    const EditorRange r = EditorRangeFor(3, 2, 1, o.file.LineCount());
    std::string bytes;
    ASSERT_FALSE(LoadEditorText(o.file, o.path, r, &bytes));
    EXPECT_EQ(bytes, "one\r\ntwo\nthree\rfour\r\n");
    EXPECT_EQ(CurrentLineOffset(o.file, r), 9);
}

TEST(EditorRange, TypedLinesInAnEmptyRangeTakeTheLineEndOfTheLineBefore) {
    struct Case {
        std::string file;
        std::int32_t current, after;
        std::string end;
    };
    const std::vector<Case> cases = {
        {"a\nb\n", 3, 60, "\n"},         // after the last line
        {"a\r\nb\r\nc", 3, 60, "\r\n"},  // one last line without an end
        {"a\nb\r\n", 2, 1, "\r\n"},      // the text's own line end first
        {"", 1, 60, "\r\n"},             // nothing to go by
        {"abc", 1, 60, "\r\n"},
    };
    for (const Case& c : cases) {
        Opened o(c.file);
        const EditorRange r = EditorRangeFor(c.current, 0, c.after, o.file.LineCount());
        std::string bytes;
        ASSERT_FALSE(LoadEditorText(o.file, o.path, r, &bytes));
        EXPECT_EQ(EditorLineEnd(o.file, r, bytes), c.end) << c.file;
    }
}

// Past the indexed lines (of a file that grew after it was opened) the range
// ends with the index: the lines beyond are neither loaded nor written twice.
TEST(EditorRange, EndsWithTheIndexedLines) {
    std::string file;
    for (int i = 0; i < MaxLines + 3; ++i) file += std::to_string(i % 10) + "\n";
    Opened o(file, MaxLines);
    ASSERT_EQ(o.file.LineCount(), MaxLines);
    const EditorRange r = EditorRangeFor(MaxLines - 1, 0, 60, o.file.LineCount());
    EXPECT_EQ(EditorCaption(r), "簡易エディタ <65519～65520行の編集>");
    std::string bytes;
    ASSERT_FALSE(LoadEditorText(o.file, o.path, r, &bytes));
    EXPECT_EQ(bytes, "8\n9\n");
    ASSERT_FALSE(SaveEditorText(o.file, r, bytes + "new\n", true));
    EXPECT_EQ(ReadFile(o.path), file.substr(0, 2 * MaxLines) + "new\n" + file.substr(2 * MaxLines));
}

TEST(EditorRange, AFileChangedSinceItWasOpenedIsNeitherLoadedNorWritten) {
    Opened o("one\ntwo\nthree\n");
    const EditorRange r = EditorRangeFor(2, 0, 60, o.file.LineCount());
    test::WriteFile(o.path, "one\n");
    std::string bytes = "stale";
    const FileError load = LoadEditorText(o.file, o.path, r, &bytes);
    EXPECT_TRUE(load);
    EXPECT_NE(load.text.find("変更"), std::string::npos) << load.text;
    EXPECT_EQ(bytes, "");
    EXPECT_TRUE(SaveEditorText(o.file, r, "X\n", true));
    EXPECT_EQ(ReadFile(o.path), "one\n");
}

}  // namespace
}  // namespace soramit
