/*
 * Registers, under each Japanese font name, the faces Qt tries in list order when that name is not
 * installed; Monospace comes last, for systems without the IPA faces.
 */
#include "ui/common/fonts.h"

#include <QFont>
#include <QStringList>

namespace soramit {

void InstallFontSubstitutions() {
    const QStringList mincho{QStringLiteral("IPAMincho"), QStringLiteral("IPA明朝"), QStringLiteral("Monospace")};
    const QStringList gothic{QStringLiteral("IPAGothic"), QStringLiteral("IPAゴシック"), QStringLiteral("Monospace")};
    for (const char* name : {"ＭＳ 明朝", "標準明朝", "明朝"})
        QFont::insertSubstitutions(QString::fromUtf8(name), mincho);
    for (const char* name : {"ＭＳ ゴシック", "標準ゴシック", "ゴシック"}) {
        QFont::insertSubstitutions(QString::fromUtf8(name), gothic);
    }
}

}  // namespace soramit
