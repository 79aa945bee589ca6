/*
 * Checks the converters that prepare a line for display, both in place in a LineBytes buffer and
 * piece by piece through LineConverter. The in-place tests put a line at the start of the buffer,
 * often with the next line behind it, and look at the bytes held, at buffer.size and at the length
 * passed by reference. The piece tests cut each line at all positions and compare the joined
 * output with ReferenceConvert and with ConvertForDisplay. At the end whole sample logs go through
 * line by line and must equal the Shift-JIS capture byte for byte.
 */
#include "core/text/converters.h"

#include "support/reference_converters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace soramit {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Converter = bool (*)(LineBytes&, int&);

Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }

Bytes Cat(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

std::string Hex(const Bytes& bytes) {
    std::string s;
    // Room for two hex digits, the blank and the terminating zero.
    char cell[4];
    for (std::uint8_t b : bytes) {
        std::snprintf(cell, sizeof cell, "%02X ", b);
        s += cell;
    }
    if (!s.empty()) s.pop_back();
    return s;
}

// Goes by buffer.size and not by the line length, so bytes of the next line that a converter fails
// to drop show up in the comparison.
Bytes Held(const LineBytes& buffer) { return Bytes(buffer.data.begin(), buffer.data.begin() + buffer.size); }

// The buffer as ReadLine leaves it: the line, then the start of the next one.
LineBytes Buffer(const Bytes& held) {
    // The bytes are copied without a check, so held must fit in the buffer's array.
    LineBytes buffer;
    std::copy(held.begin(), held.end(), buffer.data.begin());
    buffer.size = static_cast<int>(held.size());
    return buffer;
}

const Bytes kNextLine = Text("next\r\n");

struct Case {
    const char* name;
    Bytes line;
    std::optional<Bytes> expected;  // nullopt: the conversion fails
};

// Runs each case with a following line behind it in the buffer: success must
// leave only the converted line, failure must leave the buffer untouched.
void RunCases(Converter convert, const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LineBytes buffer = Buffer(Cat(c.line, kNextLine));
        // The copy is compared over the whole array on failure, so a write beyond buffer.size is
        // noticed too.
        const LineBytes before = buffer;
        int L = static_cast<int>(c.line.size());
        const bool ok = convert(buffer, L);
        if (c.expected) {
            ASSERT_TRUE(ok);
            EXPECT_EQ(Hex(Held(buffer)), Hex(*c.expected));
            // After a success the length and buffer.size agree, which means that the following
            // line is gone from the buffer and a caller can use either value.
            EXPECT_EQ(L, buffer.size);
        } else {
            EXPECT_FALSE(ok);
            EXPECT_EQ(L, static_cast<int>(c.line.size()));
            EXPECT_EQ(buffer.size, before.size);
            EXPECT_TRUE(buffer.data == before.data) << "buffer changed on failure";
        }
    }
}

// The first bytes b that start a converted pair: those for which the line
// prefix + {b, second} does not come out as {b, second}.
std::set<int> ConvertedLeads(Converter convert, const Bytes& prefix, std::uint8_t second) {
    std::set<int> leads;
    for (int b = 0; b < 256; ++b) {
        // An escape switches the mode of JisToSjis and leaves no output, so it would be counted as
        // a lead although it starts no pair.
        if (b == 0x1B) continue;
        const Bytes line = Cat(prefix, {static_cast<std::uint8_t>(b), second});
        LineBytes buffer = Buffer(line);
        int L = buffer.size;
        // A line that fails to convert is not counted, so second has to be a byte that succeeds
        // after leads of both parities. It must not be a converted lead itself either, or a copied
        // b would still be followed by a changed byte.
        if (convert(buffer, L) && Held(buffer) != Bytes{static_cast<std::uint8_t>(b), second}) {
            leads.insert(b);
        }
    }
    return leads;
}

std::set<int> Ranges(std::initializer_list<std::pair<int, int>> ranges) {
    std::set<int> set;
    for (auto [first, last] : ranges) {
        for (int b = first; b <= last; ++b) set.insert(b);
    }
    return set;
}

