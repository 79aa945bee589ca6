// What the user's keys, menus and dialogs do, through the real main window:
// F6 and F7 each change their own view of the page, the automatic scroll
// runs at the interval the attributes' speed bar chose, and 削除行実行 is
// offered only when there is a delete entry to run.
#include "support/named.h"
#include "support/viewer_window.h"
#include "ui/main_window/page_view.h"

#include <gtest/gtest.h>
#include <QAbstractSlider>
#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include <string>
#include <vector>

namespace soramit {
namespace {

using test::NumberedLines;
using Window = test::ViewerWindow;

// A key pressed in the active main window, as the user types it: through the
// shortcuts of its menus.
void Press(Window& win, Qt::Key key) {
    win.w->show();
    win.w->activateWindow();
    QApplication::setActiveWindow(win.w.get());
    QTest::keyClick(win.w.get(), key);
}

TEST(KeysOfTheOptionsMenu, F6ShowsLineNumbersAndF7TheOneByteNewlineView) {
    struct Case {
        const char* name;
        std::vector<Qt::Key> keys;
        const char* firstRow;
        bool crLfPage;  // the page's line feeds shown as CR LF
    };
    const Case cases[] = {
        {"no key", {}, "line 1", false},
        {"F6", {Qt::Key_F6}, "0001:line 1", false},
        {"F6 twice", {Qt::Key_F6, Qt::Key_F6}, "line 1", false},
        {"F7", {Qt::Key_F7}, "line 1", true},
        {"F7 twice", {Qt::Key_F7, Qt::Key_F7}, "line 1", false},
        {"F6 and F7", {Qt::Key_F6, Qt::Key_F7}, "0001:line 1", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Window win(NumberedLines(40, "\n"));
        for (Qt::Key key : c.keys) Press(win, key);
        EXPECT_EQ(win.FirstRow(), c.firstRow);
        const std::string& page = win.w->Page().PageBytes().Bytes();
        EXPECT_EQ(page.find("line 2\r\n") != std::string::npos, c.crLfPage);
        EXPECT_EQ(win.Action("Menu_Disp_Ari")->isChecked(), QString(c.firstRow).startsWith("0001:"));
        EXPECT_EQ(win.Action("Menu_Disp_byte")->isChecked(), c.crLfPage);
    }
}

// 属性 opened from the menu, its speed bar moved to one end, 了　解.
void ChooseSpeedBarEnd(Window& win, QAbstractSlider::SliderAction end) {
    bool chosen = false;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->findChild<QScrollBar*>("HScroll2")->triggerAction(end);
        dialog->findChild<QPushButton*>("Command1")->click();
        chosen = true;
    });
    win.Action("Menu_Disp_Hyoji")->trigger();
    EXPECT_TRUE(chosen);
}

TEST(AutomaticScroll, RunsAtTheIntervalOfTheSpeedBar) {
    struct Case {
        const char* name;
        QAbstractSlider::SliderAction end;
        int intervalMs;
    };
    const Case cases[] = {
        {"left end: slow", QAbstractSlider::SliderToMinimum, 200},
        {"right end: fast", QAbstractSlider::SliderToMaximum, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Window win(NumberedLines(100));
        ChooseSpeedBarEnd(win, c.end);
        const QTimer* timer = win.w->Page().AutoScroll().Timer();
        Press(win, Qt::Key_F5);
        EXPECT_TRUE(timer->isActive());
        EXPECT_EQ(timer->interval(), c.intervalMs);
        Press(win, Qt::Key_F5);
        EXPECT_FALSE(timer->isActive());
    }
}

TEST(ConvertMenu, RunDeleteLinesIsOfferedOnlyWithDeleteEntries) {
    struct Case {
        int entries;
        bool enabled;
    };
    const Case cases[] = {{0, false}, {1, true}, {3, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entries);
        std::vector<DeleteEntry> entries;
        for (int i = 0; i < c.entries; ++i) entries.push_back({"line " + std::to_string(i + 1), {}, 1});
        // The settings file is written even without entries: it says 0.
        const auto unchangedSettings = [](SettingsRecord&) {};
        Window win(NumberedLines(5), unchangedSettings, entries);
        ASSERT_EQ(win.app.settings.DeleteEntryCount, c.entries);
        emit test::MenuNamed(*win.w, "Menu_Trans")->aboutToShow();
        EXPECT_EQ(win.Enabled("Menu_Trans_Nif"), c.enabled);
    }
}

}  // namespace
}  // namespace soramit
