/*
 * Drives the main window and compares what it shows and stores with fixed expectations. A typical
 * test builds a Window from the bytes of a log file, optionally changing the start settings in a
 * callback. It then acts through menu actions, command objects or the AppState, and reads back
 * labels, page text, enabled states or recorded prompts. Widgets and actions are found by object
 * name, so a renamed one fails at run time, not at compile time. Closing the window writes the
 * settings, so the tests that decode the settings file close it first.
 */
#include "ui/main_window/main_window.h"

#include "support/named.h"
#include "support/scripted_prompter.h"
#include "support/temp_dir.h"
#include "support/viewer_window.h"
#include "ui/main_window/status_panel.h"

#include <gtest/gtest.h>
#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>

#include <unistd.h>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>

namespace soramit {
namespace {

using test::ReadFile;
using test::ScriptedPrompter;
using test::TempDir;

using test::NumberedLines;
using Window = test::ViewerWindow;

TEST(LogFileWindow, StartShowsTheFileAndItsCounts) {
    Window win(NumberedLines(1234));
    EXPECT_EQ(win.app.file.OpenFileName(), "LOG.TXT");  // the directory became the current one
    EXPECT_EQ(std::filesystem::current_path(), std::filesystem::path(win.dir.Path()));
    EXPECT_TRUE(win.w->windowTitle().startsWith("LOG.TXT ("));
    EXPECT_TRUE(win.w->windowTitle().endsWith(")"));
    EXPECT_EQ(win.Label("Label4"), "1234");
    // The comma goes in after two digits, which fits a size of five digits; another line count may
    // need another position.
    EXPECT_EQ(win.Label("Label7"), QString::fromStdString(std::to_string(NumberedLines(1234).size())).insert(2, ','));
    EXPECT_EQ(win.Label("Label1"), "1");
    EXPECT_EQ(win.FirstRow(), "line 1");
    EXPECT_EQ(win.w->Page().PageText()->document()->blockCount(), 22);
}

TEST(LogFileWindow, PageTextInEachWay) {
    // 日本語２ turns the JIS あ into Shift-JIS.
    const std::string jis = "\x1B$B$\"\x1B(B\r\n";
    // The first line ends in CR LF and the 40 after it in a lone LF, so the newline view below has
    // both kinds to work on.
    Window win(jis + NumberedLines(40, "\n"));
    EXPECT_EQ(win.FirstRow(), QString::fromUtf8("¿$B$\"¿(B"));  // ESC shown as a placeholder

    win.app.displayCode.Choose(DisplayCode::Jis);
    EXPECT_EQ(win.FirstRow(), QString::fromUtf8("あ"));
    EXPECT_EQ(win.Label("Label6"), QString::fromUtf8("日本語２"));
    EXPECT_TRUE(win.Action("Menu_Disp_Nippon_2")->isChecked());
    EXPECT_FALSE(win.Action("Menu_Disp_Nippon_0")->isChecked());
    // Back to the standard display, so that the line number checks below see the unconverted text
    // again.
    win.app.displayCode.Choose(DisplayCode::Standard);

    win.w->Actions().Options().lineNumbers->trigger();
    EXPECT_EQ(win.FirstRow(), QString::fromUtf8("0001:¿$B$\"¿(B"));
    EXPECT_EQ(win.w->Page().PageText()->document()->findBlockByNumber(1).text(), "0002:line 1");
    win.w->Actions().Options().lineNumbers->trigger();

    win.w->Actions().Options().oneByteNewlineView->trigger();
    // The first line's CR LF stays; the line feeds after it become CR LF.
    EXPECT_NE(win.w->Page().PageBytes().Bytes().find("(B\r\nline 1\r\nline 2\r\n"), std::string::npos);
    win.w->Actions().Options().oneByteNewlineView->trigger();

    // Plain view: the page ends without its last row's line end.
    EXPECT_TRUE(win.w->Page().PageBytes().Bytes().ends_with("line 21"));
}

// The view switches live in ViewOptions: a change there moves the check mark
// and the view, and the menu item changes the switch.
TEST(LogFileWindow, CheckMarksAndViewFollowTheViewOptions) {
    Window win(NumberedLines(30));
    const std::pair<ViewOption, const char*> items[] = {
        {ViewOption::Toolbar, "Menu_Disp_Tool"},        {ViewOption::Ruler, "Menu_Disp_Memo"},
        {ViewOption::StatusBar, "Menu_Disp_Stat"},      {ViewOption::LineNumbers, "Menu_Disp_Ari"},
        {ViewOption::OneByteNewline, "Menu_Disp_byte"},
    };
    // Each round goes both ways: Toggle must move the check mark, then the menu item must move the
    // switch back. Every option so ends with the value it started with, and the next round begins
    // from an unchanged window.
    for (const auto& [option, name] : items) {
        SCOPED_TRACE(name);
        const bool before = win.app.options.On(option);
        EXPECT_EQ(win.Action(name)->isChecked(), before);
        win.app.options.Toggle(option);
        EXPECT_EQ(win.Action(name)->isChecked(), !before);
        win.Action(name)->trigger();
        EXPECT_EQ(win.app.options.On(option), before);
        EXPECT_EQ(win.Action(name)->isChecked(), before);
    }
    // Set gives a known state whatever the start settings were, where Toggle would depend on them.
    win.app.options.Set(ViewOption::Ruler, true);
    EXPECT_TRUE(win.w->findChild<QWidget*>("Label9")->isVisible());
    win.app.options.Set(ViewOption::LineNumbers, true);
    EXPECT_EQ(win.FirstRow(), "0001:line 1");
}

TEST(LogFileWindow, FailedDisplayConversionMovesTheCheckMarkToStandard) {
    // A1 is a valid first byte in EUC, but the blank (20) after it lies outside the range of
    // second bytes, A1 to FE. The conversion fails, and both the file's display code and the check
    // mark must end on Standard, not on the chosen EUC.
    Window win("\xA1\x20\r\n");  // no EUC second byte
    win.app.displayCode.Choose(DisplayCode::Euc);
    EXPECT_EQ(win.app.file.DisplayCode(), DisplayCode::Standard);
    EXPECT_TRUE(win.Action("Menu_Disp_Nippon_0")->isChecked());
    EXPECT_FALSE(win.Action("Menu_Disp_Nippon_1")->isChecked());
}

TEST(LogFileWindow, EnabledSetsForOpenAndClosedFile) {
    const char* fileCommands[] = {"Menu_File_Close", "Menu_File_Save",    "Menu_File_Print", "Menu_File_Del",
                                  "Menu_Disp_Ari",   "Menu_Disp_byte",    "Menu_Disp_Nashi", "Menu_Disp_Hx",
                                  "Menu_Trans_Bb",   "Menu_Trans_Nippon", "Menu_Trans_Mm",   "Menu_Trans_By",
                                  "Menu_Trans_B1",   "Menu_Trans_Kak",    "Menu_Trans_Utf8"};
    const char* always[] = {"Menu_File_Open", "Menu_File_New",  "Menu_File_Quit", "Menu_Trans_Eye",
                            "Menu_Disp_Tool", "Menu_Disp_Memo", "Menu_Disp_Stat", "Menu_Disp_Hyoji",
                            "Menu_H_M_1",     "Menu_H_M_2",     "Menu_H_V"};
    // One delete entry in the settings goes with the check below that Menu_Trans_Nif is enabled
    // while a file is open.
    Window win(NumberedLines(5), [](SettingsRecord& r) { r.DeleteEntryCount = 1; });
    for (const char* name : fileCommands) EXPECT_TRUE(win.Enabled(name)) << name;
    EXPECT_TRUE(win.w->Actions().Edit().menu->menuAction()->isEnabled());
    EXPECT_TRUE(win.w->Page().ScrollBar()->isEnabled());
    // The state of some items is worked out when their menu is about to open. Emitting the signal
    // runs that step without popping up a menu, which would wait for input; without it the checks
    // would read an old state.
    emit win.w->Actions().Convert().menu->aboutToShow();
    EXPECT_TRUE(win.Enabled("Menu_Trans_Nif"));
    emit win.w->Actions().Edit().menu->aboutToShow();
    // No search text has been set yet, so there is nothing to repeat a search for.
    // CopyGivesTheSelectedBytes checks the opposite case.
    EXPECT_FALSE(win.Enabled("Menu_Sea_Down"));
    EXPECT_FALSE(win.Enabled("Menu_Sea_Up"));

    win.w->Files().CommandClose();
    for (const char* name : fileCommands) EXPECT_FALSE(win.Enabled(name)) << name;
    for (const char* name : always) EXPECT_TRUE(win.Enabled(name)) << name;
    EXPECT_FALSE(win.w->Actions().Edit().menu->menuAction()->isEnabled());
    EXPECT_FALSE(win.w->Page().PageText()->isEnabled());
    EXPECT_FALSE(win.w->Page().ScrollBar()->isEnabled());
    EXPECT_EQ(win.w->windowTitle(), "Soramit");
    EXPECT_EQ(win.Label("Label4"), "");
    // The signal is needed again: the state set at the first opening dates from when the file was
    // open.
    emit win.w->Actions().Convert().menu->aboutToShow();
    EXPECT_FALSE(win.Enabled("Menu_Trans_Nif"));
    EXPECT_FALSE(win.Action("Menu_Trans_Muf")->isVisible());
    EXPECT_FALSE(win.Action("Menu_Disp_Nippon_3")->isVisible());
}

// A file of more than the original's 65,520 lines is indexed whole: its
// count is the file's, and the status line has no notice of a cut.
TEST(LogFileWindow, AFileLongerThanTheOriginalsLimitIsIndexedWhole) {
    std::string bytes;
    // Three bytes a line with a lone LF, 300,000 bytes in all.
    for (int i = 0; i < 100000; ++i) bytes += "ab\n";
    Window win(bytes);
    EXPECT_EQ(win.Label("Label4"), "100000");
    EXPECT_EQ(win.Label("Label6"), "");
}

// The page box holds exactly its rows, and the window ends where the status
// bar (or the page box) ends: no band under the rows, no strip under the
// status bar.
TEST(LogFileWindow, ThePageBoxHoldsItsRowsAndTheWindowEndsWithIt) {
    for (const int rows : {22, 32}) {
        SCOPED_TRACE(rows);
        Window win(NumberedLines(100), [rows](SettingsRecord& r) { r.RowsPerPage = static_cast<std::int16_t>(rows); });
        QPlainTextEdit* text = win.w->Page().PageText();
        QTextDocument* doc = text->document();
        const qreal row = doc->documentLayout()->blockBoundingRect(doc->firstBlock()).height();
        // Multiplied first and rounded once, since a row's height can be a fraction. With rows of
        // 15.5 pixels, 22 rows take 341; rounding each row to 16 first would give 352.
        const int rowsHeight = static_cast<int>(std::lround(row * rows));
        // The document keeps its margin above and below the text, so it is taken off twice to
        // leave the room for rows.
        const int inside = text->viewport()->height() - 2 * static_cast<int>(doc->documentMargin());
        EXPECT_GE(inside, rowsHeight);
        // Less than half a row may be left over, so rounding passes but a visible empty band does
        // not.
        EXPECT_LT(inside, rowsHeight + row / 2) << "a band under the rows";
        EXPECT_EQ(text->document()->blockCount(), rows);
        const QWidget* client = win.w->centralWidget();
        const QWidget* status = win.w->findChild<QFrame*>("Picture2");
        // QRect::bottom() is the last pixel inside the rectangle, y + height - 1, hence the + 1 in
        // these comparisons.
        EXPECT_EQ(status->geometry().bottom() + 1, client->height());
        EXPECT_EQ(text->geometry().bottom() + 1, status->y());
        // Hides the status bar; the page box must then end where the window does, with no gap left
        // in its place.
        win.w->Actions().Options().statusBar->trigger();
        EXPECT_EQ(text->geometry().bottom() + 1, client->height());
    }
}

// Disabled captions and menu titles on the grey window stay readable: their
// colour is well apart from the grey behind them.
TEST(LogFileWindow, DisabledItemsAreReadable) {
    Window win(NumberedLines(5));
    win.w->Files().CommandClose();
    // Difference of the two grey values, each 0 to 255. It is absolute, so text lighter than its
    // background counts as well as darker text.
    auto contrast = [](const QWidget* widget) {
        const QPalette& p = widget->palette();
        return std::abs(qGray(p.color(QPalette::Disabled, QPalette::WindowText).rgb()) -
                        qGray(p.color(QPalette::Disabled, QPalette::Window).rgb()));
    };
    for (const char* name : {"Label5_0", "Label5_1", "Label5_2", "Label3"}) {
        const auto* caption = win.w->findChild<QLabel*>(name);
        ASSERT_NE(caption, nullptr) << name;
        // The contrast is read from the Disabled colour group, so the caption has to be disabled
        // for that group to be the one on show.
        EXPECT_FALSE(caption->isEnabled()) << name;
        EXPECT_GE(contrast(caption), 48) << name;
    }
    EXPECT_GE(contrast(win.w->menuBar()), 48);
}

// Every figure of the status bar is shown whole: a size of ten and more
// digits, the largest line count and line number.
TEST(LogFileWindow, StatusFiguresFitTheirFields) {
    Window win(NumberedLines(5));
    auto* status = win.w->findChild<QLabel*>("Label7")->parentWidget();
    for (const std::int64_t size : {std::int64_t{1073741824}, std::int64_t{999999999999}}) {
        // The figures go straight to the panel, so no file of 999,999,999,999 bytes is needed.
        win.w->findChild<StatusPanel*>()->ShowFile(65520, size);
        win.w->findChild<StatusPanel*>()->ShowLine(65520);
        for (const char* name : {"Label1", "Label2", "Label4", "Label7"}) {
            const auto* value = win.w->findChild<QLabel*>(name);
            // Compares the text's width in the label's own font with the room inside its frame; a
            // narrower field would cut digits off.
            EXPECT_GE(value->contentsRect().width(), value->fontMetrics().horizontalAdvance(value->text()))
                << name << " " << value->text().toStdString();
            EXPECT_LE(value->geometry().right(), status->width()) << name;
        }
        EXPECT_LE(status->geometry().right(), win.w->centralWidget()->width());
        EXPECT_GE(status->x(), win.w->findChild<QFrame*>("Picture1")->geometry().right());
    }
}

TEST(LogFileWindow, HiddenModeShowsTheBoardCleanUp) {
    // The setting is read at the start, so it is changed in the callback before the window is
    // built.
    Window win(NumberedLines(5), [](SettingsRecord& r) { r.HiddenMode = HiddenModeValue; });
    EXPECT_TRUE(win.Action("Menu_Trans_Muf")->isVisible());
}

TEST(LogFileWindow, CommandLineThatCannotBeOpened) {
    TempDir dir;
    std::filesystem::create_directory(dir.File("sub"));
    // Opening a file can change the directory of the whole process, so the starting one is kept
    // and restored after each case.
    const std::string startDir = std::filesystem::current_path().string();
    const std::vector<std::pair<std::string, std::string>> cases = {
        {dir.File("none.log"), "「NONE.LOG」が見つかりません。"},
        {dir.File("sub"), "「SUB」はディレクトリです。ファイルを指定してください。"},
    };
    for (const auto& [path, message] : cases) {
        SCOPED_TRACE(path);
        ScriptedPrompter prompter;
        // The state and window are built by hand here, because the path to open is itself the
        // subject: one names no file, the other a directory.
        AppState app(SystemFileSystem(), prompter);
        // Keeps the settings in the temporary directory, away from any real ones.
        app.settingsPath = dir.File("SORAMIT.DAT");
        MainWindow w(app);
        w.Start(path, false);
        // Asserted, not expected: the next line reads the first record and must not run on an
        // empty list.
        ASSERT_EQ(prompter.Records().size(), 1u);
        EXPECT_EQ(prompter.Records()[0].text, message);
        EXPECT_EQ(w.windowTitle(), "Soramit");
        EXPECT_FALSE(test::ActionNamed(w, "Menu_File_Close")->isEnabled());
        std::filesystem::current_path(startDir);
    }
}

TEST(LogFileWindow, DeleteAskedTwice) {
    // The number is the question answered with Cancel; 0 queues no answers, and the delete then
    // runs through.
    for (int cancelAt : {1, 2, 0}) {
        SCOPED_TRACE(cancelAt);
        Window win(NumberedLines(3));
        if (cancelAt == 1) win.prompter.QueueAnswer(Answer::Cancel);
        if (cancelAt == 2) {
            win.prompter.QueueAnswer(Answer::Ok);
            win.prompter.QueueAnswer(Answer::Cancel);
        }
        win.Action("Menu_File_Del")->trigger();
        const auto& r = win.prompter.Records();
        ASSERT_GE(r.size(), 1u);
        EXPECT_EQ(r[0].text, "LOG.TXTを削除します！");
        EXPECT_EQ(r[0].buttons, Buttons::OkCancel);
        if (cancelAt != 0) {
            // Cancel ends the exchange at once: cancelled at question 1 there is one record, at
            // question 2 there are two, and the file and page stay as they were.
            EXPECT_EQ(r.size(), static_cast<std::size_t>(cancelAt));
            EXPECT_EQ(ReadFile(win.path), NumberedLines(3));
            EXPECT_TRUE(win.w->App().FileOpen());
            EXPECT_EQ(win.FirstRow(), "line 1");
            continue;
        }
        // Two questions and the closing notice.
        ASSERT_EQ(r.size(), 3u);
        EXPECT_EQ(r[1].text, "本当に良いですか？!");
        EXPECT_EQ(r[2].text, "LOG.TXTを削除した。");
        EXPECT_EQ(r[2].icon, Icon::Information);
        EXPECT_FALSE(test::FileExists(win.path));
        EXPECT_FALSE(win.w->App().FileOpen());
    }
}

TEST(LogFileWindow, CopyGivesTheSelectedBytes) {
    // The literal is split after \x80 because a hex escape takes in all hex digits that follow,
    // and "cd" would become part of it.
    Window win(
        "ab\x82\xA0\x80"
        "cd\r\nxy\r\n");
    QTextCursor c = win.w->Page().PageText()->textCursor();
    c.setPosition(1);
    // Positions count characters, not bytes: 1 to 6 covers five characters, of which あ takes two
    // bytes, so six bytes are copied.
    c.setPosition(6, QTextCursor::KeepAnchor);  // b あ <80> c d
    win.w->Page().PageText()->setTextCursor(c);
    win.w->View().CommandCopy();
    // The search text keeps the raw bytes, 80 included, while the clipboard's Unicode text below
    // has U+FFFD in its place.
    EXPECT_EQ(win.app.search.SearchText,
              "b\x82\xA0\x80"
              "cd");
    EXPECT_EQ(QApplication::clipboard()->text(), QString::fromUtf8("bあ\xEF\xBF\xBD"
                                                                   "cd"));
    emit win.w->Actions().Edit().menu->aboutToShow();
    EXPECT_TRUE(win.Enabled("Menu_Sea_Down"));
}

TEST(LogFileWindow, SwitchesChangeTheFixedHeightAndAreStored) {
    Window win(NumberedLines(10), [](SettingsRecord& r) {
        r.ToolbarShown = FalseValue;
        r.RulerShown = FalseValue;
        r.StatusBarShown = TrueValue;
    });
    EXPECT_FALSE(win.Action("Menu_Disp_Tool")->isChecked());
    EXPECT_TRUE(win.Action("Menu_Disp_Stat")->isChecked());
    // Later heights are compared with this one, which has the status bar but neither toolbar nor
    // ruler.
    const int base = win.w->height();
    win.w->Actions().Options().ruler->trigger();
    const int withRuler = win.w->height();
    EXPECT_GT(withRuler, base);
    win.w->Actions().Options().toolbar->trigger();
    EXPECT_EQ(win.w->height(), withRuler + win.w->Px(420));
    win.w->Actions().Options().statusBar->trigger();
    // The status bar goes, so its 360 twips come off; the toolbar's 420 stay.
    EXPECT_EQ(win.w->height(), withRuler + win.w->Px(420) - win.w->Px(360));
    EXPECT_EQ(win.w->minimumHeight(), win.w->maximumHeight());
    win.w->close();
    // The string from ReadFile lives until the end of this full expression, long enough for the
    // decoding. A pointer kept for a later statement would dangle.
    const SettingsRecord saved =
        DecodeSettings(reinterpret_cast<const std::uint8_t*>(ReadFile(win.app.settingsPath).data()));
    EXPECT_EQ(saved.RulerShown, TrueValue);
    EXPECT_EQ(saved.ToolbarShown, TrueValue);
    EXPECT_EQ(saved.StatusBarShown, FalseValue);
    EXPECT_EQ(ReadFile(win.app.settingsPath).size(), 256u);
}

// The width the window has at exit goes into SORAMIT.DAT; a stored 0 stands
// for the standard width.
TEST(LogFileWindow, TheWidthAtExitIsStored) {
    struct Case {
        std::int16_t stored;  // twips, in the settings at start
        int resizedTo;        // twips; 0: left as it opened
        int expected;
    };
    const Case cases[] = {{0, 0, 9105}, {7005, 0, 7005}, {7005, 8250, 8250}, {9105, 6000, 6000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.resizedTo);
        Window win(NumberedLines(5), [&c](SettingsRecord& r) { r.WindowWidth = c.stored; });
        EXPECT_EQ(win.w->width(), win.w->Px(c.stored != 0 ? c.stored : 9105));
        // Resized before the close, which stores the width. The height is passed on unchanged, as
        // the window's height is fixed.
        if (c.resizedTo != 0) win.w->resize(win.w->Px(c.resizedTo), win.w->height());
        win.w->close();
        const SettingsRecord saved =
            DecodeSettings(reinterpret_cast<const std::uint8_t*>(ReadFile(win.app.settingsPath).data()));
        EXPECT_EQ(saved.WindowWidth, PixelsToTwips(win.w.get(), win.w->width()));
        // At 96 dpi a pixel is 15 twips (1440 / 96), so 8250 twips are 550 pixels. Widths are
        // whole pixels, and the tolerance allows for what is lost at other scales.
        EXPECT_NEAR(saved.WindowWidth, c.expected, 15);
    }
}

}  // namespace
}  // namespace soramit