// The rows follow this arithmetic: the lead becomes (lead - A1) / 2 + 81, rounded down. After an
// even lead the second byte loses 2; after an odd one it loses 61 when below E0 and 60 from E0 on,
// which skips 7F. So A4 A2 gives 82 A0, A1 A1 gives 81 40 and A1 E0 gives 81 80. A second byte
// that would fall below 0 makes the line fail, as 60 does after an odd lead and 01 after an even
// one.
TEST(EucToSjis, ConvertsListedPairsAndCopiesTheRest) {
    // A lead outside the listed rows is copied alone and the next byte is looked at afresh: A6 A1
    // A2 gives A6, then A1 A2 becomes 81 41. Line ends get no special treatment as second bytes:
    // LF after B0 turns into 08, and after A1 it makes the line fail. A lead with nothing behind
    // it gives just its own converted byte.
    RunCases(EucToSjis,
             {
                 {"hiragana a (even row)", {0xA4, 0xA2}, Bytes{0x82, 0xA0}},
                 {"first kanji", {0xB0, 0xA1}, Bytes{0x88, 0x9F}},
                 {"odd row, high second byte", {0xD3, 0xFE}, Bytes{0x9A, 0x9E}},
                 {"odd row, second byte E0", {0xA1, 0xE0}, Bytes{0x81, 0x80}},
                 {"odd row, lowest second byte", {0xA1, 0xA1}, Bytes{0x81, 0x40}},
                 {"lead-set edges", {0xA5, 0xA1, 0xCF, 0xA1, 0xD2, 0xA1}, Bytes{0x83, 0x40, 0x98, 0x40, 0x99, 0x9F}},
                 {"line with ASCII and CR LF", Cat(Text("A "), {0xA4, 0xA2, 0xA4, 0xA4, 0x0D, 0x0A}),
                  Cat(Text("A "), {0x82, 0xA0, 0x82, 0xA2, 0x0D, 0x0A})},
                 {"second byte is never a lead", {0xA4, 0xA4, 0xA4, 0xA2}, Bytes{0x82, 0xA2, 0x82, 0xA0}},
                 {"unlisted row 6: A6 copied, A1 pairs with next", {0xA6, 0xA1, 0xA2}, Bytes{0xA6, 0x81, 0x41}},
                 {"unlisted row 8: A8 copied", {0xA8, 0xA1, 0xA1}, Bytes{0xA8, 0x81, 0x40}},
                 {"D0 D1 D4 copied", {0xD0, 0xD1, 0xD4, 0x41}, Bytes{0xD0, 0xD1, 0xD4, 0x41}},
                 {"half-width kana: 8E copied, B1 pairs", {0x8E, 0xB1, 0xA1}, Bytes{0x8E, 0x89, 0x40}},
                 {"lead at line end is converted alone", {0x41, 0xA1}, Bytes{0x41, 0x81}},
                 {"even lead takes the LF as second byte", {0xB0, 0x0A}, Bytes{0x88, 0x08}},
                 {"odd lead, second byte 61 gives 00", {0xA1, 0x61}, Bytes{0x81, 0x00}},
                 {"even lead, second byte 02 gives 00", {0xB0, 0x02}, Bytes{0x88, 0x00}},
                 {"odd lead, second byte 60 fails", {0x41, 0xA1, 0x60}, std::nullopt},
                 {"odd lead before LF fails", {0xA1, 0x0A}, std::nullopt},
                 {"even lead, second byte 01 fails", {0xA4, 0x01}, std::nullopt},
                 {"failure late in the line", {0xA4, 0xA2, 0x41, 0xA1, 0x0D, 0x0A}, std::nullopt},
             });
}

TEST(EucToSjis, ConvertsExactlyTheListedLeadBytes) {
    // E0 is no listed lead and gives a byte after both parities, 80 after an odd lead and DE after
    // an even one, so no listed lead is missed through a failure.
    EXPECT_EQ(ConvertedLeads(EucToSjis, {}, 0xE0), Ranges({{0xA1, 0xA5}, {0xB0, 0xCF}, {0xD2, 0xD3}}));
}

const Bytes kIn = {0x1B, 0x24, 0x42};   // ESC $ B
const Bytes kOut = {0x1B, 0x28, 0x42};  // ESC ( B

