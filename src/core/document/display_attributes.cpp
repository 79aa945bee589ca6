/*
 * Converts between the stored settings and the values the dialog's controls hold. OpenAttributes
 * builds those values from the record, the scroll setting and the page, and StoreAttributes writes
 * them back through the inverse conversions, RowsOfEntry for RowsEntry and IntervalOfSpeedBar for
 * SpeedBarValue. The functions keep no state of their own: everything passes through arguments and
 * results.
 */
#include "core/document/display_attributes.h"

#include <cmath>
#include <cstdio>

namespace soramit {

const std::array<const char*, 16> ColourNames = {
    "黒",   "青",       "緑",       "シアン",       "赤",       "マゼンタ",       "黄色",       "白",
    "灰色", "明るい青", "明るい緑", "明るいシアン", "明るい赤", "明るいマゼンタ", "明るい黄色", "明るい白",
};

namespace {

// Two sizes are the same when they differ by less than the font system's
// finest step could make them.
bool SameSize(float a, float b) { return std::fabs(a - b) < 0.001f; }

}  // namespace

// %.7G drops trailing zeros, and the sign is added by hand: 0.5 prints as "0.5", loses its zero
// and becomes " .5". The length test keeps a lone "0".
std::string FontSizeText(float points) {
    char digits[32];
    std::snprintf(digits, sizeof digits, "%.7G", static_cast<double>(std::fabs(points)));
    std::string number = digits;
    if (number.size() > 1 && number[0] == '0' && number[1] == '.') number.erase(0, 1);
    return (points < 0.0f ? "-" : " ") + number;
}

// The first match wins when two sizes were granted alike. The 0 for no match looks the same as a
// match with the first entry.
int FontSizeEntry(const std::array<float, 6>& granted, float points) {
    for (std::size_t i = 0; i < granted.size(); ++i) {
        if (SameSize(granted[i], points)) return static_cast<int>(i);
    }
    return 0;
}

// 26 gives offset 4 and entry 2; 25 is refused as odd, and 34 because 12 / 2 is past the last
// entry, 5.
std::optional<int> RowsEntry(int rows) {
    const int offset = rows - FirstRowChoice;
    if (offset < 0 || offset % 2 != 0 || offset / 2 >= RowChoiceCount) return std::nullopt;
    return offset / 2;
}

int RowsOfEntry(int entry) { return FirstRowChoice + 2 * entry; }

// The formula is its own inverse: an interval of 100 gives 1 + 200 - 100 = 101, and 101 gives 100
// again.
int SpeedBarValue(int intervalMs) { return SpeedBarMin + SpeedBarMax - intervalMs; }

int IntervalOfSpeedBar(int value) { return SpeedBarMin + SpeedBarMax - value; }

int NextAttributePage(int page) { return (page + 1) % AttributePageCount; }

// Adding the count first keeps the remainder from going negative: page 0 gives (0 + 3 - 1) % 3 =
// 2.
int PreviousAttributePage(int page) { return (page + AttributePageCount - 1) % AttributePageCount; }

AttributeValues OpenAttributes(const SettingsRecord& settings, AutoScrollSetting scroll, int page) {
    AttributeValues v;
    v.rowsEntry = RowsEntry(settings.RowsPerPage);
    v.backColor = IsPaletteIndex(settings.BackColor) ? settings.BackColor : WhiteIndex;
    v.textColor = IsPaletteIndex(settings.TextColor) ? settings.TextColor : BlackIndex;
    v.toolbarTips = settings.ToolbarTips != 0;
    v.resultRow = settings.ResultRow < ResultRowMin || settings.ResultRow > ResultRowMax ? 1 : settings.ResultRow;
    // Any stored value but FalseValue counts as set; StoreAttributes then writes it back as
    // TrueValue.
    v.noBackup = settings.NoBackup != FalseValue;
    v.scrollDown = scroll.down;
    v.speedBar = SpeedBarValue(scroll.intervalMs);
    v.wrapBytes = settings.WrapBytes;
    v.page = page >= 0 && page < AttributePageCount ? page : 0;
    return v;
}

// The three pointers are written through untested, so none may be null.
void StoreAttributes(const AttributeValues& values, float grantedFontSize, SettingsRecord* settings,
                     AutoScrollSetting* scroll, int* page) {
    settings->PageFontSize = grantedFontSize;
    if (values.rowsEntry) settings->RowsPerPage = static_cast<std::int16_t>(RowsOfEntry(*values.rowsEntry));
    settings->BackColor = static_cast<std::int16_t>(values.backColor);
    settings->TextColor = static_cast<std::int16_t>(values.textColor);
    settings->ResultRow = static_cast<std::int16_t>(values.resultRow);
    settings->ToolbarTips = values.toolbarTips ? 1 : 0;
    settings->NoBackup = values.noBackup ? TrueValue : FalseValue;
    scroll->down = values.scrollDown;
    scroll->intervalMs = IntervalOfSpeedBar(values.speedBar);
    *page = values.page;
    settings->WrapBytes = static_cast<std::int16_t>(values.wrapBytes);
}

}  // namespace soramit
