/*
 * Checks the layout of the hexadecimal dump, from single digits and character columns through
 * whole blocks to pages and files. The block functions work on bytes in memory and are compared
 * with literal lines or with computed widths. PageText and WriteDumpText read the file described
 * by a DumpSource, which LoadDumpSource has to fill first; the DumpFile fixture compares their
 * output with the block functions applied to its own copy of the bytes. Blocks hold 256 bytes, and
 * blocks and pages are counted from 1. The last tests cover files that are missing, too large,
 * locked or shortened.
 */
#include "core/dump/dump_format.h"

#include "core/dump/dump_files.h"
#include "support/temp_dir.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <random>
#include <string>
#include <vector>

namespace soramit {
namespace {

using test::Bytes;
using test::TempDir;

const std::uint8_t* U(const std::string& s) { return reinterpret_cast<const std::uint8_t*>(s.data()); }

// The sixteen bytes of the examples: "Hello, world", CR, LF and two zero bytes.
const std::string Hello = std::string("Hello, world\r\n") + std::string(2, '\0');

// A block of zero bytes with `bytes` placed at `at`.
std::string BlockWith(const std::string& bytes, std::size_t at, std::size_t size = 256) {
    // Exchanges as many bytes as it inserts, so the block keeps its size as long as the inserted
    // bytes fit behind the position.
    std::string block(size, '\0');
    block.replace(at, bytes.size(), bytes);
    return block;
}

// Text that ends with CR LF yields an empty last element. The tests use this to tell a full block,
// 16 lines and 17 elements, from a last block, which has no closing line end and gives 16.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t pos = 0;
    for (std::size_t end; (end = text.find("\r\n", pos)) != std::string::npos; pos = end + 2) {
        lines.push_back(text.substr(pos, end - pos));
    }
    lines.push_back(text.substr(pos));  // what follows the last line end
    return lines;
}

TEST(DumpFormat, HexPairsAndCharacterColumns) {
    for (const auto& [byte, pair] : std::vector<std::pair<int, std::string>>{
             {0x00, "00"}, {0x0A, "0A"}, {0x41, "41"}, {0x7F, "7F"}, {0xA0, "A0"}, {0xFF, "FF"}}) {
        EXPECT_EQ(HexPair(static_cast<std::uint8_t>(byte)), pair);
    }
    struct Case {
        const char* name;
        std::string bytes;
        std::string column;
    };
    // Lead bytes are 0x81 to 0x9F and 0xE0 to 0xEA, second bytes 0x40 to 0xFC. A valid pair is
    // copied whole; a lead byte without a valid second byte becomes "." and the byte after it is
    // judged afresh, so 81 3F gives ".?". In 81 81 40 the first two bytes form the pair and "@"
    // stands alone.
    const std::vector<Case> cases = {
        {"printable ASCII and half-width katakana", "A~ \xA0\xDF", "A~ \xA0\xDF"},
        {"control bytes, 0x7F, 0x80, 0xFF", Bytes({0x00, 0x0D, 0x1F, 0x7F, 0x80, 0xFF}), "......"},
        {"double-byte character", "\x82\xA0", "\x82\xA0"},
        {"0x81 0x7F is a character", "\x81\x7F", "\x81\x7F"},
        {"0xEB is not a lead byte", "\xEB\x41", ".A"},
        {"last lead byte 0xEA", "\xEA\xFC", "\xEA\xFC"},
        {"second byte below 0x40", "\x81\x3F", ".?"},
        {"second byte above 0xFC", "\x81\xFD", ".."},
        {"lead byte ending the range", "A\x82", "A."},
        {"a lead byte as second byte", "\x81\x81\x40", "\x81\x81@"},
    };
    for (const Case& c : cases) {
        // The last argument is the index of the last byte, which belongs to the range, hence the
        // minus one.
        EXPECT_EQ(CharColumn(U(c.bytes), 0, static_cast<int>(c.bytes.size()) - 1), c.column) << c.name;
    }
    // A range in the middle of a block: a lead byte just before it is not looked at.
    const std::string block = "\x82\xA0\x82\xA0";
    // The range covers A0 and 82. A0 counts as a single half-width character although a lead byte
    // precedes it, and 82 becomes "." although its second byte follows in the block, because
    // neither neighbour is in the range.
    EXPECT_EQ(CharColumn(U(block), 1, 2), "\xA0.");
}

TEST(DumpFormat, FullBlockLinesAt16And32BytesALine) {
    const std::string first = BlockText(U(BlockWith(Hello, 0)), 1, 16);
    const auto lines16 = Lines(first);
    ASSERT_EQ(lines16.size(), 17u);  // 16 lines, each with CR LF
    EXPECT_EQ(lines16[0], "000000 48656C6C 6F2C2077 6F726C64 0D0A0000  Hello, world....");
    EXPECT_EQ(lines16[15], "0000F0 00000000 00000000 00000000 00000000  ................");
    EXPECT_EQ(lines16[16], "");

    // Block 2 has the bytes at file offset 0x1A0: the sixth line of 32 bytes.
    const auto lines32 = Lines(BlockText(U(BlockWith(Hello, 0xA0)), 2, 32));
    ASSERT_EQ(lines32.size(), 9u);
    EXPECT_EQ(lines32[0].substr(0, 7), "000100 ");
    EXPECT_EQ(lines32[5],
              "0001A0 48656C6C 6F2C2077 6F726C64 0D0A0000  00000000 00000000 00000000 00000000  "
              "Hello, world...." +
                  std::string(16, '.'));
    // The characters start at position 81: seven for the offset and its blank, eight groups of
    // nine, and one more blank after each 16 bytes. With 16 bytes a line the same sum gives 44.
    EXPECT_EQ(lines32[5].size(), 81u + 32u);

    // Offsets are cut to their last six digits.
    EXPECT_EQ(BlockText(U(BlockWith("", 0)), 65537, 16).substr(0, 7), "000000 ");
    EXPECT_EQ(BlockText(U(BlockWith("", 0)), 32767, 16).substr(0, 7), "7FFE00 ");
}

TEST(DumpFormat, DoubleByteCharactersAcrossLineEnds) {
    // 0x82 0xA0 at bytes 15 and 16: split by the 16-byte line, whole in the 32-byte one.
    const std::string block = BlockWith("\x82\xA0", 15);
    const auto lines16 = Lines(BlockText(U(block), 1, 16));
    // Each line is judged by itself: the lead byte at the end of the first line becomes ".", and
    // its second byte, 0xA0, opens the next line as a single character.
    EXPECT_EQ(lines16[0].substr(44), std::string(15, '.') + ".");
    EXPECT_EQ(lines16[1].substr(44), "\xA0" + std::string(15, '.'));
    const auto lines32 = Lines(BlockText(U(block), 1, 32));
    EXPECT_EQ(lines32[0].substr(81), std::string(15, '.') + "\x82\xA0" + std::string(15, '.'));
}

// Whole lines take their character column all at once; it must be what
// the column of the same bytes gives byte by byte, on random blocks rich in
// lead bytes, second bytes and the edges of both.
TEST(DumpFormat, WholeLineColumnsMatchTheColumnByteByByte) {
    // The values on both sides of each limit of the lead and second bytes, together with the
    // limits of the single-byte characters. Uniformly random bytes would bring these combinations
    // together far less often.
    const std::uint8_t edges[] = {0x80, 0x81, 0x9F, 0xA0, 0xDF, 0xE0, 0xEA, 0xEB,
                                  0x3F, 0x40, 0x7E, 0x7F, 0xFC, 0xFD, 0x20, 0x1F};
    std::mt19937 random(8388352);
    for (int round = 0; round < 2000; ++round) {
        std::uint8_t block[DumpBlockSize];
        for (std::uint8_t& b : block) {
            // About a third of the bytes are uniformly random and the others come from the edges,
            // so valid, broken and overlapping pairs occur often, also at line ends.
            b = random() % 3 == 0 ? static_cast<std::uint8_t>(random()) : edges[random() % sizeof edges];
        }
        for (const int perLine : {16, 32}) {
            const std::string text = BlockText(block, 1, perLine);
            // The length of a line with its CR LF: 7 + 36 + 1 + 16 + 2 = 62 for 16 bytes and 7 +
            // 72 + 2 + 32 + 2 = 115 for 32. It is the same for each line because the column has
            // one character per byte, so a line can be found by multiplication.
            const std::size_t width = 7 + perLine / 4 * 9 + perLine / 16 + perLine + 2;
            for (int line = 0; line < DumpBlockSize / perLine; ++line) {
                // Counted back from the end of the line, past the CR LF and the column itself,
                // which gives position 44 or 81 within the line.
                const std::string column = text.substr(line * width + width - 2 - perLine, perLine);
                ASSERT_EQ(column, CharColumn(block, line * perLine, line * perLine + perLine - 1))
                    << "round " << round << ", line " << line << " of " << perLine << " bytes";
            }
        }
    }
}

TEST(DumpFormat, LastBlockExamples) {
    struct Case {
        const char* name;
        std::string bytes;
        int perLine;
        std::int32_t block;
        std::string text;
    };
    std::string all;
    for (int c = 0; c < 256; ++c) all += static_cast<char>(c);
    // Missing bytes are filled with blanks up to the character column, which itself is not padded.
    // One byte at 16 a line takes nine characters with its offset, so 35 blanks lead to position
    // 44; at 32 a line it takes 72 blanks to position 81.
    const std::vector<Case> cases = {
        {"1 byte, 16 a line", "A", 16, 1, "000000 41" + std::string(35, ' ') + "A"},
        {"1 byte, 32 a line", "A", 32, 1, "000000 41" + std::string(72, ' ') + "A"},
        {"257 bytes: the second block", "\x82", 16, 2, "000100 82" + std::string(35, ' ') + "."},
        {"6 bytes", "ABCDEF", 16, 1, "000000 41424344 4546" + std::string(24, ' ') + "ABCDEF"},
        {"17 bytes, 32 a line", std::string(16, 'a') + "b", 32, 1,
         "000000 61616161 61616161 61616161 61616161  62" + std::string(35, ' ') + std::string(16, 'a') + "b"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LastBlockText(U(c.bytes), static_cast<int>(c.bytes.size()), c.block, c.perLine), c.text) << c.name;
    }

    // 256 bytes in the last block: every line but the last ends with CR LF;
    // the last keeps the blanks of its closing separators.
    const auto lines16 = Lines(LastBlockText(U(all), 256, 1, 16));
    ASSERT_EQ(lines16.size(), 16u);
    EXPECT_EQ(lines16[15], "0000F0 F0F1F2F3 F4F5F6F7 F8F9FAFB FCFDFEFF  ................");
    const auto lines32 = Lines(LastBlockText(U(all), 256, 1, 32));
    ASSERT_EQ(lines32.size(), 8u);
    // Here E0 to EB form six pairs and are kept. EB is no lead byte, but it is valid as the second
    // byte after EA. From EC on, no byte can start a character, which leaves twenty dots.
    EXPECT_EQ(lines32[7],
              "0000E0 E0E1E2E3 E4E5E6E7 E8E9EAEB ECEDEEEF  F0F1F2F3 F4F5F6F7 F8F9FAFB FCFDFEFF  "
              "\xE0\xE1\xE2\xE3\xE4\xE5\xE6\xE7\xE8\xE9\xEA\xEB" +
                  std::string(20, '.'));
    EXPECT_EQ(lines32[1],
              "000020 20212223 24252627 28292A2B 2C2D2E2F  30313233 34353637 38393A3B 3C3D3E3F  "
              " !\"#$%&'()*+,-./0123456789:;<=>?");
}

TEST(DumpFormat, LastLineOfEveryLengthKeepsTheColumnAligned) {
    std::string bytes;
    // Capital letters alone, so the character column equals the bytes and contains neither dots
    // nor blanks.
    for (int c = 0; c < 256; ++c) bytes += static_cast<char>('A' + c % 26);
    for (const int perLine : {16, 32}) {
        const std::size_t hexWidth = perLine == 16 ? 44 : 81;
        for (int n = 1; n <= 256; ++n) {
            SCOPED_TRACE(std::to_string(perLine) + " a line, " + std::to_string(n) + " bytes");
            const auto lines = Lines(LastBlockText(U(bytes), n, 1, perLine));
            ASSERT_EQ(lines.size(), static_cast<std::size_t>((n + perLine - 1) / perLine));
            const std::string& last = lines.back();
            // The number of bytes on the last line, from 1 to perLine. For n = 17 at 16 a line
            // there are two lines and one byte is left; for n = 16 the single line is full.
            const std::size_t present = static_cast<std::size_t>(n - (static_cast<int>(lines.size()) - 1) * perLine);
            ASSERT_EQ(last.size(), hexWidth + present);
            EXPECT_EQ(last.substr(hexWidth), bytes.substr(static_cast<std::size_t>(n) - present, present));
            // The digits end where the bytes end; blanks only after them.
            const std::size_t digitsEnd = last.find_last_not_of(' ', hexWidth - 1) + 1;
            // Two digits per byte, a blank before each further group of four, and another before
            // the second sixteen. For 17 bytes in a line of 32 that is 7 + 34 + 4 + 1 = 46.
            EXPECT_EQ(digitsEnd, 7 + 2 * present + (present - 1) / 4 + (present - 1) / 16);
        }
    }
}

TEST(DumpFormat, BlockAndPageCounts) {
    struct Case {
        std::int64_t size;
        std::int32_t blocks, pages256, pages512;
        int lastBlockBytes;
    };
    // Counts are rounded up: 769 bytes need four blocks and two pages of 512. For an empty file
    // the last block has number 0 and, like any block past the end, no bytes.
    const std::vector<Case> cases = {
        {0, 0, 0, 0, 0},    {1, 1, 1, 1, 1},     {256, 1, 1, 1, 256}, {257, 2, 2, 1, 1},
        {300, 2, 2, 1, 44}, {768, 3, 3, 2, 256}, {769, 4, 4, 2, 1},   {MaxDumpSize, 32767, 32767, 16384, 256},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        EXPECT_EQ(BlockCount(c.size), c.blocks);
        EXPECT_EQ(PageCount(c.blocks, 256), c.pages256);
        EXPECT_EQ(PageCount(c.blocks, 512), c.pages512);
        EXPECT_EQ(BlockBytes(c.size, c.blocks), c.lastBlockBytes);
        EXPECT_EQ(BlockBytes(c.size, c.blocks + 1), 0);
    }
    // One byte over the limit gives -1 and not a count. The limit is 32767 blocks of 256 bytes, or
    // 8,388,352 bytes.
    EXPECT_EQ(BlockCount(MaxDumpSize + 1), -1);
    EXPECT_EQ(MaxDumpSize, 8388352);
}

struct DumpFile {
    TempDir dir;
    DumpSource source;
    std::string bytes;
    explicit DumpFile(std::size_t size) {
        // Within a block the values step by 7, and each further block is raised by one. No two
        // blocks of these small files are alike, so a page showing the wrong block is noticed.
        for (std::size_t i = 0; i < size; ++i) bytes += static_cast<char>((i * 7 + i / 256) & 0xFF);
        const std::string path = dir.Write("A.BIN", bytes);
        const FileError err = LoadDumpSource(SystemFileSystem(), path, &source);
        EXPECT_FALSE(err) << err.text;
    }
    std::string Page(std::int32_t page, int perLine, int perPage) {
        std::string text;
        const FileError err = PageText(SystemFileSystem(), source, page, DumpLayout{perLine, perPage}, &text);
        EXPECT_FALSE(err) << err.text;
        return text;
    }
    // The expected text of block b, made from the bytes in memory without reading the file. The
    // final block goes through LastBlockText, which leaves out the closing CR LF even when the
    // block is full. b has to lie between 1 and the block count.
    std::string Block(std::int32_t b, int perLine) {
        const std::uint8_t* p = U(bytes) + 256 * (b - 1);
        return b < source.blockCount ? BlockText(p, b, perLine)
                                     : LastBlockText(p, BlockBytes(source.size, b), b, perLine);
    }
};

TEST(PageText, ShowsTheBlocksOfOnePage) {
    DumpFile f257(257);
    EXPECT_EQ(PageCount(f257.source.blockCount, 512), 1);
    EXPECT_EQ(f257.Page(1, 16, 512), f257.Block(1, 16) + f257.Block(2, 16));
    EXPECT_EQ(f257.Page(2, 16, 256), f257.Block(2, 16));

    DumpFile f768(768);
    EXPECT_EQ(f768.Page(2, 32, 512), f768.Block(3, 32));  // block 4 does not exist
    EXPECT_EQ(f768.Page(3, 16, 256), f768.Block(3, 16));
    // Page 3 of 512 bytes would begin with block 5 of a file that has three. A page outside the
    // file, like page 0 below, gives empty text and no error.
    EXPECT_EQ(f768.Page(3, 16, 512), "");
    EXPECT_EQ(f768.Page(0, 16, 256), "");
}

TEST(PageText, WholeFileTextIsTheSameForBothPageSizes) {
    // 868 bytes make four blocks, the last with 100 bytes: four pages of 256 or two of 512.
    DumpFile f(3 * 256 + 100);
    for (const int perLine : {16, 32}) {
        std::string pages256;
        std::string pages512;
        for (std::int32_t p = 1; p <= 4; ++p) pages256 += f.Page(p, perLine, 256);
        for (std::int32_t p = 1; p <= 2; ++p) pages512 += f.Page(p, perLine, 512);
        std::string written;
        const ByteSink sink = [&](const char* b, std::size_t n) {
            written.append(b, n);
            return FileError{};
        };
        ASSERT_FALSE(WriteDumpText(SystemFileSystem(), f.source, DumpFileKind::Dump, perLine, sink));
        EXPECT_EQ(pages256, pages512);
        EXPECT_EQ(written, pages256);
        // The written dump ends without a line end, as the last page does.
        EXPECT_NE(written.substr(written.size() - 2), "\r\n");
    }
    std::string a;
    std::string b;
    for (std::int32_t p = 1; p <= 4; ++p) a += f.Page(p, 16, 256), b += f.Page(p, 32, 256);
    // Guards against a layout whose bytes per line is ignored, which the comparisons above would
    // not notice.
    EXPECT_NE(a, b);
}

TEST(LoadDumpSource, RefusesWhatCannotBeShown) {
    TempDir dir;
    DumpSource s;
    FileError err = LoadDumpSource(SystemFileSystem(), dir.File("none.bin"), &s);
    EXPECT_EQ(err.text, "「" + dir.File("none.bin") + "」が見つかりません。");
    err = LoadDumpSource(SystemFileSystem(), dir.Path(), &s);
    EXPECT_NE(err.text.find("ディレクトリ"), std::string::npos) << err.text;

    // The largest file that can be shown, and one byte more.
    const std::string big = dir.Write("big.bin", "");
    // truncate extends the empty file with zero bytes, so the test gets a file of the maximum size
    // without writing its content.
    ASSERT_EQ(::truncate(big.c_str(), MaxDumpSize), 0);
    ASSERT_FALSE(LoadDumpSource(SystemFileSystem(), big, &s));
    EXPECT_EQ(s.blockCount, 32767);
    ASSERT_EQ(::truncate(big.c_str(), MaxDumpSize + 1), 0);
    err = LoadDumpSource(SystemFileSystem(), big, &s);
    EXPECT_EQ(err.text, "「" + big + "」は8,388,352バイトを超えるため、ﾊﾞｲﾅﾘ表示できません。");
    // The size is filled in even though the file was refused.
    EXPECT_EQ(s.size, MaxDumpSize + 1);

    const std::string empty = dir.Write("empty.bin", "");
    // An empty file is no error; it loads with no blocks.
    ASSERT_FALSE(LoadDumpSource(SystemFileSystem(), empty, &s));
    EXPECT_EQ(s.size, 0);
    EXPECT_EQ(s.blockCount, 0);

    // Another program holds the file: the in-use case, for pages too.
    const std::string held = dir.Write("held.bin", "abc");
    ASSERT_FALSE(LoadDumpSource(SystemFileSystem(), held, &s));
    const int fd = ::open(held.c_str(), O_RDONLY);
    // A flock lock belongs to the open file description, so this descriptor conflicts with one
    // opened later in the same process and can play the part of another program.
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);
    DumpSource again;
    EXPECT_EQ(LoadDumpSource(SystemFileSystem(), held, &again).kind, FileError::Kind::InUse);
    std::string text;
    // The source was loaded before the lock was taken, so this shows that PageText meets the lock
    // itself and does not rely on the earlier load.
    EXPECT_EQ(PageText(SystemFileSystem(), s, 1, {}, &text).kind, FileError::Kind::InUse);
    ::close(fd);
}

TEST(PageText, FileThatBecameShorterIsAReadFailure) {
    DumpFile f(600);
    // The source still records 600 bytes and three blocks, while the file now ends at 300. Page 1
    // needs bytes 0 to 255 and can still be read; page 3 needs bytes from 512 on.
    test::WriteFile(f.source.name, f.bytes.substr(0, 300));
    std::string text = "old";
    EXPECT_FALSE(PageText(SystemFileSystem(), f.source, 1, {}, &text));
    const FileError err = PageText(SystemFileSystem(), f.source, 3, {}, &text);
    EXPECT_NE(err.text.find("を読み込めません"), std::string::npos) << err.text;
    // A failed read clears the text, so the page shown before cannot be taken for the one asked
    // for.
    EXPECT_EQ(text, "");
}

}  // namespace
}  // namespace soramit
