// A file that another program changes while it is shown: the notice in the
// status bar and 再読込 (Ctrl+R) after an append, a truncation and a
// replacement; and 追跡 (F11) with a logger appending, at the end of the
// file and after scrolling up, through the real main window and the file
// system's own events.
#include "core/text/number_text.h"
#include "support/named.h"
#include "support/other_writer.h"
#include "support/viewer_window.h"
#include "ui/dialogs/result_list.h"
#include "ui/main_window/follow_controller.h"
#include "ui/main_window/page_view.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QTest>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace soramit {
namespace {

using test::NumberedLines;
using test::ReadFile;
using Window = test::ViewerWindow;
using Mode = FollowController::Mode;

// Events come from the file system: waited for, with room for a busy machine.
constexpr int Patience = 30000;

void Press(Window& win, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    win.w->show();
    win.w->activateWindow();
    QApplication::setActiveWindow(win.w.get());
    QTest::keyClick(win.w.get(), key, modifiers);
}

// The page's last row with text.
QString LastRow(const Window& win) {
    const QStringList rows = win.Text().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return rows.isEmpty() ? QString() : rows.back();
}

bool NoticeShown(const Window& win) { return win.Label("Label6") == QString(FollowController::ChangedText()); }

bool WaitForCount(const Window& win, int lines) {
    return QTest::qWaitFor([&] { return win.Label("Label4") == QString::number(lines); }, Patience);
}

// Written by another program as a new file of its own, then renamed over
// the name shown.
void ReplaceFile(const Window& win, const std::string& bytes) {
    const std::string other = win.dir.Write("NEW.TMP", bytes);
    ASSERT_EQ(std::rename(other.c_str(), win.path.c_str()), 0);
}

// Opened with O_TRUNC and written again, as a logger that starts anew does.
void TruncateFile(const Window& win, const std::string& bytes) {
    const int fd = ::open(win.path.c_str(), O_WRONLY | O_TRUNC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    ASSERT_EQ(::close(fd), 0);
}

TEST(ChangeOnDisk, TheNoticeShowsAndCtrlRReadsTheFileAgainAtItsTopLine) {
    enum class Change { Append, Truncate, Replace };
    struct Case {
        const char* name;
        Change change;
        std::string bytes;
        int lines;  // afterwards
        const char* firstRow;
    };
    const Case cases[] = {
        {"appended", Change::Append, "line 101\nline 102\n", 102, "line 40"},
        {"cut short, the top line still there", Change::Truncate, NumberedLines(80, "\n"), 80, "line 40"},
        {"cut short past the top line: the last page", Change::Truncate, NumberedLines(30, "\n"), 30, nullptr},
        {"another file put in its place", Change::Replace, NumberedLines(80, "\n"), 80, "line 40"},
        {"a shorter file put in its place", Change::Replace, "new 1\nnew 2\n", 2, "new 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Window win(NumberedLines(100, "\n"));
        win.w->Page().ShowTopLine(LineNumber(40));
        ASSERT_EQ(win.FirstRow(), "line 40");
        switch (c.change) {
            case Change::Append: test::AppendFromAnotherProcess(win.path, c.bytes); break;
            case Change::Truncate: TruncateFile(win, c.bytes); break;
            case Change::Replace: ReplaceFile(win, c.bytes); break;
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return NoticeShown(win); }, Patience));
        // Nothing is read again until the user asks.
        EXPECT_EQ(win.Label("Label4"), "100");
        EXPECT_EQ(win.FirstRow(), "line 40");
        Press(win, Qt::Key_R, Qt::ControlModifier);
        EXPECT_EQ(win.Label("Label4"), QString::number(c.lines));
        EXPECT_FALSE(NoticeShown(win));
        EXPECT_TRUE(win.prompter.Records().empty());
        if (c.firstRow != nullptr) {
            EXPECT_EQ(win.FirstRow(), c.firstRow);
        } else {
            EXPECT_EQ(win.w->Page().TopLine(), win.w->Page().LargestTopLine());
            EXPECT_EQ(LastRow(win), "line 30");
        }
        EXPECT_EQ(win.app.file.ChangeOnDisk(), FileChange::None);
    }
}

// The result list's line numbers hold after lines were appended, and not
// after the file was cut short.
TEST(ChangeOnDisk, CtrlRClosesTheResultListOnlyWhenLinesWereReplaced) {
    Window win(NumberedLines(100, "\n"));
    win.app.search.SearchText = "line 5";
    win.app.search.MatchCase = 1;
    win.w->Search().OpenResultList();
    ASSERT_NE(win.w->Search().FindResultList(), nullptr);
    test::AppendFromAnotherProcess(win.path, "line 101\n");
    ASSERT_TRUE(QTest::qWaitFor([&] { return NoticeShown(win); }, Patience));
    Press(win, Qt::Key_R, Qt::ControlModifier);
    ASSERT_NE(win.w->Search().FindResultList(), nullptr);
    EXPECT_TRUE(win.w->Search().FindResultList()->isVisible());
    TruncateFile(win, NumberedLines(3, "\n"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return NoticeShown(win); }, Patience));
    Press(win, Qt::Key_R, Qt::ControlModifier);
    EXPECT_TRUE(win.w->Search().FindResultList() == nullptr || !win.w->Search().FindResultList()->isVisible());
    EXPECT_EQ(win.Label("Label4"), "3");
}