// A first byte becomes (first - 21) / 2 + 81, rounded down, plus 40 more when that passes 9F: 30
// gives 88 and 6E gives E7. After an even first byte 7E is added to the second; after an odd one
// 1F is added below 60 and 20 from 60 on. So 30 21 gives 88 9F, 31 5F gives 89 7E and 31 60 gives
// 89 80. A sum above FF makes the line fail, which is why 81 passes after 30 and 82 does not.
TEST(JisToSjis, FollowsTheEscapeStateMachine) {
    // An escape is three bytes long whatever its letters are, and it flips between single-byte and
    // two-byte mode, so the order of escapes decides the mode. One that reaches the line end
    // swallows what is left, LF included. In the row with the pending second byte, the 24 42
    // behind the consumed ESC is then converted as a pair of its own, 82 C0.
    RunCases(
        JisToSjis,
        {
            {"one kanji", Cat(Cat(kIn, {0x30, 0x21}), kOut), Bytes{0x88, 0x9F}},
            {"two kana and LF", Cat(Cat(kIn, {0x24, 0x22, 0x24, 0x24}), Cat(kOut, {0x0A})),
             Bytes{0x82, 0xA0, 0x82, 0xA2, 0x0A}},
            {"second escape leaves two-byte mode, third re-enters",
             Cat(Cat(Cat(kIn, {0x30, 0x21}), Cat(kIn, {0x30, 0x22})), kOut), Bytes{0x88, 0x9F, 0x30, 0x22}},
            {"text around a run, CR LF", Cat(Cat(Text("ab"), Cat(kIn, {0x30, 0x21})), Cat(kOut, Text("c\r\n"))),
             Cat(Bytes{0x61, 0x62, 0x88, 0x9F}, Text("c\r\n"))},
            {"any escape enters two-byte mode (ESC ( J), row 6", Cat(Bytes{0x1B, 0x28, 0x4A, 0x26, 0x21}, kOut),
             Bytes{0x83, 0x9F}},
            {"ESC $ @ and ESC ( I", {0x1B, 0x24, 0x40, 0x4F, 0x21, 0x1B, 0x28, 0x49, 0x0A}, Bytes{0x98, 0x40, 0x0A}},
            {"row 0x6E maps past 0x9F", Cat(Cat(kIn, {0x6E, 0x21}), kOut), Bytes{0xE7, 0x9F}},
            {"lead-set edges 27 and 30", Cat(Cat(kIn, {0x27, 0x21, 0x30, 0x7E}), kOut), Bytes{0x84, 0x40, 0x88, 0xFC}},
            {"odd first byte, second at 5F / 60", Cat(Cat(kIn, {0x31, 0x5F, 0x31, 0x60}), kOut),
             Bytes{0x89, 0x7E, 0x89, 0x80}},
            {"unlisted rows copied as 7-bit bytes", Cat(Cat(kIn, {0x28, 0x2F, 0x50, 0x6D, 0x6F, 0x7E}), kOut),
             Bytes{0x28, 0x2F, 0x50, 0x6D, 0x6F, 0x7E}},
            {"unclosed run converted to line end, CR LF copied", Cat(kIn, {0x30, 0x21, 0x0D, 0x0A}),
             Bytes{0x88, 0x9F, 0x0D, 0x0A}},
            {"no escape: 8-bit bytes copied", {0x41, 0x82, 0xA0, 0xFF, 0x0A}, Bytes{0x41, 0x82, 0xA0, 0xFF, 0x0A}},
            {"byte after a closing escape is single-byte, even ESC",
             Cat(Cat(Cat(kIn, {0x30, 0x21}), kOut), Cat(Cat(kIn, {0x30, 0x21}), {0x0A})),
             Bytes{0x88, 0x9F, 0x1B, 0x24, 0x42, 0x30, 0x21, 0x0A}},
            {"closing escape in the last three bytes ends the pass", Cat(kIn, {0x30, 0x21, 0x1B, 0x28, 0x0A}),
             Bytes{0x88, 0x9F}},
            {"opening escape at the line end", {0x41, 0x1B, 0x24}, Bytes{0x41}},
            // 30 starts a pair and the run closes; the pending state takes the
            // next run's opening ESC as its second byte (1B + 7E = 99).
            {"pending second byte survives into the next run",
             Cat(Cat(Cat(kIn, {0x30}), Cat(kOut, {0x41})), Cat(Cat(kIn, {0x24, 0x22}), Cat(kOut, {0x0A}))),
             Bytes{0x88, 0x41, 0x99, 0x82, 0xC0, 0x82, 0xA0, 0x0A}},
            {"odd first byte, second DF gives FF", Cat(kIn, {0x31, 0xDF}), Bytes{0x89, 0xFF}},
            {"even first byte, second 81 gives FF", Cat(kIn, {0x30, 0x81}), Bytes{0x88, 0xFF}},
            {"odd first byte, second E0 fails", Cat(Cat(kIn, {0x31, 0xE0}), kOut), std::nullopt},
            {"even first byte, second 82 fails", Cat(Cat(kIn, {0x24, 0x22, 0x30, 0x82}), kOut), std::nullopt},
        });
}

