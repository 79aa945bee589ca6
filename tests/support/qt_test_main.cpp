// main() of the window tests: one QApplication on the offscreen platform.
#include <QApplication>
#include <QFont>
#include <gtest/gtest.h>
#include <cstdlib>

#include "view/fonts.h"

int main(int argc, char** argv) {
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    soramit::InstallFontSubstitutions();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