// A command that rewrites the file finds the notice already shown when it
// asks, and keeps every byte the other program wrote.
TEST(ChangeOnDisk, ARewriteOfAChangedFileShowsTheNoticeFirstAndLosesNothing) {
    Window win(NumberedLines(30, "\r\n"));
    test::AppendFromAnotherProcess(win.path, "appended\r\n");
    std::vector<QString> shownAtPrompts;
    win.prompter.OnMessage([&](const test::PromptRecord&) { shownAtPrompts.push_back(win.Label("Label6")); });
    win.Action("Menu_Trans_B1")->trigger();
    ASSERT_FALSE(shownAtPrompts.empty());
    EXPECT_EQ(shownAtPrompts.front(), FollowController::ChangedText());
    // The whole-file rewrite reads the file to its real end: the line the
    // other program appended is converted with the rest.
    EXPECT_EQ(win.prompter.Records().back().text, "LOG.TXTを変換しました。");
    EXPECT_EQ(ReadFile(win.path), NumberedLines(30, "\n") + "appended\n");
    EXPECT_EQ(win.Label("Label4"), "31");
}

TEST(Follow, AppendedLinesShowAtTheEndAsALoggerWritesThem) {
    Window win(NumberedLines(100, "\n"));
    Press(win, Qt::Key_F11);
    EXPECT_TRUE(win.Action("Menu_Opt_Follow")->isChecked());
    EXPECT_EQ(win.w->Follow().FollowMode(), Mode::AtEnd);
    EXPECT_EQ(win.Label("Label6"), FollowController::FollowingText());
    EXPECT_EQ(LastRow(win), "line 100");
    {
        test::OtherWriter logger(win.path);
        ASSERT_TRUE(logger.Started());
        std::string more;
        for (int i = 101; i <= 150; ++i) more += "line " + std::to_string(i) + "\n";
        logger.Append(more);
        ASSERT_TRUE(WaitForCount(win, 150));
        EXPECT_EQ(LastRow(win), "line 150");
        // The viewer only reads, and holds no lease that would hold the
        // logger's next open up.
        const int fd = win.app.file.RawHandle();
        EXPECT_EQ(::fcntl(fd, F_GETFL) & O_ACCMODE, O_RDONLY);
        EXPECT_EQ(::fcntl(fd, F_GETLEASE), F_UNLCK);
        EXPECT_EQ(win.w->Page().TopLine(), win.w->Page().LargestTopLine());
        // A line written in two pieces is one line.
        logger.Append("line 15");
        ASSERT_TRUE(WaitForCount(win, 151));
        logger.Append("1\nline 152\n");
        ASSERT_TRUE(WaitForCount(win, 152));
        EXPECT_EQ(LastRow(win), "line 152");
        EXPECT_EQ(win.w->Page().PageBytes().Bytes().find("line 151\nline 152\n") != std::string::npos, true);

        // The logger holds the file open: a rewrite is refused, as for a
        // file in use, and nothing the logger writes is lost.
        win.prompter.Clear();
        win.Action("Menu_Trans_Bb")->trigger();
        ASSERT_GE(win.prompter.Records().size(), 2u);
        EXPECT_EQ(win.prompter.Records().back().text,
                  "「LOG.TXT」は、他のアプリケーションで使用中のため更新できません。");
        logger.Append("line 153\n");
        ASSERT_TRUE(WaitForCount(win, 153));
    }
    EXPECT_EQ(ReadFile(win.path), NumberedLines(153, "\n"));
    EXPECT_EQ(win.Label("Label7"),
              QString::fromStdString(FormatThousands(static_cast<std::int64_t>(NumberedLines(153, "\n").size()))));
}

