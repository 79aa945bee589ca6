// The converters' fast paths against the exact state machines: random lines
// built from the pieces that steer the machines (every escape, lead bytes of
// both parities, second bytes that give no byte, odd runs, line ends, lone
// escape bytes, bytes of every value) are fed in random pieces to a fast and
// an exact LineConverter of every display code; each piece must give the
// same bytes, fail on the same piece, and the line end give the same tail.
#include "core/text/converters.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace soramit {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The pieces random lines are made of, as byte strings.
const std::vector<std::string> kAtoms = {
    "\x1B$B",   "\x1B$@",   "\x1B(B",   "\x1B(J",   "\x1B$",    "\x1B", "\x1B(",  // whole and broken escapes
    "!y",       "#0",       "$\"",      "nO",       "0!",       "O~",   "%[",     // JIS pairs, odd and even first bytes
    "!\xE0",    "\"\x82",   "!\xFF",    "\"\xFF",   "!\x1B",     // JIS pairs giving no byte, a pair cut by ESC
    "\xA4\xA2", "\xB0\xA1", "\xCF\xFE", "\xD3\xA1", "\xA5\xF6",  // EUC pairs
    "\xA1\x60", "\xA1\x00", "\xA2\x01", "\xA3\x60", "\xA2\x00",  // EUC pairs giving no byte
    "\xA6\xA1", "\x8E\xB1",                                      // EUC rows copied as they are
    "\x82\xA0", "\x81\x40", "\xE0\x9F", "\x81",     "\xFD",      // Shift-JIS pairs and stray bytes
    "%41",      "%4",       "%",        "%g1",      "%%",        // percent escapes
    "abc ",     "\r\n",     "\n",       "\r",       " ",        "x",
};

// Second bytes at the edges of the rules: where a pair stops giving a byte,
// where the odd rows' second byte steps, escapes and line ends.
const std::uint8_t kEdges[] = {0x00, 0x01, 0x02, 0x03, 0x0A, 0x0D, 0x1B, 0x5F, 0x60,
                               0x61, 0x62, 0x81, 0x82, 0xDF, 0xE0, 0xE1, 0xFF};

// First bytes just inside and outside the converted rows of both codes.
const std::uint8_t kEdgeLeads[] = {0x1B, 0x20, 0x21, 0x27, 0x28, 0x2F, 0x30, 0x4F, 0x50, 0x6D, 0x6E, 0x6F, 0x7F,
                                   0xA0, 0xA1, 0xA5, 0xA6, 0xAF, 0xB0, 0xCF, 0xD0, 0xD1, 0xD2, 0xD3, 0xD4, 0xFF};

Bytes RandomLine(std::mt19937& random) {
    Bytes line;
    // Few pieces before a run of pairs, often, so that the run starts with
    // nothing pending; many at other times.
    const int atoms = std::uniform_int_distribution<int>(0, random() % 2 == 0 ? 3 : 60)(random);
    for (int a = 0; a < atoms; ++a) {
        if (random() % 8 == 0) {
            // Any byte at all.
            line.push_back(static_cast<std::uint8_t>(random()));
            continue;
        }
        const std::string& atom = kAtoms[random() % kAtoms.size()];
        line.insert(line.end(), atom.begin(), atom.end());
    }
    // Long runs of pairs now and then, so that the tables and the
    // eight-pair steps run for a while; now and then a byte that breaks the
    // run or a second byte that gives none.
    if (random() % 3 == 0) {
        const bool jis = random() % 2 == 0;
        const std::vector<std::pair<int, int>> leads =
            jis ? std::vector<std::pair<int, int>>{{0x21, 0x27}, {0x30, 0x4F}, {0x6E, 0x6E}}
                : std::vector<std::pair<int, int>>{{0xA1, 0xA5}, {0xB0, 0xCF}, {0xD2, 0xD3}};
        const int pairs = std::uniform_int_distribution<int>(1, 700)(random);
        if (jis) line.insert(line.end(), {0x1B, '$', 'B'});
        for (int p = 0; p < pairs; ++p) {
            const auto& range = leads[random() % leads.size()];
            std::uint8_t lead = static_cast<std::uint8_t>(range.first + random() % (range.second - range.first + 1));
            std::uint8_t second = static_cast<std::uint8_t>(jis ? 0x21 + random() % 0x5E : 0xA1 + random() % 0x5E);
            if (random() % 40 == 0) lead = kEdgeLeads[random() % (sizeof kEdgeLeads)];
            if (random() % 40 == 0) second = kEdges[random() % (sizeof kEdges)];
            line.push_back(lead);
            line.push_back(second);
        }
        if (random() % 3 != 0 && jis) line.insert(line.end(), {0x1B, '(', 'B'});
    }
    return line;
}

