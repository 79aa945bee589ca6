/*
 * Tests the 256-byte settings record: how its fields map to byte offsets, which checks a load
 * applies, what a save leaves untouched in the file, and how the file's path is chosen. Load tests
 * mostly start from one valid record, write a changed copy to a temporary file and look at what
 * comes back. A file system with injected failures covers refused opens, reads and writes. A load
 * reports no error and falls back to defaults, whereas a save returns an error that tests false on
 * success.
 */
#include "core/document/settings.h"

#include <gtest/gtest.h>

#include "support/faulty_file_system.h"
#include "support/temp_dir.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace soramit {
namespace {

using test::Bytes;
using test::FaultyFileSystem;
using test::FileExists;
using test::Op;
using test::ReadFile;
using test::TempDir;
using test::WriteFile;

// A fixed seed repeats the same bytes on each run with the same standard library, so a failing
// seed can be run again. The distribution is over int because the standard does not allow char
// types there.
std::string RandomBytes(std::size_t n, unsigned seed) {
    std::mt19937 gen(seed);
    std::uniform_int_distribution<int> byte(0, 255);
    std::string out(n, '\0');
    for (auto& b : out) b = static_cast<char>(byte(gen));
    return out;
}

std::string ToBytes(const std::array<std::uint8_t, SettingsRecordSize>& a) { return std::string(a.begin(), a.end()); }

// A record that every load check accepts unchanged (apart from the editor
// lines, which every load sets).
SettingsRecord ValidRecord() {
    // Each value set below differs from the default that NewSettings gives, for example 26 rows
    // against 22 and wrap 120 against 80. A field that a load wrongly resets therefore shows up in
    // a comparison with this record.
    SettingsRecord r = NewSettings();
    r.RowsPerPage = 26;
    r.PageFontSize = 12.0f;
    r.ResultRow = 5;
    r.BackColor = 3;
    r.TextColor = 14;
    r.NoBackup = FalseValue;
    r.ToolbarTips = 0;
    r.WrapBytes = 120;
    r.OpenSavedCopy = 1;
    return r;
}

// Every field that a load brings into range is in range.
void ExpectCheckedFieldsInRange(const SettingsRecord& r) {
    EXPECT_EQ(r.LayoutMarker, 16);
    // Only even row counts from 22 to 32 pass, so 23 is as wrong as 34.
    EXPECT_TRUE(r.RowsPerPage >= 22 && r.RowsPerPage <= 32 && r.RowsPerPage % 2 == 0) << r.RowsPerPage;
    // Infinity is greater than zero, so the sign test alone would let it through.
    EXPECT_TRUE(std::isfinite(r.PageFontSize) && r.PageFontSize > 0.0f) << r.PageFontSize;
    EXPECT_TRUE(r.ResultRow >= 1 && r.ResultRow <= 20) << r.ResultRow;
    EXPECT_TRUE(r.BackColor >= 0 && r.BackColor <= 15) << r.BackColor;
    EXPECT_TRUE(r.TextColor >= 0 && r.TextColor <= 15) << r.TextColor;
    // This flag is 0 or 1, unlike the flags that use TrueValue, which is -1 and would be out of
    // range here.
    EXPECT_TRUE(r.ToolbarTips == 0 || r.ToolbarTips == 1) << r.ToolbarTips;
    EXPECT_TRUE(r.WrapBytes >= 2 && r.WrapBytes <= 256) << r.WrapBytes;
    EXPECT_TRUE(r.OpenSavedCopy == 0 || r.OpenSavedCopy == 1) << r.OpenSavedCopy;
    EXPECT_EQ(r.EditorLinesBefore, 0);
    EXPECT_EQ(r.EditorLinesAfter, 60);
}

// ------------------------------------------------------------------ codec

TEST(SettingsCodec, EveryFieldAtItsOffset) {
    SettingsRecord r;
    r.raw.fill(0xAA);  // every byte not written below must stay 0xAA
    // The two bytes of a number differ in most of these values, so a swapped byte order or two
    // exchanged fields would change the encoded bytes.
    r.LayoutMarker = 0x0110;
    r.HiddenMode = HiddenModeValue;  // 4649 = 0x1229
    r.ToolbarShown = TrueValue;
    r.RowsPerPage = 0x0304;
    r.PageFontSize = 9.75f;  // 0x411C0000
    r.WindowWidth = -2;
    r.ResultRow = 0x0506;
    r.PrintFontName = "ABC";
    r.PrintFontSize = "10.5";
    r.DeleteEntryCount = 0x0708;
    r.BackColor = 0x090A;
    r.TextColor = 0x0B0C;
    r.RulerShown = FalseValue;
    r.NoBackup = 0x0D0E;
    r.ToolbarTips = 0x0F10;
    r.StatusBarShown = 0x1112;
    r.WrapBytes = 0x1314;
    r.EditorLinesBefore = 0x1516;
    r.EditorLinesAfter = 0x1718;
    // The smallest 16-bit value, 0x8000, checks that the sign bit survives in both directions.
    r.OpenSavedCopy = -32768;

    struct Field {
        int offset;
        std::vector<std::uint8_t> bytes;
    };
    // Numbers are stored low byte first: WindowWidth -2 is 0xFFFE and becomes FE FF. The float
    // takes four bytes at offset 10, which is not a multiple of four, so the record has no
    // alignment padding. The name fills 26 bytes from offset 30 and the size 8 bytes from 56, both
    // padded with blanks.
    const std::vector<Field> fields = {
        {0, {0x10, 0x01}},
        {2, {0x29, 0x12}},
        {6, {0xFF, 0xFF}},
        {8, {0x04, 0x03}},
        {10, {0x00, 0x00, 0x1C, 0x41}},
        {14, {0xFE, 0xFF}},
        {28, {0x06, 0x05}},
        {30, {'A', 'B', 'C', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ',
              ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '}},
        {56, {'1', '0', '.', '5', ' ', ' ', ' ', ' '}},
        {66, {0x08, 0x07}},
        {68, {0x0A, 0x09}},
        {70, {0x0C, 0x0B}},
        {72, {0x00, 0x00}},
        {74, {0x0E, 0x0D}},
        {76, {0x10, 0x0F}},
        {78, {0x12, 0x11}},
        {80, {0x14, 0x13}},
        {82, {0x16, 0x15}},
        {84, {0x18, 0x17}},
        {86, {0x00, 0x80}},
    };
    // Bytes 4-5, 16-27, 64-65 and everything from 88 on belong to no field in the table. They have
    // to come out as 0xAA, which shows that encoding lays the fields over the raw bytes instead of
    // starting from zeros.
    std::vector<std::uint8_t> expected(SettingsRecordSize, 0xAA);
    for (const auto& f : fields) std::copy(f.bytes.begin(), f.bytes.end(), expected.begin() + f.offset);

    const auto encoded = EncodeSettings(r);
    for (int i = 0; i < SettingsRecordSize; ++i) {
        EXPECT_EQ(encoded[i], expected[i]) << "byte " << i;
    }

    // Decoding reads each field from the same place: encoding the decoded
    // record gives the same bytes, and the raw bytes are kept.
    const SettingsRecord decoded = DecodeSettings(encoded.data());
    // The raw copy holds the whole record, including the bytes of the named fields, so later saves
    // can carry the unnamed ones along.
    EXPECT_EQ(decoded.raw, encoded);
    EXPECT_EQ(EncodeSettings(decoded), encoded);
    EXPECT_EQ(decoded.WindowWidth, -2);
    EXPECT_EQ(decoded.OpenSavedCopy, -32768);
    EXPECT_EQ(decoded.PageFontSize, 9.75f);
    // Decoding keeps the padding: four characters went in and eight come back.
    EXPECT_EQ(decoded.PrintFontSize, "10.5    ");
}

TEST(SettingsCodec, TextFieldsPaddedOrCutWithoutSplittingACharacter) {
    // "明朝" in Shift-JIS: 96 BE 92 A9.
    const std::string mincho = "\x96\xBE\x92\xA9";
    struct Case {
        const char* name;
        std::string fontName;
        std::string expectedName;  // 26 bytes
        std::string fontSize;
        std::string expectedSize;  // 8 bytes
    };
    // A double-byte character that does not fit whole is replaced by a blank. After 25 letters,
    // 0x96 would be byte 26 of the name and 0xBE would fall outside, so byte 26 becomes a blank.
    // In the size field the same happens at byte 8, after seven digits.
    const std::vector<Case> cases = {
        {"empty", "", std::string(26, ' '), "", std::string(8, ' ')},
        {"double-byte name padded", mincho, mincho + std::string(22, ' '), "9.75", "9.75    "},
        {"too long, cut", std::string(30, 'x'), std::string(26, 'x'), "123456789", "12345678"},
        // 25 single bytes, then a double-byte character across the end.
        {"character across the end", std::string(25, 'a') + mincho, std::string(25, 'a') + " ", "1234567" + mincho,
         "1234567 "},
        // 24 single bytes, then two double-byte characters: the first fits.
        {"character exactly at the end", std::string(24, 'a') + mincho, std::string(24, 'a') + "\x96\xBE", "",
         std::string(8, ' ')},
        // Half-width katakana are single bytes.
        {"half-width katakana", std::string(27, '\xB1'), std::string(26, '\xB1'), "", std::string(8, ' ')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SettingsRecord r;
        r.PrintFontName = c.fontName;
        r.PrintFontSize = c.fontSize;
        const auto bytes = EncodeSettings(r);
        // The slices are the two text fields at their offsets in the record, 30 to 55 and 56 to
        // 63.
        EXPECT_EQ(std::string(bytes.begin() + 30, bytes.begin() + 56), c.expectedName);
        EXPECT_EQ(std::string(bytes.begin() + 56, bytes.begin() + 64), c.expectedSize);
    }
}

// ------------------------------------------------------------------ load

TEST(SettingsLoad, MissingFileGivesDefaultsAndSaveWritesThe256Bytes) {
    TempDir dir;
    const std::string path = dir.File("SORAMIT.DAT");

    // Loading a path that does not exist also creates the file, as the size check further down
    // shows.
    const SettingsRecord r = LoadSettings(SystemFileSystem(), path);
    EXPECT_EQ(r.LayoutMarker, 16);
    EXPECT_EQ(r.HiddenMode, 0);
    EXPECT_EQ(r.ToolbarShown, TrueValue);
    EXPECT_EQ(r.RowsPerPage, 22);
    EXPECT_EQ(r.PageFontSize, 9.75f);
    EXPECT_EQ(r.WindowWidth, 0);
    EXPECT_EQ(r.ResultRow, 1);
    EXPECT_EQ(r.PrintFontName, std::string(26, ' '));
    EXPECT_EQ(r.PrintFontSize, std::string(8, ' '));
    EXPECT_EQ(r.DeleteEntryCount, 0);
    EXPECT_EQ(r.BackColor, 15);
    EXPECT_EQ(r.TextColor, 0);
    EXPECT_EQ(r.RulerShown, FalseValue);
    EXPECT_EQ(r.NoBackup, TrueValue);
    EXPECT_EQ(r.ToolbarTips, 1);
    EXPECT_EQ(r.StatusBarShown, TrueValue);
    EXPECT_EQ(r.WrapBytes, 80);
    EXPECT_EQ(r.EditorLinesBefore, 0);
    EXPECT_EQ(r.EditorLinesAfter, 60);
    EXPECT_EQ(r.OpenSavedCopy, 0);
    // The raw bytes stay zero although the fields hold defaults: raw is what was read from the
    // file, and here nothing was. EncodeSettings puts the fields over it.
    EXPECT_EQ(r.raw, (std::array<std::uint8_t, SettingsRecordSize>{}));
    EXPECT_EQ(EncodeSettings(r), EncodeSettings(NewSettings()));

    // Loading left an empty file, which loads as a new one again.
    EXPECT_TRUE(std::filesystem::is_regular_file(path));
    EXPECT_EQ(std::filesystem::file_size(path), 0u);
    // An empty file counts as new and gets the defaults, while a file with even a few bytes is
    // treated as an existing record.
    EXPECT_EQ(EncodeSettings(LoadSettings(SystemFileSystem(), path)), EncodeSettings(r));

    EXPECT_FALSE(SaveSettings(SystemFileSystem(), path, r));
    const std::string saved = ReadFile(path);
    EXPECT_EQ(saved, ToBytes(EncodeSettings(r)));
    for (int i = 88; i < SettingsRecordSize; ++i) EXPECT_EQ(saved[i], 0) << "reserved byte " << i;
    // This time the file holds a full record, so the load takes the path for existing records, and
    // its checks must leave the defaults as they are.
    EXPECT_EQ(EncodeSettings(LoadSettings(SystemFileSystem(), path)), EncodeSettings(r));
}

TEST(SettingsLoad, ChecksBringFieldsIntoRange) {
    // The first function edits a valid record before it is written to disk; the second looks at
    // the record that the load returns.
    struct Case {
        const char* name;
        std::function<void(SettingsRecord&)> change;
        std::function<void(const SettingsRecord&)> expect;
    };
    const std::vector<Case> cases = {
        {"valid record stays as it is", [](SettingsRecord&) {},
         [](const SettingsRecord& r) { EXPECT_EQ(EncodeSettings(r), EncodeSettings(ValidRecord())); }},
        {"an existing record gets no defaults",
         [](SettingsRecord& r) {
             // All three are the opposite of their defaults, so a load that took this record for a
             // new one would flip them.
             r.ToolbarShown = FalseValue;
             r.StatusBarShown = FalseValue;
             r.RulerShown = TrueValue;
         },
         [](const SettingsRecord& r) {
             EXPECT_EQ(r.ToolbarShown, FalseValue);
             EXPECT_EQ(r.StatusBarShown, FalseValue);
             EXPECT_EQ(r.RulerShown, TrueValue);
             EXPECT_EQ(r.NoBackup, FalseValue);
             EXPECT_EQ(r.ToolbarTips, 0);
         }},
        {"rows 23 -> 22 with 9.75", [](SettingsRecord& r) { r.RowsPerPage = 23; },
         [](const SettingsRecord& r) {
             // A bad row count also resets the font size, from the valid record's 12.0 to 9.75,
             // although 12.0 is in range by itself.
             EXPECT_EQ(r.RowsPerPage, 22);
             EXPECT_EQ(r.PageFontSize, 9.75f);
         }},
        {"rows 20 -> 22 with 9.75", [](SettingsRecord& r) { r.RowsPerPage = 20; },
         [](const SettingsRecord& r) {
             EXPECT_EQ(r.RowsPerPage, 22);
             EXPECT_EQ(r.PageFontSize, 9.75f);
         }},
        {"rows 34 -> 22", [](SettingsRecord& r) { r.RowsPerPage = 34; },
         [](const SettingsRecord& r) { EXPECT_EQ(r.RowsPerPage, 22); }},
        {"rows 32 stays with its font", [](SettingsRecord& r) { r.RowsPerPage = 32; },
         [](const SettingsRecord& r) {
             // 32 is the upper end of the range, so neither the row count nor the font size may
             // change.
             EXPECT_EQ(r.RowsPerPage, 32);
             EXPECT_EQ(r.PageFontSize, 12.0f);
         }},
        {"wrap 300 -> 80", [](SettingsRecord& r) { r.WrapBytes = 300; },
         [](const SettingsRecord& r) { EXPECT_EQ(r.WrapBytes, 80); }},
        {"wrap 1 -> 80", [](SettingsRecord& r) { r.WrapBytes = 1; },
         [](const SettingsRecord& r) { EXPECT_EQ(r.WrapBytes, 80); }},
        {"wrap 256 stays", [](SettingsRecord& r) { r.WrapBytes = 256; },
         [](const SettingsRecord& r) { EXPECT_EQ(r.WrapBytes, 256); }},
        {"wrap 2 stays", [](SettingsRecord& r) { r.WrapBytes = 2; },
         [](const SettingsRecord& r) { EXPECT_EQ(r.WrapBytes, 2); }},
        {"marker 15: old layout", [](SettingsRecord& r) { r.LayoutMarker = 15; },
         [](const SettingsRecord& r) {
             // The old layout replaces just the background colour and the backup flag. The stored
             // 3 was a valid colour, so its change to 15 comes from the marker and not from the
             // range check. Text colour and row count are kept.
             EXPECT_EQ(r.BackColor, 15);
             EXPECT_EQ(r.NoBackup, TrueValue);
             EXPECT_EQ(r.LayoutMarker, 16);
             EXPECT_EQ(r.TextColor, 14);
             EXPECT_EQ(r.RowsPerPage, 26);
         }},
        {"marker 100: old layout", [](SettingsRecord& r) { r.LayoutMarker = 100; },
         [](const SettingsRecord& r) {
             EXPECT_EQ(r.BackColor, 15);
             EXPECT_EQ(r.NoBackup, TrueValue);
             EXPECT_EQ(r.LayoutMarker, 16);
         }},
        {"marker 99: current layout, set to 16", [](SettingsRecord& r) { r.LayoutMarker = 99; },
         [](const SettingsRecord& r) {
             // 99 is taken as the current layout and 100 as an old one, just as 15 is old and 16
             // current. The stored colour and backup flag therefore survive here, and only the
             // marker itself is rewritten.
             EXPECT_EQ(r.BackColor, 3);
             EXPECT_EQ(r.NoBackup, FalseValue);
             EXPECT_EQ(r.LayoutMarker, 16);
         }},
        {"background 20 -> 15, text 20 -> 0",
         [](SettingsRecord& r) {
             r.BackColor = 20;
             r.TextColor = 20;
         },
         [](const SettingsRecord& r) {
             // The two colours have different fallbacks, so a record with both out of range still
             // ends up with text that differs from its background.
             EXPECT_EQ(r.BackColor, 15);
             EXPECT_EQ(r.TextColor, 0);
         }},
        {"negative colours -> 15 and 0",
         [](SettingsRecord& r) {
             r.BackColor = -1;
             r.TextColor = -3;
         },
         [](const SettingsRecord& r) {
             // Negative values need a lower bound in the check; a test against 15 alone would let
             // them pass.
             EXPECT_EQ(r.BackColor, 15);
             EXPECT_EQ(r.TextColor, 0);
         }},
        {"editor lines reset",
         [](SettingsRecord& r) {
             r.EditorLinesBefore = 5;
             r.EditorLinesAfter = 7;
         },
         [](const SettingsRecord& r) {
             EXPECT_EQ(r.EditorLinesBefore, 0);
             EXPECT_EQ(r.EditorLinesAfter, 60);
         }},
        {"toolbar tips 5 -> 1", [](SettingsRecord& r) { r.ToolbarTips = 5; },
         [](const SettingsRecord& r) { EXPECT_EQ(r.ToolbarTips, 1); }},
        {"toolbar tips -1 -> 1", [](SettingsRecord& r) { r.ToolbarTips = TrueValue; },
         [](const SettingsRecord& r) { EXPECT_EQ(r.ToolbarTips, 1); }},
        {"result row 0 -> 1", [](SettingsRecord& r) { r.ResultRow = 0; },
         [](const SettingsRecord& r) { EXPECT_EQ(r.ResultRow, 1); }},
        {"result row 21 -> 1", [](SettingsRecord& r) { r.ResultRow = 21; },
         [](const SettingsRecord& r) { EXPECT_EQ(r.ResultRow, 1); }},
        {"result row 20 stays", [](SettingsRecord& r) { r.ResultRow = 20; },
         [](const SettingsRecord& r) { EXPECT_EQ(r.ResultRow, 20); }},
        {"open saved copy 2 -> 0", [](SettingsRecord& r) { r.OpenSavedCopy = 2; },
         [](const SettingsRecord& r) { EXPECT_EQ(r.OpenSavedCopy, 0); }},
        {"open saved copy -1 -> 0", [](SettingsRecord& r) { r.OpenSavedCopy = -1; },
         [](const SettingsRecord& r) { EXPECT_EQ(r.OpenSavedCopy, 0); }},
        {"font size NaN -> 9.75", [](SettingsRecord& r) { r.PageFontSize = std::numeric_limits<float>::quiet_NaN(); },
         [](const SettingsRecord& r) {
             // Comparisons with NaN are false, so a check that only asks whether the size is zero
             // or less would miss it.
             EXPECT_EQ(r.PageFontSize, 9.75f);
             // The reset works in one direction only: a bad row count resets the font size, but a
             // bad font size leaves the row count alone.
             EXPECT_EQ(r.RowsPerPage, 26);
         }},
        {"font size infinite -> 9.75",
         [](SettingsRecord& r) { r.PageFontSize = std::numeric_limits<float>::infinity(); },
         [](const SettingsRecord& r) { EXPECT_EQ(r.PageFontSize, 9.75f); }},
        {"font size 0 -> 9.75", [](SettingsRecord& r) { r.PageFontSize = 0.0f; },
         [](const SettingsRecord& r) { EXPECT_EQ(r.PageFontSize, 9.75f); }},
        {"font size -12 -> 9.75", [](SettingsRecord& r) { r.PageFontSize = -12.0f; },
         [](const SettingsRecord& r) { EXPECT_EQ(r.PageFontSize, 9.75f); }},
        {"unchecked fields kept",
         [](SettingsRecord& r) {
             // No range applies to these three, so whatever the file holds must reach the caller
             // unchanged.
             r.HiddenMode = HiddenModeValue;
             r.WindowWidth = 12000;
             r.DeleteEntryCount = 7;
         },
         [](const SettingsRecord& r) {
             EXPECT_EQ(r.HiddenMode, HiddenModeValue);
             EXPECT_EQ(r.WindowWidth, 12000);
             EXPECT_EQ(r.DeleteEntryCount, 7);
         }},
    };

    TempDir dir;
    const std::string path = dir.File("SORAMIT.DAT");
    // Each case starts from a fresh valid record and overwrites the same file, so no case depends
    // on the one before it. EncodeSettings writes out-of-range values as they are, which is how
    // they get into the file.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SettingsRecord stored = ValidRecord();
        c.change(stored);
        WriteFile(path, ToBytes(EncodeSettings(stored)));
        c.expect(LoadSettings(SystemFileSystem(), path));
    }
}

TEST(SettingsLoad, DamagedFilesLoadInRange) {
    struct Case {
        std::string name;
        std::string bytes;
    };
    // The lengths cover files shorter than a field, shorter than the record, exactly the record
    // and longer than it.
    std::vector<Case> cases = {
        {"3 bytes", Bytes({0x10, 0x00, 0x29})},          {"1 byte", Bytes({0xFF})},
        {"256 bytes of 0xFF", std::string(256, '\xFF')}, {"100 random bytes", RandomBytes(100, 7)},
        {"1000 random bytes", RandomBytes(1000, 11)},
    };
    for (unsigned seed = 1; seed <= 50; ++seed) {
        // The seed goes into the case name so that a failure tells which bytes to generate again.
        cases.push_back({"256 random bytes, seed " + std::to_string(seed), RandomBytes(256, seed)});
    }
    std::string nan = ToBytes(EncodeSettings(ValidRecord()));
    // Offset 10 is the page font size, stored low byte first, so C0 7F are its upper two bytes.
    nan.replace(10, 4, Bytes({0x00, 0x00, 0xC0, 0x7F}));  // 0x7FC00000, a quiet NaN
    cases.push_back({"NaN font size", nan});

    TempDir dir;
    const std::string path = dir.File("SORAMIT.DAT");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(path, c.bytes);
        const SettingsRecord r = LoadSettings(SystemFileSystem(), path);
        ExpectCheckedFieldsInRange(r);
        // What the file held is kept as read; what it lacks reads as zero.
        for (std::size_t i = 0; i < SettingsRecordSize; ++i) {
            // The raw bytes stay as they were on disk even where a field was corrected. Of the
            // 1000-byte file only the first 256 are compared. The cast is needed where char is
            // signed: 0xFF would otherwise be -1 and not equal 255.
            EXPECT_EQ(r.raw[i], i < c.bytes.size() ? static_cast<std::uint8_t>(c.bytes[i]) : 0) << "byte " << i;
        }
    }
    // Three bytes are an existing record: no defaults, marker fixed.
    WriteFile(path, Bytes({0x05, 0x00, 0x29}));
    const SettingsRecord shortRecord = LoadSettings(SystemFileSystem(), path);
    // Marker 5 selects the old layout, which forces the backup flag to TrueValue although the file
    // has no bytes for it.
    EXPECT_EQ(shortRecord.NoBackup, TrueValue);  // old marker 5
    // The missing bytes read as zero, which is FalseValue; a new record would have TrueValue here.
    EXPECT_EQ(shortRecord.ToolbarShown, FalseValue);
    // Only the low byte of the field is in the file, and the missing high byte counts as zero,
    // giving 0x0029.
    EXPECT_EQ(shortRecord.HiddenMode, 0x29);
}

TEST(SettingsLoad, UnreadableFilesGiveDefaults) {
    TempDir dir;
    const std::string path = dir.File("SORAMIT.DAT");
    // The stored record and the defaults encode differently, so the comparisons below can tell
    // whether a load read the file or fell back.
    const auto defaults = EncodeSettings(NewSettings());
    const std::string valid = ToBytes(EncodeSettings(ValidRecord()));

    struct Case {
        const char* name;
        std::function<void(FaultyFileSystem&)> fail;
        // True where a load can still get at the record by opening the file another way after the
        // first open is refused.
        bool readsRecord;
    };
    const std::vector<Case> cases = {
        // A read-only file or directory: read-write fails, reading works.
        {"read-write open refused", [](FaultyFileSystem& fs) { fs.FailOpens(OpenMode::ReadWrite, EACCES); }, true},
        {"every open refused",
         [](FaultyFileSystem& fs) {
             // Opening and creating are separate operations in the fake file system, so both have
             // to be made to fail.
             fs.FailAll(Op::Open, EACCES);
             fs.FailAll(Op::Create, EACCES);
         },
         false},
        {"read error", [](FaultyFileSystem& fs) { fs.FailAll(Op::Read, EACCES); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(path, valid);
        FaultyFileSystem fs;
        c.fail(fs);
        const SettingsRecord r = LoadSettings(fs, path);
        EXPECT_EQ(EncodeSettings(r), c.readsRecord ? EncodeSettings(ValidRecord()) : defaults);
        // Each file that was opened must be closed again, also when the read in between failed.
        EXPECT_EQ(fs.Opened(), fs.Calls(Op::Close));
    }

    // A missing file in a directory where it cannot be created.
    FaultyFileSystem noCreate;
    // Only the read-write open is refused. The file is missing, so there is nothing to read
    // instead, and the load must not leave a new file behind.
    noCreate.FailOpens(OpenMode::ReadWrite);
    EXPECT_EQ(EncodeSettings(LoadSettings(noCreate, dir.File("missing.dat"))), defaults);
    EXPECT_FALSE(FileExists(dir.File("missing.dat")));

    // A directory, a FIFO, and a path below a missing directory.
    std::filesystem::create_directory(dir.File("adir"));
    EXPECT_EQ(EncodeSettings(LoadSettings(SystemFileSystem(), dir.File("adir"))), defaults);
    // A plain open of a FIFO for reading waits until someone opens it for writing, so a load that
    // opened it that way would hang the test instead of failing it.
    ASSERT_EQ(::mkfifo(dir.File("fifo").c_str(), 0600), 0);
    EXPECT_EQ(EncodeSettings(LoadSettings(SystemFileSystem(), dir.File("fifo"))), defaults);
    // Loading does not need the folders above the file; creating them is tested for saving.
    EXPECT_EQ(EncodeSettings(LoadSettings(SystemFileSystem(), dir.File("no/such/SORAMIT.DAT"))), defaults);
}

// ------------------------------------------------------------------ save

TEST(SettingsSave, KeepsReservedBytesAndTheEntriesBehindTheRecord) {
    TempDir dir;
    const std::string path = dir.File("SORAMIT.DAT");

    // A valid record whose reserved bytes are noise, followed by three
    // delete-line entries and a stray part of a fourth.
    std::string file = RandomBytes(256 + 3 * 64 + 10, 42);
    const auto record = EncodeSettings(ValidRecord());
    // These ranges cover the fields, for example 6 to 15 for toolbar, rows, font size and window
    // width. The gaps at 4-5, 16-27 and 64-65 and the bytes from 88 on keep the noise.
    const std::vector<std::pair<int, int>> named = {{0, 4}, {6, 10}, {28, 36}, {66, 22}};  // offset, length
    for (const auto& [offset, length] : named) {
        std::copy(record.begin() + offset, record.begin() + offset + length, file.begin() + offset);
    }
    // Makes the stored value differ from what the load sets, so the save has a visible change to
    // write.
    file[82] = 9;  // editor lines before, reset by the load
    file[83] = 0;
    WriteFile(path, file);

    SettingsRecord r = LoadSettings(SystemFileSystem(), path);
    r.RowsPerPage = 30;
    ASSERT_FALSE(SaveSettings(SystemFileSystem(), path, r));

    std::string expected = file;
    // Starting from the original bytes, only the fields changed by the test or by the load are
    // adjusted: the row count at 8, and the two editor line counts at 82 and 84. Any other
    // difference is a byte the save should have kept.
    expected[8] = 30;
    expected[9] = 0;
    expected[82] = 0;
    expected[83] = 0;
    expected[84] = 60;
    expected[85] = 0;
    const std::string saved = ReadFile(path);
    // Equal sizes show that the save did not cut off the entries, and the loop below relies on
    // them to index both strings.
    ASSERT_EQ(saved.size(), expected.size());
    for (std::size_t i = 0; i < saved.size(); ++i) EXPECT_EQ(saved[i], expected[i]) << "byte " << i;
}

TEST(SettingsSave, CreatesMissingDirectoriesAndLengthensAShortFile) {
    TempDir dir;
    const std::string deep = dir.File("a/b/c/SORAMIT.DAT");
    ASSERT_FALSE(SaveSettings(SystemFileSystem(), deep, NewSettings()));
    // A default record has no raw bytes from a file, so the new file is exactly the encoded record
    // with nothing after it.
    EXPECT_EQ(ReadFile(deep), ToBytes(EncodeSettings(NewSettings())));

    const std::string shortFile = dir.File("short.dat");
    WriteFile(shortFile, Bytes({1, 2, 3}));
    ASSERT_FALSE(SaveSettings(SystemFileSystem(), shortFile, NewSettings()));
    // The three bytes are replaced and the file grows to a full record.
    EXPECT_EQ(std::filesystem::file_size(shortFile), 256u);
}

TEST(SettingsSave, ReportsEveryFailure) {
    TempDir dir;
    WriteFile(dir.File("plain"), Bytes({1}));
    // The directory and the plain file let the system itself produce EISDIR and ENOTDIR, without
    // an injected failure.
    std::filesystem::create_directory(dir.File("adir"));

    struct Case {
        const char* name;
        std::string path;
        std::vector<Op> fail;  // every call of these fails with EACCES
        int expectedCode;
    };
    // An error can show up as late as the flush or the close, so a save that looked only at the
    // write would report success for settings that may not be on disk. The last case uses a folder
    // that does not exist, because only then is one created.
    const std::vector<Case> cases = {
        {"open fails", dir.File("x.dat"), {Op::Open, Op::Create}, EACCES},
        {"write fails", dir.File("x.dat"), {Op::Write}, EACCES},
        {"flush fails", dir.File("x.dat"), {Op::Flush}, EACCES},
        {"close fails", dir.File("x.dat"), {Op::Close}, EACCES},
        {"path is a directory", dir.File("adir"), {}, EISDIR},
        {"parent is a file", dir.File("plain/SORAMIT.DAT"), {}, ENOTDIR},
        {"folder cannot be created", dir.File("new/SORAMIT.DAT"), {Op::MakeDirectory}, EACCES},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new fake for each case keeps the injected failures and the call counts from carrying
        // over.
        FaultyFileSystem fs;
        for (const Op op : c.fail) fs.FailAll(op, EACCES);
        const FileError err = SaveSettings(fs, c.path, NewSettings());
        EXPECT_EQ(err.kind, FileError::Kind::Other);
        EXPECT_EQ(err.code, c.expectedCode);
        // The message has to contain an opening Japanese quotation mark, and an empty or bare text
        // fails.
        EXPECT_NE(err.text.find("「"), std::string::npos) << err.text;
        // The counts must match after every one of these failures, so no error path may leave a
        // file open.
        EXPECT_EQ(fs.Opened(), fs.Calls(Op::Close));
    }
}

// ------------------------------------------------------------------ path

// A file system that lists the settings files given and no others.
class ListedFiles : public FaultyFileSystem {
public:
    explicit ListedFiles(std::vector<std::string> files) : files_(std::move(files)) {}

private:
    // Answers from the list without looking at the disk. A path that is not listed is no error:
    // the result is still 0 and exists is false. Paths are compared as exact strings, so
    // "/opt/s//SORAMIT.DAT" would not match and a case with a trailing slash also checks how the
    // path is joined.
    int DoStat(const std::string& path, FileInfo* info) override {
        *info = FileInfo{};
        info->exists = std::find(files_.begin(), files_.end(), path) != files_.end();
        info->isRegular = info->exists;
        return 0;
    }
    std::vector<std::string> files_;
};

TEST(SettingsPathTest, ChoosesTheFile) {
    // A null pointer stands for a variable that is not set, and an empty string for one that is
    // set to nothing; the cases expect both to be treated alike.
    struct Case {
        const char* name;
        std::string programDir;
        const char* soramitDat;
        const char* xdg;
        const char* home;
        std::vector<std::string> files;  // the settings files that exist
        std::string expected;
    };
    const std::vector<std::string> none;
    const std::vector<std::string> beside = {"/opt/s/SORAMIT.DAT"};
    // Files in the system program directories exist here, yet the cases that use them expect a
    // path in the user's configuration folder.
    const std::vector<std::string> inBin = {"/usr/bin/SORAMIT.DAT", "/usr/local/bin/SORAMIT.DAT"};
    // The order of choice is: the variable, a file beside the program, an absolute XDG directory,
    // .config in the home directory, and last the program directory even without a file there.
    // /usr/bin and /usr/local/bin are passed over as program directories, but a folder below them
    // is not. With an unknown program directory, a relative SORAMIT.DAT must not be picked up.
    const std::vector<Case> cases = {
        {"variable names the file", "/opt/s", "/tmp/my.dat", "/x", "/home/u", beside, "/tmp/my.dat"},
        {"empty variable is unset", "/opt/s", "", "/x", "/home/u", beside, "/opt/s/SORAMIT.DAT"},
        {"portable: a file beside the program", "/opt/s", nullptr, "/x", "/home/u", beside, "/opt/s/SORAMIT.DAT"},
        {"portable, directory with slash", "/opt/s/", nullptr, nullptr, nullptr, beside, "/opt/s/SORAMIT.DAT"},
        {"portable in the root", "/", nullptr, nullptr, nullptr, {"/SORAMIT.DAT"}, "/SORAMIT.DAT"},
        {"a user's prefix without the file", "/home/u/.local/bin", nullptr, nullptr, "/home/u", none,
         "/home/u/.config/soramit/SORAMIT.DAT"},
        {"a user's prefix, xdg", "/home/u/.local/bin", nullptr, "/x/cfg", "/home/u", none,
         "/x/cfg/soramit/SORAMIT.DAT"},
        {"a file elsewhere is not beside",
         "/opt/s",
         nullptr,
         "/x/cfg",
         "/home/u",
         {"/opt/SORAMIT.DAT"},
         "/x/cfg/soramit/SORAMIT.DAT"},
        {"xdg with slash", "/opt/s", nullptr, "/x/cfg/", "/home/u", none, "/x/cfg/soramit/SORAMIT.DAT"},
        {"relative xdg ignored", "/opt/s", nullptr, "cfg", "/home/u", none, "/home/u/.config/soramit/SORAMIT.DAT"},
        {"empty xdg ignored", "/opt/s", nullptr, "", "/home/u", none, "/home/u/.config/soramit/SORAMIT.DAT"},
        {"no xdg", "/opt/s", nullptr, nullptr, "/home/u", none, "/home/u/.config/soramit/SORAMIT.DAT"},
        {"no home either", "/opt/s", nullptr, nullptr, "", none, "/opt/s/SORAMIT.DAT"},
        {"unknown program directory",
         "",
         nullptr,
         nullptr,
         "/home/u",
         {"SORAMIT.DAT"},
         "/home/u/.config/soramit/SORAMIT.DAT"},
        {"installed in /usr/bin, a file there all the same", "/usr/bin", nullptr, nullptr, "/root", inBin,
         "/root/.config/soramit/SORAMIT.DAT"},
        {"installed in /usr/local/bin/", "/usr/local/bin/", nullptr, "/x/cfg", "/home/u", inBin,
         "/x/cfg/soramit/SORAMIT.DAT"},
        {"a folder below /usr/bin is the user's choice",
         "/usr/bin/s",
         nullptr,
         nullptr,
         "/home/u",
         {"/usr/bin/s/SORAMIT.DAT"},
         "/usr/bin/s/SORAMIT.DAT"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ListedFiles fs(c.files);
        EXPECT_EQ(SettingsPath(c.programDir, c.soramitDat, c.xdg, c.home, fs), c.expected);
    }
}

// On the real file system: a folder named SORAMIT.DAT is no settings file,
// and a writable program directory alone does not take the settings.
TEST(SettingsPathTest, OnlyAFileBesideMakesItPortable) {
    TempDir dir;
    FileSystem& fs = SystemFileSystem();
    const std::string xdg = dir.File("cfg");
    EXPECT_EQ(SettingsPath(dir.Path(), nullptr, xdg.c_str(), "/home/u", fs), xdg + "/soramit/SORAMIT.DAT");
    ASSERT_EQ(::mkdir(dir.File("SORAMIT.DAT").c_str(), 0700), 0);
    // The name now exists but is a directory, so testing for existence alone would give the wrong
    // answer.
    EXPECT_EQ(SettingsPath(dir.Path(), nullptr, xdg.c_str(), "/home/u", fs), xdg + "/soramit/SORAMIT.DAT");
    TempDir portable;
    // An empty file is enough, since the choice depends on the file being there and not on what it
    // holds.
    portable.Write("SORAMIT.DAT", "");
    EXPECT_EQ(SettingsPath(portable.Path(), nullptr, xdg.c_str(), "/home/u", fs), portable.File("SORAMIT.DAT"));
}

TEST(SettingsPathTest, FromEnvironmentIsAbsolute) {
    const char* old = std::getenv("SORAMIT_DAT");
    // The value is copied because later changes to the environment may invalidate the pointer from
    // getenv. Afterwards the pointer is only compared with null.
    const std::string saved = old != nullptr ? old : "";
    const std::string cwd = std::filesystem::current_path().string();

    ::setenv("SORAMIT_DAT", "/somewhere/s.dat", 1);
    EXPECT_EQ(SettingsPathFromEnvironment(SystemFileSystem()), "/somewhere/s.dat");
    ::setenv("SORAMIT_DAT", "rel/s.dat", 1);
    // A relative path is resolved against the current directory, so a later change of directory
    // cannot move the settings file.
    EXPECT_EQ(SettingsPathFromEnvironment(SystemFileSystem()), JoinPath(cwd, "rel/s.dat"));
    ::unsetenv("SORAMIT_DAT");
    const std::string fallback = SettingsPathFromEnvironment(SystemFileSystem());
    // Without the variable the result depends on the machine that runs the test, so only its form
    // is checked: an absolute path that ends in the usual name.
    EXPECT_EQ(fallback.front(), '/');
    EXPECT_EQ(NameOf(fallback), "SORAMIT.DAT");

    // Tests in the same process share the environment, so the old value is put back. If there was
    // none, the unsetenv above has already left it that way.
    if (old != nullptr) ::setenv("SORAMIT_DAT", saved.c_str(), 1);
}

TEST(SettingsFile, DeleteEntriesPresent) {
    // Only whole 64-byte entries after the 256-byte record count. 319 leaves 63 bytes and gives 0,
    // 320 gives 1, 383 leaves 127 and still gives 1, and 384 gives 2. A negative length or one
    // shorter than the record gives 0 as well.
    const std::vector<std::pair<std::int64_t, std::int64_t>> cases = {
        {-1, 0}, {0, 0}, {255, 0}, {256, 0}, {319, 0}, {320, 1}, {383, 1}, {384, 2}, {256 + 64 * 1000 + 5, 1000},
    };
    for (const auto& [length, entries] : cases) {
        EXPECT_EQ(DeleteEntriesPresent(length), entries) << "length " << length;
    }
}

}  // namespace
}  // namespace soramit