TEST(Follow, ScrollingUpPausesItAndEndOrTheItemResumesIt) {
    Window win(NumberedLines(100, "\n"));
    Press(win, Qt::Key_F11);
    const LineNumber end = win.w->Page().LargestTopLine();
    win.Key(Qt::Key_Up);
    EXPECT_EQ(win.w->Page().TopLine(), end - 1);
    EXPECT_EQ(win.w->Follow().FollowMode(), Mode::Paused);
    EXPECT_EQ(win.Label("Label6"), FollowController::PausedText());
    EXPECT_TRUE(win.Action("Menu_Opt_Follow")->isChecked());

    test::AppendFromAnotherProcess(win.path, "line 101\nline 102\nline 103\n");
    ASSERT_TRUE(WaitForCount(win, 103));
    // Indexed, and the page stays where the user put it.
    EXPECT_EQ(win.w->Page().TopLine(), end - 1);
    EXPECT_EQ(win.w->Page().LargestTopLine(), end + 3);

    win.Key(Qt::Key_End);
    EXPECT_EQ(win.w->Follow().FollowMode(), Mode::AtEnd);
    EXPECT_EQ(LastRow(win), "line 103");
    test::AppendFromAnotherProcess(win.path, "line 104\n");
    ASSERT_TRUE(WaitForCount(win, 104));
    EXPECT_EQ(LastRow(win), "line 104");

    // Paused again; the item resumes it; a second time it ends it.
    win.w->Page().ShowTopLine(LineNumber(1));
    EXPECT_EQ(win.w->Follow().FollowMode(), Mode::Paused);
    test::AppendFromAnotherProcess(win.path, "line 105\n");
    ASSERT_TRUE(WaitForCount(win, 105));
    EXPECT_EQ(win.FirstRow(), "line 1");
    Press(win, Qt::Key_F11);
    EXPECT_EQ(win.w->Follow().FollowMode(), Mode::AtEnd);
    EXPECT_EQ(LastRow(win), "line 105");
    Press(win, Qt::Key_F11);
    EXPECT_EQ(win.w->Follow().FollowMode(), Mode::Off);
    EXPECT_FALSE(win.Action("Menu_Opt_Follow")->isChecked());
    EXPECT_EQ(win.Label("Label6"), win.app.displayCode.StatusName());
    // Off: an append is a change on disk again.
    test::AppendFromAnotherProcess(win.path, "line 106\n");
    ASSERT_TRUE(QTest::qWaitFor([&] { return NoticeShown(win); }, Patience));
    EXPECT_EQ(win.Label("Label4"), "105");
}

TEST(Follow, ACutOrAReplacedFileIsReadFromItsStart) {
    Window win(NumberedLines(100, "\n"));
    Press(win, Qt::Key_F11);
    TruncateFile(win, "again 1\nagain 2\n");
    ASSERT_TRUE(WaitForCount(win, 2));
    EXPECT_EQ(win.FirstRow(), "again 1");
    test::AppendFromAnotherProcess(win.path, "again 3\n");
    ASSERT_TRUE(WaitForCount(win, 3));
    EXPECT_EQ(LastRow(win), "again 3");

    ReplaceFile(win, NumberedLines(70, "\n"));
    ASSERT_TRUE(WaitForCount(win, 70));
    EXPECT_EQ(LastRow(win), "line 70");
    EXPECT_EQ(win.w->Follow().FollowMode(), Mode::AtEnd);
    // The file put in place is followed too.
    test::AppendFromAnotherProcess(win.path, "line 71\n");
    ASSERT_TRUE(WaitForCount(win, 71));
    EXPECT_EQ(LastRow(win), "line 71");
    EXPECT_TRUE(win.prompter.Records().empty());
}

}  // namespace
}  // namespace soramit
