// The UTF-8 copy against the system's iconv: valid text byte for byte as
// `iconv -f CP932 -t UTF-8` writes it, and every kind of byte without a
// character found where it is, or replaced by U+FFFD.
#include "core/convert/utf8_export.h"

#include "core/document/line_index.h"
#include "core/text/cp932.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace soramit {
namespace {

using test::Hex;
using test::ReadFile;
using test::TempDir;

// What iconv writes for the bytes, and whether it took them all.
struct IconvResult {
    std::string out;
    // Stays false when the pipe cannot be opened, so a missing result is not mistaken for an empty
    // conversion. When it is false, out may still hold the part written before iconv gave up.
    bool ok = false;
};

// Leaves its input behind in dir as "iconv-in"; a later call with the same dir replaces it.
IconvResult Iconv(const TempDir& dir, const std::string& bytes) {
    const std::string in = dir.Write("iconv-in", bytes);
    // The messages are thrown away because some tests feed iconv text it must refuse. The path
    // stands in single quotes, so it may not contain one itself.
    const std::string command = "iconv -f CP932 -t UTF-8 '" + in + "' 2>/dev/null";
    IconvResult result;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) return result;
    char chunk[4096];
    // Reads to the end before pclose, so iconv can write all its output. The append takes a
    // length, which keeps NUL bytes.
    for (std::size_t got = 0; (got = std::fread(chunk, 1, sizeof chunk, pipe)) > 0;) result.out.append(chunk, got);
    result.ok = ::pclose(pipe) == 0;
    return result;
}

// The copy of a file holding `bytes` (display code 0).
struct Copy {
    // Declared first and so destroyed last: the folder outlives the open file in it.
    TempDir dir;
    OpenFile file;
    Utf8ExportReport report;
    FileError error;
    // Returns the bytes written and leaves the report and the error in the members, for the caller
    // to check. The work file is finished even after a stop or an error, so what was written up to
    // then can be read. One Copy serves one Run in these tests, which keeps reports apart.
    std::string Run(const std::string& bytes, UnmappedBytes unmapped, std::uint8_t lineEnd = LineFeed) {
        file.SetOpenFileName(dir.Write("LOG.TXT", bytes));
        file.SetLineEndChar(lineEnd);
        EXPECT_FALSE(file.ReopenFile());
        Utf8ExportOptions options;
        options.unmapped = unmapped;
        options.spoolFolder = dir.Path();
        WorkFile work(file.Files(), dir.File("out"));
        EXPECT_FALSE(work.Create());
        error = ExportUtf8(file, options, &work, &report);
        EXPECT_FALSE(work.Finish(0600));
        return ReadFile(dir.File("out"));
    }
};

std::string Repeat(const std::string& unit, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) text += unit;
    return text;
}

