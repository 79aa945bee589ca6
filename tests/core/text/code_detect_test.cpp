/*
 * Checks what DetectDisplayCode takes a run of bytes for, and the code number, display hint and
 * name that are drawn from its CodeGuess. Most inputs come from one Shift-JIS sample log: it is
 * decoded to UTF-32 through code page 932 and encoded again as UTF-8 or UTF-16, so the same text
 * is judged in several encodings. Guess treats the bytes as a whole file, while the tests about
 * cuts call the detector themselves and say that more may follow. HasInvalidShiftJis is checked on
 * its own with short byte strings.
 */
#include "core/text/code_detect.h"

#include "core/text/cp932.h"
#include "core/text/shift_jis.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <random>

namespace soramit {
namespace {

using test::ReadFile;

std::string Sample(const char* name) { return ReadFile(std::string(SORAMIT_SOURCE_DIR) + "/samples/" + name); }

// Passing true says that the bytes reach the end of the file, so a character left incomplete there
// counts against them.
CodeGuess Guess(const std::string& bytes) {
    return DetectDisplayCode(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), true);
}

// The seed is fixed, so each run tests the same bytes, and a shorter result is the beginning of a
// longer one.
std::string RandomBytes(std::size_t n) {
    std::mt19937 random(7);
    std::string bytes(n, '\0');
    for (char& c : bytes) c = static_cast<char>(random() & 0xFF);
    return bytes;
}

// The Shift-JIS bytes as UTF-32, through code page 932.
std::u32string FromShiftJis(const std::string& sjis) {
    std::u32string text;
    for (std::size_t i = 0; i < sjis.size(); ++i) {
        const auto b = static_cast<std::uint8_t>(sjis[i]);
        // A lead byte takes the next byte with it, and ++i below steps over that byte. A lead byte
        // at the very end has no partner and goes through Cp932Single, which keeps the read inside
        // the string.
        if (IsLeadByte(b) && i + 1 < sjis.size()) {
            text += Cp932Pair(b, static_cast<std::uint8_t>(sjis[++i]));
        } else {
            text += Cp932Single(b);
        }
    }
    return text;
}

// The UTF-8 of the source's literals (one to three bytes a character) as
// UTF-32.
std::u32string FromUtf8(const std::string& utf8) {
    std::u32string text;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        // The first byte gives the length and the mask keeps its payload bits. For E3 81 82 the
        // length is 3: E3 & 0F is 3, adding 81 gives C1, and adding 82 gives 3042. The input has
        // to end on a whole character, because the bytes after the first are read without a bounds
        // check.
        const std::size_t length = b < 0x80 ? 1 : b < 0xE0 ? 2 : 3;
        char32_t c = length == 1 ? b : b & (length == 2 ? 0x1F : 0x0F);
        for (std::size_t k = 1; k < length; ++k) c = (c << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        text += c;
        i += length;
    }
    return text;
}

// Writes one to three bytes a character, so the text has to stay below 0x10000. 3042 becomes E3 81
// 82, the reverse of the example in FromUtf8.
std::string Utf8(const std::u32string& text) {
    std::string out;
    for (const char32_t c : text) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// UTF-16 of text (all of it in the basic plane), with a byte-order mark
// when asked.
std::string Utf16(const std::u32string& text, bool bigEndian, bool mark) {
    std::string out;
    // The mark goes through the same lambda as the text, so 0xFEFF comes out as FE FF in
    // big-endian order and as FF FE in little-endian order.
    const auto put = [&](char32_t unit) {
        const char high = static_cast<char>(unit >> 8);
        const char low = static_cast<char>(unit & 0xFF);
        out += bigEndian ? high : low;
        out += bigEndian ? low : high;
    };
    if (mark) put(0xFEFF);
    for (const char32_t c : text) put(c);
    return out;
}

std::string Lines(const std::string& text, std::size_t count) {
    std::size_t end = 0;
    // Each round moves end to the next line feed. When the text has fewer lines than asked for,
    // end becomes npos, the loop stops and substr returns the whole text.
    for (std::size_t i = 0; i < count && end != std::string::npos; ++i) end = text.find('\n', end + 1);
    return text.substr(0, end == std::string::npos ? end : end + 1);
}

std::string Repeat(const std::string& text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += text;
    return out;
}

// What each kind of file is taken for, the code that `detect` suggests ("-"
// for none) and the hint the viewer shows ("" for none).
TEST(CodeDetect, KindsOfFiles) {
    const std::string sjis = Sample("capture-sjis.log");
    const std::string euc = Sample("capture-euc.log");
    const std::u32string text = FromShiftJis(sjis);
    const std::u32string line = FromShiftJis(Lines(sjis, 30));
    // Half-width katakana lines as a capture of the time has them.
    const std::string kana = Repeat("\xBC\xBD\xC3\xD1 1: \xC3\xDE\xB0\xC0 \xA6 \xBC\xDE\xAD\xBC\xDD\r\n", 5);
    std::string eucKana;
    // EUC writes half-width katakana as 8E followed by the byte that Shift-JIS uses alone, so BC
    // becomes 8E BC, and the ASCII bytes pass unchanged.
    for (const char c : kana) {
        if (static_cast<unsigned char>(c) >= 0xA1) eucKana += '\x8E';
        eucKana += c;
    }
    // The literal is split after \xDF because a hex escape takes in all hex digits that follow,
    // and the letter e is one.
    const std::string latin1 = Repeat(
        "Ch\xE8re H\xE9l\xE8ne, voil\xE0 le caf\xE9 \xE0 Besan\xE7on. Gr\xFC\xDF"
        "e!\r\n",
        4);
    // Two stray bytes in the middle of good text keep the kind Japanese but move the suggested
    // code from 0 to 9. The sample has to hold at least 2000 bytes, or insert throws.
    std::string damaged = sjis;
    damaged.insert(2000, "\x80\xFF");
    // Code and hint are separate answers: UTF-8, EUC and JIS rows give both, the Shift-JIS, ASCII
    // and empty rows suggest 0 or 9 without a hint, and UTF-16, Latin-1 and binary rows give
    // neither.
    const struct {
        const char* name;
        std::string bytes;
        TextKind kind;
        const char* code;
        const char* hint;
    } cases[] = {
        {"utf-8", Utf8(text), TextKind::Utf8, "8", "UTF-8 ?"},
        {"utf-8 short", Utf8(FromUtf8("接続しました\r\n")), TextKind::Utf8, "8", "UTF-8 ?"},
        {"utf-8 mark", "\xEF\xBB\xBF" + Utf8(line), TextKind::Utf8, "8", "UTF-8 ?"},
        {"utf-8 mark, ascii",
         "\xEF\xBB\xBF"
         "ATZ\r\nOK\r\n",
         TextKind::Utf8, "8", "UTF-8 ?"},
        {"utf-16le", Utf16(text, false, false), TextKind::Utf16, "-", ""},
        {"utf-16be", Utf16(line, true, false), TextKind::Utf16, "-", ""},
        {"utf-16le mark", Utf16(line, false, true), TextKind::Utf16, "-", ""},
        {"utf-16be mark", Utf16(text, true, true), TextKind::Utf16, "-", ""},
        {"utf-16le short", Utf16(FromUtf8("接続\r\n"), false, false), TextKind::Utf16, "-", ""},
        {"latin-1", latin1, TextKind::Latin1, "-", ""},
        {"random", RandomBytes(65536), TextKind::Binary, "-", ""},
        {"program",
         "\x7F"
         "ELF\x02\x01\x01" +
             std::string(200, '\0') + "\x01\x02\x03",
         TextKind::Binary, "-", ""},
        {"euc", euc, TextKind::Japanese, "1", "日本語１ ?"},
        {"euc short", Lines(euc, 12), TextKind::Japanese, "1", "日本語１ ?"},
        {"euc half-width kana", eucKana, TextKind::Japanese, "1", "日本語１ ?"},
        {"sjis", sjis, TextKind::Japanese, "0", ""},
        {"sjis short", Lines(sjis, 12), TextKind::Japanese, "0", ""},
        {"sjis half-width kana", kana, TextKind::Japanese, "0", ""},
        {"sjis damaged", damaged, TextKind::Japanese, "9", ""},
        {"jis", Sample("capture-jis.log"), TextKind::Japanese, "2", "日本語２ ?"},
        {"ascii", "ATZ\r\nOK\r\n", TextKind::Japanese, "0", ""},
        {"empty", "", TextKind::Japanese, "0", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CodeGuess guess = Guess(c.bytes);
        EXPECT_EQ(guess.kind, c.kind);
        const std::optional<int> code = SuggestedCodeNumber(guess);
        EXPECT_EQ(code ? std::to_string(*code) : "-", c.code);
        const std::optional<DisplayCode> hint = HintedDisplayCode(guess);
        EXPECT_EQ(hint ? DisplayCodeName(*hint) + " ?" : "", c.hint);
    }
}

// The detector's answers for the samples stand.
TEST(CodeDetect, SamplesKeepTheDetectorsName) {
    EXPECT_EQ(SeenName(Guess(Sample("capture-jis.log"))), "ISO-2022-JP");
    EXPECT_EQ(SeenName(Guess(Sample("capture-euc.log"))), "EUC-JP");
    EXPECT_EQ(SeenName(Guess(Sample("capture-sjis.log"))), "SHIFT_JIS");
    EXPECT_EQ(SeenName(Guess("ATZ\r\nOK\r\n")), "ASCII");
    EXPECT_EQ(SeenName(Guess(RandomBytes(4096))), "BINARY");
    // Four characters without a mark, eight bytes in all, are enough to tell the byte order.
    EXPECT_EQ(SeenName(Guess(Utf16(FromUtf8("接続\r\n"), true, false))), "UTF-16BE");
}

// A character cut off by the end of what was read is not held against the
// bytes; at the end of the file it is.
TEST(CodeDetect, CutOffAtTheEnd) {
    const std::string utf8 = Utf8(FromShiftJis(Sample("capture-sjis.log")));
    // Ends the text on the first E3, which starts a three-byte character, and drops the two bytes
    // that complete it. The sample must contain such a character: otherwise npos + 1 wraps to 0
    // and cut is empty.
    const std::string cut = utf8.substr(0, utf8.find("\xE3") + 1);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(cut.data());
    EXPECT_EQ(DetectDisplayCode(bytes, cut.size(), false).kind, TextKind::Utf8);
    EXPECT_NE(DetectDisplayCode(bytes, cut.size(), true).kind, TextKind::Utf8);
}

// What the viewer reads is the file's first 64 KiB: wherever that cuts a
// character, the bytes are taken for the same.
TEST(CodeDetect, AnyCutOfWhatWasRead) {
    const std::string sjis = Lines(Sample("capture-sjis.log"), 20);
    const std::u32string text = FromShiftJis(sjis);
    const struct {
        const char* name;
        std::string bytes;
        TextKind kind;
        const char* code;
    } cases[] = {
        {"utf-8", Utf8(text), TextKind::Utf8, "8"},
        {"utf-16le", Utf16(text, false, false), TextKind::Utf16, "-"},
        {"utf-16be", Utf16(text, true, true), TextKind::Utf16, "-"},
        {"euc", Lines(Sample("capture-euc.log"), 20), TextKind::Japanese, "1"},
        {"sjis", sjis, TextKind::Japanese, "0"},
    };
    for (const auto& c : cases) {
        // Tries 41 lengths, from 40 bytes short up to the full size, so the cut falls at the
        // different places inside two-byte and three-byte characters and splits UTF-16 units. Each
        // text must have at least 40 bytes, or the unsigned subtraction wraps and the loop checks
        // nothing.
        for (std::size_t cut = c.bytes.size() - 40; cut <= c.bytes.size(); ++cut) {
            SCOPED_TRACE(std::string(c.name) + " cut at " + std::to_string(cut));
            const CodeGuess guess =
                DetectDisplayCode(reinterpret_cast<const std::uint8_t*>(c.bytes.data()), cut, false);
            EXPECT_EQ(guess.kind, c.kind);
            const std::optional<int> code = SuggestedCodeNumber(guess);
            EXPECT_EQ(code ? std::to_string(*code) : "-", c.code);
        }
    }
}

// A0 counts as invalid here although RepairSjis keeps it as a single byte, so the two functions do
// not share one rule for single bytes.
TEST(CodeDetect, InvalidShiftJis) {
    const struct {
        std::string bytes;
        bool whole;
        bool invalid;
    } cases[] = {
        {"abc\x82\xA0", true, false},                                                   // あ
        {"\x81\x7F", true, true},                                                       // no second byte 0x7F
        {"\x82\x20", true, true},                                                       // nor a blank
        {"\x80", true, true},                                                           // single bytes no text has
        {"\xA0", true, true},         {"\xFD", true, true}, {"\xB1\xB2", true, false},  // half-width katakana
        {"ab\x82", true, true},                                                         // a lead byte at the file's end
        {"ab\x82", false, false},  // a lead byte cut off by the end of what was read
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(HasInvalidShiftJis(reinterpret_cast<const std::uint8_t*>(c.bytes.data()), c.bytes.size(), c.whole),
                  c.invalid);
    }
}

}  // namespace
}  // namespace soramit
