/*
 * Triggers the conversion commands of the main window through their menu actions, on files in a
 * temporary directory, and checks the boxes shown, the bytes on disk and the state of the window
 * afterwards. The tests read the prompter's records in order: the question comes first, then the
 * completion, refusal or error. Several of them loop over one table of commands, so that
 * cancelling, success and failure are checked for every row. Failures come from the faulty file
 * system handed to the window, or from locks, unlinking and file modes applied to the file itself.
 */
#include "ui/main_window/main_window.h"
#include "ui/main_window/page_view.h"

#include "core/convert/delete_entries.h"
#include "support/faulty_file_system.h"
#include "support/named.h"
#include "support/other_writer.h"
#include "support/scripted_prompter.h"
#include "support/temp_dir.h"
#include "support/viewer_window.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QScrollBar>
#include <QTextBlock>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cstring>
#include <filesystem>
#include <memory>

namespace soramit {
namespace {

using test::FaultyFileSystem;
using test::FileExists;
using test::Op;
using test::ReadFile;
using test::ScriptedPrompter;
using test::TempDir;

std::string Lines(int count, const char* end = "\r\n") {
    std::string s;
    for (int i = 1; i <= count; ++i) s += "line " + std::to_string(i) + end;
    return s;
}

// Rewrites run on a file system that can be told to fail (held in a base
// so that it exists before the window).
struct FaultyHolder {
    FaultyFileSystem faulty;
};

// The order of the bases matters: they are built left to right and destroyed in reverse, so the
// file system also outlives the window that uses it. A plain member of Window would be built too
// late to be passed to ViewerWindow.
struct Window : FaultyHolder, test::ViewerWindow {
    explicit Window(const std::string& bytes, const std::function<void(SettingsRecord&)>& tweak = {},
                    const std::vector<DeleteEntry>& entries = {})
        : test::ViewerWindow(bytes, Settings(tweak), entries, faulty) {
        // Drops what was recorded while the window opened, so that record 0 is the first box of
        // the command under test.
        prompter.Clear();
    }
    FaultyFileSystem& fs() { return faulty; }

private:
    // Every window here starts from a written settings file.
    static std::function<void(SettingsRecord&)> Settings(const std::function<void(SettingsRecord&)>& tweak) {
        // The function returned is callable even when the tweak is empty; the check inside is
        // needed because calling an empty std::function throws. The tweak is captured by copy, so
        // the result does not depend on the caller's argument staying alive.
        return [tweak](SettingsRecord& r) {
            if (tweak) tweak(r);
        };
    }
};

// The count is narrowed to 16 bits, so it has to stay within 32767; the tests here pass 1 or 2.
DeleteEntry Entry(const std::string& text, int count) {
    DeleteEntry e;
    e.text = DeleteField(text);
    e.spare = std::string(14, ' ');
    e.lineCount = static_cast<std::int16_t>(count);
    return e;
}

// What a loop needs to know of one command: the object name of its action, the exact question it
// asks, and the icon of its completion box.
struct Row {
    const char* action;
    std::string confirmation;
    Icon completionIcon;
};

// The questions name LOG.TXT, the file that Window opens. A loop over all rows has to prepare the
// window for each of them: the tests turn on HiddenMode, pass a delete entry, and, where
// Menu_Trans_Nippon is to run, choose a display code other than Standard, under which it is
// refused.
std::vector<Row> Rows() {
    return {
        {"Menu_Trans_B1", "「LOG.TXT」の2ﾊﾞｲﾄ改行文字を\n1ﾊﾞｲﾄ改行文字に変換します！", Icon::Information},
        {"Menu_Trans_Bb", "「LOG.TXT」の1ﾊﾞｲﾄ改行文字を\n2ﾊﾞｲﾄ改行文字に変換します！", Icon::Information},
        {"Menu_Trans_By",
         "「LOG.TXT」の１行を 80ﾊﾞｲﾄで\n自動改行しファイルを更新します！\n\n(ﾊﾞｲﾄ数は「属性」で変更できます)",
         Icon::Information},
        {"Menu_Trans_Mm", "「LOG.TXT」の文字列の\nMIMEｺｰﾄﾞをエンコード変換します！", Icon::Information},
        {"Menu_Trans_Nippon", "「LOG.TXT」を｢日本語１｣で変換します！", Icon::Information},
        {"Menu_Trans_Nif", "「LOG.TXT」を変換します！", Icon::None},
        {"Menu_Trans_Muf", "「LOG.TXT」を変換します！", Icon::None},
    };
}

TEST(Rewrite, CancelChangesNothing) {
    for (const Row& row : Rows()) {
        SCOPED_TRACE(row.action);
        Window win(Lines(60), [](SettingsRecord& r) { r.HiddenMode = HiddenModeValue; }, {Entry("line 1", 2)});
        win.app.displayCode.Choose(DisplayCode::Euc);
        win.prompter.Clear();
        win.prompter.QueueAnswer(Answer::Cancel);
        win.Action(row.action)->trigger();
        // A single record means that nothing, not even an error, was shown after the cancelled
        // question.
        ASSERT_EQ(win.prompter.Records().size(), 1u);
        EXPECT_EQ(win.prompter.Records()[0].text, row.confirmation);
        EXPECT_EQ(win.prompter.Records()[0].buttons, Buttons::OkCancel);
        EXPECT_EQ(win.prompter.Records()[0].icon, Icon::None);
        EXPECT_EQ(ReadFile(win.path), Lines(60));
        // The newline rows switch the display code to Standard when they run. Euc still in force,
        // with the mark on item 1 and not on 0, shows that a cancel comes before that switch.
        EXPECT_EQ(win.app.file.DisplayCode(), DisplayCode::Euc);
        EXPECT_TRUE(win.Checked(1));
        EXPECT_FALSE(win.Checked(0));
        // The whole directory is compared, so a work file or a backup left behind would show up as
        // an extra name.
        EXPECT_EQ(win.dir.Entries(), (std::vector<std::string>{"LOG.TXT", "SORAMIT.DAT"}));
    }
}

TEST(Rewrite, EachRowRunsAndCompletes) {
    for (const Row& row : Rows()) {
        SCOPED_TRACE(row.action);
        Window win(Lines(60), [](SettingsRecord& r) { r.HiddenMode = HiddenModeValue; }, {Entry("line 1", 2)});
        // Chosen for this row alone, since it refuses to run under Standard and would then show
        // one box instead of two.
        if (std::string(row.action) == "Menu_Trans_Nippon") win.app.displayCode.Choose(DisplayCode::Euc);
        win.prompter.Clear();
        // No answer is queued here, so the command goes on with the prompter's default reply.
        win.Action(row.action)->trigger();
        ASSERT_EQ(win.prompter.Records().size(), 2u);
        EXPECT_EQ(win.prompter.Records()[1].text, "LOG.TXTを変換しました。");
        EXPECT_EQ(win.prompter.Records()[1].icon, row.completionIcon);
        EXPECT_TRUE(win.w->App().FileOpen());
        EXPECT_EQ(win.dir.Entries(), (std::vector<std::string>{"LOG.TXT", "SORAMIT.DAT"}));
    }
}

TEST(Rewrite, DisplayCodeHandlingOfTheRows) {
    const std::string euc = "\xA4\xA2%41\r\n";  // あ in EUC, then an escape
    {
        // The newline commands switch the code off first: the file's own bytes.
        Window win(euc);
        win.app.displayCode.Choose(DisplayCode::Euc);
        win.Action("Menu_Trans_B1")->trigger();
        // Only the newline changes, from two bytes to one. The EUC bytes and the escape %41 stay
        // as they were, because the conversion works on the bytes of the file and not on what the
        // page showed.
        EXPECT_EQ(ReadFile(win.path), "\xA4\xA2%41\n");
        EXPECT_EQ(win.app.file.DisplayCode(), DisplayCode::Standard);
        EXPECT_TRUE(win.Checked(0));
    }
    {
        // Percent decoding keeps the code: converted, then decoded.
        Window win(euc);
        win.app.displayCode.Choose(DisplayCode::Euc);
        win.Action("Menu_Trans_Mm")->trigger();
        // The EUC bytes A4 A2 become 82 A0, the same letter in Shift JIS, and %41 becomes A. The
        // literal is split because A is a hex digit and would otherwise be read as part of the
        // escape before it.
        EXPECT_EQ(ReadFile(win.path),
                  "\x82\xA0"
                  "A\r\n");
        EXPECT_EQ(win.app.file.DisplayCode(), DisplayCode::Euc);
        EXPECT_TRUE(win.Checked(1));
    }
    {
        // The Japanese conversion writes what the page showed, then 標準.
        Window win(euc);
        win.app.displayCode.Choose(DisplayCode::Euc);
        // Taken before the command runs, since the display code changes with it. The bytes of the
        // page can stand for the whole file because the file has only one line.
        const std::string shown = win.w->Page().PageBytes().Bytes();
        win.Action("Menu_Trans_Nippon")->trigger();
        EXPECT_EQ(ReadFile(win.path), shown);
        EXPECT_EQ(win.app.file.DisplayCode(), DisplayCode::Standard);
        EXPECT_TRUE(win.Checked(0));
        EXPECT_FALSE(win.Checked(1));
        EXPECT_EQ(win.w->findChild<QLabel*>("Label6")->text(), "");
    }
    {
        // Under 標準 the Japanese conversion is refused.
        Window win(euc);
        win.Action("Menu_Trans_Nippon")->trigger();
        // The refusal takes the place of the question, so it is the only record.
        ASSERT_EQ(win.prompter.Records().size(), 1u);
        EXPECT_EQ(win.prompter.Records()[0].text, "標準値のままでは日本語変換できません。");
        EXPECT_EQ(win.prompter.Records()[0].icon, Icon::Stop);
        EXPECT_EQ(ReadFile(win.path), euc);
    }
}

TEST(Rewrite, PagePositionAfterwards) {
    {
        Window win(Lines(100, "\n"));
        win.w->Page().ShowTopLine(LineNumber(50));
        win.Action("Menu_Trans_Bb")->trigger();
        EXPECT_EQ(win.w->Page().TopLine(), LineNumber(50));
        EXPECT_EQ(win.FirstRow(), "line 50");
    }
    {
        // Line deletion that shortened the file shows the last page.
        Window win(Lines(100), {}, {Entry("line", 1)});
        win.w->Page().ShowTopLine(LineNumber(70));
        win.Action("Menu_Trans_Nif")->trigger();
        EXPECT_EQ(ReadFile(win.path), "");
        // Every line contains "line", so all 100 are deleted. The top line goes back to 1 even
        // though the file is now empty.
        EXPECT_EQ(win.w->Page().TopLine(), LineNumber(1));
    }
    {
        Window win(Lines(100), {}, {Entry("line 9", 1)});  // line 9 and 90-99 go
        win.w->Page().ShowTopLine(LineNumber(79));
        win.Action("Menu_Trans_Nif")->trigger();
        EXPECT_EQ(win.app.file.LineCount(), 89);
        EXPECT_EQ(win.w->Page().TopLine(), LineNumber(68));
    }
    {
        Window win(Lines(100), [](SettingsRecord& r) { r.HiddenMode = HiddenModeValue; });
        win.w->Page().ShowTopLine(LineNumber(30));
        win.Action("Menu_Trans_Muf")->trigger();
        EXPECT_EQ(win.w->Page().TopLine(), LineNumber(1));
        EXPECT_EQ(win.FirstRow(), "line 49");
    }
}

TEST(Rewrite, BackupsAsTheSettingsSay) {
    {
        Window win(Lines(60, "\n"), [](SettingsRecord& r) { r.NoBackup = FalseValue; });
        win.Action("Menu_Trans_Bb")->trigger();
        // The backup takes the name of the file with its extension replaced, and holds the bytes
        // from before the conversion.
        EXPECT_EQ(ReadFile(win.dir.File("LOG.bak")), Lines(60, "\n"));
        EXPECT_EQ(ReadFile(win.path), Lines(60, "\r\n"));
    }
    {
        Window win(Lines(60), [](SettingsRecord& r) {
            r.NoBackup = FalseValue;
            r.HiddenMode = HiddenModeValue;
        });
        win.Action("Menu_Trans_Muf")->trigger();
        // This command leaves no backup even when the settings ask for one.
        EXPECT_FALSE(FileExists(win.dir.File("LOG.bak")));
    }
}

TEST(Rewrite, LineDeletionRefusesAFileInUse) {
    Window win(Lines(30), {}, {Entry("line 1", 1)});
    // A flock lock belongs to the open file description, not to the process. This second open
    // therefore conflicts with an exclusive lock taken by the viewer, although both are in the
    // same process, and a shared lock is enough for that.
    const int other = ::open(win.path.c_str(), O_RDONLY);
    ASSERT_EQ(::flock(other, LOCK_SH), 0);
    win.Action("Menu_Trans_Nif")->trigger();
    ASSERT_EQ(win.prompter.Records().size(), 2u);
    EXPECT_EQ(win.prompter.Records()[1].text, "「LOG.TXT」は、他のアプリケーションで使用中のため更新できません。");
    EXPECT_EQ(win.prompter.Records()[1].icon, Icon::Exclamation);
    EXPECT_EQ(ReadFile(win.path), Lines(30));
    // The refusal must leave the viewer with its file open and the first page still showing.
    EXPECT_TRUE(win.w->App().FileOpen());
    EXPECT_EQ(win.FirstRow(), "line 1");
    ::close(other);
}

// A capture program that holds its log open for appending takes no lock:
// the conversion is still refused as for a file in use, and what the
// program writes afterwards is in the file the viewer shows.
TEST(Rewrite, ALogAnotherProgramWritesIsNotConverted) {
    Window win(Lines(30, "\r\n"));
    {
        // The writer stays open until the end of this block, so its append comes after the
        // refusal. A rewrite puts a new file in place by renaming; a program still holding the old
        // one would then write to a file that no longer has the name.
        test::OtherWriter capture(win.path);
        ASSERT_TRUE(capture.Started());
        win.Action("Menu_Trans_B1")->trigger();
        ASSERT_EQ(win.prompter.Records().size(), 2u);
        EXPECT_EQ(win.prompter.Records()[1].text, "「LOG.TXT」は、他のアプリケーションで使用中のため更新できません。");
        EXPECT_EQ(win.prompter.Records()[1].icon, Icon::Exclamation);
        capture.Append("logged after\r\n");
    }
    EXPECT_EQ(ReadFile(win.path), Lines(30, "\r\n") + "logged after\r\n");
    EXPECT_TRUE(win.w->App().FileOpen());
    EXPECT_EQ(win.FirstRow(), "line 1");
}

// A failing step of any row: reported, no completion box, the file as it was.
TEST(Rewrite, FailuresAreReportedAndChangeNothing) {
    for (const Row& row : Rows()) {
        for (const Op op : {Op::Create, Op::Write, Op::Flush, Op::Rename}) {
            SCOPED_TRACE(std::string(row.action) + " " + test::OpName(op));
            Window win(Lines(60), [](SettingsRecord& r) { r.HiddenMode = HiddenModeValue; }, {Entry("line 1", 2)});
            if (std::string(row.action) == "Menu_Trans_Nippon") win.app.displayCode.Choose(DisplayCode::Jis);
            win.prompter.Clear();
            // Opening the window may already have used the same operations. With the counts reset,
            // failure number 1 hits the first such operation of the conversion itself.
            win.fs().ResetCounts();
            win.fs().FailAt(op, 1, op == Op::Write ? ENOSPC : EIO);
            win.Action(row.action)->trigger();
            ASSERT_EQ(win.prompter.Records().size(), 2u);
            // The box must carry the system's own text for the error, so it is searched for that
            // text and the rest of the wording is left open.
            EXPECT_NE(win.prompter.Records()[1].text.find(std::strerror(op == Op::Write ? ENOSPC : EIO)),
                      std::string::npos)
                << win.prompter.Records()[1].text;
            EXPECT_EQ(ReadFile(win.path), Lines(60));
            EXPECT_TRUE(win.w->App().FileOpen());
            EXPECT_EQ(win.FirstRow(), "line 1");
            // Whichever step fails, the work file must be gone, also when the rename fails after
            // it was written.
            EXPECT_EQ(win.dir.Entries(), (std::vector<std::string>{"LOG.TXT", "SORAMIT.DAT"}));
            if (std::string(row.action) == "Menu_Trans_Nippon") {
                // On success this command ends under Standard. After a failure the file is still
                // in its old code, so Jis must stay chosen and marked.
                EXPECT_EQ(win.app.file.DisplayCode(), DisplayCode::Jis);
                EXPECT_TRUE(win.Checked(2));
            }
        }
    }
}

// The probe closes the file to take it back exclusively; when it cannot be
// opened at all any more, the window shows that no file is open.
TEST(Rewrite, LineDeletionOnAFileThatCannotBeOpenedAgainLeavesNoFileOpen) {
    for (const bool removed : {true, false}) {
        SCOPED_TRACE(removed ? "removed" : "no permission");
        Window win(Lines(30), {}, {Entry("line 1", 1)});
        if (removed) {
            // The viewer still holds the file open, so unlinking takes away only the name. The
            // loss shows when the command closes the file and opens the path again.
            ASSERT_EQ(::unlink(win.path.c_str()), 0);
        } else {
            // Set only now, because the window had to open the file first.
            win.fs().FailAll(Op::Open, EACCES);
        }
        win.Action("Menu_Trans_Nif")->trigger();
        ASSERT_EQ(win.prompter.Records().size(), 2u);
        EXPECT_EQ(win.prompter.Records()[1].text,
                  removed ? std::string("「LOG.TXT」が見つかりません。")
                          : std::string("「LOG.TXT」を開けません: ") + std::strerror(EACCES));
        EXPECT_FALSE(win.w->App().FileOpen());
        EXPECT_EQ(win.app.file.RawHandle(), -1);
        EXPECT_EQ(win.w->windowTitle(), "Soramit");
        EXPECT_EQ(win.Text(), "");
        EXPECT_FALSE(win.Enabled("Menu_File_Close"));
        EXPECT_TRUE(win.Enabled("Menu_File_Open"));
        if (!removed) {
            // The file itself is untouched: only opens through the injected file system fail, so
            // the test can still read it.
            EXPECT_EQ(ReadFile(win.path), Lines(30));
        }
    }
}

// A file named in small letters is named in capitals, as the caption
// names it, in the question, the refusal and the completion alike.
TEST(Rewrite, MessagesNameTheOpenFileInCapitals) {
    // Window names its file LOG.TXT, so this test builds the parts by hand. The state refers to
    // the prompter and the window to the state, hence the order of declaration.
    TempDir dir;
    ScriptedPrompter prompter;
    AppState app(SystemFileSystem(), prompter);
    app.settingsPath = dir.File("SORAMIT.DAT");
    const std::string path = dir.Write("readonly.txt", Lines(3, "\n"));
    // The working directory belongs to the whole process. It is put back once the window is gone,
    // so that a later test does not inherit a change.
    const std::string startDir = std::filesystem::current_path().string();
    {
        MainWindow w(app);
        w.Start(path, false);
        ASSERT_TRUE(w.App().FileOpen());
        // The mode changes after the file was opened, so the refusal has to come from a check made
        // when the command runs.
        ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
        test::ActionNamed(w, "Menu_Trans_Bb")->trigger();
        ASSERT_EQ(prompter.Records().size(), 2u);
        EXPECT_EQ(prompter.Records()[0].text, "「READONLY.TXT」の1ﾊﾞｲﾄ改行文字を\n2ﾊﾞｲﾄ改行文字に変換します！");
        EXPECT_EQ(prompter.Records()[1].text, "「READONLY.TXT」は読み取り専用のため書き換えられません。");
        EXPECT_EQ(ReadFile(path), Lines(3, "\n"));
        // The same window converts the file once it is writable again, which shows that the
        // refusal left it in working order.
        ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
        prompter.Clear();
        test::ActionNamed(w, "Menu_Trans_Bb")->trigger();
        ASSERT_EQ(prompter.Records().size(), 2u);
        EXPECT_EQ(prompter.Records()[1].text, "READONLY.TXTを変換しました。");
        EXPECT_EQ(ReadFile(path), Lines(3));
    }
    std::filesystem::current_path(startDir);
}

// Work files have names of their own: a file named like the fixed work
// file of old is rewritten like any other.
TEST(Rewrite, AFileNamedLikeTheOldWorkFileIsRewritten) {
    TempDir dir;
    ScriptedPrompter prompter;
    AppState app(SystemFileSystem(), prompter);
    app.settingsPath = dir.File("SORAMIT.DAT");
    const std::string path = dir.Write("Temp.log", Lines(5, "\n"));
    const std::string startDir = std::filesystem::current_path().string();
    {
        MainWindow w(app);
        w.Start(path, false);
        test::ActionNamed(w, "Menu_Trans_Bb")->trigger();
        ASSERT_EQ(prompter.Records().size(), 2u);
        EXPECT_EQ(prompter.Records()[1].text, "TEMP.LOGを変換しました。");
        EXPECT_EQ(ReadFile(path), Lines(5));
        EXPECT_TRUE(w.App().FileOpen());
        // The names are compared in order, S before T, and nothing else may remain: neither a work
        // file nor a backup.
        EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"SORAMIT.DAT", "Temp.log"}));
    }
    std::filesystem::current_path(startDir);
}

}  // namespace
}  // namespace soramit
