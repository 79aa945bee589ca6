#include "ui/common/app_identity.h"

#include "support/viewer_window.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QGuiApplication>
#include <QTextStream>

namespace soramit {
namespace {

// The value of `key` in the installed desktop entry, empty when it has none.
QString DesktopEntryValue(const QString& key) {
    QFile file(QStringLiteral(SORAMIT_SOURCE_DIR "/data/%1.desktop").arg(QString::fromLatin1(AppId)));
    if (!file.open(QIODevice::ReadOnly)) return QStringLiteral("(no desktop entry)");
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString line = in.readLine();
        if (line.startsWith(key + '=')) return line.mid(key.size() + 1);
    }
    return {};
}

// Taskbars find the desktop entry, and with it the icon, from the window's
// class (WM_CLASS, which Qt takes from the application name) or from the
// desktop file name; the window carries its icon itself where the theme
// has none.
TEST(ApplicationIdentity, TheWindowHasAnIconAndTheDesktopEntryFitsIt) {
    InstallApplicationIdentity();
    test::ViewerWindow win("line\r\n");
    EXPECT_FALSE(win.w->windowIcon().isNull());
    EXPECT_FALSE(win.w->windowIcon().pixmap(32, 32).isNull());
    EXPECT_EQ(QGuiApplication::desktopFileName().toStdString(), "org.soramit.Soramit");
    EXPECT_EQ(DesktopEntryValue(QStringLiteral("StartupWMClass")).toStdString(),
              QGuiApplication::applicationName().toStdString());
    EXPECT_EQ(DesktopEntryValue(QStringLiteral("Icon")).toStdString(),
              QGuiApplication::desktopFileName().toStdString());
}

// The icon built into the program serves without any icon theme.
TEST(ApplicationIdentity, TheBuiltInIconHasEverySize) {
    for (const int size : {16, 32, 48, 256}) {
        SCOPED_TRACE(size);
        QIcon icon(QStringLiteral(":/icons/%1x%1/soramit.png").arg(size));
        EXPECT_EQ(icon.pixmap(size, size).size(), QSize(size, size));
    }
}

}  // namespace
}  // namespace soramit