// The prefix opens two-byte mode and leaves no output, so a pair that is copied comes out as just
// b and 7E. The run stays open to the line end, which does not stop the conversion.
TEST(JisToSjis, ConvertsExactlyTheListedFirstBytes) {
    // 0x7E as second byte is copied unchanged after an unlisted first byte and
    // converts after a listed one.
    EXPECT_EQ(ConvertedLeads(JisToSjis, kIn, 0x7E), Ranges({{0x21, 0x27}, {0x30, 0x4F}, {0x6E, 0x6E}}));
}

// A percent sign takes the next two bytes with it whatever they are, and the value is built from
// the hex digits up to the first other character. So %4G gives 04 and not 40, %G4 gives 00, and in
// %%41 the second percent sign and the 4 are used up, which leaves 1 as text. A line feed in one
// of those two places is lost. No row fails, since a bad escape still gives a byte.
TEST(PercentDecode, DecodesEscapes) {
    RunCases(PercentDecode, {
                                {"escapes between text", Text("A%82%A0B"), Bytes{0x41, 0x82, 0xA0, 0x42}},
                                {"escape after digits", Text("100%41"), Text("100A")},
                                {"lower and mixed case", Text("%e3%fF"), Bytes{0xE3, 0xFF}},
                                {"no percent sign", Text("plain text\r\n"), Text("plain text\r\n")},
                                {"decoded percent is not decoded again", Text("%2541"), Text("%41")},
                                {"decoded LF", Text("a%0Ab"), Text("a\nb")},
                                {"one leading digit", Text("%4G."), Bytes{0x04, 0x2E}},
                                {"no leading digit", Text("%GG."), Bytes{0x00, 0x2E}},
                                {"second digit only", Text("%G4."), Bytes{0x00, 0x2E}},
                                {"percent as first digit", Text("%%41"), Bytes{0x00, 0x31}},
                                {"digit then LF", Text("%4\n"), Bytes{0x04}},
                            });
}

// The two places after a percent sign may lie behind the line, in bytes already read for the next
// one. They count for the value but are not part of the output, and after the call the buffer
// holds the converted line alone.
TEST(PercentDecode, ReadsDigitsPastTheLineOnlyAsFarAsTheBufferHolds) {
    struct PastCase {
        const char* name;
        Bytes held;  // buffer contents up to buffer.size
        int L;
        Bytes expected;
    };
    const std::vector<PastCase> cases = {
        {"percent before LF takes LF and the next byte", Text("ab%\n4x"), 4, Bytes{0x61, 0x62, 0x00}},
        {"percent at line end takes the next line's bytes", Text("x%41\n"), 2, Bytes{0x78, 0x41}},
        {"one byte held after the percent", Text("x%4"), 2, Bytes{0x78, 0x04}},
        {"percent at the very end of the buffer", Text("x%"), 2, Bytes{0x78, 0x00}},
    };
    for (const PastCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Filling the rest of the array with the digit 4 makes a read beyond buffer.size visible:
        // x%4 would then end in 44 in place of 04, and x% in 44 in place of 00.
        LineBytes buffer = Buffer(c.held);
        // Digits lying beyond buffer.size must not be read.
        std::fill(buffer.data.begin() + buffer.size, buffer.data.end(), '4');
        int L = c.L;
        ASSERT_TRUE(PercentDecode(buffer, L));
        EXPECT_EQ(Hex(Held(buffer)), Hex(c.expected));
        EXPECT_EQ(L, buffer.size);
    }
}

TEST(PercentDecode, PercentInTheLastByteOfAFullBuffer) {
    LineBytes buffer;
    std::fill(buffer.data.begin(), buffer.data.end(), 'a');
    // The percent sign sits where no held byte can follow, so it decodes to 00. One byte goes in
    // and one comes out, so the length stays at ReadSize and the byte before it is untouched.
    buffer.data[ReadSize - 1] = '%';
    buffer.size = ReadSize;
    int L = ReadSize;
    ASSERT_TRUE(PercentDecode(buffer, L));
    EXPECT_EQ(L, ReadSize);
    EXPECT_EQ(buffer.data[ReadSize - 1], 0x00);
    EXPECT_EQ(buffer.data[ReadSize - 2], 'a');
}

