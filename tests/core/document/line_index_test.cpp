/*
 * Checks the line index of an opened file and the reading of lines through it. Most tests write
 * bytes to a temporary file, open it and compare the index entries with those of a simple scan
 * kept here as the yardstick. An entry is the 1-based position of a line's first byte, with one
 * more entry for the end of the file, and a line is cut after 1,024 bytes when no line end comes
 * before. Files that shrink during the scan or pass 2 GiB are played by special file systems. The
 * last tests cover failed conversions, refused files, locks, the time stamp and the file's head.
 */
#include "core/document/open_file.h"

#include "support/faulty_file_system.h"
#include "support/no_top_line.h"
#include "support/temp_dir.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cstring>
#include <random>

namespace soramit {
namespace {

using test::Bytes;
using test::TempDir;

// The index as a reader taking one ReadSize block per line would build it,
// up to `limit` lines: the position of each line's first byte and the end.
std::vector<std::int64_t> ReferenceIndex(const std::string& data, char end, std::size_t limit = MaxLines) {
    // Holds one entry more than the lines found so far, which is why the loop may run while the
    // size is still equal to the limit. A limit of 0 leaves just the 1.
    std::vector<std::int64_t> entries{1};
    std::size_t pos = 0;
    while (pos < data.size() && entries.size() <= limit) {
        const std::size_t m = std::min<std::size_t>(ReadSize, data.size() - pos);
        const void* hit = std::memchr(data.data() + pos, end, m);
        // A hit ends the line just after the line end, and without one the whole block is the
        // line. For 2,500 bytes without a line end, pos goes 1024, 2048, 2500 and the entries are
        // 1, 1025, 2049, 2501.
        pos += hit != nullptr ? static_cast<std::size_t>(static_cast<const char*>(hit) - (data.data() + pos)) + 1 : m;
        entries.push_back(static_cast<std::int64_t>(pos + 1));
    }
    return entries;
}

// A log file in a directory of its own, opened and indexed. The directory is declared first, so it
// is destroyed last and outlives the open file.
struct Opened {
    TempDir dir;
    OpenFile file;
    explicit Opened(const std::string& bytes, std::uint8_t end = LineFeed, std::int32_t limit = MaxLines) {
        file.SetOpenFileName(dir.Write("LOG.TXT", bytes));
        file.SetLineEndChar(end);
        // Line end and limit must be set before opening, since ReopenFile builds the index with
        // them.
        file.SetLineLimit(limit);
        const FileError err = file.ReopenFile();
        // ASSERT cannot be used in a constructor, so a failed open is recorded and the test runs
        // on.
        EXPECT_FALSE(err) << err.text;
    }
    std::vector<std::int64_t> Entries() const {
        std::vector<std::int64_t> entries;
        for (LineNumber n(1); n.Value() <= file.LineCount() + 1; ++n) entries.push_back(file.LineStart(n).Value());
        return entries;
    }
    // Reads line n as the viewer does: positioned at its start, one block.
    bool Read(std::int32_t n) {
        file.Reader().Seek(file.LineStart(LineNumber(n)));
        // False means that there was nothing left to read at that position.
        return file.Reader().ReadLine();
    }
    std::int32_t Length() const { return file.Reader().LineLength(); }
    // The first n bytes that the reader holds.
    std::string Held(std::size_t n) const {
        // Nothing checks n here; callers must ask for no more than the buffer holds.
        return {reinterpret_cast<const char*>(file.Reader().LineBuffer().data.data()), n};
    }
};

TEST(LineIndex, SmallFiles) {
    struct Case {
        const char* name;
        std::string bytes;
        std::uint8_t end;
        std::vector<std::int64_t> entries;  // 1 … LineCount + 1
    };
    const std::vector<Case> cases = {
        {"two lines", "a\nb\n", LineFeed, {1, 3, 5}},
        {"no final line end", "a\nb", LineFeed, {1, 3, 4}},
        {"empty file", "", LineFeed, {1}},
        {"only a line end", "\n", LineFeed, {1, 2}},
        {"2,500 bytes without a line end", std::string(2500, 'x'), LineFeed, {1, 1025, 2049, 2501}},
        {"1,024 bytes with the line feed stay whole", std::string(1023, 'x') + "\n", LineFeed, {1, 1025}},
        {"1,025 bytes with the line feed make two lines", std::string(1024, 'x') + "\n", LineFeed, {1, 1025, 1026}},
        {"carriage return as line end", Bytes({'a', 0x0D, 0x0A, 'b', 0x0D, 0x0A}), CarriageReturn, {1, 3, 6, 7}},
        {"line feed keeps the CR on its line", Bytes({'a', 0x0D, 0x0A, 'b'}), LineFeed, {1, 4, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Opened o(c.bytes, c.end);
        // The list includes the end position, hence one less. The empty file has the single entry
        // 1 and no lines.
        EXPECT_EQ(o.file.LineCount(), static_cast<std::int32_t>(c.entries.size()) - 1);
        EXPECT_EQ(o.Entries(), c.entries);
        // Opening leaves the reader at the first line; the page's top line
        // is no longer the open file's.
        static_assert(!test::HasTopLine<OpenFile>);
        EXPECT_EQ(o.file.Reader().Position(), FilePosition(1));
        EXPECT_EQ(o.file.OpenFileLength(), static_cast<std::int64_t>(c.bytes.size()));
    }
}

TEST(LineIndex, StopsAtTheLineLimitInTwoBanks) {
    std::string bytes;
    // Every line is two bytes, so line n starts at 2n - 1, and there are more lines than the limit
    // lets in.
    for (int i = 0; i < 70000; ++i) bytes += "a\n";
    Opened o(bytes);
    EXPECT_EQ(o.file.LineCount(), 65520);
    // The entry after the last line is where indexing stopped, 2 * 65520 + 1, and not the end of
    // the file.
    EXPECT_EQ(o.file.LineStart(LineNumber(65521)), FilePosition(131041));
    // The last entry of bank 1 and the first of bank 2.
    EXPECT_EQ(o.file.LineStart(LineNumber(32760)), FilePosition(2 * 32760 - 1));
    EXPECT_EQ(o.file.LineStart(LineNumber(32761)), FilePosition(2 * 32761 - 1));
    // The last line inside the limit still reads in full.
    o.Read(65520);
    EXPECT_EQ(o.Length(), 2);
}

// Random line lengths around every buffer boundary must index and read
// exactly as one block read per line would.
TEST(LineIndex, LargeBufferMatchesOneReadPerLine) {
    std::mt19937 rng(20261220);
    // Both line ends run over the same kind of mixed data. With carriage return, the line feed of
    // a CR LF pair becomes the first byte of the next line.
    for (const std::uint8_t end : {LineFeed, CarriageReturn}) {
        std::string bytes;
        std::uniform_int_distribution<int> kind(0, 99);
        while (bytes.size() < 3'500'000) {
            const int k = kind(rng);
            // Four in five lines are short, some lie between 1,000 and 1,059 bytes, around the cut
            // at 1,024, and a few run over several blocks.
            const std::size_t len = k < 80 ? rng() % 90 : k < 95 ? 1000 + rng() % 60 : rng() % 5000;
            // The bytes run from 0x20 to 0x7F, so no line end can appear inside a line by chance.
            for (std::size_t i = 0; i < len; ++i) bytes.push_back(static_cast<char>(0x20 + rng() % 0x60));
            bytes += k % 2 ? "\r\n" : "\n";
        }
        SCOPED_TRACE(end == LineFeed ? "line feed" : "carriage return");
        Opened o(bytes, end);
        const auto expected = ReferenceIndex(bytes, static_cast<char>(end));
        ASSERT_EQ(o.Entries(), expected);

        // Every line reads as one block from its start.
        for (std::int32_t n = 1; n <= o.file.LineCount(); n += 7) {
            o.Read(n);
            const std::size_t start = static_cast<std::size_t>(o.file.LineStart(LineNumber(n)).Offset());
            // The line and the two bytes after it, as far as one block reaches.
            const std::string block =
                bytes.substr(start, ReadSize).substr(0, static_cast<std::size_t>(o.Length()) + BytesAfterLine);
            // The length counts the line end, so it equals the distance to the next start.
            ASSERT_EQ(o.Length(), o.file.LineStart(LineNumber(n + 1)) - o.file.LineStart(LineNumber(n))) << n;
            // Comparing as much as the buffer says it holds checks its size and its bytes at once.
            // A line that fills the block has no bytes after it.
            ASSERT_EQ(o.Held(static_cast<std::size_t>(o.file.Reader().LineBuffer().size)), block) << n;
        }
    }
}

// Lines of `length` bytes (line end included) up to `bytes` bytes.
std::string Repeated(std::size_t length, std::size_t bytes, char end = '\n') {
    // The length must be at least 1, as 0 would wrap around in the subtraction.
    std::string line(length - 1, 'a');
    line += end;
    std::string out;
    while (out.size() + length <= bytes) out += line;
    // Only whole lines are added, so the result can be shorter than asked: Repeated(50, 120) gives
    // 100 bytes.
    return out;
}

// Without a limit the index reaches the end of the file, as a plain scan of
// it finds the lines, also where a line end, a 1,024-byte cut or a group of
// the index meets the end of a read.
TEST(LineIndex, ReachesTheEndOfEveryFileAsALineScan) {
    const std::size_t block = IndexBlockBytes;
    std::string lengths;  // each length of the index's ten bits, around every group
    for (int i = 0; i < 200; ++i) {
        // Lengths on both sides of the multiples of 256 and of the 1,024-byte cut; 1025 gives two
        // lines, one of 1,024 bytes and one with the line end alone. Fourteen lengths do not
        // divide a group of 64 lines evenly, so each group starts with another length than the one
        // before it.
        const std::size_t each[] = {1, 2, 255, 256, 257, 258, 512, 513, 767, 768, 769, 1023, 1024, 1025};
        lengths += std::string(each[static_cast<std::size_t>(i) % std::size(each)] - 1, 'q') + "\n";
    }
    struct Case {
        const char* name;
        std::string bytes;
        std::uint8_t end = LineFeed;
    };
    const std::vector<Case> cases = {
        {"empty file", ""},
        {"only line ends, past the viewer's limit", std::string(3 * block + 5, '\n')},
        {"70,000 lines", Repeated(2, 140000)},
        {"a line end as a read's last byte", Repeated(64, block) + Repeated(10, 1000)},
        {"a line end as a read's first byte", "x" + Repeated(64, block - 64) + std::string(63, 'y') + "\n" + "z\n"},
        {"a cut at a read's end", std::string(block + 100, 'x') + "\n" + "tail\n"},
        {"cuts across a read's end", "ab\n" + std::string(block + 2000, 'x') + "\n"},
        {"1,024 bytes up to a read's end, its line end after it",
         Repeated(64, block - ReadSize) + std::string(ReadSize, 'x') + "\n" + "after\n"},
        {"1,023 bytes and the line end up to a read's end",
         Repeated(64, block - ReadSize) + std::string(ReadSize - 1, 'x') + "\n" + "after\n"},
        {"no line end at all", std::string(5 * block + 7, 'x')},
        {"no final line end", Repeated(50, 2 * block) + "tail"},
        {"line lengths of every bit the index keeps", lengths + lengths + "end"},
        {"64 lines", Repeated(30, 30 * 64)},
        {"65 lines", Repeated(30, 30 * 65)},
        {"CR file", Repeated(40, 2 * block + 300, '\r') + "\n\r\r\nend", CarriageReturn},
        {"CR LF read with line feed", Repeated(40, 2 * block + 300, '\r') + "\n\r\r\nend", LineFeed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The limit is raised here, because the default would stop the index long before the end
        // of the larger cases.
        Opened o(c.bytes, c.end, MaxLineCount);
        const auto expected = ReferenceIndex(c.bytes, static_cast<char>(c.end), SIZE_MAX);
        EXPECT_EQ(o.file.LineCount(), static_cast<std::int32_t>(expected.size()) - 1);
        ASSERT_EQ(o.Entries(), expected);
        // A line number past the end gives the end position, and 0 below gives the first position,
        // so neither reads outside the index.
        EXPECT_EQ(o.file.LineStart(LineNumber(o.file.LineCount() + 5)),
                  o.file.LineStart(LineNumber(o.file.LineCount() + 1)));
        EXPECT_EQ(o.file.LineStart(LineNumber(0)), FilePosition(1));
    }
}

// Random files of random lines, every kind of length mixed, indexed to the
// end and up to limits that fall anywhere.
TEST(LineIndex, RandomFilesAsALineScan) {
    for (std::uint32_t seed = 1; seed <= 6; ++seed) {
        std::mt19937 rng(seed);
        // Seeds 3 and 6 use carriage return, the others line feed.
        const std::uint8_t end = seed % 3 == 0 ? CarriageReturn : LineFeed;
        std::string bytes;
        const std::size_t size = (seed * 5 + rng() % 7) * IndexBlockBytes + rng() % 3000;
        while (bytes.size() < size) {
            const unsigned kind = rng() % 100;
            // Mostly short lines, then lengths of 250 to 1,049 bytes, then 1,020 to 1,027 right
            // around the cut, and a few that need several cuts.
            const std::size_t len = kind < 70   ? rng() % 90
                                    : kind < 85 ? 250 + rng() % 800
                                    : kind < 95 ? 1020 + rng() % 8
                                                : rng() % 6000;
            for (std::size_t i = 0; i < len; ++i) bytes.push_back(static_cast<char>(0x20 + rng() % 0x60));
            bytes += rng() % 2 ? "\r\n" : "\n";
        }
        // Cuts the file at a random byte, so that it may end inside a line or between the two
        // bytes of a CR LF.
        bytes.resize(size);
        SCOPED_TRACE(seed);
        Opened o(bytes, end, MaxLineCount);
        const auto all = ReferenceIndex(bytes, static_cast<char>(end), SIZE_MAX);
        ASSERT_EQ(o.Entries(), all);
        const auto count = static_cast<std::int32_t>(all.size()) - 1;
        // No lines at all, one line, the counts around one group of 64, somewhere in the middle,
        // and one line short of the whole file.
        for (const std::int32_t limit : {0, 1, 63, 64, 65, 1000 + static_cast<std::int32_t>(rng() % 5000), count - 1}) {
            SCOPED_TRACE(limit);
            o.file.SetLineLimit(limit);
            // Builds again on the file that is already open, so nothing of the longer index before
            // it may remain.
            ASSERT_EQ(o.file.BuildLineIndex(), 0);
            ASSERT_EQ(o.Entries(), ReferenceIndex(bytes, static_cast<char>(end), static_cast<std::size_t>(limit)));
        }
    }
}

// Past its first block the index scans the file mapped; a file that another
// program cuts short under that scan is read to its new end instead, and
// the index is the cut file's, never a crash.
TEST(LineIndex, AMappedFileCutShortUnderTheScanIsReadToItsNewEnd) {
    std::string bytes;
    for (int i = 0; bytes.size() < 3 * 1024 * 1024; ++i)
        bytes += "line " + std::to_string(i) + std::string(i % 90, 'x') + "\n";
    // Far past the first block and well short of the 3 MiB written, so the scan meets the new end
    // under way.
    const std::size_t cut = 1500001;
    for (const bool cutShort : {false, true}) {
        SCOPED_TRACE(cutShort ? "cut under the scan" : "whole");
        TempDir dir;
        const std::string path = dir.Write("LOG.TXT", bytes);
        test::FaultyFileSystem fs;
        fs.AllowMaps();
        // The hook cuts the file just before the first mapping is made, when the index has already
        // started on the longer file.
        if (cutShort) fs.Before(test::Op::Map, 1, [&] { ASSERT_EQ(::truncate(path.c_str(), cut), 0); });
        OpenFile file(fs);
        file.SetOpenFileName(path);
        file.SetLineEndChar(LineFeed);
        ASSERT_FALSE(file.ReopenFile());
        // Shows that the mapped way was really taken; with plain reads alone the comparison below
        // would prove nothing about it.
        EXPECT_GE(fs.Calls(test::Op::Map), 1);
        const std::string now = cutShort ? bytes.substr(0, cut) : bytes;
        std::vector<std::int64_t> entries;
        for (LineNumber n(1); n.Value() <= file.LineCount() + 1; ++n) entries.push_back(file.LineStart(n).Value());
        // The cut file's last entry is its end, 1500002, whether or not the cut falls inside a
        // line.
        EXPECT_EQ(entries, ReferenceIndex(now, '\n', SIZE_MAX));
    }
}

TEST(LineIndex, HoldsAtMostTwoBytesALine) {
    // Lines of one byte are the most lines a file of this size can have. At eight bytes a position
    // they would take 12,000,000 bytes, against the 3,000,000 allowed here.
    Opened o(std::string(1'500'000, '\n'), LineFeed, MaxLineCount);
    ASSERT_EQ(o.file.LineCount(), 1'500'000);
    EXPECT_LE(o.file.LineIndex().MemoryBytes(), 2 * 1'500'000U);
}

// A file that exists only for reads: `size` zero bytes but for the pieces
// written into it.
class VirtualFile final : public FileSystem {
public:
    explicit VirtualFile(std::int64_t size) : size_(size) {}
    // Where pieces overlap, the one put last wins, since reads lay them down in order.
    void Put(std::int64_t offset, const std::string& bytes) { pieces_.emplace_back(offset, bytes); }

protected:
    // Reads short at the end of the file and gives 0 bytes past it, both with a result of 0, as a
    // real file does.
    int DoReadAt(Handle, std::int64_t offset, void* buf, std::size_t n, std::size_t* got) override {
        const std::int64_t end = std::min(size_, offset + static_cast<std::int64_t>(n));
        *got = static_cast<std::size_t>(std::max<std::int64_t>(0, end - offset));
        std::memset(buf, 0, *got);
        for (const auto& [at, bytes] : pieces_) {
            for (std::size_t i = 0; i < bytes.size(); ++i) {
                const std::int64_t p = at + static_cast<std::int64_t>(i);
                // Tested byte by byte, so a piece that lies across the edge of a read is split
                // correctly between two reads.
                if (p >= offset && p < end) static_cast<char*>(buf)[p - offset] = bytes[i];
            }
        }
        return 0;
    }
    // Apart from closing, the operations that return a status answer ENOSYS, so code that came to
    // depend on one would get an error and not a made-up success.
    int DoOpen(const std::string&, OpenMode, Handle*) override { return ENOSYS; }
    int DoWrite(Handle, const void*, std::size_t) override { return ENOSYS; }
    int DoWriteAt(Handle, std::int64_t, const void*, std::size_t) override { return ENOSYS; }
    int DoTruncate(Handle, std::int64_t) override { return ENOSYS; }
    int DoFlush(Handle) override { return ENOSYS; }
    int DoClose(Handle) override { return 0; }
    int DoLock(Handle, LockMode) override { return ENOSYS; }
    int DoSetPermissions(Handle, unsigned) override { return ENOSYS; }
    int DoStatHandle(Handle, FileInfo*) override { return ENOSYS; }
    int DoStat(const std::string&, FileInfo*) override { return ENOSYS; }
    int DoRename(const std::string&, const std::string&) override { return ENOSYS; }
    int DoLink(const std::string&, const std::string&) override { return ENOSYS; }
    int DoRemove(const std::string&) override { return ENOSYS; }
    int DoMakeDirectory(const std::string&, unsigned) override { return ENOSYS; }
    int DoSyncDirectory(const std::string&) override { return ENOSYS; }
    std::string DoRealPath(const std::string& path) override { return path; }
    bool DoDirectoryWritable(const std::string&) override { return false; }
    bool DoFileWritable(const std::string&) override { return false; }
    std::uint32_t DoUserId() override { return 0; }

private:
    std::int64_t size_;
    std::vector<std::pair<std::int64_t, std::string>> pieces_;
};

// Positions past 2 GiB: a file of a few lines, 2 GiB of zero bytes (cut
// into lines of 1,024 bytes) and a few lines after them.
TEST(LineIndex, PositionsPastTwoGibibytes) {
    const std::int64_t tail = (std::int64_t{1} << 31) + 1000;  // where the last lines begin
    // The pieces end one byte before the file does. The last line is therefore "end" and a zero
    // byte, four bytes from tail + 6 to tail + 9.
    VirtualFile fs(tail + 10);
    fs.Put(0, "a\nb\n");
    fs.Put(tail, "\nlast\nend");
    LineIndex index;
    // Handle 0 was never opened; the read above ignores it.
    ASSERT_EQ(index.Build(fs, 0, LineFeed), 0);
    // 4 … tail: the zero bytes and the line end after them, in 1,024-byte pieces.
    const std::int64_t run = tail + 1 - 4;
    // Rounded up, as the last piece is short: 2,147,484,645 bytes make 2,097,153 pieces, and with
    // two lines before and two after them 2,097,157 lines.
    const auto pieces = static_cast<std::int32_t>((run + ReadSize - 1) / ReadSize);
    ASSERT_EQ(index.LineCount(), 2 + pieces + 2);
    EXPECT_EQ(index.LineStart(LineNumber(3)), FilePosition::FromOffset(4));
    const std::int32_t past = 3 + static_cast<std::int32_t>(((std::int64_t{1} << 31) - 4) / ReadSize) + 1;
    EXPECT_EQ(index.LineStart(LineNumber(past)), FilePosition::FromOffset(4 + std::int64_t{past - 3} * ReadSize));
    EXPECT_GT(index.LineStart(LineNumber(past)).Offset(), std::int64_t{1} << 31);
    EXPECT_EQ(index.LineStart(LineNumber(2 + pieces + 1)), FilePosition::FromOffset(tail + 1));
    EXPECT_EQ(index.LineStart(LineNumber(2 + pieces + 2)), FilePosition::FromOffset(tail + 6));
    EXPECT_EQ(index.LineStart(LineNumber(2 + pieces + 3)), FilePosition::FromOffset(tail + 10));
}

TEST(LineIndex, ReadLineAtTheEndSignalsEndOfFile) {
    Opened o("abc\nde");
    EXPECT_TRUE(o.Read(2));
    EXPECT_EQ(o.Length(), 2);
    // There is no third line, so its start is the end of the file and the read finds nothing.
    EXPECT_FALSE(o.Read(3));
    EXPECT_EQ(o.Length(), 2);  // kept from the line before
}

TEST(LineIndex, FailedDisplayConversionShowsTheLineUnconverted) {
    // 0xA1 is an odd EUC lead byte; a second byte of 0x20 gives no byte.
    const std::string bad = Bytes({0xA1, 0x20, 0x0A});
    // The EUC bytes of one hiragana letter, which become 0x82 0xA0 in Shift JIS.
    const std::string good = Bytes({0xA4, 0xA2, 0x0A});
    Opened o(good + bad + good);
    int switchedOff = 0;
    o.file.Reader().SetDisplayCodeSwitchedOff([&] { ++switchedOff; });
    o.file.SetDisplayCode(DisplayCode::Euc);

    o.Read(1);
    EXPECT_EQ(o.Held(3), Bytes({0x82, 0xA0, 0x0A}));

    o.Read(2);
    // One failed line switches the conversion off for the whole file, not just for itself, and the
    // callback reports it once.
    EXPECT_EQ(o.file.DisplayCode(), DisplayCode::Standard);
    EXPECT_EQ(switchedOff, 1);
    EXPECT_EQ(o.Length(), 3);
    // The line's own three bytes and the two after it, all as they are in the file; nothing half
    // converted may be left in the buffer.
    EXPECT_EQ(o.Held(5), bad + good.substr(0, 2));

    // Following lines come unconverted.
    o.Read(3);
    EXPECT_EQ(o.Held(3), good);
}

TEST(LineIndex, OpenRefusesWhatIsNoReadableFile) {
    TempDir dir;
    ::mkdir(dir.File("sub").c_str(), 0700);
    ::mkfifo(dir.File("fifo").c_str(), 0600);
    struct Case {
        const char* name;
        std::string path;
        FileError::Kind kind;
        std::string textPart;
    };
    const std::vector<Case> cases = {
        {"missing file", dir.File("none.log"), FileError::Kind::Other, "が見つかりません。"},
        {"a directory", dir.File("sub"), FileError::Kind::Other, "ディレクトリ"},
        {"a fifo", dir.File("fifo"), FileError::Kind::Other, "通常のファイルではない"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new object for each case, so the number 0 below cannot come from an earlier case.
        OpenFile file;
        file.SetOpenFileName(c.path);
        const FileError err = file.ReopenFile();
        EXPECT_EQ(err.kind, c.kind);
        // Only the telling part of the message is compared, as the texts may hold more than that.
        EXPECT_NE(err.text.find(c.textPart), std::string::npos) << err.text;
        EXPECT_EQ(file.OpenFileNumber(), 0);
    }
}

TEST(LineIndex, FileHeldExclusivelyElsewhereIsInUse) {
    TempDir dir;
    const std::string path = dir.Write("LOG.TXT", "a\n");
    const int other = ::open(path.c_str(), O_RDONLY);
    // A flock lock belongs to the open file and not to the process, so this second descriptor
    // conflicts just as another program would.
    ASSERT_EQ(::flock(other, LOCK_EX), 0);
    OpenFile file;
    file.SetOpenFileName(path);
    EXPECT_EQ(file.ReopenFile().kind, FileError::Kind::InUse);
    EXPECT_EQ(file.OpenFileNumber(), 0);
    ::close(other);
    // The same object opens the file once the lock is gone; the refusal left nothing behind that
    // stops it.
    EXPECT_FALSE(file.ReopenFile());
    EXPECT_EQ(file.LineCount(), 1);
}

TEST(LineIndex, StampFormat) {
    std::tm tm{};
    // Years count from 1900 and months from 0, so 95 and 10 stand for November 1995.
    tm.tm_year = 95;
    tm.tm_mon = 10;
    tm.tm_mday = 3;
    tm.tm_hour = 21;
    tm.tm_min = 5;
    tm.tm_sec = 9;
    // Lets mktime work out whether summer time applies, so the expected hour holds in any time
    // zone.
    tm.tm_isdst = -1;
    EXPECT_EQ(FormatStamp(std::mktime(&tm)), "1995/11/03 21:05:09");
}

// The index build hands over the file's first HeadBytes bytes.
TEST(OpenFileHead, TheStartAsTheIndexBuildReadIt) {
    // Three times the head's size, so that the head has to stop before the file does.
    const std::string big(3 * HeadBytes, 'q');
    const struct {
        const char* name;
        std::string bytes;
        std::size_t head;
    } cases[] = {{"empty", "", 0}, {"short", "ab\ncd", 5}, {"long", big, HeadBytes}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Opened o(c.bytes);
        EXPECT_EQ(std::string(o.file.Head().begin(), o.file.Head().end()), c.bytes.substr(0, c.head));
        // Opened with false, the file gives no head, and the one from the first opening must not
        // linger.
        ASSERT_FALSE(o.file.ReopenFile(false));
        EXPECT_TRUE(o.file.Head().empty());
    }
}

}  // namespace
}  // namespace soramit
