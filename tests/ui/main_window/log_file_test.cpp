/*
 * Drives the main window as a user would and checks what it then shows, stores or leaves on disk.
 * Each test gives a window the bytes of a log and some changed settings, then calls its commands,
 * triggers menu actions or sends it key and mouse events. The results are read back from the
 * labels, the page text, the scroll bar and the messages the scripted prompter recorded. Timer
 * ticks are called by hand, so no test waits for real time. Opening a file changes the current
 * directory of the whole process, and a switch toggled within a test stays on until it is toggled
 * back.
 */
#include "ui/main_window/log_file.h"

#include "support/scripted_prompter.h"
#include "support/temp_dir.h"
#include "support/viewer_window.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <unistd.h>

namespace soramit {
namespace {

using test::ReadFile;
using test::ScriptedPrompter;
using test::TempDir;

// The number in each line equals its line number in the file, so a row's text tells which line is
// at the top. The line end can be replaced, as a bare LF counts as a line end too; a count of 0
// gives an empty string.
std::string NumberedLines(int count, const char* end = "\r\n") {
    std::string s;
    for (int i = 1; i <= count; ++i) s += "line " + std::to_string(i) + end;
    return s;
}

using Window = test::ViewerWindow;

TEST(LogFileWindow, StartShowsTheFileAndItsCounts) {
    Window win(NumberedLines(1234));
    EXPECT_EQ(win.app.file.OpenFileName(), "LOG.TXT");  // the directory became the current one
    EXPECT_EQ(std::filesystem::current_path(), std::filesystem::path(win.dir.Path()));
    EXPECT_TRUE(win.w->windowTitle().startsWith("LOG.TXT ("));
    EXPECT_TRUE(win.w->windowTitle().endsWith(")"));
    EXPECT_EQ(win.Label("Label4"), "1234");
    // The size is worked out from the same bytes: 1234 lines of 7 fixed bytes plus 3829 digits
    // make 12467, shown as "12,467". The comma's fixed place, 2, is right for five digits only, so
    // another line count may need another place.
    EXPECT_EQ(win.Label("Label7"), QString::fromStdString(std::to_string(NumberedLines(1234).size())).insert(2, ','));
    EXPECT_EQ(win.Label("Label1"), "1");
    EXPECT_EQ(win.FirstRow(), "line 1");
    // Only one page is held in the text box, 22 rows of the 1234 lines, so block numbers count
    // from the page's top and not from the file's.
    EXPECT_EQ(win.w->Text1()->document()->blockCount(), 22);
}

// The views are tried one after another on the same window, and each is switched back before the
// next, since the expected rows hold for one changed setting at a time.
TEST(LogFileWindow, PageTextInEachWay) {
    // 日本語２ turns the JIS あ into Shift-JIS.
    const std::string jis = "\x1B$B$\"\x1B(B\r\n";
    Window win(jis + NumberedLines(40, "\n"));
    EXPECT_EQ(win.FirstRow(), QString::fromUtf8("\xEF\xBF\xBD$B$\"\xEF\xBF\xBD(B"));  // ESC shown as a placeholder

    // With this code the escape sequences are consumed and the two bytes between them become one
    // character, so no placeholder is left in the row.
    win.w->SetDisplayCode(2);
    EXPECT_EQ(win.FirstRow(), QString::fromUtf8("あ"));
    EXPECT_EQ(win.Label("Label6"), QString::fromUtf8("日本語２"));
    EXPECT_TRUE(win.w->Action("Menu_Disp_Nippon_2")->isChecked());
    EXPECT_FALSE(win.w->Action("Menu_Disp_Nippon_0")->isChecked());
    win.w->SetDisplayCode(0);

    win.w->ToggleLineNumbers();
    EXPECT_EQ(win.FirstRow(), QString::fromUtf8("0001:\xEF\xBF\xBD$B$\"\xEF\xBF\xBD(B"));
    EXPECT_EQ(win.w->Text1()->document()->findBlockByNumber(1).text(), "0002:line 1");
    win.w->ToggleLineNumbers();

    win.w->ToggleOneByteNewline();
    // With one-byte newlines a row ends at LF alone: the CR of the first line stays in the row as
    // a character, and the row's own CR LF follows it, which gives CR CR LF. The lines after it
    // end in a bare LF in the file and show no extra CR.
    EXPECT_NE(win.w->PageBytes().Bytes().find("\r\r\nline 1\r\nline 2\r\n"), std::string::npos);
    win.w->ToggleOneByteNewline();

    // Plain view: the page ends without its last row's line end.
    EXPECT_TRUE(win.w->PageBytes().Bytes().ends_with("line 21"));
}

TEST(LogFileWindow, FailedDisplayConversionMovesTheCheckMarkToStandard) {
    // A1 opens a two-byte EUC character, but the space after it cannot be a second byte, so the
    // conversion fails. The code then falls back to the standard one, and the check mark has to
    // follow the code in force, not the one asked for.
    Window win("\xA1\x20\r\n");  // no EUC second byte
    win.w->SetDisplayCode(1);
    EXPECT_EQ(win.app.file.DisplayCode(), DisplayCode::Standard);
    EXPECT_TRUE(win.w->Action("Menu_Disp_Nippon_0")->isChecked());
    EXPECT_FALSE(win.w->Action("Menu_Disp_Nippon_1")->isChecked());
}

// The scroll bar covers a long file in two banks. In the first, its value is the top line; in the
// second, the top line is the value plus 32760. Reaching 32761 at the bottom of the first bank
// changes to the second, and reaching 0 there changes back.
TEST(LogFileWindow, BankSwitchOnA40000LineFile) {
    Window win(NumberedLines(40000));
    QScrollBar* bar = win.w->VScroll1();
    EXPECT_EQ(bar->minimum(), 1);
    EXPECT_EQ(bar->maximum(), 32761);

    // Setting the value makes the bar change its own range and value: 32761 becomes 1 in the
    // second bank, whose maximum is 39979 - 32760 = 7219.
    bar->setValue(32761);
    EXPECT_EQ(win.w->PageTop(), LineNumber(32761));
    EXPECT_EQ(bar->value(), 1);
    EXPECT_EQ(bar->minimum(), 0);
    EXPECT_EQ(bar->maximum(), 7219);
    EXPECT_EQ(win.FirstRow(), "line 32761");
    // The last page still fills its 22 rows: 40000 - 22 + 1 = 39979.
    EXPECT_EQ(win.w->LargestTopLine(), 39979);

    bar->setValue(0);
    EXPECT_EQ(win.w->PageTop(), LineNumber(32760));
    EXPECT_EQ(bar->value(), 32760);
    EXPECT_EQ(bar->minimum(), 1);
    EXPECT_EQ(bar->maximum(), 32761);
    EXPECT_EQ(win.FirstRow(), "line 32760");

    win.w->ShowTopLine(35000);
    // A jump to a line picks the bank as well: 35000 - 32760 = 2240.
    EXPECT_EQ(bar->value(), 2240);
    EXPECT_EQ(win.w->PageTop(), LineNumber(35000));
    EXPECT_EQ(win.Label("Label1"), "35000");
    EXPECT_EQ(win.FirstRow(), "line 35000");
}

TEST(LogFileWindow, DownArrowOnTheLastRow) {
    Window win(NumberedLines(100));
    win.CaretToRow(21);
    EXPECT_EQ(win.Label("Label1"), "22");
    win.Key(Qt::Key_Down);
    EXPECT_EQ(win.w->PageTop(), LineNumber(2));
    EXPECT_EQ(win.FirstRow(), "line 2");
    EXPECT_EQ(win.w->Text1()->textCursor().blockNumber(), 21);
    EXPECT_EQ(win.w->Text1()->textCursor().positionInBlock(), 0);

    // On the file's last line nothing moves.
    win.w->ShowTopLine(79);
    win.CaretToRow(21);
    EXPECT_EQ(win.Label("Label1"), "100");
    win.Key(Qt::Key_Down);
    EXPECT_EQ(win.w->PageTop(), LineNumber(79));
    EXPECT_EQ(win.w->VScroll1()->value(), 79);

    // Up on the first row scrolls back by one line.
    win.CaretToRow(0);
    win.Key(Qt::Key_Up);
    EXPECT_EQ(win.w->PageTop(), LineNumber(78));
}

TEST(LogFileWindow, CaretTrackerCountsBytes) {
    // The literal is split because c and d are hex digits and would otherwise be read as part of
    // the escape before them.
    Window win("ab\x82\xA0" "cd\r\nx\r\n");
    QTextCursor c = win.w->Text1()->textCursor();
    c.setPosition(4);  // after "ab", "あ" and "c"
    win.w->Text1()->setTextCursor(c);
    // The labels follow the caret on a tick of this timer, so the tick has to come before they are
    // read. The column counts bytes of the file, not characters: a, b and c take one each and あ
    // takes two, which gives 5 at character position 4.
    win.w->Timer1Tick();
    EXPECT_EQ(win.Label("Label2"), "5");
    EXPECT_EQ(win.Label("Label1"), "1");
}

TEST(LogFileWindow, AutoScrollStopsAtBothEnds) {
    Window win(NumberedLines(60));
    win.w->ToggleAutoScroll();
    EXPECT_TRUE(win.w->Timer2()->isActive());
    // The limit of 100 ticks is more than the 38 lines there are to scroll; a scroll that does not
    // stop then fails the next check instead of hanging the test.
    for (int i = 0; i < 100 && win.w->Timer2()->isActive(); ++i) win.w->Timer2Tick();
    EXPECT_FALSE(win.w->Timer2()->isActive());
    // The last full page of 60 lines starts at 60 - 22 + 1 = 39.
    EXPECT_EQ(win.w->PageTop(), LineNumber(39));

    win.app.view.AutoScrollDown = false;
    win.w->ToggleAutoScroll();
    for (int i = 0; i < 100 && win.w->Timer2()->isActive(); ++i) win.w->Timer2Tick();
    EXPECT_FALSE(win.w->Timer2()->isActive());
    EXPECT_EQ(win.w->PageTop(), LineNumber(1));
}

// Checks the same window with a file open and after closing it: the first list must follow the
// file, the second must stay usable without one.
TEST(LogFileWindow, EnabledSetsForOpenAndClosedFile) {
    const char* fileCommands[] = {"Menu_File_Close", "Menu_File_Save",  "Menu_File_Print", "Menu_File_Del",
                                  "Menu_Disp_Ari",   "Menu_Disp_byte",  "Menu_Disp_Nashi", "Menu_Disp_Hx",
                                  "Menu_Trans_Bb",   "Menu_Trans_Nippon", "Menu_Trans_Mm", "Menu_Trans_By",
                                  "Menu_Trans_B1",   "Menu_Trans_Kak"};
    const char* always[] = {"Menu_File_Open", "Menu_File_New", "Menu_File_Quit", "Menu_Trans_Eye", "Menu_Disp_Tool",
                            "Menu_Disp_Memo", "Menu_Disp_Stat", "Menu_Disp_Hyoji", "Menu_H_M_1", "Menu_H_M_2",
                            "Menu_H_V"};
    Window win(NumberedLines(5), [](SettingsRecord& r) { r.DeleteEntryCount = 1; });
    for (const char* name : fileCommands) EXPECT_TRUE(win.Enabled(name)) << name;
    EXPECT_TRUE(win.w->Menu("Menu_Edit")->menuAction()->isEnabled());
    EXPECT_TRUE(win.w->VScroll1()->isEnabled());
    // Some items are set only as their menu opens, so the signal is sent by hand before they are
    // read, and again after the file is closed.
    emit win.w->Menu("Menu_Trans")->aboutToShow();
    EXPECT_TRUE(win.Enabled("Menu_Trans_Nif"));
    emit win.w->Menu("Menu_Edit")->aboutToShow();
    // Nothing has been searched for or copied yet, so there is no text to search for even though a
    // file is open.
    EXPECT_FALSE(win.Enabled("Menu_Sea_Down"));
    EXPECT_FALSE(win.Enabled("Menu_Sea_Up"));

    win.w->CommandClose();
    for (const char* name : fileCommands) EXPECT_FALSE(win.Enabled(name)) << name;
    for (const char* name : always) EXPECT_TRUE(win.Enabled(name)) << name;
    EXPECT_FALSE(win.w->Menu("Menu_Edit")->menuAction()->isEnabled());
    EXPECT_FALSE(win.w->Text1()->isEnabled());
    EXPECT_FALSE(win.w->VScroll1()->isEnabled());
    EXPECT_EQ(win.w->windowTitle(), "Soramit");
    EXPECT_EQ(win.Label("Label4"), "");
    emit win.w->Menu("Menu_Trans")->aboutToShow();
    EXPECT_FALSE(win.Enabled("Menu_Trans_Nif"));
    EXPECT_FALSE(win.w->Action("Menu_Trans_Muf")->isVisible());
    EXPECT_FALSE(win.w->Action("Menu_Disp_Nippon_3")->isVisible());
}

TEST(LogFileWindow, HiddenModeShowsTheBoardCleanUp) {
    Window win(NumberedLines(5), [](SettingsRecord& r) { r.HiddenMode = HiddenModeValue; });
    EXPECT_TRUE(win.w->Action("Menu_Trans_Muf")->isVisible());
}

TEST(LogFileWindow, CommandLineThatCannotBeOpened) {
    TempDir dir;
    std::filesystem::create_directory(dir.File("sub"));
    const std::string startDir = std::filesystem::current_path().string();
    const std::vector<std::pair<std::string, std::string>> cases = {
        {dir.File("none.log"), "「none.log」が見つかりません。"},
        {dir.File("sub"), "「sub」はディレクトリです。ファイルを指定してください。"},
    };
    // Each case gets a new prompter, state and window, declared in the order in which they depend
    // on one another, so the window is destroyed first. The settings path is set before the start
    // to keep the settings inside the temporary directory.
    for (const auto& [path, message] : cases) {
        SCOPED_TRACE(path);
        ScriptedPrompter prompter;
        AppState app(SystemFileSystem(), prompter);
        app.settingsPath = dir.File("SORAMIT.DAT");
        LogFile w(app);
        w.Start(path, false);
        ASSERT_EQ(prompter.Records().size(), 1u);
        EXPECT_EQ(prompter.Records()[0].text, message);
        EXPECT_EQ(w.windowTitle(), "Soramit");
        EXPECT_FALSE(w.Action("Menu_File_Close")->isEnabled());
        // The current directory belongs to the process, so it is put back before the next case.
        std::filesystem::current_path(startDir);
    }
}

TEST(LogFileWindow, DeleteAskedTwice) {
    // The number tells which question is answered with Cancel, and 0 means neither. For 0 no
    // answer is queued, and the deletion relies on the prompter accepting by default.
    for (int cancelAt : {1, 2, 0}) {
        SCOPED_TRACE(cancelAt);
        Window win(NumberedLines(3));
        if (cancelAt == 1) win.prompter.QueueAnswer(Answer::Cancel);
        if (cancelAt == 2) {
            win.prompter.QueueAnswer(Answer::Ok);
            win.prompter.QueueAnswer(Answer::Cancel);
        }
        win.w->Action("Menu_File_Del")->trigger();
        const auto& r = win.prompter.Records();
        ASSERT_GE(r.size(), 1u);
        EXPECT_EQ(r[0].text, "LOG.TXTを削除します！");
        EXPECT_EQ(r[0].buttons, Buttons::OkCancel);
        if (cancelAt != 0) {
            // A cancel ends the command without a further message, so the records are just the
            // questions asked up to it.
            EXPECT_EQ(r.size(), static_cast<std::size_t>(cancelAt));
            EXPECT_EQ(ReadFile(win.path), NumberedLines(3));
            EXPECT_TRUE(win.w->FileOpen());
            EXPECT_EQ(win.FirstRow(), "line 1");
            continue;
        }
        ASSERT_EQ(r.size(), 3u);
        EXPECT_EQ(r[1].text, "本当に良いですか？!");
        EXPECT_EQ(r[2].text, "LOG.TXTを削除した。");
        EXPECT_EQ(r[2].icon, Icon::Information);
        EXPECT_FALSE(test::FileExists(win.path));
        EXPECT_FALSE(win.w->FileOpen());
    }
}

TEST(LogFileWindow, CopyGivesTheSelectedBytes) {
    // The byte 80 is no character in Shift-JIS, yet it takes one position in the text box.
    // Positions 1 to 6 therefore cover b, あ, that byte, c and d.
    Window win("ab\x82\xA0\x80" "cd\r\nxy\r\n");
    QTextCursor c = win.w->Text1()->textCursor();
    c.setPosition(1);
    c.setPosition(6, QTextCursor::KeepAnchor);  // b あ <80> c d
    win.w->Text1()->setTextCursor(c);
    win.w->CommandCopy();
    // The search text keeps the file's own bytes, including 80, while the clipboard gets a
    // placeholder in its place. The search must not be fed from the clipboard, or it could no
    // longer match such a byte.
    EXPECT_EQ(win.app.search.SearchText, "b\x82\xA0\x80" "cd");
    EXPECT_EQ(QApplication::clipboard()->text(), QString::fromUtf8("bあ\xEF\xBF\xBD" "cd"));
    emit win.w->Menu("Menu_Edit")->aboutToShow();
    // The copied text also serves as the search text, which is what enables the search items.
    EXPECT_TRUE(win.Enabled("Menu_Sea_Down"));
}

// The toolbar strip, driven by the mouse events a user's hand would send.
struct Mouse {
    QWidget* target;
    // A move names no button as its cause and tells of a held one only through the set of buttons;
    // a release names the left button but leaves that set empty. The event is delivered before the
    // call returns, so the result can be checked at once.
    void Send(QEvent::Type type, int x, int y, Qt::MouseButtons buttons) {
        const QPointF p(x, y);
        QMouseEvent e(type, p, target->mapToGlobal(p), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                      buttons, Qt::NoModifier);
        QApplication::sendEvent(target, &e);
    }
    void Move(int x, int y, bool held) { Send(QEvent::MouseMove, x, y, held ? Qt::LeftButton : Qt::NoButton); }
    void Press(int x, int y) { Send(QEvent::MouseButtonPress, x, y, Qt::LeftButton); }
    void Release(int x, int y) { Send(QEvent::MouseButtonRelease, x, y, Qt::NoButton); }
};

// A point inside the face, 11 pixels from its left edge, so that the tests follow the faces if
// these are moved.
int FaceX(int button) { return ToolbarButtonLeftPixels(button) + 11; }

TEST(LogFileWindow, ToolbarPressDragRelease) {
    Window win(NumberedLines(100), [](SettingsRecord& r) { r.ToolbarShown = TrueValue; });
    ASSERT_TRUE(win.w->Action("Menu_Disp_Tool")->isChecked());
    auto* strip = win.w->findChild<ToolbarWidget*>("Toolbar");
    ASSERT_NE(strip, nullptr);
    Mouse m{strip};
    auto* floating = win.w->findChild<QWidget*>("Picture3");

    // Auto scroll (12): pressed frame and status line while held, runs on release.
    m.Move(FaceX(12), 12, false);
    EXPECT_TRUE(floating->isVisible());
    m.Press(FaceX(12), 12);
    EXPECT_TRUE(strip->State().FrameShown());
    EXPECT_EQ(win.Label("Label6"), QString::fromUtf8(" 自動ｽｸﾛｰﾙ"));
    m.Release(FaceX(12), 12);
    EXPECT_FALSE(strip->State().FrameShown());
    EXPECT_EQ(win.Label("Label6"), "");
    EXPECT_TRUE(win.w->Timer2()->isActive());
    // Stops the scroll that the release started, since the next part takes a stopped timer as
    // proof that nothing ran.
    win.w->ToggleAutoScroll();

    // Off the strip and released there: nothing runs.
    m.Move(FaceX(12), 12, false);
    m.Press(FaceX(12), 12);
    m.Move(FaceX(12), 40, true);
    EXPECT_FALSE(strip->State().FrameShown());
    m.Release(FaceX(12), 40);
    EXPECT_FALSE(win.w->Timer2()->isActive());

    // Over another face and back: the frame goes off and on again.
    m.Move(FaceX(12), 12, false);
    m.Press(FaceX(12), 12);
    m.Move(FaceX(10), 12, true);
    EXPECT_FALSE(strip->State().FrameShown());
    m.Move(FaceX(12), 12, true);
    EXPECT_TRUE(strip->State().FrameShown());
    m.Release(FaceX(12), 12);
    EXPECT_TRUE(win.w->Timer2()->isActive());
    win.w->ToggleAutoScroll();

    // Close (2) does nothing without a file; its status line has no note.
    win.w->CommandClose();
    m.Move(FaceX(2), 12, false);
    m.Press(FaceX(2), 12);
    EXPECT_EQ(win.Label("Label6"), QString::fromUtf8("ファイルを閉じる"));
    m.Release(FaceX(2), 12);
    m.Move(FaceX(3), 12, false);
    m.Press(FaceX(3), 12);
    EXPECT_EQ(win.Label("Label6"), QString::fromUtf8("印刷...(ﾌｧｲﾙが開かれていないため使えません)"));
    m.Release(FaceX(3), 12);
}

// The setting turns off the floating description alone; the status line still shows, here without
// the note because a file is open.
TEST(LogFileWindow, NoFloatingDescriptionWhenTipsAreOff) {
    Window win(NumberedLines(10), [](SettingsRecord& r) {
        r.ToolbarShown = TrueValue;
        r.ToolbarTips = 0;
    });
    auto* strip = win.w->findChild<ToolbarWidget*>("Toolbar");
    Mouse m{strip};
    m.Move(FaceX(3), 12, false);
    m.Press(FaceX(3), 12);
    EXPECT_FALSE(win.w->findChild<QWidget*>("Picture3")->isVisible());
    EXPECT_EQ(win.Label("Label6"), QString::fromUtf8("印刷..."));
    m.Release(FaceX(3), 12);
}

TEST(LogFileWindow, SwitchesChangeTheFixedHeightAndAreStored) {
    Window win(NumberedLines(10), [](SettingsRecord& r) {
        r.ToolbarShown = FalseValue;
        r.RulerShown = FalseValue;
        r.StatusBarShown = TrueValue;
    });
    EXPECT_FALSE(win.w->Action("Menu_Disp_Tool")->isChecked());
    EXPECT_TRUE(win.w->Action("Menu_Disp_Stat")->isChecked());
    const int base = win.w->height();
    win.w->ToggleRuler();
    const int withRuler = win.w->height();
    EXPECT_GT(withRuler, base);
    win.w->ToggleToolbar();
    // Heights are given in the window's own units and turned into pixels by the same function the
    // window offers, so the sums hold at other screen resolutions.
    EXPECT_EQ(win.w->height(), withRuler + win.w->Px(420));
    win.w->ToggleStatusBar();
    EXPECT_EQ(win.w->height(), withRuler + win.w->Px(420) - win.w->Px(360));
    // Equal limits mean the user cannot change the height; only the switches do.
    EXPECT_EQ(win.w->minimumHeight(), win.w->maximumHeight());
    win.w->close();
    // Closing the window writes the settings, so the file is read after it. The bytes read are a
    // temporary that lasts until the end of this statement, long enough for the decoding; a
    // pointer kept beyond it would be invalid. Each of the three values is the opposite of the one
    // the test began with.
    const SettingsRecord saved = DecodeSettings(reinterpret_cast<const std::uint8_t*>(ReadFile(win.app.settingsPath).data()));
    EXPECT_EQ(saved.RulerShown, TrueValue);
    EXPECT_EQ(saved.ToolbarShown, TrueValue);
    EXPECT_EQ(saved.StatusBarShown, FalseValue);
    EXPECT_EQ(ReadFile(win.app.settingsPath).size(), 256u);
}

}  // namespace
}  // namespace soramit