// Each bad byte becomes one question mark, 3F, so positions in the line do not shift and no row
// fails. A pair is kept when the lead is 81 to 9F or E0 to EA and the second byte is 40 to FC, 7F
// included. When the second byte is out of range only the lead is replaced and that byte is judged
// again by itself: 82 FD gives two question marks, but 82 0D gives one and the CR stays, so the
// line end survives. CR is kept anywhere, while a tab is replaced.
TEST(RepairSjis, ReplacesInvalidBytesKeepingTheLength) {
    RunCases(RepairSjis, {
                             {"tab and a lead byte without valid second",
                              {0x41, 0x09, 0x82, 0xA0, 0xE5, 0x20, 0x0D, 0x0A},
                              Bytes{0x41, 0x3F, 0x82, 0xA0, 0x3F, 0x20, 0x0D, 0x0A}},
                             {"valid pairs at the range edges",
                              {0x81, 0x40, 0x9F, 0xFC, 0xE0, 0x7F, 0xEA, 0x80},
                              Bytes{0x81, 0x40, 0x9F, 0xFC, 0xE0, 0x7F, 0xEA, 0x80}},
                             {"single bytes kept", {0x20, 0x7E, 0xA0, 0xDF, 0x0A}, Bytes{0x20, 0x7E, 0xA0, 0xDF, 0x0A}},
                             {"invalid single bytes",
                              {0x00, 0x1F, 0x7F, 0x80, 0xEB, 0xFF, 0x0A},
                              Bytes{0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x0A}},
                             {"second byte out of range is examined again",
                              {0x82, 0x41, 0x82, 0x3F, 0x82, 0xFD, 0x82, 0x0D, 0x0A},
                              Bytes{0x82, 0x41, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x0D, 0x0A}},
                             {"lone CR inside the line",
                              {0x41, 0x0D, 0x42, 0x0D, 0x0D, 0x0A},
                              Bytes{0x41, 0x0D, 0x42, 0x0D, 0x0D, 0x0A}},
                             {"CR followed by a lead byte", {0x0D, 0x82, 0xA0}, Bytes{0x0D, 0x82, 0xA0}},
                             {"line ending in CR", {0x41, 0x0D}, Bytes{0x41, 0x0D}},
                             {"lone LF", {0x0A}, Bytes{0x0A}},
                             {"line ending in a lead byte", {0x41, 0x82}, Bytes{0x41, 0x3F}},
                         });
}

TEST(ConvertForDisplay, RunsTheConverterOfTheCode) {
    // One line holds something for each converter: a JIS run, a percent escape, an EUC pair and a
    // tab. Each expected result therefore changes its own part and leaves the others alone, which
    // shows that the right converter ran and that no second one followed. Code 8 turns the two EUC
    // bytes into FF FF, and code 9 replaces both escape bytes and the tab.
    const Bytes line = Cat(Cat(Cat(kIn, {0x30, 0x21}), kOut), Cat(Text("%41"), {0xA4, 0xA2, 0x09, 0x0A}));
    struct CodeCase {
        int code;
        Bytes expected;
    };
    const std::vector<CodeCase> cases = {
        {1, Cat(Cat(Cat(kIn, {0x30, 0x21}), kOut), Cat(Text("%41"), {0x82, 0xA0, 0x09, 0x0A}))},
        {2, Cat(Bytes{0x88, 0x9F}, Cat(Text("%41"), {0xA4, 0xA2, 0x09, 0x0A}))},
        {3, Cat(Cat(Cat(kIn, {0x30, 0x21}), kOut), {0x41, 0xA4, 0xA2, 0x09, 0x0A})},
        {8, Cat(Cat(Cat(kIn, {0x30, 0x21}), kOut), Cat(Text("%41"), {0xFF, 0xFF, 0x09, 0x0A}))},
        {9, Cat(Text("?$B0!?(B%41"), {0xA4, 0xA2, 0x3F, 0x0A})},
    };
    for (const CodeCase& c : cases) {
        SCOPED_TRACE("code " + std::to_string(c.code));
        LineBytes buffer = Buffer(Cat(line, kNextLine));
        int L = static_cast<int>(line.size());
        ASSERT_TRUE(ConvertForDisplay(static_cast<DisplayCode>(c.code), buffer, L));
        EXPECT_EQ(Hex(Held(buffer)), Hex(c.expected));
        EXPECT_EQ(L, buffer.size);
    }
    // These values select no conversion, and that counts as success. The buffer keeps the next
    // line, so here buffer.size stays larger than L, unlike after a conversion.
    for (int code : {0, 4, 7, 10, -1}) {
        SCOPED_TRACE("code " + std::to_string(code));
        LineBytes buffer = Buffer(Cat(line, kNextLine));
        const LineBytes before = buffer;
        int L = static_cast<int>(line.size());
        EXPECT_TRUE(ConvertForDisplay(static_cast<DisplayCode>(code), buffer, L));
        EXPECT_EQ(L, static_cast<int>(line.size()));
        EXPECT_EQ(buffer.size, before.size);
        EXPECT_TRUE(buffer.data == before.data);
    }
    // A1 before LF has no valid second byte, and the converter's failure has to come through to
    // the caller.
    LineBytes failing = Buffer({0xA1, 0x0A});
    int L = 2;
    EXPECT_FALSE(ConvertForDisplay(DisplayCode::Euc, failing, L));
}

