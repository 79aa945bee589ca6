/*
 * Checks that an input which can be read only forward gives the same lines, index and converted
 * output as a file, while only a bounded part of it is held in memory. A StreamFileSystem wraps
 * the descriptor and an OpenFile reads it under the name "-". MostHeld then tells the largest
 * amount kept at once, which the tests compare with the input's size. Bytes that have been let go
 * cannot be read again, so a second pass takes a new Stream.
 */
#include "core/files/stream_input.h"

#include "core/convert/commands.h"
#include "core/convert/rewrite.h"
#include "core/document/open_file.h"
#include "support/temp_dir.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

namespace soramit {
namespace {

using test::ReadFile;
using test::TempDir;

// bytes behind a descriptor that is read only forward, as a pipe is.
struct Stream {
    // The order of the members matters: dir has to exist before the constructor writes "in" and
    // opens it, and fd has to be open before fs receives it.
    TempDir dir;
    int fd = -1;
    StreamFileSystem fs;
    explicit Stream(const std::string& bytes)
        : fd(::open(dir.Write("in", bytes).c_str(), O_RDONLY)), fs(SystemFileSystem(), fd) {}
    ~Stream() { ::close(fd); }
};

// Copies the bytes of each line out of its view, so the result can be compared after the pass;
// returning 0 from the callback lets the pass go on.
std::vector<std::string> Lines(OpenFile& file) {
    std::vector<std::string> lines;
    const int err = ForEachLine(file.Reader(), LineNumber(1), file.EndOfFile(), [&](const LineView& line) {
        lines.emplace_back(reinterpret_cast<const char*>(line.data()), static_cast<std::size_t>(line.length));
        return 0;
    });
    EXPECT_EQ(err, 0);
    return lines;
}

// Numbers each line, so a lost, repeated or misplaced line shows up in a comparison.
std::string ManyLines(int count, std::size_t width) {
    std::string s;
    for (int i = 0; i < count; ++i) s += std::to_string(i) + std::string(width, 'x') + "\n";
    return s;
}

// The lines, the index and the convert pass from "-" are those of the file,
// and what is held stays far below the input's size.
TEST(StreamInput, ReadsAsTheFileReads) {
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"short lines", ManyLines(200000, 20)},
        {"lines longer than a read", ManyLines(300, 3000)},
        {"one line of 1 MiB", std::string(1 << 20, 'y')},
        {"no final line end", "a\nb\nc"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        OpenFile plain;
        plain.SetOpenFileName(dir.Write("LOG.TXT", c.bytes));
        ASSERT_FALSE(plain.ReopenFile(false));
        const std::vector<std::string> expected = Lines(plain);

        Stream s(c.bytes);
        OpenFile streamed(s.fs);
        streamed.SetOpenFileName("-");
        ASSERT_FALSE(streamed.ReopenFile(false));
        EXPECT_EQ(Lines(streamed), expected);
        // The 200000 short lines come to 5288890 bytes, about five times this limit. The single
        // line of 1 MiB must stay below it too: without KeepLinesEndingIn a line is not held
        // whole.
        EXPECT_LT(s.fs.MostHeld(), std::size_t{1} << 20);

        // The first stream has been read to its end, so the pass that builds the index needs one
        // of its own.
        Stream indexed(c.bytes);
        OpenFile withIndex(indexed.fs);
        withIndex.SetOpenFileName("-");
        ASSERT_FALSE(withIndex.ReopenFile(true));
        ASSERT_FALSE(plain.ReopenFile(true));
        EXPECT_EQ(withIndex.LineCount(), plain.LineCount());
        // The start of the line after the last one shows that both indexes agree on where the
        // input ends.
        EXPECT_EQ(withIndex.LineStart(LineNumber(plain.LineCount() + 1)),
                  plain.LineStart(LineNumber(plain.LineCount() + 1)));
    }
}

// A line that fails to convert is copied again from its start: the stream
// keeps the whole current line, however long, and no more.
TEST(StreamInput, KeepsTheCurrentLineForTheRewritePass) {
    // In EUC, A1 begins a two-byte character and 20 cannot complete it, so the conversion fails
    // only after 600000 good bytes, when the start of the line is far behind.
    const std::string longLine = std::string(600000, 'a') + "\xA1\x20" + "\n";
    const std::string bytes = ManyLines(50000, 20) + longLine + ManyLines(50000, 20);
    TempDir dir;
    Stream s(bytes);
    // Set before the first read, so that the start of a line is still there when the rewrite goes
    // back to it.
    s.fs.KeepLinesEndingIn(LineFeed);
    OpenFile file(s.fs);
    file.SetOpenFileName("-");
    ASSERT_FALSE(file.ReopenFile(false));
    file.SetDisplayCode(DisplayCode::Euc);
    WorkFile out(SystemFileSystem(), dir.File("out"));
    ASSERT_FALSE(out.Create());
    const auto transform = MakeTransform(RewriteCommand::Japanese, 80, {});
    const FileError err = RunRewritePass(file, LineNumber(1), *transform, out);
    ASSERT_FALSE(err) << err.text;
    ASSERT_FALSE(out.Finish(0600));
    EXPECT_EQ(ReadFile(dir.File("out")), bytes);  // ASCII before, the failed line and all after it as they were
    EXPECT_GT(s.fs.MostHeld(), longLine.size());
    // The line has 600003 bytes, which makes the limit 2248582, well below the 3177783 bytes of
    // the whole input.
    EXPECT_LT(s.fs.MostHeld(), 2 * longLine.size() + (std::size_t{1} << 20));
}

TEST(StreamInput, ABackwardReadBeforeWhatIsKeptFails) {
    Stream s(ManyLines(100000, 20));
    Handle h = -1;
    ASSERT_EQ(s.fs.Open("-", OpenMode::Read, &h), 0);
    FileInfo info;
    ASSERT_EQ(s.fs.StatHandle(h, &info), 0);
    EXPECT_TRUE(info.isRegular);
    // The real length of a stream is not known in advance; StreamSize is reported in its place,
    // along with the claim to be a regular file.
    EXPECT_EQ(info.size, StreamSize);
    std::vector<char> buffer(64 * 1024);
    std::size_t got = 0;
    // 31 reads of 65536 bytes reach offset 2031616, still inside the 2588890 bytes of input, so
    // offset 0 is long gone when it is asked for below.
    for (std::int64_t at = 0; at < 2'000'000; at += 64 * 1024)
        ASSERT_EQ(s.fs.ReadAt(h, at, buffer.data(), buffer.size(), &got), 0);
    EXPECT_EQ(s.fs.ReadAt(h, 0, buffer.data(), 10, &got), ESPIPE);
    EXPECT_EQ(s.fs.Open("-", OpenMode::ReadWrite, &h), EACCES);
    EXPECT_EQ(s.fs.Remove("-"), EPERM);
}

}  // namespace
}  // namespace soramit