// Feeds line in random pieces (empty ones too) to both converters.
void Compare(DisplayCode code, const Bytes& line, const Bytes& after, std::mt19937& random, int limit) {
    LineConverter fast(code, LineConverter::Path::Fast);
    LineConverter exact(code, LineConverter::Path::Exact);
    std::size_t at = 0;
    do {
        const std::size_t n =
            random() % 5 == 0 ? 0 : std::min(line.size() - at, static_cast<std::size_t>(random() % limit + 1));
        const int room = LineConverter::MaxPieceOutput(static_cast<int>(n));
        Bytes a(static_cast<std::size_t>(room), 0xEE);
        Bytes b(static_cast<std::size_t>(room), 0xEE);
        const int m = fast.Piece(line.data() + at, static_cast<int>(n), a.data());
        const int e = exact.Piece(line.data() + at, static_cast<int>(n), b.data());
        ASSERT_EQ(m, e) << "piece at " << at << " of " << n << " bytes";
        if (e < 0) return;
        ASSERT_EQ(Bytes(a.begin(), a.begin() + m), Bytes(b.begin(), b.begin() + e)) << "piece at " << at;
        at += n;
    } while (at < line.size());
    ASSERT_EQ(fast.NeedsBytesAfter(), exact.NeedsBytesAfter());
    std::uint8_t ta[1] = {0};
    std::uint8_t tb[1] = {0};
    const int m = fast.End(after.data(), static_cast<int>(after.size()), ta);
    const int e = exact.End(after.data(), static_cast<int>(after.size()), tb);
    ASSERT_EQ(m, e);
    if (m > 0) {
        ASSERT_EQ(ta[0], tb[0]);
    }
}

TEST(ConverterPathsTest, FastPathsGiveWhatTheStateMachinesGive) {
    const DisplayCode codes[] = {DisplayCode::Euc, DisplayCode::Jis, DisplayCode::Percent, DisplayCode::Repair,
                                 DisplayCode::Standard};
    // Pieces of a byte or two cut every pair and escape; 1,024 is the
    // reader's own piece; larger ones leave whole lines in one piece.
    const int limits[] = {1, 2, 3, 7, 64, 1024, 4096};
    std::mt19937 random(20261220);
    for (int round = 0; round < 3000; ++round) {
        const Bytes line = RandomLine(random);
        const Bytes after = {static_cast<std::uint8_t>("0aF%"[random() % 4]), static_cast<std::uint8_t>(random())};
        for (const DisplayCode code : codes) {
            const int limit = limits[random() % (sizeof limits / sizeof limits[0])];
            SCOPED_TRACE("round " + std::to_string(round) + ", code " + std::to_string(static_cast<int>(code)) +
                         ", pieces up to " + std::to_string(limit));
            Compare(code, line, after, random, limit);
            if (HasFatalFailure()) return;
        }
    }
}

// The in-place converters of the line reader go through the fast paths: a
// run of pairs long enough for them and one that fails half-way.
TEST(ConverterPathsTest, InPlaceConvertersTakeTheFastPaths) {
    struct Case {
        DisplayCode code;
        std::string line;
        bool converts;
        std::string expected;
    };
    const Case cases[] = {
        {DisplayCode::Jis, "\x1B$B$\"$$\x1B(Bab\r\n", true,
         "\x82\xA0\x82\xA2"
         "ab\r\n"},
        {DisplayCode::Jis, "\x1B$B$\"!\xE0\x1B(B\n", false, ""},
        {DisplayCode::Euc,
         "\xA4\xA2\xA4\xA4"
         "ab\r\n",
         true,
         "\x82\xA0\x82\xA2"
         "ab\r\n"},
        {DisplayCode::Euc, "\xA4\xA2\xA1\x60\n", false, ""},
    };
    for (const Case& c : cases) {
        LineBytes buffer;
        std::copy(c.line.begin(), c.line.end(), buffer.data.begin());
        buffer.size = static_cast<int>(c.line.size());
        int length = buffer.size;
        const LineBytes before = buffer;
        EXPECT_EQ(ConvertForDisplay(c.code, buffer, length), c.converts) << c.line;
        if (c.converts) {
            EXPECT_EQ(std::string(buffer.data.begin(), buffer.data.begin() + length), c.expected);
        } else {
            EXPECT_EQ(length, before.size);
            EXPECT_TRUE(buffer.data == before.data);
        }
    }
}

}  // namespace
}  // namespace soramit