// Feeds a line to a LineConverter in pieces ending at each of `cuts` (and
// at the line end); the output of the whole line, or none when a piece fails.
std::optional<std::string> ConvertInPieces(DisplayCode code, const std::string& line, const std::string& after,
                                           const std::vector<std::size_t>& cuts) {
    LineConverter converter(code);
    std::string out;
    // The array is used again for each piece. No piece is longer than the line, so the bound for
    // ReadSize bytes is enough as long as the line fits in one read.
    std::uint8_t piece[LineConverter::MaxPieceOutput(ReadSize)];
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(line.data());
    std::size_t from = 0;
    // The cuts must be in rising order and within the line, since each piece runs from the
    // previous cut to the next. Two equal cuts, or one at 0 or at the line end, make an empty
    // piece, which Piece has to accept without losing its state.
    std::vector<std::size_t> ends = cuts;
    ends.push_back(line.size());
    for (const std::size_t to : ends) {
        const int n = converter.Piece(bytes + from, static_cast<int>(to - from), piece);
        if (n < 0) return std::nullopt;
        out.append(reinterpret_cast<const char*>(piece), static_cast<std::size_t>(n));
        from = to;
    }
    // What follows the line matters only when NeedsBytesAfter says so.
    if (!converter.NeedsBytesAfter()) {
        // End is called with two hex digits that do not belong to the line. If it used them
        // although NeedsBytesAfter said no, the output would differ from the expected line.
        LineConverter copy = converter;
        const std::string other = "41";
        const int n = copy.End(reinterpret_cast<const std::uint8_t*>(other.data()), 2, piece);
        out.append(reinterpret_cast<const char*>(piece), static_cast<std::size_t>(n));
        return out;
    }
    // Here End gets the bytes that really follow. An empty after stands for the end of the file,
    // so a percent escape must finish with the digits it has.
    const int n =
        converter.End(reinterpret_cast<const std::uint8_t*>(after.data()), static_cast<int>(after.size()), piece);
    out.append(reinterpret_cast<const char*>(piece), static_cast<std::size_t>(n));
    return out;
}

std::string Str(const Bytes& b) { return std::string(b.begin(), b.end()); }

// Lines whose machines carry state from byte to byte: escapes, pairs, held
// bytes, percent digits near the line end, and lines that fail.
struct StreamCase {
    DisplayCode code;
    const char* name;
    std::string line;
    std::string after;  // the bytes that follow the line
};

