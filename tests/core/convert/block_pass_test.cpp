// The passes that take runs of whole lines at once, against the same passes
// taking one line at a time and against the plain reference machines: random
// files of short and long lines (past the reader's 1,024-byte cut, past the
// chunk of lines taken at once, past the read buffer), with pairs, escapes,
// broken escapes, pairs that give no byte and line ends falling everywhere,
// so that every edge of a chunk lands on them somewhere.
#include "core/convert/rewrite.h"
#include "core/convert/whole_line_pass.h"
#include "core/text/converters.h"
#include "core/text/whole_lines.h"
#include "support/reference_converters.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace soramit {
namespace {

using test::Hex;
using test::ReadFile;
using test::ReferenceConvertFile;
using test::TempDir;

// What random lines are made of.
const std::vector<std::string> kAtoms = {
    "\x1B$B",   "\x1B(B",   "\x1B(J",   "\x1B$",    "\x1B",     "\x1B(",  // whole and broken escapes
    "!y",       "#0",       "$\"",      "nO",       "0!",       "%[",     // JIS pairs
    "!\xE0",    "\"\x82",   "!\x1B",                                      // JIS pairs giving no byte, cut by ESC
    "\xA4\xA2", "\xB0\xA1", "\xCF\xFE", "\xD3\xA1", "\xA5\xF6",           // EUC pairs
    "\xA1\x60", "\xA2\x01",                                               // EUC pairs giving no byte
    "\xA6\xA1", "\x8E\xB1", "\x82\xA0", "\xFD",                           // bytes copied as they are
    "abc ",     "\r\n",     "\n",       "\r",       " ",        "x",
};

// A run of JIS pairs between escapes, or of EUC pairs, as logs hold them.
std::string PairRun(std::mt19937& random, bool jis) {
    std::string run = jis ? "\x1B$B" : "";
    const int pairs = std::uniform_int_distribution<int>(1, 40)(random);
    for (int p = 0; p < pairs; ++p) {
        run += static_cast<char>(jis ? 0x30 + random() % 0x20 : 0xB0 + random() % 0x20);
        run += static_cast<char>(jis ? 0x21 + random() % 0x5E : 0xA1 + random() % 0x5E);
    }
    return jis ? run + "\x1B(B" : run;
}

// A file of lines mostly short, some longer than the cut or the chunk; most
// convert, and now and then a line holds a byte that fails or ends badly.
std::string RandomFile(std::mt19937& random, std::size_t size, bool jis, const std::string& end) {
    std::string file;
    while (file.size() < size) {
        const int kind = static_cast<int>(random() % 100);
        std::size_t length = std::uniform_int_distribution<std::size_t>(0, 90)(random);
        if (kind < 3) length = std::uniform_int_distribution<std::size_t>(1000, 1100)(random);
        if (kind == 3) length = std::uniform_int_distribution<std::size_t>(15'000, 40'000)(random);
        std::string line;
        while (line.size() < length) {
            if (random() % 4 == 0) {
                line += PairRun(random, jis);
            } else if (random() % 8 == 0 || kind >= 97) {
                line += kAtoms[random() % kAtoms.size()];
            } else {
                line += "log text ";
            }
        }
        file += line + end;
    }
    return file;
}

struct Opened {
    TempDir dir;
    OpenFile file;
    int switchedOff = 0;
    int runs = 0;
    Opened(const std::string& bytes, std::uint8_t lineEnd) : file(SystemFileSystem()) {
        file.SetOpenFileName(dir.Write("LOG.TXT", bytes));
        file.SetLineEndChar(lineEnd);
        EXPECT_FALSE(file.ReopenFile());
        file.Reader().SetDisplayCodeSwitchedOff([this] { ++switchedOff; });
    }
    std::string Run(DisplayCode code, LineTransform& transform, LinePassPath path, std::int32_t first = 1) {
        file.SetDisplayCode(code);
        const std::string name = dir.File((path == LinePassPath::Blocks ? "blocks" : "lines") + std::to_string(++runs));
        WorkFile work(file.Files(), name);
        EXPECT_FALSE(work.Create());
        const FileError err = RunRewritePass(file, LineNumber(first), transform, work, path);
        EXPECT_FALSE(err) << err.text;
        EXPECT_FALSE(work.Finish(0600));
        return ReadFile(name);
    }
};

TEST(BlockPass, JapaneseConversionGivesWhatTheLineByLinePassGives) {
    std::mt19937 random(20261221);
    ConvertedLinesTransform transform;
    for (int round = 0; round < 24; ++round) {
        const bool jis = round % 2 == 0;
        const DisplayCode code = jis ? DisplayCode::Jis : DisplayCode::Euc;
        const std::uint8_t lineEnd = round % 6 == 5 ? CarriageReturn : LineFeed;
        const std::string end = round % 3 == 0 ? "\n" : "\r\n";
        // Small files for many line shapes, large ones for the chunks and
        // the read buffer's refills.
        const std::size_t size = round < 16 ? 6'000 : 700'000;
        const std::string bytes = RandomFile(random, size, jis, end) + (round % 4 == 1 ? "tail \x1B$B0" : "");
        SCOPED_TRACE("round " + std::to_string(round));
        Opened blocks(bytes, lineEnd);
        const std::string fast = blocks.Run(code, transform, LinePassPath::Blocks);
        Opened lines(bytes, lineEnd);
        const std::string slow = lines.Run(code, transform, LinePassPath::Lines);
        ASSERT_EQ(fast.size(), slow.size());
        ASSERT_TRUE(fast == slow) << "blocks and lines differ";
        ASSERT_TRUE(fast == ReferenceConvertFile(code, bytes, static_cast<char>(lineEnd)));
        EXPECT_EQ(blocks.switchedOff, lines.switchedOff);
        EXPECT_EQ(blocks.file.DisplayCode(), lines.file.DisplayCode());
    }
}

// A line end of any byte — an escape, a lead byte of either code — cuts the
// lines where pairs and escapes expect it least; the pass still converts
// each line as alone.
TEST(BlockPass, AnyLineEndByteGivesWhatTheLineByLinePassGives) {
    std::mt19937 random(5);
    ConvertedLinesTransform transform;
    for (const std::uint8_t lineEnd : {0x1B, 0x21, 0x24, 0x42, 0xA4, 0xA2, 0xB0}) {
        for (const bool jis : {true, false}) {
            const DisplayCode code = jis ? DisplayCode::Jis : DisplayCode::Euc;
            const std::string bytes = RandomFile(random, 40'000, jis, "\r\n");
            SCOPED_TRACE("line end " + std::to_string(lineEnd) + (jis ? ", JIS" : ", EUC"));
            Opened blocks(bytes, lineEnd);
            const std::string fast = blocks.Run(code, transform, LinePassPath::Blocks);
            ASSERT_TRUE(fast == ReferenceConvertFile(code, bytes, static_cast<char>(lineEnd)));
        }
    }
}

// The same lines as one run and one by one, through the converter itself:
// what it takes at once is whole lines, converted as each alone.
TEST(BlockPass, ConvertLinesTakesWholeLinesAsEachAlone) {
    std::mt19937 random(7);
    for (int round = 0; round < 3000; ++round) {
        const bool jis = round % 2 == 0;
        const DisplayCode code = jis ? DisplayCode::Jis : DisplayCode::Euc;
        const std::string text = RandomFile(random, random() % 300 + 1, jis, random() % 2 ? "\n" : "\r\n");
        const auto* in = reinterpret_cast<const std::uint8_t*>(text.data());
        std::vector<std::uint8_t> out(text.size() + 16, 0xEE);
        int written = 0;
        const int done = ConvertLines(code, LineFeed, in, static_cast<int>(text.size()), out.data(), &written);
        SCOPED_TRACE("round " + std::to_string(round) + ": " + Hex(text));
        ASSERT_TRUE(done == 0 || text[static_cast<std::size_t>(done) - 1] == '\n');
        const std::string taken = text.substr(0, static_cast<std::size_t>(done));
        ASSERT_EQ(Hex(std::string(out.begin(), out.begin() + written)), Hex(ReferenceConvertFile(code, taken)));
    }
}

// The JIS scan with every vector set this processor has, on files of many
// lines that cross the scan's blocks everywhere: each set takes the lines
// the run-by-run scan takes, and gives what the reference gives for them.
void ExpectEveryVectorSetTakesWhatTheRunScanTakes(const std::string& text) {
    const auto* in = reinterpret_cast<const std::uint8_t*>(text.data());
    const int n = static_cast<int>(text.size());
    std::vector<std::uint8_t> runs(text.size());
    const LinesDone byRuns = JisLines(in, n, LineFeed, runs.data());
    ASSERT_EQ(Hex(std::string(runs.begin(), runs.begin() + byRuns.out)),
              Hex(ReferenceConvertFile(DisplayCode::Jis, text.substr(0, static_cast<std::size_t>(byRuns.in)))));
    for (const VectorSet set : {VectorSet::Avx2, VectorSet::Avx512}) {
        if (!ProcessorHas(set)) continue;
        std::vector<std::uint8_t> out(text.size(), 0xEE);
        const LinesDone done = JisLinesWith(set, in, n, LineFeed, out.data());
        ASSERT_EQ(done.in, byRuns.in) << static_cast<int>(set) << ": " << Hex(text);
        ASSERT_EQ(Hex(std::string(out.begin(), out.begin() + done.out)),
                  Hex(std::string(runs.begin(), runs.begin() + byRuns.out)))
            << static_cast<int>(set) << ": " << Hex(text);
    }
}

TEST(BlockPass, EveryVectorSetTakesTheLinesTheRunScanTakes) {
    std::mt19937 random(11);
    for (int round = 0; round < 1500; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        ExpectEveryVectorSetTakesWhatTheRunScanTakes(
            RandomFile(random, random() % 3000 + 1, true, random() % 2 ? "\n" : "\r\n"));
    }
    // Each shape at every offset around the end of the scan's first block.
    const std::string shapes[] = {
        "\x1B$B0!0\"\x1B(Bx",            // a pair across the edge
        "\x1B$B0!0\x1B(Bx",              // a pair cut by an escape
        "\x1B$B0!\x1B(B\x1B$B0!\x1B(B",  // an escape as the byte after a closing one
        "\x1B$B0!0\"",                   // a line that ends in two-byte mode
        "\x1B$B0 0!\x1B(B",              // a byte alone in two-byte mode
        "\x1B$B!\xE0\x1B(B",             // a pair that gives no byte
        "\x1B$",                         // an escape cut by the line end
    };
    for (const std::string& shape : shapes) {
        for (std::size_t before = 52; before < 68; ++before) {
            SCOPED_TRACE(Hex(shape) + " after " + std::to_string(before));
            ExpectEveryVectorSetTakesWhatTheRunScanTakes(std::string(before, 'a') + shape + "\n" +
                                                         std::string(100, 'b') + "\n");
        }
    }
}

// Logs as they are written: the whole run is taken at once.
TEST(BlockPass, ConvertLinesTakesOrdinaryLogsWhole) {
    const std::string cases[][2] = {
        {"2", "\x1B$B$\"$$\x1B(B 10:00 login\r\n\r\n\x1B$B4A;z\x1B(B\n"},
        {"2", "\x1B$B0!0\"\r\n$\"\x1B(B ok\r\n"},  // a line ending in two-byte mode
        {"1", "\xA4\xA2\xB0\xA1 abc\r\n\xD3\xFE\n\n"},
    };
    for (const auto& c : cases) {
        const DisplayCode code = c[0] == "1" ? DisplayCode::Euc : DisplayCode::Jis;
        const std::string& text = c[1];
        std::vector<std::uint8_t> out(text.size() + 16);
        int written = 0;
        const int done = ConvertLines(code, LineFeed, reinterpret_cast<const std::uint8_t*>(text.data()),
                                      static_cast<int>(text.size()), out.data(), &written);
        EXPECT_EQ(done, static_cast<int>(text.size())) << Hex(text);
        EXPECT_EQ(Hex(std::string(out.begin(), out.begin() + written)), Hex(ReferenceConvertFile(code, text)));
    }
}

// Line ends rewritten many lines at once, against the transforms line by
// line: CR LF split by the 1,024-byte cut, long lines past the chunk, a
// lone CR, a last line without an end, and a pass from a later line.
TEST(BlockPass, LineEndRewritesGiveWhatTheLineByLinePassGives) {
    std::mt19937 random(99);
    OneByteNewlineTransform one;
    TwoByteNewlineTransform two;
    for (int round = 0; round < 16; ++round) {
        std::string bytes;
        const std::size_t size = round < 10 ? 5'000 : 600'000;
        while (bytes.size() < size) {
            const int kind = static_cast<int>(random() % 50);
            std::size_t length = random() % 70;
            if (kind == 0) length = 1022 + random() % 5;  // the CR LF around the cut
            if (kind == 1) length = 2046 + random() % 5;
            if (kind == 2) length = 16'000 + random() % 20'000;
            bytes += std::string(length, static_cast<char>('a' + random() % 26));
            const char* ends[] = {"\r\n", "\n", "\r", "\r\r\n"};
            bytes += ends[random() % 4];
        }
        if (round % 3 == 1) bytes += "last\r";
        const std::int32_t first = round % 5 == 4 ? 3 : 1;
        for (LineTransform* t : {static_cast<LineTransform*>(&one), static_cast<LineTransform*>(&two)}) {
            SCOPED_TRACE("round " + std::to_string(round) + (t == &one ? ", to LF" : ", to CR LF"));
            Opened o(bytes, LineFeed);
            const std::string fast = o.Run(DisplayCode::Standard, *t, LinePassPath::Blocks, first);
            const std::string slow = o.Run(DisplayCode::Standard, *t, LinePassPath::Lines, first);
            ASSERT_EQ(fast.size(), slow.size());
            ASSERT_TRUE(fast == slow) << "blocks and lines differ";
        }
    }
}

}  // namespace
}  // namespace soramit
