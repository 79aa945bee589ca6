// The display codes: the conversion the line reader applies to every line,
// with the numbers the menus and the batch tool use for them, and what each
// one is called in the status bar and in the Japanese conversion's
// confirmation.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>

namespace soramit {

enum class DisplayCode : std::int16_t {
    Standard = 0,  // 標準: the file's own bytes
    Euc = 1,       // 日本語１: EUC-JP to Shift-JIS
    Jis = 2,       // 日本語２: 7-bit JIS to Shift-JIS
    Percent = 3,   // MIME: percent escapes decoded
    Utf8 = 8,      // UTF-8: UTF-8 to Shift-JIS through code page 932
    Repair = 9,    // 不正ﾃﾞｰﾀ補正: damaged Shift-JIS repaired
};

// The code of a number 0, 1, 2, 3, 8 or 9; none for any other number.
std::optional<DisplayCode> DisplayCodeFromNumber(int number);

// The number of a code (0, 1, 2, 3, 8 or 9).
constexpr int DisplayCodeNumber(DisplayCode code) { return static_cast<int>(code); }

// "日本語１", "日本語２", "MIMEｺｰﾄﾞをｴﾝｺｰﾄﾞする", "UTF-8", "不正ﾃﾞｰﾀ補正"; 標準
// has an empty name.
std::string DisplayCodeName(DisplayCode code);

// "display code 2", for test reports.
std::ostream& operator<<(std::ostream& out, DisplayCode code);

}  // namespace soramit