// No row carries an expected result, because the test takes it from ReferenceConvert. A new row
// needs just the line and what follows it, and may be one that fails.
std::vector<StreamCase> StreamCases() {
    using D = DisplayCode;
    // The pairs are written as text in the rows below: 0! is 30 21, and $ with a double quote is
    // 24 22, the same pairs as in the JisToSjis cases.
    const std::string in = Str(kIn);
    const std::string out = Str(kOut);
    return {
        {D::Euc, "pairs and CR LF", Str({0xA4, 0xA2, 0xB0, 0xA1, 0x41, 0xD3, 0xFE, 0x0D, 0x0A}), ""},
        {D::Euc, "unlisted lead, lead at the end", Str({0xA8, 0xA1, 0xA1, 0x8E, 0xB1, 0xA1, 0x41, 0xA1}), ""},
        {D::Euc, "failing second byte", Str({0xA4, 0xA2, 0x41, 0xA1, 0x60, 0x0A}), ""},
        {D::Jis, "a run and CR LF", in + Str({0x30, 0x21, 0x24, 0x22}) + out + "ab\r\n", ""},
        {D::Jis, "byte after a closing escape, even ESC", in + "0!" + out + in + "0!" + out + "x\n", ""},
        {D::Jis, "escape toggles and a pending second byte", in + "0" + out + "A" + in + "$\"" + out + "\n", ""},
        {D::Jis, "closing escape reaching the line end", in + "0!" + "\x1B(\n", ""},
        {D::Jis, "opening escape at the line end", "A\x1B$", ""},
        {D::Jis, "row 6E, unlisted rows, unclosed run", in + Str({0x6E, 0x21, 0x28, 0x2F, 0x30, 0x21}) + "\r\n", ""},
        {D::Jis, "failing second byte", in + Str({0x24, 0x22, 0x30, 0x82}) + out, ""},
        {D::Percent, "escapes and text", "A%82%A0B%4g%%41\n", "%4"},
        {D::Percent, "percent before the line end takes the next line", "ab%\n", "4x"},
        {D::Percent, "percent as the last byte", "ab%", "41"},
        {D::Percent, "one digit at the end of the file", "x%4", ""},
        {D::Percent, "percent at the end of the file", "x%", ""},
        {D::Repair, "tab, pairs, a bad lead", Str({0x41, 0x09, 0x82, 0xA0, 0xE5, 0x20, 0x0D, 0x0A}), ""},
        {D::Repair, "CRs alone and before LF", Str({0x41, 0x0D, 0x42, 0x0D, 0x0D, 0x0A}), ""},
        {D::Repair, "second bytes out of range", Str({0x82, 0x41, 0x82, 0x3F, 0x82, 0xFD, 0x82, 0x0D, 0x0A}), ""},
        {D::Repair, "lead byte at the end", Str({0x0D, 0x82, 0xA0, 0x41, 0x82}), ""},
        {D::Repair, "CR at the end", Str({0x82, 0xA0, 0x0D}), ""},
        {D::Standard, "any bytes", "\x1B$B0!%41\xA4\n", ""},
    };
}

// Every cut of a line into one, two or three pieces, and into single bytes,
// gives what the whole line gives at once — and the in-place converter of
// the line reader gives it too.
TEST(LineConverter, EveryCutGivesTheWholeLine) {
    for (const StreamCase& c : StreamCases()) {
        SCOPED_TRACE(std::string(c.name));
        // Without a value the line fails as a whole, and then each way of cutting it has to fail
        // as well.
        const std::optional<std::string> whole = test::ReferenceConvert(c.code, c.line, c.after);
        const std::size_t L = c.line.size();
        // The two cuts run over all pairs with a not above b, (L + 1)(L + 2) / 2 of them, so a
        // line of 2 bytes is tried in 6 ways. Cuts that coincide or lie at an end leave pieces
        // empty, which covers the line in one and in two pieces.
        for (std::size_t a = 0; a <= L; ++a) {
            for (std::size_t b = a; b <= L; ++b) {
                const auto got = ConvertInPieces(c.code, c.line, c.after, {a, b});
                ASSERT_EQ(got.has_value(), whole.has_value()) << "cuts at " << a << ", " << b;
                if (whole) {
                    ASSERT_EQ(Hex(Text(*got)), Hex(Text(*whole))) << "cuts at " << a << ", " << b;
                }
            }
        }
        std::vector<std::size_t> everyByte;
        // The line end is left out because ConvertInPieces adds it.
        for (std::size_t i = 1; i < L; ++i) everyByte.push_back(i);
        const auto bytewise = ConvertInPieces(c.code, c.line, c.after, everyByte);
        ASSERT_EQ(bytewise.has_value(), whole.has_value());
        if (whole) {
            EXPECT_EQ(Hex(Text(*bytewise)), Hex(Text(*whole)));
        }

        // The following bytes go into the buffer behind the line, since a percent sign near the
        // line end reads its digits from there. The length alone tells the converter where the
        // line stops.
        LineBytes buffer = Buffer(Text(c.line + c.after));
        int length = static_cast<int>(L);
        ASSERT_EQ(ConvertForDisplay(c.code, buffer, length), whole.has_value());
        if (whole) {
            EXPECT_EQ(Hex(Held(buffer)), Hex(Text(*whole)));
        }
    }
}

