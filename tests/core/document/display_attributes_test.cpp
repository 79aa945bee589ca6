/*
 * Checks the conversions between the stored settings record and the values that the display
 * attribute controls show. Small tables first pin each conversion alone, in both directions where
 * there are two. The last two tests go the whole way: a record is opened into control values, with
 * what no control can show corrected, and control values are stored back into a record, the auto
 * scroll setting and the page. The row and speed mappings also run inside those two tests, so a
 * change to either shows up there as well as in its own table.
 */
#include "core/document/display_attributes.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace soramit {
namespace {

// The text begins with a sign position, blank for a positive size and a minus for a negative one.
// A size below one has no zero before the point, so 0.5 gives " .5", and a whole size has no point
// at all.
TEST(DisplayAttributes, FontSizeText) {
    const std::vector<std::pair<float, std::string>> cases = {
        {8.0f, " 8"},     {8.25f, " 8.25"}, {9.75f, " 9.75"}, {10.5f, " 10.5"}, {12.0f, " 12"},
        {13.5f, " 13.5"}, {15.0f, " 15"},   {9.8f, " 9.8"},   {0.5f, " .5"},    {-1.5f, "-1.5"},
    };
    for (const auto& [points, text] : cases) EXPECT_EQ(FontSizeText(points), text) << points;
}

// A granted size gives its index, so 13.5 gives 4. A size that is not granted, such as 9.0, gives
// 0, the same as the first entry; a result of 0 alone therefore does not prove a match.
TEST(DisplayAttributes, FontSizeEntry) {
    const std::array<float, 6> granted = {8.25f, 9.75f, 10.5f, 12.0f, 13.5f, 15.0f};
    const std::vector<std::pair<float, int>> cases = {
        {8.25f, 0}, {9.75f, 1}, {15.0f, 5}, {8.0f, 0}, {9.0f, 0}, {13.5f, 4},
    };
    for (const auto& [points, entry] : cases) EXPECT_EQ(FontSizeEntry(granted, points), entry) << points;
}

// The entries lie two rows apart from 22 on: 30 rows give (30 - 22) / 2 = 4. An odd count or one
// outside the range has no entry and gives an empty optional rather than a neighbour.
TEST(DisplayAttributes, RowsEntries) {
    const std::vector<std::pair<int, std::optional<int>>> cases = {
        {22, 0},           {24, 1}, {30, 4}, {32, 5}, {20, std::nullopt}, {23, std::nullopt}, {34, std::nullopt},
        {0, std::nullopt},
    };
    for (const auto& [rows, entry] : cases) {
        EXPECT_EQ(RowsEntry(rows), entry) << rows;
        if (entry) {
            EXPECT_EQ(RowsOfEntry(*entry), rows);
        }
    }
}

TEST(DisplayAttributes, SpeedBarRunsAgainstTheInterval) {
    // Interval and bar add up to 201, so 196 gives 5 and both directions are the same subtraction.
    // A short interval puts the bar high.
    const std::vector<std::pair<int, int>> cases = {{200, 1}, {1, 200}, {100, 101}, {101, 100}, {196, 5}};
    for (const auto& [interval, bar] : cases) {
        EXPECT_EQ(SpeedBarValue(interval), bar) << interval;
        EXPECT_EQ(IntervalOfSpeedBar(bar), interval) << bar;
    }
}

TEST(DisplayAttributes, PagesCycle) {
    const std::vector<std::pair<int, int>> cases = {{0, 1}, {1, 2}, {2, 0}};
    for (const auto& [page, next] : cases) {
        EXPECT_EQ(NextAttributePage(page), next);
        EXPECT_EQ(PreviousAttributePage(next), page);
    }
}

// An index here is the colour number a record stores, so reordering the names would mislabel
// stored colours.
TEST(DisplayAttributes, ColourNamesInPaletteOrder) {
    EXPECT_STREQ(ColourNames[0], "黒");
    EXPECT_STREQ(ColourNames[3], "シアン");
    EXPECT_STREQ(ColourNames[7], "白");
    EXPECT_STREQ(ColourNames[8], "灰色");
    EXPECT_STREQ(ColourNames[15], "明るい白");
}

// What the controls start from, stored values out of range included.
TEST(DisplayAttributes, OpenCorrectsWhatNoControlShows) {
    struct Case {
        const char* what;
        // A plain function pointer, so the lambdas in the table can capture nothing.
        void (*change)(SettingsRecord&);
        AutoScrollSetting scroll;
        int page;
        AttributeValues expected;
    };
    const auto values = [](auto change) {
        AttributeValues v;
        // The loop below gives each record 22 rows before the case changes it, and 22 rows are
        // entry 0. The other expected values are the defaults of AttributeValues.
        v.rowsEntry = 0;
        change(v);
        return v;
    };
    const std::vector<Case> cases = {
        {"a new record", [](SettingsRecord&) {}, {}, 0, values([](AttributeValues&) {})},
        {"result row 0 shows 1", [](SettingsRecord& r) { r.ResultRow = 0; }, {}, 0, values([](AttributeValues&) {})},
        {"result row 21 shows 1", [](SettingsRecord& r) { r.ResultRow = 21; }, {}, 0, values([](AttributeValues&) {})},
        {"result row 20 stays", [](SettingsRecord& r) { r.ResultRow = 20; }, {}, 0, values([](AttributeValues& v) {
             v.resultRow = 20;
         })},
        {"background 16 shows white, text 16 black",
         [](SettingsRecord& r) {
             // The palette ends at 15, so 16 is the first colour number past it.
             r.BackColor = 16;
             r.TextColor = 16;
         },
         {},
         0,
         values([](AttributeValues&) {})},
        {"negative colours too",
         [](SettingsRecord& r) {
             r.BackColor = -1;
             r.TextColor = -3;
         },
         {},
         0,
         values([](AttributeValues&) {})},
        {"colours in range stay",
         [](SettingsRecord& r) {
             r.BackColor = 1;
             r.TextColor = 14;
         },
         {},
         0,
         values([](AttributeValues& v) {
             v.backColor = 1;
             v.textColor = 14;
         })},
        {"23 rows: no entry", [](SettingsRecord& r) { r.RowsPerPage = 23; }, {}, 0, values([](AttributeValues& v) {
             v.rowsEntry.reset();
         })},
        {"32 rows", [](SettingsRecord& r) { r.RowsPerPage = 32; }, {}, 0, values([](AttributeValues& v) {
             v.rowsEntry = 5;
         })},
        {"switches off, backups kept, wrap 256",
         [](SettingsRecord& r) {
             r.ToolbarTips = 0;
             r.NoBackup = FalseValue;
             r.WrapBytes = 256;
         },
         {},
         0,
         values([](AttributeValues& v) {
             v.toolbarTips = false;
             v.noBackup = false;
             v.wrapBytes = 256;
         })},
        {"scroll up, slowest, third page", [](SettingsRecord&) {}, {false, 200}, 2, values([](AttributeValues& v) {
             v.scrollDown = false;
             // An interval of 200 puts the bar at 201 - 200 = 1.
             v.speedBar = 1;
             v.page = 2;
         })},
    };
    for (const Case& c : cases) {
        SettingsRecord r = NewSettings();
        // The common start is set before the case's own change, so that a case can override it, as
        // the ones with 23 and 32 rows do.
        r.RowsPerPage = 22;
        r.PageFontSize = 9.75f;
        r.ResultRow = 1;
        c.change(r);
        const AttributeValues v = OpenAttributes(r, c.scroll, c.page);
        const AttributeValues& e = c.expected;
        EXPECT_EQ(v.rowsEntry, e.rowsEntry) << c.what;
        EXPECT_EQ(v.backColor, e.backColor) << c.what;
        EXPECT_EQ(v.textColor, e.textColor) << c.what;
        EXPECT_EQ(v.toolbarTips, e.toolbarTips) << c.what;
        EXPECT_EQ(v.resultRow, e.resultRow) << c.what;
        EXPECT_EQ(v.noBackup, e.noBackup) << c.what;
        EXPECT_EQ(v.scrollDown, e.scrollDown) << c.what;
        EXPECT_EQ(v.speedBar, e.speedBar) << c.what;
        EXPECT_EQ(v.wrapBytes, e.wrapBytes) << c.what;
        EXPECT_EQ(v.page, e.page) << c.what;
    }
}

TEST(DisplayAttributes, StoreWritesEveryValue) {
    SettingsRecord r = NewSettings();
    r.RowsPerPage = 22;
    r.PageFontSize = 9.75f;
    // Kept from before the first store, to start the second one and to compare the untouched
    // fields with.
    const SettingsRecord before = r;
    AttributeValues v;
    v.rowsEntry = 5;
    v.backColor = 1;
    v.textColor = 14;
    v.toolbarTips = false;
    v.resultRow = 7;
    v.noBackup = false;
    v.scrollDown = false;
    // The bar's far end, stored as an interval of 201 - 200 = 1.
    v.speedBar = 200;
    v.wrapBytes = 2;
    v.page = 2;
    AutoScrollSetting scroll;
    int page = 0;
    // The font size comes as an argument of its own and is not part of the control values.
    StoreAttributes(v, 8.25f, &r, &scroll, &page);
    EXPECT_EQ(r.RowsPerPage, 32);
    EXPECT_EQ(r.PageFontSize, 8.25f);
    EXPECT_EQ(r.BackColor, 1);
    EXPECT_EQ(r.TextColor, 14);
    EXPECT_EQ(r.ToolbarTips, 0);
    EXPECT_EQ(r.ResultRow, 7);
    EXPECT_EQ(r.NoBackup, FalseValue);
    EXPECT_EQ(r.WrapBytes, 2);
    EXPECT_FALSE(scroll.down);
    EXPECT_EQ(scroll.intervalMs, 1);
    EXPECT_EQ(page, 2);

    // Rows without an entry stay as they were; the other fields are untouched.
    SettingsRecord odd = before;
    odd.RowsPerPage = 23;
    v.rowsEntry.reset();
    v.noBackup = true;
    v.toolbarTips = true;
    StoreAttributes(v, 15.0f, &odd, &scroll, &page);
    EXPECT_EQ(odd.RowsPerPage, 23);
    EXPECT_EQ(odd.NoBackup, TrueValue);
    EXPECT_EQ(odd.ToolbarTips, 1);
    // The encoded record keeps its fixed size whatever was stored in it.
    EXPECT_EQ(EncodeSettings(odd).size(), std::size_t{SettingsRecordSize});
    EXPECT_EQ(odd.StatusBarShown, before.StatusBarShown);
    EXPECT_EQ(odd.DeleteEntryCount, before.DeleteEntryCount);
    EXPECT_EQ(odd.WindowWidth, before.WindowWidth);
}

}  // namespace
}  // namespace soramit
