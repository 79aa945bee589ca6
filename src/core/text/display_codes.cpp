/*
 * Translates display codes from numbers and into labels through plain switches, with no shared
 * state.
 */
#include "core/text/display_codes.h"

#include <ostream>

namespace soramit {

// The numbers have a gap, so a bare cast would turn 4 to 7 into codes without a meaning.
std::optional<DisplayCode> DisplayCodeFromNumber(int number) {
    switch (number) {
        case 0: return DisplayCode::Standard;
        case 1: return DisplayCode::Euc;
        case 2: return DisplayCode::Jis;
        case 3: return DisplayCode::Percent;
        case 8: return DisplayCode::Utf8;
        case 9: return DisplayCode::Repair;
        default: return std::nullopt;
    }
}

std::string DisplayCodeName(DisplayCode code) {
    switch (code) {
        case DisplayCode::Euc: return "日本語１";
        case DisplayCode::Jis: return "日本語２";
        case DisplayCode::Percent: return "MIMEｺｰﾄﾞをｴﾝｺｰﾄﾞする";
        case DisplayCode::Utf8: return "UTF-8";
        case DisplayCode::Repair: return "不正ﾃﾞｰﾀ補正";
        case DisplayCode::Standard: break;
    }
    // Reached by Standard and by values outside the enumeration, which both give an empty name.
    return {};
}

std::ostream& operator<<(std::ostream& out, DisplayCode code) {
    return out << "display code " << DisplayCodeNumber(code);
}

}  // namespace soramit