TEST(Utf8Export, ValidTextIsWhatIconvWrites) {
    struct Case {
        const char* name;
        std::string bytes;
    };
    // The first case gives its length, 16, because the text holds a NUL that would otherwise end
    // the string. In the 16 KiB case the lead byte is byte 16,384 and its trail byte opens the
    // next read. In the last case, "x" or "yyy" shifts the pairs so that byte 1,024 is a lead
    // byte, while 511 pairs and an "a" make 1,023 bytes and put the CR there.
    const Case cases[] = {
        {"ASCII with CR LF, a tab, a NUL", std::string("abc\tdef\r\nxyz\0!\r\n", 16)},
        {"half-width kana and the single bytes 0x5C, 0x7E", "\xB1\xB2\xDF\x5C\x7E\xA1\n"},
        {"kanji, kana, full-width signs", "\x93\xFA\x96\x7B\x8C\xEA\x82\xA0\x83\x41\x81\x60\x81\x5F\x81\x40\r\n"},
        {"NEC specials, NEC-selected IBM, IBM extensions",
         "\x87\x40\x87\x90\xED\x40\xEE\xFC\xFA\x40\xFA\x5C\xFC\x4B\n"},
        {"the user-defined area", "\xF0\x40\xF9\xFC\n"},
        {"a CR-only file", "\x82\xA0\r\x82\xA2\rabc\r"},
        {"no line end at the end", "\x82\xA0\x82\xA2"},
        {"an empty file", ""},
        // The reader cuts a long line every 1,024 bytes: inside a pair in the
        // first and last line, between CR and LF in the second.
        {"a pair across the 16 KiB reads",
         std::string(16383, 'a') + "\x82\xA0\r\n" + std::string(16382, 'b') + "\x93\xFA\n"},
        {"lines past 1,024 bytes, pairs cut by the reader",
         "x" + Repeat("\x82\xA0", 1000) + "\r\n" + Repeat("\x93\xFA", 511) + "a\r\n" + std::string(2048, 'b') + "\n" +
             "yyy" + Repeat("\x88\x9F", 1500) + "\n"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Copy copy;
        const std::string got = copy.Run(k.bytes, UnmappedBytes::Stop);
        const IconvResult want = Iconv(copy.dir, k.bytes);
        ASSERT_TRUE(want.ok);
        EXPECT_FALSE(copy.error) << copy.error.text;
        EXPECT_EQ(copy.report.unmappedCount, 0);
        EXPECT_EQ(Hex(got), Hex(want.out));
    }
}

// Every single byte and every pair the code page defines, in one file.
TEST(Utf8Export, EveryCharacterOfTheCodePageIsWhatIconvWrites) {
    std::string bytes;
    for (int b = 0; b < 256; ++b) {
        // Cp932Single gives 0 for a byte with no character of its own, but 0 is also the value of
        // NUL, so NUL has to be let in by name.
        if (Cp932Single(static_cast<std::uint8_t>(b)) != 0 || b == 0) bytes += static_cast<char>(b);
    }
    bytes += "\n";
    int pairs = 0;
    for (int lead = 0x81; lead <= 0xFC; ++lead) {
        for (int trail = 0x40; trail <= 0xFC; ++trail) {
            // The loops run over every combination in the range; the ones the code page leaves
            // undefined drop out here, as a single one would stop the copy.
            if (Cp932Pair(static_cast<std::uint8_t>(lead), static_cast<std::uint8_t>(trail)) == 0) continue;
            bytes += static_cast<char>(lead);
            bytes += static_cast<char>(trail);
            // Forty pairs and the CR LF make lines of 82 bytes, well below the 1,024 at which the
            // reader cuts.
            if (++pairs % 40 == 0) bytes += "\r\n";
        }
    }
    Copy copy;
    const std::string got = copy.Run(bytes, UnmappedBytes::Stop);
    const IconvResult want = Iconv(copy.dir, bytes);
    ASSERT_TRUE(want.ok);
    // Guards the comparison itself: if the lookup found hardly any pairs, both outputs would be
    // short and still agree.
    EXPECT_GT(pairs, 7000);
    EXPECT_EQ(copy.report.unmappedCount, 0);
    // Compared as a bool, so a mismatch does not print the whole table.
    EXPECT_TRUE(got == want.out);
}

// A unit without a character between valid text: iconv refuses the file;
// the copy stops at the unit and names it, or writes U+FFFD in its place
// and what iconv writes for the text around it.
TEST(Utf8Export, BytesWithoutACharacterAreFoundAndReplaced) {
    struct Case {
        const char* name;
        // The tested file is these three joined. before and after must each be valid on their own,
        // since iconv converts them separately.
        std::string before, unit, after;
        std::uint8_t lineEnd;
        std::int64_t line, column;
        const char* described;
    };
    const Case cases[] = {
        {"a pair the code page leaves undefined", "ab\r\n\x82\xA0xyz!", "\x85\x40", "q\r\n", LineFeed, 2, 7,
         "line 2, byte 7: 0x85 0x40 has no character in code page 932"},
        {"a lone lead byte before the line end", "a\n", "\x82", "\nb\n", LineFeed, 2, 1,
         "line 2, byte 1: 0x82 has no character in code page 932"},
        {"a lone lead byte before DEL", "", "\x93", "\x7F\n", LineFeed, 1, 1,
         "line 1, byte 1: 0x93 has no character in code page 932"},
        {"a lead byte at the end of the file", "a\nb\n\x82\xA0", "\x82", "", LineFeed, 3, 3,
         "line 3, byte 3: 0x82 at the end of the file has no character in code page 932"},
        {"0x80", "x", "\x80", "y\n", LineFeed, 1, 2, "line 1, byte 2: 0x80 has no character in code page 932"},
        {"0xA0", "", "\xA0", "\n", LineFeed, 1, 1, "line 1, byte 1: 0xA0 has no character in code page 932"},
        {"0xFD", "\n\n", "\xFD", "", LineFeed, 3, 1, "line 3, byte 1: 0xFD has no character in code page 932"},
        {"0xFE", "", "\xFE", "", LineFeed, 1, 1, "line 1, byte 1: 0xFE has no character in code page 932"},
        {"0xFF", "abc", "\xFF", "", LineFeed, 1, 4, "line 1, byte 4: 0xFF has no character in code page 932"},
        {"past 1,024 bytes of a long line", "x\n" + Repeat("\x82\xA0x", 500) + "\x82\xA0\x82\xA0", "\xEB\x40", "\n",
         LineFeed, 2, 1505, "line 2, byte 1505: 0xEB 0x40 has no character in code page 932"},
        {"a pair cut by the reader at 1,024 bytes", std::string(1023, 'a'), "\x85\x40", "\n", LineFeed, 1, 1024,
         "line 1, byte 1024: 0x85 0x40 has no character in code page 932"},
        {"a pair across the 16 KiB reads", "a\n" + std::string(16381, 'a'), "\x85\x40", "\n", LineFeed, 2, 16382,
         "line 2, byte 16382: 0x85 0x40 has no character in code page 932"},
        {"a lone lead byte ending a 16 KiB read", "a\n" + std::string(16381, 'a'), "\x82", "\nb\n", LineFeed, 2, 16382,
         "line 2, byte 16382: 0x82 has no character in code page 932"},
        {"lines ended by CR", "a\rb\r\nc\r", "\x86\xA0", "\r", CarriageReturn, 4, 1,
         "line 4, byte 1: 0x86 0xA0 has no character in code page 932"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const std::string bytes = k.before + k.unit + k.after;
        {
            Copy copy;
            EXPECT_FALSE(Iconv(copy.dir, bytes).ok);
            copy.Run(bytes, UnmappedBytes::Stop, k.lineEnd);
            // A stop is not an error: it shows only in report.stopped and in the unit named there.
            EXPECT_FALSE(copy.error) << copy.error.text;
            EXPECT_TRUE(copy.report.stopped);
            EXPECT_EQ(copy.report.first.line, k.line);
            EXPECT_EQ(copy.report.first.column, k.column);
            EXPECT_EQ(DescribeUnmapped(copy.report.first), k.described);
        }
        Copy copy;
        const std::string got = copy.Run(bytes, UnmappedBytes::Replace, k.lineEnd);
        // iconv refuses the file as a whole, so the expected text is put together from its output
        // for both sides with the three bytes of U+FFFD between them.
        const IconvResult before = Iconv(copy.dir, k.before);
        const IconvResult after = Iconv(copy.dir, k.after);
        ASSERT_TRUE(before.ok && after.ok);
        EXPECT_FALSE(copy.report.stopped);
        EXPECT_EQ(copy.report.unmappedCount, 1);
        EXPECT_EQ(DescribeUnmapped(copy.report.first), k.described);
        EXPECT_EQ(Hex(got), Hex(before.out + "\xEF\xBF\xBD" + after.out));
    }
}

// The encoder fed in two pieces, cut anywhere, gives what it gives for the
// whole text at once, and finds the same first unit.
TEST(Utf8FromCp932, EveryCutGivesTheSameBytes) {
    // Four units have no character: the pair 0x85 0x40, 0x82 before the LF, 0xFF, and 0x87 as the
    // last byte.
    const std::string text = "a\x82\xA0\r\n\x85\x40\x82\n\xB1\x93\xFA\xFF\n\x87";
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    const auto encode = [&](std::size_t cut, Unmapped* first) {
        Utf8FromCp932 encoder(UnmappedBytes::Replace);
        // One buffer takes the output of both Feed calls and of Finish, hence twice the bound for
        // the whole text.
        std::string out(Utf8FromCp932::MaxOutput(text.size()) * 2, '\0');
        auto* o = reinterpret_cast<std::uint8_t*>(out.data());
        std::size_t m = encoder.Feed(bytes, cut, o);
        m += encoder.Feed(bytes + cut, text.size() - cut, o + m);
        // A lead byte at the end of the input still waits for its partner, so the closing 0x87 is
        // settled only here.
        m += encoder.Finish(o + m);
        *first = encoder.FirstUnmapped();
        EXPECT_EQ(encoder.UnmappedCount(), 4);
        out.resize(m);
        return out;
    };
    Unmapped whole;
    const std::string want = encode(text.size(), &whole);
    EXPECT_EQ(DescribeUnmapped(whole), "line 2, byte 1: 0x85 0x40 has no character in code page 932");
    // Cut 0 makes the first piece empty. Cuts 2 and 6 split a pair, cut 4 splits the CR LF, and
    // cut 8 parts the lone 0x82 from the LF that shows it is alone.
    for (std::size_t cut = 0; cut < text.size(); ++cut) {
        SCOPED_TRACE(cut);
        Unmapped first;
        EXPECT_EQ(Hex(encode(cut, &first)), Hex(want));
        EXPECT_EQ(DescribeUnmapped(first), DescribeUnmapped(whole));
    }
}

TEST(Utf8Export, ReplaceCountsEveryUnitAndKeepsTheFirst) {
    Copy copy;
    // The units are 0xFF, 0x85 0x40, 0x82 and the final 0x82. A pair counts once and gives one
    // U+FFFD, so the five bytes become four replacements.
    const std::string got = copy.Run("a\n\xFF\x85\x40\x82\n\x82", UnmappedBytes::Replace);
    EXPECT_EQ(copy.report.unmappedCount, 4);
    EXPECT_EQ(copy.report.first.line, 2);
    EXPECT_EQ(copy.report.first.column, 1);
    EXPECT_EQ(got, "a\n\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\n\xEF\xBF\xBD");
}

// Reading through (no work file) counts what a copy would replace.
TEST(Utf8Export, ReadingThroughCountsWithoutWriting) {
    TempDir dir;
    OpenFile file;
    file.SetOpenFileName(dir.Write("LOG.TXT", "ok\n\x85\x40\n\xFF\n"));
    ASSERT_FALSE(file.ReopenFile());
    Utf8ExportOptions options;
    options.unmapped = UnmappedBytes::Replace;
    Utf8ExportReport report;
    EXPECT_FALSE(ExportUtf8(file, options, nullptr, &report));
    EXPECT_EQ(report.unmappedCount, 2);
    EXPECT_EQ(report.first.line, 2);
}

// Other display codes: the Shift-JIS of the Japanese conversion, then the
// code page.
TEST(Utf8Export, DisplayCodesConvertToShiftJisFirst) {
    struct Case {
        DisplayCode code;
        std::string bytes, sjis;
    };
    // sjis is what the bytes should become before the code page step. The JIS row holds the EUC
    // characters with the high bit cleared, 0xA4 0xA2 becoming 0x24 0x22, between the escape
    // sequences that switch to double-byte text and back.
    const Case cases[] = {
        {DisplayCode::Euc, "\xA4\xA2\xB0\xA1x\r\n", "\x82\xA0\x88\x9Fx\r\n"},
        {DisplayCode::Jis, "\x1B$B$\"0!\x1B(Bx\n", "\x82\xA0\x88\x9Fx\n"},
        {DisplayCode::Percent, "%82%A0\n", "\x82\xA0\n"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::PrintToString(k.code));
        TempDir dir;
        OpenFile file;
        file.SetOpenFileName(dir.Write("LOG.TXT", k.bytes));
        ASSERT_FALSE(file.ReopenFile());
        file.SetDisplayCode(k.code);
        Utf8ExportOptions options;
        // The spool goes into the test's own folder, where the listing at the end would show it if
        // it were left over.
        options.spoolFolder = dir.Path();
        Utf8ExportReport report;
        WorkFile work(file.Files(), dir.File("out"));
        ASSERT_FALSE(work.Create());
        EXPECT_FALSE(ExportUtf8(file, options, &work, &report));
        ASSERT_FALSE(work.Finish(0600));
        // Iconv puts "iconv-in" into dir, so this has to come before the listing, which expects
        // that name.
        EXPECT_EQ(Hex(ReadFile(dir.File("out"))), Hex(Iconv(dir, k.sjis).out));
        // The spool is gone with the copy.
        EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"LOG.TXT", "iconv-in", "out"}));
    }
}

}  // namespace
}  // namespace soramit
