// The program's texts are UTF-8 in the sources and in the core; the widgets
// want QString.
#pragma once

#include <QString>

#include <string_view>

namespace soramit {

// A UTF-8 text as Qt shows it.
inline QString Q(std::string_view utf8) { return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())); }

// Lines of a UTF-8 file as other programs get them from a copy: each CR LF,
// LF or lone CR one "\n", as the text box breaks them.
inline QString LinesForClipboard(std::string_view utf8) {
    QString text = Q(utf8);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QChar(u'\r'), QChar(u'\n'));
    return text;
}

}  // namespace soramit
