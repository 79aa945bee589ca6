// A main window started on one file for window tests: its settings file in a
// temporary directory, every prompt scripted, the current directory restored
// afterwards.
#pragma once

#include "core/convert/delete_entries.h"
#include "support/named.h"
#include "support/scripted_prompter.h"
#include "support/temp_dir.h"
#include "ui/common/window_placement.h"
#include "ui/dump/dump_window.h"
#include "ui/main_window/conversion_controller.h"
#include "ui/main_window/dump_controller.h"
#include "ui/main_window/file_controller.h"
#include "ui/main_window/main_window.h"
#include "ui/main_window/page_view.h"
#include "ui/main_window/print_controller.h"
#include "ui/main_window/range_controller.h"
#include "ui/main_window/search_controller.h"
#include "ui/main_window/view_controller.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTextBlock>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace soramit::test {

// "line 1", "line 2" … each followed by end.
inline std::string NumberedLines(int count, const char* end = "\r\n") {
    std::string s;
    for (int i = 1; i <= count; ++i) s += "line " + std::to_string(i) + end;
    return s;
}

// The order of the members matters: app is built with prompter and w with app, and they are
// destroyed the other way round. dir comes first so that the directory outlasts all that uses it.
struct ViewerWindow {
    TempDir dir;
    ScriptedPrompter prompter;
    AppState app;
    std::unique_ptr<MainWindow> w;
    std::string path;
    // Initialised before the constructor's body, so it is the directory from before the window
    // starts.
    std::string startDir = std::filesystem::current_path().string();

    // Starts the window on LOG.TXT holding `bytes`; `settings` adjusts the
    // settings file written first (none is written when it and `entries`
    // are empty).
    explicit ViewerWindow(const std::string& bytes, const std::function<void(SettingsRecord&)>& settings = {},
                          const std::vector<DeleteEntry>& entries = {}, FileSystem& fs = SystemFileSystem())
        : app(fs, prompter) {
        // Set before the window is made, so the window never sees an app without it.
        app.settingsPath = dir.File("SORAMIT.DAT");
        if (settings || !entries.empty()) {
            SettingsRecord r = NewSettings();
            // Set before the callback runs, so a test can still replace the count with one that
            // does not match `entries`.
            r.DeleteEntryCount = static_cast<std::int16_t>(entries.size());
            if (settings) settings(r);
            // Written through the real file system and not `fs`, so a test's own `fs` does not
            // meet these writes. EXPECT is used because ASSERT returns from the function, which a
            // constructor does not allow.
            EXPECT_FALSE(SaveSettings(SystemFileSystem(), app.settingsPath, r));
            if (!entries.empty()) {
                EXPECT_FALSE(WriteDeleteEntries(SystemFileSystem(), app.settingsPath, entries));
            }
        }
        // The log must be on disk before Start opens it.
        path = dir.Write("LOG.TXT", bytes);
        w = std::make_unique<MainWindow>(app);
        w->Start(path, false);
    }
    ~ViewerWindow() {
        // The window goes while app, prompter and dir still live. The current directory is then
        // put back before dir removes its own, which happens after this body.
        w.reset();
        std::filesystem::current_path(startDir);
    }

    QString Text() const { return w->Page().PageText()->toPlainText(); }
    QString FirstRow() const { return w->Page().PageText()->document()->firstBlock().text(); }
    // The name must belong to a label in the window, since the result is used without a check; the
    // same holds for Enabled and Checked.
    QString Label(const char* name) const { return w->findChild<QLabel*>(name)->text(); }
    QAction* Action(const char* name) const { return ActionNamed(*w, name); }
    bool Enabled(const char* action) const { return Action(action)->isEnabled(); }
    // The code is the end of the object name: 2 looks up "Menu_Disp_Nippon_2".
    bool Checked(int code) const { return ActionNamed(*w, QString("Menu_Disp_Nippon_%1").arg(code))->isChecked(); }
    void Key(int key) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        // sendEvent delivers at once, so the key has been handled on return and the event can live
        // on the stack. No release follows.
        QApplication::sendEvent(w->Page().PageText(), &press);
    }
    void CaretToRow(int row) {
        // textCursor() gives a copy, so the move shows only after setTextCursor. Rows count from
        // 0.
        QTextCursor c = w->Page().PageText()->textCursor();
        c.setPosition(w->Page().PageText()->document()->findBlockByNumber(row).position());
        w->Page().PageText()->setTextCursor(c);
        w->Page().Caret().Tick();
    }
};

}  // namespace soramit::test
