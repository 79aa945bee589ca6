// The font names the program's users know, mapped onto installed faces.
#pragma once

#include <QString>

namespace soramit {

// Maps "ＭＳ 明朝", "標準明朝", "明朝" onto IPAMincho and "ＭＳ ゴシック",
// "標準ゴシック" onto IPAGothic (both fixed-pitch), once at start.
void InstallFontSubstitutions();

inline const QString PageFontName = QStringLiteral("標準明朝");
inline const QString WindowFontName = QStringLiteral("ＭＳ ゴシック");

}  // namespace soramit
