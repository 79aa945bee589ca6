#include "core/document/open_file.h"

#include "support/no_top_line.h"
#include "support/temp_dir.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <random>

namespace soramit {
namespace {

using test::Bytes;
using test::TempDir;

// The index as a reader taking one ReadSize block per line would build it.
std::vector<std::int32_t> ReferenceIndex(const std::string& data, char end) {
    std::vector<std::int32_t> entries{1};
    std::size_t pos = 0;
    while (pos < data.size() && entries.size() <= static_cast<std::size_t>(MaxLines)) {
        const std::size_t m = std::min<std::size_t>(ReadSize, data.size() - pos);
        const std::size_t hit = data.find(end, pos);
        pos += (hit != std::string::npos && hit < pos + m) ? hit - pos + 1 : m;
        entries.push_back(static_cast<std::int32_t>(pos + 1));
    }
    return entries;
}

struct Opened {
    TempDir dir;
    OpenFile file;
    explicit Opened(const std::string& bytes, std::uint8_t end = LineFeed) {
        file.SetOpenFileName(dir.Write("LOG.TXT", bytes));
        file.SetLineEndChar(end);
        const FileError err = file.ReopenFile();
        EXPECT_FALSE(err) << err.text;
    }
    std::vector<std::int32_t> Entries() const {
        std::vector<std::int32_t> entries;
        for (LineNumber n(1); n.Value() <= file.LineCount() + 1; ++n) {
            entries.push_back(static_cast<std::int32_t>(file.LineStart(n).Value()));
        }
        return entries;
    }
    // Reads line n as the viewer does: positioned at its start, one block.
    bool Read(std::int32_t n) {
        file.Reader().Seek(file.LineStart(LineNumber(n)));
        return file.Reader().ReadLine();
    }
    std::int32_t Length() const { return file.Reader().LineLength(); }
    // The first n bytes that the reader holds.
    std::string Held(std::size_t n) const {
        return {reinterpret_cast<const char*>(file.Reader().LineBuffer().data.data()), n};
    }
};

TEST(LineIndex, SmallFiles) {
    struct Case {
        const char* name;
        std::string bytes;
        std::uint8_t end;
        std::vector<std::int32_t> entries;  // 1 … LineCount + 1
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
    for (int i = 0; i < 70000; ++i) bytes += "a\n";
    Opened o(bytes);
    EXPECT_EQ(o.file.LineCount(), 65520);
    EXPECT_EQ(o.file.LineStart(LineNumber(65521)), FilePosition(131041));
    // The last entry of bank 1 and the first of bank 2.
    EXPECT_EQ(o.file.LineStart(LineNumber(32760)), FilePosition(2 * 32760 - 1));
    EXPECT_EQ(o.file.LineStart(LineNumber(32761)), FilePosition(2 * 32761 - 1));
    o.Read(65520);
    EXPECT_EQ(o.Length(), 2);
}

// Random line lengths around every buffer boundary must index and read
// exactly as one block read per line would.
TEST(LineIndex, LargeBufferMatchesOneReadPerLine) {
    std::mt19937 rng(20261220);
    for (const std::uint8_t end : {LineFeed, CarriageReturn}) {
        std::string bytes;
        std::uniform_int_distribution<int> kind(0, 99);
        while (bytes.size() < 3'500'000) {
            const int k = kind(rng);
            const std::size_t len = k < 80 ? rng() % 90 : k < 95 ? 1000 + rng() % 60 : rng() % 5000;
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
            ASSERT_EQ(o.Length(), o.file.LineStart(LineNumber(n + 1)) - o.file.LineStart(LineNumber(n))) << n;
            ASSERT_EQ(o.Held(static_cast<std::size_t>(o.file.Reader().LineBuffer().size)), block) << n;
        }
    }
}

TEST(LineIndex, ReadLineAtTheEndSignalsEndOfFile) {
    Opened o("abc\nde");
    EXPECT_TRUE(o.Read(2));
    EXPECT_EQ(o.Length(), 2);
    EXPECT_FALSE(o.Read(3));
    EXPECT_EQ(o.Length(), 2);  // kept from the line before
}

TEST(LineIndex, FailedDisplayConversionShowsTheLineUnconverted) {
    // 0xA1 is an odd EUC lead byte; a second byte of 0x20 gives no byte.
    const std::string bad = Bytes({0xA1, 0x20, 0x0A});
    const std::string good = Bytes({0xA4, 0xA2, 0x0A});
    Opened o(good + bad + good);
    int switchedOff = 0;
    o.file.Reader().SetDisplayCodeSwitchedOff([&] { ++switchedOff; });
    o.file.SetDisplayCode(DisplayCode::Euc);

    o.Read(1);
    EXPECT_EQ(o.Held(3), Bytes({0x82, 0xA0, 0x0A}));

    o.Read(2);
    EXPECT_EQ(o.file.DisplayCode(), DisplayCode::Standard);
    EXPECT_EQ(switchedOff, 1);
    EXPECT_EQ(o.Length(), 3);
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
        OpenFile file;
        file.SetOpenFileName(c.path);
        const FileError err = file.ReopenFile();
        EXPECT_EQ(err.kind, c.kind);
        EXPECT_NE(err.text.find(c.textPart), std::string::npos) << err.text;
        EXPECT_EQ(file.OpenFileNumber(), 0);
    }
}

TEST(LineIndex, FileHeldExclusivelyElsewhereIsInUse) {
    TempDir dir;
    const std::string path = dir.Write("LOG.TXT", "a\n");
    const int other = ::open(path.c_str(), O_RDONLY);
    ASSERT_EQ(::flock(other, LOCK_EX), 0);
    OpenFile file;
    file.SetOpenFileName(path);
    EXPECT_EQ(file.ReopenFile().kind, FileError::Kind::InUse);
    EXPECT_EQ(file.OpenFileNumber(), 0);
    ::close(other);
    EXPECT_FALSE(file.ReopenFile());
    EXPECT_EQ(file.LineCount(), 1);
}

TEST(LineIndex, StampFormat) {
    std::tm tm{};
    tm.tm_year = 95;
    tm.tm_mon = 10;
    tm.tm_mday = 3;
    tm.tm_hour = 21;
    tm.tm_min = 5;
    tm.tm_sec = 9;
    tm.tm_isdst = -1;
    EXPECT_EQ(FormatStamp(std::mktime(&tm)), "1995/11/03 21:05:09");
}

// The index build hands over the file's first HeadBytes bytes.
TEST(OpenFileHead, TheStartAsTheIndexBuildReadIt) {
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
        ASSERT_FALSE(o.file.ReopenFile(false));
        EXPECT_TRUE(o.file.Head().empty());
    }
}

}  // namespace
}  // namespace soramit
