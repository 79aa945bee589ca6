// The viewer started on "-": standard input copied into a file without a
// name, shown as "-", and every command that would rewrite or remove the
// open file refused for it with one message, nothing written anywhere.
#include "core/convert/delete_entries.h"
#include "core/document/settings.h"
#include "core/files/standard_input_copy.h"
#include "support/named.h"
#include "support/scripted_prompter.h"
#include "support/temp_dir.h"
#include "ui/main_window/main_window.h"
#include "ui/main_window/page_view.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QPlainTextEdit>
#include <QTextBlock>

#include <unistd.h>
#include <filesystem>
#include <memory>
#include <string>

namespace soramit {
namespace {

using test::ScriptedPrompter;
using test::TempDir;

const char* const Refusal = "「-」は標準入力から読んだ内容のため、書き換えられません。";

// Bytes that came through a pipe, as main makes the window for "-".
struct StandardInputWindow {
    TempDir dir;
    TempDir spoolDir;
    ScriptedPrompter prompter;
    StreamCopy copy;
    std::unique_ptr<AliasFileSystem> fs;
    std::unique_ptr<AppState> app;
    std::unique_ptr<MainWindow> w;
    std::string startDir = std::filesystem::current_path().string();

    explicit StandardInputWindow(const std::string& bytes) {
        int ends[2];
        EXPECT_EQ(::pipe(ends), 0);
        EXPECT_EQ(::write(ends[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
        ::close(ends[1]);
        EXPECT_FALSE(copy.Make(SystemFileSystem(), ends[0], spoolDir.Path(), "-"));
        ::close(ends[0]);
        // Started in a folder of its own: a file "-" written by mistake
        // would be seen there.
        std::filesystem::current_path(dir.Path());
        fs = std::make_unique<AliasFileSystem>(SystemFileSystem(), StandardInputName, copy.Path());
        app = std::make_unique<AppState>(*fs, prompter);
        app->standardInputName = StandardInputName;
        app->settingsPath = dir.File("SORAMIT.DAT");
        SettingsRecord r = NewSettings();
        r.DeleteEntryCount = 1;
        EXPECT_FALSE(SaveSettings(SystemFileSystem(), app->settingsPath, r));
        EXPECT_FALSE(WriteDeleteEntries(SystemFileSystem(), app->settingsPath, {DeleteEntry{"line 2", "", 1}}));
        w = std::make_unique<MainWindow>(*app);
        w->Start(StandardInputName, false);
    }
    ~StandardInputWindow() {
        w.reset();
        std::filesystem::current_path(startDir);
    }
    QString FirstRow() const { return w->Page().PageText()->document()->firstBlock().text(); }
};

TEST(StandardInputWindow, ShowsTheStreamAsDash) {
    StandardInputWindow win("line 1\r\nline 2\r\nline 3\r\n");
    ASSERT_TRUE(win.app->FileOpen());
    EXPECT_EQ(win.app->file.OpenFileName(), "-");
    EXPECT_TRUE(win.w->windowTitle().startsWith("- (")) << win.w->windowTitle().toStdString();
    EXPECT_EQ(win.FirstRow(), "line 1");
    EXPECT_EQ(win.app->file.LineCount(), 3);
    EXPECT_TRUE(win.prompter.Records().empty());
    // The copy has no name: the spool folder stays empty.
    EXPECT_TRUE(win.spoolDir.Entries().empty());
}

TEST(StandardInputWindow, RefusesEveryCommandThatRewritesOrRemovesIt) {
    const std::string bytes = "line 1\r\nline 2\r\n%41 line 3 is long enough to be wrapped somewhere\r\n";
    StandardInputWindow win(bytes);
    // 日本語変換 would first ask for a display code; the refusal comes first.
    win.app->displayCode.Choose(DisplayCode::Euc);
    win.app->displayCode.Choose(DisplayCode::Standard);
    const char* commands[] = {"Menu_Trans_Bb",  "Menu_Trans_Nippon", "Menu_Trans_Mm",  "Menu_Trans_By", "Menu_Trans_B1",
                              "Menu_Trans_Nif", "Menu_Edit_Line_1",  "Menu_Edit_Edit", "Menu_File_Del"};
    for (const char* name : commands) {
        SCOPED_TRACE(name);
        win.prompter.Clear();
        QAction* item = test::ActionNamed(*win.w, name);
        ASSERT_NE(item, nullptr);
        item->setEnabled(true);
        item->trigger();
        ASSERT_EQ(win.prompter.Records().size(), 1U);
        EXPECT_EQ(win.prompter.Records()[0].text, Refusal);
        EXPECT_EQ(win.prompter.Records()[0].icon, Icon::Stop);
        // Still shown, unchanged; nothing written beside it.
        EXPECT_TRUE(win.app->FileOpen());
        EXPECT_EQ(test::ReadFile(win.copy.Path()), bytes);
        EXPECT_EQ(win.dir.Entries(), std::vector<std::string>{"SORAMIT.DAT"});
    }
}

// The refusal is for the copy alone: a file opened later is the user's own.
TEST(StandardInputWindow, AnotherFileOpenedLaterIsNotRefused) {
    StandardInputWindow win("line 1\r\n");
    const std::string path = win.dir.Write("LOG.TXT", "a\r\n");
    win.app->file.SetOpenFileName(path);
    ASSERT_FALSE(win.app->file.ReopenFile());
    EXPECT_FALSE(win.app->ShowsStandardInput());
    EXPECT_FALSE(win.app->RefuseChangeOfStandardInput());
    EXPECT_TRUE(win.prompter.Records().empty());
}

}  // namespace
}  // namespace soramit
