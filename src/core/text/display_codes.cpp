#include "core/text/display_codes.h"

namespace soramit {

std::string DisplayCodeName(int code) {
    switch (code) {
        case 1: return "日本語１";
        case 2: return "日本語２";
        case 3: return "MIMEｺｰﾄﾞをｴﾝｺｰﾄﾞする";
        case 9: return "不正ﾃﾞｰﾀ補正";
        default: return {};
    }
}

}  // namespace soramit
