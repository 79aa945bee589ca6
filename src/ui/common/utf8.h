// The program's texts are UTF-8 in the sources and in the core; the widgets
// want QString.
#pragma once

#include <QString>

#include <string_view>

namespace soramit {

// A UTF-8 text as Qt shows it.
inline QString Q(std::string_view utf8) { return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())); }

}  // namespace soramit
