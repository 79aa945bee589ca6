// The window tests' watchdog: a modal dialog left open fails the test that
// left it, named, and is closed so that the test ends.
#include "support/modal_watchdog.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <QDialog>
#include <QMessageBox>

#include <memory>

namespace soramit {
namespace {

using test::ModalWatchdog;

TEST(ModalWatchdog, FailsTheTestAndClosesAModalDialogLeftOpen) {
    ModalWatchdog* watchdog = ModalWatchdog::Installed();
    ASSERT_NE(watchdog, nullptr);
    const int patience = watchdog->Patience();
    watchdog->SetPatience(300);
    struct Case {
        const char* kind;
        std::unique_ptr<QDialog> dialog;
    };
    Case cases[] = {{"QDialog", std::make_unique<QDialog>()}, {"QMessageBox", std::make_unique<QMessageBox>()}};
    for (Case& c : cases) {
        SCOPED_TRACE(c.kind);
        c.dialog->setObjectName("Forgotten");
        c.dialog->setWindowTitle("閉じ忘れ");
        EXPECT_NONFATAL_FAILURE(c.dialog->exec(), "object name \"Forgotten\", title \"閉じ忘れ\"");
        EXPECT_FALSE(c.dialog->isVisible());
    }
    watchdog->SetPatience(patience);
}

}  // namespace
}  // namespace soramit
