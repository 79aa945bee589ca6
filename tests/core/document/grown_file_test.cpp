// A log that grows while it is shown: the index goes on over what was
// appended and holds the lines a build from the start finds; and what the
// file system says of the file beside what was indexed.
#include "core/document/open_file.h"

#include "support/temp_dir.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

namespace soramit {
namespace {

using test::TempDir;

// Takes one entry more than there are lines: the last one is the position just past the final
// byte, so a wrong length of the last line shows too. An empty file gives the single entry 1.
std::vector<std::int64_t> Entries(const OpenFile& file) {
    std::vector<std::int64_t> entries;
    for (LineNumber n(1); n.Value() <= file.LineCount() + 1; ++n) entries.push_back(file.LineStart(n).Value());
    return entries;
}

std::string LineText(OpenFile& file, std::int32_t n) {
    const auto line = file.ReadLine(LineNumber(n));
    // A line that cannot be read becomes a visible text, so a comparison fails with something to
    // look at instead of reading through an empty result.
    if (!line) return "(none)";
    return {reinterpret_cast<const char*>(line->data()), static_cast<std::size_t>(line->length)};
}

// An ASSERT that fails here leaves only this function, and the caller goes on. An empty string is
// fine, since fwrite then returns 0, the size asked for.
void Append(const std::string& path, const std::string& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "ab");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), f), bytes.size());
    // Closing flushes the stream's buffer; before that the new bytes need not be in the file for
    // the index to find.
    ASSERT_EQ(std::fclose(f), 0);
}

// Each line takes width + 1 bytes, so Lines(64, 3) is 256 bytes. The letter changes from line to
// line, which lets a misplaced line show in its text.
std::string Lines(int count, int width) {
    std::string s;
    for (int i = 0; i < count; ++i) s += std::string(static_cast<std::size_t>(width), 'a' + i % 26) + "\n";
    return s;
}

TEST(GrownFile, TheIndexGoesOnAsABuildFromTheStartWould) {
    struct Case {
        const char* name;
        std::string first;
        std::vector<std::string> appended;  // each appended, then the index extended
        std::uint8_t end = LineFeed;
    };
    // With its line end this line fills a piece of 1,024 bytes exactly. The entries go from 1,
    // 1024 to 1, 1025 when the line end arrives, so extending must move the old end entry and not
    // add a line.
    const std::string k1023(1023, 'x');
    const std::vector<Case> cases = {
        {"after a whole line", "a\nb\n", {"c\nd\n"}},
        {"the last line goes on", "a\nb", {"bb\nc"}},
        {"the last line ends with the line end alone", "a\nb", {"\n"}},
        {"nothing appended", "a\nb", {""}},
        {"into an empty file", "", {"a\n", "b"}},
        {"a last piece of 1,024 bytes stays a line", std::string(1024, 'x'), {"\nz\n"}},
        {"a last piece short of 1,024 bytes is cut where a build cuts it",
         std::string(1500, 'x'),
         {std::string(600, 'y') + "\n"}},
        {"a line of 1,023 bytes gets its line end", k1023, {"\n", "q\n"}},
        {"the first line of a group goes on", Lines(64, 3) + "ab", {"c\n" + Lines(70, 5)}},
        {"the first line of a chunk of lines goes on", Lines(16384, 1) + "x", {"y\n" + Lines(20000, 2)}},
        {"many small appends", "", {"a", "b", "\n", "cd", "e\n", "\n"}},
        {"carriage returns", "a\rb", {"c\rd\r"}, CarriageReturn},
        {"blocks of the index build", Lines(3000, 40), {Lines(5000, 60) + "tail"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string path = dir.Write("LOG.TXT", c.first);
        OpenFile file;
        file.SetOpenFileName(path);
        // Set before the file is opened, because opening builds the index with it.
        file.SetLineEndChar(c.end);
        ASSERT_FALSE(file.ReopenFile());
        std::string whole = c.first;
        for (const std::string& more : c.appended) {
            Append(path, more);
            whole += more;
            ASSERT_EQ(file.ExtendIndex(), 0);
        }
        EXPECT_EQ(file.OpenFileLength(), static_cast<std::int64_t>(whole.size()));
        EXPECT_EQ(file.ChangeOnDisk(), FileChange::None);

        // The yardstick: the same bytes in a second file, indexed in one go.
        OpenFile fresh;
        fresh.SetOpenFileName(dir.Write("FRESH.TXT", whole));
        fresh.SetLineEndChar(c.end);
        ASSERT_FALSE(fresh.ReopenFile());
        EXPECT_EQ(Entries(file), Entries(fresh));
        // The lines read back as the fresh file's.
        for (std::int32_t n : {1, file.LineCount()}) {
            EXPECT_EQ(LineText(file, n), LineText(fresh, n));
        }
    }
}

TEST(GrownFile, WhatTheFileSystemSays) {
    TempDir dir;
    const std::string path = dir.Write("LOG.TXT", "a\nb\n");
    OpenFile file;
    file.SetOpenFileName(path);
    ASSERT_FALSE(file.ReopenFile());
    EXPECT_EQ(file.ChangeOnDisk(), FileChange::None);
    Append(path, "c\n");
    EXPECT_EQ(file.ChangeOnDisk(), FileChange::Appended);
    // Extending also takes over the new length, so the same growth is not reported twice.
    ASSERT_EQ(file.ExtendIndex(), 0);
    EXPECT_EQ(file.ChangeOnDisk(), FileChange::None);
    ASSERT_EQ(::truncate(path.c_str(), 2), 0);
    EXPECT_EQ(file.ChangeOnDisk(), FileChange::Truncated);
    // Opening again makes the two bytes that are left the new state to compare with.
    ASSERT_FALSE(file.ReopenFile());
    // Written again in place, the length the same.
    const timespec times[2] = {{0, UTIME_OMIT}, {12345, 0}};
    // Only the modification time changes, the access time being left out by UTIME_OMIT. Length and
    // file stay the same, so the time alone must give the answer.
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    EXPECT_EQ(file.ChangeOnDisk(), FileChange::Rewritten);
    ASSERT_FALSE(file.ReopenFile());
    // Two bytes long like the open file, so the length cannot tell them apart. The rename puts
    // another file under the same path, and that must win over a mere difference in time.
    const std::string other = dir.Write("NEW.TXT", "x\n");
    ASSERT_EQ(std::rename(other.c_str(), path.c_str()), 0);
    EXPECT_EQ(file.ChangeOnDisk(), FileChange::Replaced);
    ASSERT_FALSE(file.ReopenFile());
    ASSERT_EQ(std::remove(path.c_str()), 0);
    EXPECT_EQ(file.ChangeOnDisk(), FileChange::Removed);
}

}  // namespace
}  // namespace soramit
