// The values of the display-attributes dialog, apart from its widgets.
//
// The dialog shows the settings record and the automatic scroll of the main
// window in its controls: list entries for the font size, the rows per page
// and the two colours, a switch for the toolbar descriptions, scroll bars for
// the search result row, the scroll speed and the word-wrap width, and a
// choice of two for the backup and for the scroll direction.  What the
// controls start from, how stored values that no control can show are
// corrected, and what "了　解" stores are worked out here.
#pragma once

#include "core/document/settings.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace soramit {

// The font sizes the dialog asks the font system for, in points, in the
// order of its list.
inline constexpr std::array<float, 6> RequestedFontSizes = {8.0f, 9.75f, 10.5f, 12.0f, 13.5f, 15.0f};

// The rows per page the dialog offers: 22, 24, ..., 32.
inline constexpr int FirstRowChoice = 22;
inline constexpr int RowChoiceCount = 6;

// The sixteen colour names (UTF-8), in palette order: entry i is colour i.
extern const std::array<const char*, 16> ColourNames;

// The ranges of the three scroll bars.
inline constexpr int ResultRowMin = 1;
inline constexpr int ResultRowMax = 20;
inline constexpr int SpeedBarMin = 1;
inline constexpr int SpeedBarMax = 200;
inline constexpr int SpeedBarSmallStep = 5;
inline constexpr int SpeedBarLargeStep = 10;
inline constexpr int WrapBytesMin = 2;
inline constexpr int WrapBytesMax = 256;

// The dialog's three pages.
inline constexpr int AttributePageCount = 3;

// A point size as the size list shows it: a leading blank, then the number
// without trailing zeros and without a zero before the point (" 9.75",
// " 12", " .5"); a negative size has its minus sign in the blank's place.
std::string FontSizeText(float points);

// The list entry for `points` among the granted sizes: the one equal to it,
// else the first.
int FontSizeEntry(const std::array<float, 6>& granted, float points);

// The rows entry of a row count, none for a count the list does not hold;
// and the row count of an entry.
std::optional<int> RowsEntry(int rows);
int RowsOfEntry(int entry);

// The speed bar runs the other way from the interval: its left end is the
// longest interval, its right end the shortest (minimum + maximum − value).
int SpeedBarValue(int intervalMs);
int IntervalOfSpeedBar(int value);

// The page to the right (after the last, the first) and to the left.
int NextAttributePage(int page);
int PreviousAttributePage(int page);

// What the controls show, once the out-of-range stored values are set
// right: a result row outside 1..20 shows as 1, a background colour outside
// the palette as white (15), a text colour outside it as black (0).
struct AttributeValues {
    std::optional<int> rowsEntry;  // none: the stored count is not offered
    int backColor = 15;
    int textColor = 0;
    bool toolbarTips = true;
    int resultRow = 1;
    bool noBackup = true;
    bool scrollDown = true;
    int speedBar = SpeedBarValue(100);
    int wrapBytes = 80;
    int page = 0;
};

// The automatic scroll and the page last shown, which live only while the
// program runs.
struct AutoScrollSetting {
    bool down = true;
    int intervalMs = 100;
};

AttributeValues OpenAttributes(const SettingsRecord& settings, AutoScrollSetting scroll, int page);

// "了　解": the values go into the record and the scroll setting, with the
// granted font size; an entry left without a choice leaves its setting as
// it was.
void StoreAttributes(const AttributeValues& values, float grantedFontSize, SettingsRecord* settings,
                     AutoScrollSetting* scroll, int* page);

}  // namespace soramit
