// main() of the window tests: one QApplication on the offscreen platform,
// with a watchdog that fails a test which leaves a modal dialog open.
#include <gtest/gtest.h>
#include <QApplication>
#include <QFont>
#include <cstdio>
#include <cstdlib>

#include "support/modal_watchdog.h"
#include "ui/common/fonts.h"

namespace {

// A dialog a test answers is answered at once; ten seconds leave room for a
// machine busy with the other tests.
constexpr int ModalPatienceMs = 10000;

}  // namespace

int main(int argc, char** argv) {
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // The offscreen platform says so for every window that fixes its size
    // or raises itself; nothing a test needs to read.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) {
        if (!text.contains(QLatin1String("does not support"))) std::fprintf(stderr, "%s\n", qPrintable(text));
    });
    QApplication app(argc, argv);
    soramit::InstallFontSubstitutions();
    ::testing::InitGoogleTest(&argc, argv);
    const soramit::test::ModalWatchdog watchdog(ModalPatienceMs);
    return RUN_ALL_TESTS();
}