// A piece of ReadSize bytes after one that held a lead byte gives one byte
// more than it holds; the bound says so.
TEST(LineConverter, APieceGivesAtMostOneByteMore) {
    LineConverter converter(DisplayCode::Repair);
    const std::uint8_t lead = 0x82;
    std::uint8_t out[LineConverter::MaxPieceOutput(ReadSize)];
    // A lead byte cannot be judged before its second byte is known, so the converter holds it and
    // gives nothing yet.
    ASSERT_EQ(converter.Piece(&lead, 1, out), 0);
    const Bytes pairs = [] {
        Bytes b(ReadSize, 'a');
        // A0 completes the held 82 as a pair. The output is then 82, A0 and ReadSize - 1 letters,
        // one byte more than this piece has.
        b[0] = 0xA0;
        return b;
    }();
    EXPECT_EQ(converter.Piece(pairs.data(), ReadSize, out), ReadSize + 1);
    EXPECT_EQ(out[0], 0x82);
    EXPECT_EQ(out[1], 0xA0);
    // The last byte was a plain letter, so nothing is held back and End has nothing to add.
    EXPECT_EQ(converter.End(nullptr, 0, out), 0);
}

std::optional<Bytes> ReadSample(const char* name) {
    const std::filesystem::path path = std::filesystem::path(SORAMIT_SOURCE_DIR) / "samples" / name;
    // Binary mode keeps CR LF as two bytes on Windows, where text mode would drop the CR and the
    // comparison would go wrong.
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Converts a whole file line by line as the viewer reads it: each read takes up
// to ReadSize bytes from the line start, and the line ends at its first LF (or
// is the whole read when there is none).
Bytes ConvertFile(const Bytes& file, Converter convert) {
    Bytes result;
    std::size_t pos = 0;
    int lineNumber = 0;
    while (pos < file.size()) {
        ++lineNumber;
        const std::size_t m = std::min<std::size_t>(ReadSize, file.size() - pos);
        LineBytes buffer = Buffer(Bytes(file.begin() + pos, file.begin() + pos + m));
        const auto lf = std::find(buffer.data.begin(), buffer.data.begin() + m, '\n');
        // The LF belongs to its line, hence the + 1. With no LF among the m bytes the whole read
        // is the line. L is at least 1 either way, so the loop moves on.
        int L = static_cast<int>(lf == buffer.data.begin() + m ? m : lf - buffer.data.begin() + 1);
        // The position must advance before the conversion, because convert changes L to the length
        // of its output, which is shorter once escapes are removed.
        pos += L;
        if (!convert(buffer, L)) {
            // A non-fatal failure is recorded because gtest's fatal assertions work only in
            // functions that return void. The lines converted so far are returned.
            ADD_FAILURE() << "line " << lineNumber << " failed to convert";
            return result;
        }
        // L now counts the converted bytes.
        result.insert(result.end(), buffer.data.begin(), buffer.data.begin() + L);
    }
    return result;
}

TEST(SampleFiles, JisAndEucConvertToTheShiftJisCapture) {
    const auto sjis = ReadSample("capture-sjis.log");
    const auto jis = ReadSample("capture-jis.log");
    const auto euc = ReadSample("capture-euc.log");
    // The captures are read from the source tree at run time, so a missing one skips the test and
    // does not fail it.
    if (!sjis || !jis || !euc) {
        GTEST_SKIP() << "sample captures not found under " << SORAMIT_SOURCE_DIR << "/samples";
    }
    // Guards against a comparison that would pass because there is nothing to compare.
    ASSERT_FALSE(sjis->empty());
    const struct {
        const char* name;
        const Bytes& file;
        Converter convert;
    } inputs[] = {{"capture-jis.log", *jis, JisToSjis}, {"capture-euc.log", *euc, EucToSjis}};
    for (const auto& input : inputs) {
        SCOPED_TRACE(input.name);
        const Bytes converted = ConvertFile(input.file, input.convert);
        // The search stops at the first difference or at the end of the shorter sequence, so both
        // iterators must have reached their ends for the files to be equal. A result that is
        // merely cut short leaves want before its end and fails. The message gives the offset,
        // which is easier to use than a dump of both files.
        const auto [got, want] = std::mismatch(converted.begin(), converted.end(), sjis->begin(), sjis->end());
        EXPECT_TRUE(got == converted.end() && want == sjis->end())
            << "first difference at byte " << (got - converted.begin()) << " of " << converted.size() << " (expected "
            << sjis->size() << " bytes)";
    }
}

}  // namespace
}  // namespace soramit
