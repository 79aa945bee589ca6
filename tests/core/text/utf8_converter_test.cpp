/*
 * Runs one table of UTF-8 lines through two converters to Shift-JIS: the one that rewrites a line
 * buffer in place, and the LineConverter that takes a line in pieces. Both must give the same
 * bytes, wherever the line is cut. The helpers return the converted bytes as strings, which are
 * compared as hex text so that a failure is readable. The LineConverter also keeps counts, which
 * the tests read after the line has ended and before a Reset.
 */
#include "core/text/converters.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace soramit {
namespace {

// Gives the bytes as "82 A0", for comparing and for failure messages.
std::string Hex(const std::string& bytes) {
    std::string s;
    char cell[4];
    for (const char b : bytes) {
        // The cast keeps a byte of 0x80 or more from being sign-extended: 0x82 as a negative char
        // would print as FFFFFF82 and be cut off by the four-byte cell.
        std::snprintf(cell, sizeof cell, "%02X ", static_cast<unsigned char>(b));
        s += cell;
    }
    // Each cell ends in a space, so the last one is dropped; an empty input has none to drop.
    if (!s.empty()) s.pop_back();
    return s;
}

// The line through the reader's in-place converter.
std::string InPlace(const std::string& line) {
    LineBytes buffer;
    std::copy(line.begin(), line.end(), buffer.data.begin());
    buffer.size = static_cast<int>(line.size());
    // L goes in as the line's length and comes back as the converted length, so the result is read
    // from the same buffer up to L.
    int L = buffer.size;
    EXPECT_TRUE(ConvertForDisplay(DisplayCode::Utf8, buffer, L));
    return std::string(reinterpret_cast<const char*>(buffer.data.data()), static_cast<std::size_t>(L));
}

// The line fed to a LineConverter cut after byte `cut`.
std::string Cut(const std::string& line, std::size_t cut, LineConverter& converter) {
    // Output is only ever appended, so a piece must not give out bytes for a character it has seen
    // just the start of. The converter is the caller's, so that its counts can be read afterwards;
    // `cut` may be 0 or the full size, which makes one piece empty.
    std::string out;
    std::uint8_t piece[LineConverter::MaxPieceOutput(ReadSize)];
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(line.data());
    int n = converter.Piece(bytes, static_cast<int>(cut), piece);
    EXPECT_GE(n, 0);
    out.append(reinterpret_cast<const char*>(piece), static_cast<std::size_t>(n));
    n = converter.Piece(bytes + cut, static_cast<int>(line.size() - cut), piece);
    EXPECT_GE(n, 0);
    // The bound depends on this piece's length alone, yet must also cover output for bytes held
    // over from the piece before.
    EXPECT_LE(n, LineConverter::MaxPieceOutput(static_cast<int>(line.size() - cut)));
    out.append(reinterpret_cast<const char*>(piece), static_cast<std::size_t>(n));
    // End gives out what is still held back, such as the three bytes of an emoji that never got
    // its fourth.
    n = converter.End(nullptr, 0, piece);
    out.append(reinterpret_cast<const char*>(piece), static_cast<std::size_t>(n));
    return out;
}

// One line and what is expected of it. The two counts use different units: withoutForm counts
// characters, one for each "\xFC\xFC", while invalid counts bytes, one for each "\xFF". A
// four-byte emoji thus adds 1 to the first, and four bytes past U+10FFFF add 4 to the second.
struct Case {
    const char* what;
    std::string utf8;
    std::string sjis;
    int withoutForm;
    int invalid;
};

// "\xFC\xFC" is a character without a form, "\xFF" a byte of no character.
const std::vector<Case>& Cases() {
    // Some literals are split because a hex escape takes in every hex digit that follows: "\xFC"
    // directly before "b" would be read as one escape that is too large.
    static const std::vector<Case> cases = {
        {"ASCII and line end", "ABC 123\r\n", "ABC 123\r\n", 0, 0},
        {"kana and kanji", "ログ受信\n", "\x83\x8D\x83\x4F\x8E\xF3\x90\x4D\n", 0, 0},
        {"half-width kana", "ｱｲｳ", "\xB1\xB2\xB3", 0, 0},
        {"NEC and IBM extensions", "①髙", "\x87\x40\xFB\xFC", 0, 0},
        // Code page 932's 0x8160 is the full-width tilde; the wave dash has
        // no pair of its own.
        {"full-width tilde and wave dash", "\xEF\xBD\x9E\xE3\x80\x9C", "\x81\x60\xFC\xFC", 1, 0},
        {"two-byte form", "\xC2\xA7", "\x81\x98", 0, 0},
        {"euro sign", "a€b",
         "a\xFC\xFC"
         "b",
         1, 0},
        {"Hangul", "한", "\xFC\xFC", 1, 0},
        {"four-byte emoji", "x\xF0\x9F\x98\x80y",
         "x\xFC\xFC"
         "y",
         1, 0},
        {"highest character", "\xF4\x8F\xBF\xBF", "\xFC\xFC", 1, 0},
        {"lone continuation bytes",
         "A\x80\xBF"
         "B",
         "A\xFF\xFF"
         "B",
         0, 2},
        {"overlong slash", "\xC0\xAF/", "\xFF\xFF/", 0, 2},
        {"overlong three-byte", "\xE0\x80\xAF", "\xFF\xFF\xFF", 0, 3},
        {"overlong four-byte", "\xF0\x8F\xBF\xBF", "\xFF\xFF\xFF\xFF", 0, 4},
        {"surrogate encoded",
         "\xED\xA0\x80"
         "a",
         "\xFF\xFF\xFF"
         "a",
         0, 3},
        {"past U+10FFFF", "\xF4\x90\x80\x80", "\xFF\xFF\xFF\xFF", 0, 4},
        {"F5 and FF", "\xF5\xFF", "\xFF\xFF", 0, 2},
        {"cut by a new lead", "\xE3\x81\xE3\x81\x82", "\xFF\xFF\x82\xA0", 0, 2},
        {"cut by ASCII",
         "\xF0\x9F\x98"
         "A",
         "\xFF\xFF\xFF"
         "A",
         0, 3},
        {"truncated at the line end", "\xE3\x81\n", "\xFF\xFF\n", 0, 2},
        {"truncated at the end of the bytes", "ok\xF0\x9F\x98", "ok\xFF\xFF\xFF", 0, 3},
        {"Shift-JIS bytes are no UTF-8", "\x82\xA0", "\xFF\xFF", 0, 2},
    };
    return cases;
}

TEST(Utf8ToSjis, ConvertsEveryCharacterAndMarksTheRest) {
    for (const Case& k : Cases()) {
        SCOPED_TRACE(k.what);
        EXPECT_EQ(Hex(InPlace(k.utf8)), Hex(k.sjis));
        // A new converter for each case, since the counts add up over lines until Reset.
        LineConverter converter(DisplayCode::Utf8);
        EXPECT_EQ(Hex(Cut(k.utf8, k.utf8.size(), converter)), Hex(k.sjis));
        EXPECT_EQ(converter.WithoutForm(), k.withoutForm);
        EXPECT_EQ(converter.InvalidBytes(), k.invalid);
    }
}

TEST(Utf8ToSjis, EveryCutGivesTheWholeLine) {
    for (const Case& k : Cases()) {
        // Both ends are included. In "cut by a new lead", a cut after byte 2 leaves E3 81 waiting;
        // only the E3 of the next piece shows that they are no character and must become FF FF.
        for (std::size_t cut = 0; cut <= k.utf8.size(); ++cut) {
            SCOPED_TRACE(std::string(k.what) + ", cut after " + std::to_string(cut));
            LineConverter converter(DisplayCode::Utf8);
            EXPECT_EQ(Hex(Cut(k.utf8, cut, converter)), Hex(k.sjis));
        }
    }
}

TEST(Utf8ToSjis, RemembersTheFirstCharacterWithoutAForm) {
    LineConverter converter(DisplayCode::Utf8);
    // The first character takes three bytes, so the cut falls after the first byte of the euro
    // sign: it must be counted once although it arrives in two pieces, and the emoji after it must
    // not replace it as the first.
    Cut("漢€😀", 4, converter);
    EXPECT_EQ(converter.WithoutForm(), 2);
    EXPECT_EQ(converter.FirstWithoutForm(), U'€');
    converter.Reset();
    EXPECT_EQ(converter.WithoutForm(), 0);
}

TEST(Utf8ToSjis, NeverSwitchesTheCodeOff) {
    // Every byte value after every lead: the line converts, and never grows.
    for (int lead = 0x80; lead <= 0xFF; ++lead) {
        for (int next = 0; next <= 0xFF; ++next) {
            // The initializer list keeps all three bytes even when next is 0, where a C string
            // would end early.
            const std::string line{static_cast<char>(lead), static_cast<char>(next), '\n'};
            LineBytes buffer;
            std::copy(line.begin(), line.end(), buffer.data.begin());
            buffer.size = 3;
            int L = 3;
            // ASSERT stops at the first bad pair instead of reporting up to 32768 of them.
            ASSERT_TRUE(Utf8ToSjis(buffer, L)) << lead << " " << next;
            ASSERT_LE(L, 3);
        }
    }
}

TEST(DisplayCodes, EightIsUtf8) {
    // The number is checked in both directions, so that a change to just one of the two mappings
    // fails.
    EXPECT_EQ(DisplayCodeFromNumber(8), DisplayCode::Utf8);
    EXPECT_EQ(DisplayCodeNumber(DisplayCode::Utf8), 8);
    EXPECT_EQ(DisplayCodeName(DisplayCode::Utf8), "UTF-8");
}

}  // namespace
}  // namespace soramit
