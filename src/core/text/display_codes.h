// The display codes: what each one is called in the status bar and in the
// Japanese conversion's confirmation.
#pragma once

#include <string>

namespace soramit {

// 1 "日本語１", 2 "日本語２", 3 "MIMEｺｰﾄﾞをｴﾝｺｰﾄﾞする", 9 "不正ﾃﾞｰﾀ補正";
// every other code, 0 included, has an empty name.
std::string DisplayCodeName(int code);

}  // namespace soramit
