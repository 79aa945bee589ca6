#include "ui/common/app_identity.h"

#include <QGuiApplication>

namespace soramit {

QIcon ApplicationIcon() {
    // The SVG serves where Qt's SVG icon engine is installed; the PNGs
    // rendered from it serve everywhere else.
    QIcon builtIn(QStringLiteral(":/icons/soramit.svg"));
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        builtIn.addFile(QStringLiteral(":/icons/%1x%1/soramit.png").arg(size), QSize(size, size));
    }
    return QIcon::fromTheme(QString::fromLatin1(AppId), builtIn);
}

void InstallApplicationIdentity() {
    QGuiApplication::setApplicationName(QStringLiteral("Soramit"));
    QGuiApplication::setDesktopFileName(QString::fromLatin1(AppId));
    QGuiApplication::setWindowIcon(ApplicationIcon());
}

}  // namespace soramit
