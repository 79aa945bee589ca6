// The program's own message boxes on a real main window, wired as main()
// wires them: where the focus goes when a box closes.
#include "ui/common/qt_prompter.h"

#include "support/temp_dir.h"
#include "ui/dialogs/search_dialog.h"
#include "ui/main_window/main_window.h"
#include "ui/main_window/search_controller.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <filesystem>
#include <memory>
#include <string>

namespace soramit {
namespace {

struct Viewer {
    std::string startDir = std::filesystem::current_path().string();
    test::TempDir dir;
    QtPrompter prompter;
    AppState app{SystemFileSystem(), prompter};
    std::unique_ptr<MainWindow> w;

    explicit Viewer(const std::string& bytes) {
        app.settingsPath = dir.File("SORAMIT.DAT");
        w = std::make_unique<MainWindow>(app);
        prompter.SetParent(w.get());
        w->Start(dir.Write("LOG.TXT", bytes), false);
        w->show();
        QApplication::processEvents();
    }
    ~Viewer() {
        w.reset();
        std::filesystem::current_path(startDir);
    }
};

// Once the next box is up, notes its text and closes it with OK, leaving the
// focus as a window manager leaves it: on the box's parent.
void CloseNextBox(QWidget* parent, QString* text) {
    QTimer::singleShot(0, [parent, text] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        *text = box->text();
        box->button(QMessageBox::Ok)->click();
        parent->activateWindow();
    });
}

// After the search's not-found box, the search dialog's text box has the
// focus again, so that the user can change the text or press Alt+U at once.
TEST(QtPrompter, TheSearchDialogGetsTheFocusBackAfterNotFound) {
    Viewer v("one\r\ntwo\r\nthree\r\n");
    v.w->findChild<QAction*>("Menu_Sea_Sea")->trigger();
    SearchDialog* dialog = v.w->Search().FindSearchDialog();
    ASSERT_NE(dialog, nullptr);
    QApplication::processEvents();
    auto* text = dialog->findChild<QLineEdit*>("Text1");
    text->setText("nowhere");

    QString shown;
    CloseNextBox(v.w.get(), &shown);
    dialog->findChild<QPushButton*>("Command1")->click();
    QApplication::processEvents();

    EXPECT_EQ(shown, "「nowhere」見つかりませんでした。");
    EXPECT_EQ(QApplication::activeWindow(), dialog);
    EXPECT_EQ(QApplication::focusWidget(), text);
}

// A box of the main window leaves the focus where it was in the main window.
TEST(QtPrompter, TheMainWindowKeepsItsFocusAfterABox) {
    Viewer v("one\r\ntwo\r\nthree\r\n");
    QWidget* page = QApplication::focusWidget();
    ASSERT_NE(page, nullptr);
    QString shown;
    CloseNextBox(v.w.get(), &shown);
    EXPECT_EQ(v.prompter.Message("text", Icon::Information, Buttons::Ok), Answer::Ok);
    QApplication::processEvents();
    EXPECT_EQ(shown, "text");
    EXPECT_EQ(QApplication::activeWindow(), v.w.get());
    EXPECT_EQ(QApplication::focusWidget(), page);
}

}  // namespace
}  // namespace soramit
