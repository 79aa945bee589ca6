#include "ui/common/byte_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace soramit {
namespace {

std::string Hex(const std::string& bytes) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : bytes) {
        if (!out.empty()) out += ' ';
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

struct ShownCase {
    const char* name;
    std::string bytes;
    std::u16string text;
    std::vector<int> charByte;    // first byte of each character
    std::vector<int> charWidget;  // widget position of each character
};

// Exact shown text and exact maps in both directions, including the
// clamped ends, for a spread of byte mixes.
TEST(ByteText, ShowsBytesAndMapsEveryCharacter) {
    const std::vector<ShownCase> cases = {
        {"empty", "", u"", {}, {}},
        {"ascii, backslash, tilde", "a\\~", u"a\\~", {0, 1, 2}, {0, 1, 2}},
        {"double-byte between ascii",
         "A\x82\xA0"
         "B",
         u"Aあ"
         "B",
         {0, 1, 3},
         {0, 1, 2}},
        {"half-width kana", "\xA1\xB1\xDF", u"｡ｱﾟ", {0, 1, 2}, {0, 1, 2}},
        {"tab", "a\tb", u"a\tb", {0, 1, 2}, {0, 1, 2}},
        {"CR LF is two characters, one break", "a\r\nb", u"a\nb", {0, 1, 2, 3}, {0, 1, 1, 2}},
        {"lone LF and lone CR", "a\nb\rc", u"a\nb\nc", {0, 1, 2, 3, 4}, {0, 1, 2, 3, 4}},
        {"CR, CR LF, LF", "\r\r\n\n", u"\n\n\n", {0, 1, 2, 3}, {0, 1, 1, 2}},
        {"LF CR is two breaks", "\n\r", u"\n\n", {0, 1}, {0, 1}},
        {"double-byte after CR LF", "\r\n\x88\x9F", u"\n亜", {0, 1, 2}, {0, 0, 1}},
        {"placeholder bytes",
         std::string("\x80\xFF\x1B\xA0\x7F\xFD\x00\x1A", 8),
         u"\u00BF\u00BF\u00BF\u00BF\u00BF\u00BF\u00BF\u00BF",
         {0, 1, 2, 3, 4, 5, 6, 7},
         {0, 1, 2, 3, 4, 5, 6, 7}},
        {"unmapped pair is one placeholder", "x\x85\x40y", u"x\u3013y", {0, 1, 3}, {0, 1, 2}},
        {"trail byte out of range",
         "\x82\x20"
         "a",
         u"\u3013"
         "a",
         {0, 2},
         {0, 1}},
        {"trailing lead byte", "a\x82", u"a\u00BF", {0, 1}, {0, 1}},
        {"lead byte takes a CR; the LF stays", "\x82\r\nz", u"\u3013\nz", {0, 2, 3}, {0, 1, 2}},
        {"lead byte takes a lead byte", "\x81\x81\x81", u"＝\u00BF", {0, 2}, {0, 1}},
    };
    for (const ShownCase& c : cases) {
        SCOPED_TRACE(c.name);
        const ByteText t(c.bytes);
        const int count = static_cast<int>(c.charByte.size());
        const int bytes = static_cast<int>(c.bytes.size());
        const int length = static_cast<int>(c.text.size());
        ASSERT_EQ(c.charWidget.size(), c.charByte.size());
        EXPECT_EQ(t.Bytes(), c.bytes);
        EXPECT_EQ(t.Text(), QString::fromStdU16String(c.text));
        ASSERT_EQ(t.CharacterCount(), count);

        for (int ch = 0; ch < count; ++ch) {
            EXPECT_EQ(t.ByteOfCharacter(ch), c.charByte[ch]) << "character " << ch;
            EXPECT_EQ(t.WidgetOfCharacter(ch), c.charWidget[ch]) << "character " << ch;
        }
        EXPECT_EQ(t.ByteOfCharacter(count), bytes);
        EXPECT_EQ(t.WidgetOfCharacter(count), length);
        EXPECT_EQ(t.ByteOfCharacter(-3), 0);
        EXPECT_EQ(t.ByteOfCharacter(count + 5), bytes);
        EXPECT_EQ(t.WidgetOfCharacter(count + 5), length);

        for (int b = 0; b < bytes; ++b) {
            int expected = 0;  // the last character starting at or before b
            while (expected + 1 < count && c.charByte[expected + 1] <= b) ++expected;
            EXPECT_EQ(t.CharacterOfByte(b), expected) << "byte " << b;
            EXPECT_EQ(t.WidgetOfByte(b), c.charWidget[expected]) << "byte " << b;
        }
        EXPECT_EQ(t.CharacterOfByte(bytes), count);
        EXPECT_EQ(t.CharacterOfByte(-1), 0);
        EXPECT_EQ(t.CharacterOfByte(bytes + 9), count);
        EXPECT_EQ(t.WidgetOfByte(bytes), length);

        for (int pos = 0; pos < length; ++pos) {
            int expected = 0;  // the first character at or after pos
            while (expected < count && c.charWidget[expected] < pos) ++expected;
            EXPECT_EQ(t.CharacterOfWidget(pos), expected) << "position " << pos;
            EXPECT_EQ(t.ByteOfWidget(pos), expected < count ? c.charByte[expected] : bytes) << "position " << pos;
        }
        EXPECT_EQ(t.CharacterOfWidget(length), count);
        EXPECT_EQ(t.CharacterOfWidget(-2), 0);
        EXPECT_EQ(t.CharacterOfWidget(length + 4), count);
        EXPECT_EQ(t.ByteOfWidget(length), bytes);

        EXPECT_EQ(t.BytesOfWidgetRange(0, length), c.bytes);
    }
}

TEST(ByteText, DefaultIsEmpty) {
    const ByteText t;
    EXPECT_TRUE(t.Bytes().empty());
    EXPECT_TRUE(t.Text().isEmpty());
    EXPECT_EQ(t.CharacterCount(), 0);
    EXPECT_EQ(t.ByteOfWidget(3), 0);
    EXPECT_EQ(t.RowOfWidget(1), 0);
    EXPECT_EQ(t.RowStartByte(2), 0);
    EXPECT_EQ(t.ColumnBytes(0), 0);
    EXPECT_EQ(t.BytesOfWidgetRange(-1, 5), "");
}

// Pairs where code page 932 differs from plain JIS, and a few plain ones.
TEST(ByteText, DecodesCodePage932Pairs) {
    struct Pair {
        std::string bytes;
        char16_t shown;
    };
    const std::vector<Pair> pairs = {
        {"\x87\x40", u'①'},      {"\x81\x5F", u'＼'},     {"\x81\x60", u'\uFF5E'},
        {"\x81\x61", u'\u2225'}, {"\x81\x7C", u'\uFF0D'}, {"\x81\x40", u'\u3000'},
        {"\x82\xA0", u'あ'},     {"\x88\x9F", u'亜'},     {"\xEA\xA4", u'熙'},
    };
    for (const Pair& p : pairs) {
        SCOPED_TRACE(Hex(p.bytes));
        const ByteText t(p.bytes);
        ASSERT_EQ(t.Text().size(), 1);
        EXPECT_EQ(t.Text().at(0).unicode(), p.shown);
    }
}

// Every single byte, alone: one character, one widget unit, same byte back.
TEST(ByteText, EverySingleByteRoundTrips) {
    for (int b = 0; b < 256; ++b) {
        const std::string bytes(1, static_cast<char>(b));
        SCOPED_TRACE(Hex(bytes));
        const ByteText t(bytes);
        EXPECT_EQ(t.CharacterCount(), 1);
        ASSERT_EQ(t.Text().size(), 1);
        const char16_t shown = t.Text().at(0).unicode();
        if (b == '\r' || b == '\n') {
            EXPECT_EQ(shown, u'\n');
        } else if (b == '\t' || (b >= 0x20 && b <= 0x7E)) {
            EXPECT_EQ(shown, static_cast<char16_t>(b));
        } else if (b >= 0xA1 && b <= 0xDF) {
            EXPECT_EQ(shown, static_cast<char16_t>(0xFF61 + b - 0xA1));
        } else {
            EXPECT_EQ(shown, ByteText::BytePlaceholder);  // controls, 0x7F, 0x80, 0xA0, 0xFD-0xFF, lone leads
        }
        EXPECT_EQ(t.BytesOfWidgetRange(0, 1), bytes);
        EXPECT_EQ(t.BytesOfWidgetRange(1, 0), bytes);
    }
}

// Every lead byte with every following byte, back to back: each pair is one
// character and one widget unit, whatever the second byte is, and every
// selection gives back exactly its pairs.
TEST(ByteText, EveryLeadTrailPairRoundTrips) {
    std::string bytes;
    for (int lead = 0; lead < 256; ++lead) {
        if (!ByteText::IsLeadByte(static_cast<unsigned char>(lead))) continue;
        for (int trail = 0; trail < 256; ++trail) {
            bytes += static_cast<char>(lead);
            bytes += static_cast<char>(trail);
        }
    }
    ASSERT_EQ(bytes.size(), 60u * 256u * 2u);  // 0x81-0x9F and 0xE0-0xFC are 60 lead bytes
    const ByteText t(bytes);
    const int count = static_cast<int>(bytes.size() / 2);
    ASSERT_EQ(t.CharacterCount(), count);
    ASSERT_EQ(t.Text().size(), count);
    int mapped = 0;
    for (int k = 0; k < count; ++k) {
        const std::string pair = bytes.substr(2 * k, 2);
        SCOPED_TRACE(Hex(pair));
        ASSERT_EQ(t.ByteOfCharacter(k), 2 * k);
        ASSERT_EQ(t.WidgetOfCharacter(k), k);
        ASSERT_EQ(t.CharacterOfByte(2 * k), k);
        ASSERT_EQ(t.CharacterOfByte(2 * k + 1), k);
        ASSERT_EQ(t.CharacterOfWidget(k), k);
        ASSERT_EQ(t.WidgetOfByte(2 * k + 1), k);
        ASSERT_EQ(t.BytesOfWidgetRange(k, k + 1), pair);
        const char16_t shown = t.Text().at(k).unicode();
        const unsigned trail = static_cast<unsigned char>(pair[1]);
        const bool trailInRange = (trail >= 0x40 && trail <= 0x7E) || (trail >= 0x80 && trail <= 0xFC);
        ASSERT_NE(shown, u'\x1A');
        if (!trailInRange) {
            ASSERT_EQ(shown, ByteText::PairPlaceholder);
        }
        if (shown != ByteText::PairPlaceholder || pair == "\x81\xAC") {
            ASSERT_GE(shown, 0x80) << "a pair never shows as ASCII";
            ++mapped;
        }
    }
    EXPECT_EQ(t.RowOfWidget(count), 0);  // a pair's LF is no line break
    EXPECT_EQ(t.BytesOfWidgetRange(count, 0), bytes);
    // Code page 932 gives 7,724 pairs a character; the user-defined area
    // (0xF040-0xF9FC, shown as private-use characters) adds 1,880.
    EXPECT_EQ(mapped, 7724 + 1880);
}

// A long mix of every kind of byte, with many CRs and LFs: the maps agree
// with one another, and the widget units, selected one at a time, give back
// every byte in order.
TEST(ByteText, MapsAgreeOnMixedBytes) {
    std::string bytes;
    std::uint32_t seed = 12345;
    for (int i = 0; i < 20000; ++i) {
        seed = seed * 1103515245u + 12345u;
        const unsigned r = (seed >> 16) & 0xFF;
        bytes += static_cast<char>(r < 24 ? "\r\n\r\n\r\t"[r % 6] : r);
    }
    const ByteText t(bytes);
    const int count = t.CharacterCount();
    const int length = static_cast<int>(t.Text().size());
    int crlfs = 0;
    for (int ch = 0; ch < count; ++ch) {
        const int byte = t.ByteOfCharacter(ch);
        ASSERT_EQ(t.CharacterOfByte(byte), ch);
        // An LF right after a CR that is a character of its own (not the
        // second byte of a pair) shares that CR's widget unit.
        const bool lfOfCrLf =
            ch > 0 && bytes[byte] == '\n' && bytes[byte - 1] == '\r' && t.ByteOfCharacter(ch - 1) == byte - 1;
        crlfs += lfOfCrLf;
        ASSERT_EQ(t.CharacterOfWidget(t.WidgetOfCharacter(ch)), lfOfCrLf ? ch - 1 : ch) << "character " << ch;
        const int size = t.ByteOfCharacter(ch + 1) - byte;
        ASSERT_TRUE(size == 1 || (size == 2 && ByteText::IsLeadByte(static_cast<unsigned char>(bytes[byte]))));
    }
    EXPECT_EQ(length, count - crlfs);
    std::string joined;
    int breaks = 0;
    for (int pos = 0; pos < length; ++pos) {
        joined += t.BytesOfWidgetRange(pos, pos + 1);
        const QChar c = t.Text().at(pos);
        ASSERT_TRUE(c == u'\t' || c == u'\n' || c.unicode() >= 0x20) << "position " << pos;
        if (c == u'\n') ++breaks;
    }
    EXPECT_EQ(joined, bytes);
    EXPECT_EQ(t.RowOfWidget(length), breaks);
}

TEST(ByteText, SelectionOverLineBreaksKeepsTheirBytes) {
    const ByteText t("ab\r\ncd\re\nf");  // shown "ab\ncd\ne\nf"
    ASSERT_EQ(t.Text(), QString("ab\ncd\ne\nf"));
    struct Selection {
        int from, to;
        std::string bytes;
    };
    const std::vector<Selection> selections = {
        {1, 3, "b\r\n"}, {2, 3, "\r\n"}, {3, 2, "\r\n"}, {2, 2, ""},   {3, 5, "cd"},
        {0, 2, "ab"},    {4, 7, "d\re"}, {7, 9, "\nf"},  {5, 6, "\r"}, {-5, 99, "ab\r\ncd\re\nf"},
        {99, 8, "f"},
    };
    for (const Selection& s : selections) {
        SCOPED_TRACE(testing::Message() << s.from << ".." << s.to);
        EXPECT_EQ(t.BytesOfWidgetRange(s.from, s.to), s.bytes);
    }
}

TEST(ByteText, RowsAndByteColumns) {
    // Rows "ABあ" (CR LF), "いC" (LF), "D" (CR), "EF".
    const ByteText t(
        "AB\x82\xA0\r\n\x82\xA2"
        "C\nD\rEF");
    ASSERT_EQ(t.Text(), QString::fromStdU16String(u"ABあ\nいC\nD\nEF"));
    struct Caret {
        int pos, row, column, byte;
    };
    const std::vector<Caret> carets = {
        {0, 0, 0, 0},  {2, 0, 2, 2},  {3, 0, 4, 4},   {4, 1, 0, 6},   {5, 1, 2, 8},   {6, 1, 3, 9},  {7, 2, 0, 10},
        {8, 2, 1, 11}, {9, 3, 0, 12}, {10, 3, 1, 13}, {11, 3, 2, 14}, {40, 3, 2, 14}, {-1, 0, 0, 0},
    };
    for (const Caret& c : carets) {
        SCOPED_TRACE(testing::Message() << "position " << c.pos);
        EXPECT_EQ(t.RowOfWidget(c.pos), c.row);
        EXPECT_EQ(t.ColumnBytes(c.pos), c.column);
        EXPECT_EQ(t.ByteOfWidget(c.pos), c.byte);
    }
    const std::vector<int> rowStarts = {0, 6, 10, 12};
    for (int row = 0; row < static_cast<int>(rowStarts.size()); ++row)
        EXPECT_EQ(t.RowStartByte(row), rowStarts[row]) << "row " << row;
    EXPECT_EQ(t.RowStartByte(4), 14);
    EXPECT_EQ(t.RowStartByte(-2), 0);

    // A page that ends in a line break has an empty last row.
    const ByteText ended("\x82\xA0\r\n");
    EXPECT_EQ(ended.RowOfWidget(2), 1);
    EXPECT_EQ(ended.RowStartByte(1), 4);
    EXPECT_EQ(ended.ColumnBytes(1), 2);
    EXPECT_EQ(ended.ColumnBytes(2), 0);
}

// Row breaks that stand for no byte: the rows a page gives the pieces of a
// long line.  They end a row, but no byte, no character and no copied text
// comes from them.
TEST(ByteText, RowBreaksThatStandForNoByte) {
    // Bytes "ab" "\x82\xA0c" "d\r\n" "e": breaks before 2 and 5.
    const ByteText t(
        "ab\x82\xA0"
        "cd\r\ne",
        {2, 5});
    ASSERT_EQ(t.Text(), QString::fromStdU16String(u"ab\nあc\nd\ne"));
    EXPECT_EQ(t.CharacterCount(), 8);
    EXPECT_EQ(t.BytesOfWidgetRange(0, 11), t.Bytes());
    EXPECT_EQ(t.TextOfWidgetRange(0, 11), QString::fromStdU16String(u"abあcd\ne"));
    EXPECT_EQ(t.TextOfWidgetRange(1, 4), QString::fromStdU16String(u"bあ"));
    struct Caret {
        int pos, row, column, byte;
    };
    const std::vector<Caret> carets = {
        {0, 0, 0, 0}, {2, 0, 2, 2}, {3, 1, 0, 2}, {4, 1, 2, 4}, {5, 1, 3, 5},
        {6, 2, 0, 5}, {7, 2, 1, 6}, {8, 3, 0, 8}, {9, 3, 1, 9},
    };
    for (const Caret& c : carets) {
        SCOPED_TRACE(testing::Message() << "position " << c.pos);
        EXPECT_EQ(t.RowOfWidget(c.pos), c.row);
        EXPECT_EQ(t.ColumnBytes(c.pos), c.column);
        EXPECT_EQ(t.ByteOfWidget(c.pos), c.byte);
    }
    EXPECT_EQ(t.WidgetOfByte(2), 3);
    EXPECT_EQ(t.RowStartByte(1), 2);
    EXPECT_EQ(t.RowStartByte(2), 5);
    EXPECT_EQ(t.RowStartByte(3), 8);
    // A break inside a character breaks the row after it.
    EXPECT_EQ(ByteText("a\x82\xA0"
                       "b",
                       {2})
                  .Text(),
              QString::fromStdU16String(u"aあ\nb"));
    // A break at the very start makes no empty row.
    EXPECT_EQ(ByteText("ab", {0}).Text(), "ab");
}

}  // namespace
}  // namespace soramit
