// The line-range window as the main window opens it: the range from the
// page's selection, the two modes, the scroll bars, the copy to the
// clipboard with its limit, the delete and what becomes of the file.
#include "ui/dialogs/line_range_dialog.h"

#include "support/faulty_file_system.h"
#include "support/scripted_prompter.h"
#include "support/temp_dir.h"
#include "support/viewer_window.h"
#include "ui/dialogs/result_list.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QTimer>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace soramit {
namespace {

using test::FaultyFileSystem;
using test::FileExists;
using test::NumberedLines;
using test::Op;
using test::ReadFile;

// A base rather than a member of Window: bases are built in the order they are listed, so `faulty`
// exists before ViewerWindow's constructor receives it, and it is destroyed after that base too.
struct FaultyHolder {
    FaultyFileSystem faulty;
};

// A main window on LOG.TXT, on a file system that can be told to fail.
struct Window : FaultyHolder, test::ViewerWindow {
    // `backup` is turned round on its way into the settings, because the record stores the
    // refusal: backup true gives NoBackup the value FalseValue. Left out, the window runs without
    // a backup.
    explicit Window(const std::string& bytes, bool backup = false)
        : test::ViewerWindow(
              bytes, [backup](SettingsRecord& r) { r.NoBackup = backup ? FalseValue : TrueValue; }, {}, faulty) {
        prompter.Clear();
    }

    // Selects from (row, column) to (row, column) of the page, in widget
    // positions of the rows.
    void Select(int fromRow, int fromColumn, int toRow, int toColumn) const {
        QTextDocument* doc = w->Page().PageText()->document();
        QTextCursor c = w->Page().PageText()->textCursor();
        c.setPosition(doc->findBlockByNumber(fromRow).position() + fromColumn);
        c.setPosition(doc->findBlockByNumber(toRow).position() + toColumn, QTextCursor::KeepAnchor);
        w->Page().PageText()->setTextCursor(c);
    }
    int RowStart(int row) const { return w->Page().PageText()->document()->findBlockByNumber(row).position(); }

    // Runs the menu item and `act` on the line-range window while it is
    // shown; the window is closed afterwards when act left it open.
    // Returns whether the window was shown.
    bool Run(const char* action, const std::function<void(LineRangeDialog&)>& act) {
        // Stays false when trigger() returns before the event loop has run the timer on a visible
        // dialog: the local timer then goes out of scope and `act` is not called.
        // AFileInUseIsNotOffered rests on this.
        bool shown = false;
        QTimer poke;
        poke.setSingleShot(true);
        poke.setInterval(0);
        QObject::connect(&poke, &QTimer::timeout, [&] {
            for (QWidget* top : QApplication::topLevelWidgets()) {
                auto* d = qobject_cast<LineRangeDialog*>(top);
                if (d == nullptr || !d->isVisible()) continue;
                shown = true;
                act(*d);
                // An `act` that leaves the window open, as the copy past the limit does, would
                // otherwise keep trigger() waiting for it to close.
                if (d->isVisible()) d->reject();
                return;
            }
        });
        // Has to come before trigger(): the window is worked while trigger() is still running, and
        // a timer started afterwards would be too late for it.
        poke.start();
        Action(action)->trigger();
        return shown;
    }
};

// Finds a child of type T by object name, at any depth. ASSERT_NE needs a void function, so a
// missing child is reported with its name and the null pointer is still returned.
template <typename T>
T* Get(const LineRangeDialog& d, const char* name) {
    T* child = d.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(child, nullptr) << name;
    return child;
}
QString LabelOf(const LineRangeDialog& d, const char* name) { return Get<QLabel>(d, name)->text(); }
void Press(const LineRangeDialog& d, const char* name) { Get<QPushButton>(d, name)->click(); }

QString Q8(const std::string& utf8) { return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())); }

// The Shift-JIS bytes of a copy, which lie on the clipboard beside its Unicode text(). They show
// what text() cannot, such as a byte that has no character. Without that format on the clipboard
// the result is empty.
std::string ClipboardBytes() {
    const QByteArray b = QApplication::clipboard()->mimeData()->data(QString::fromLatin1(ShiftJisClipboardFormat));
    return std::string(b.constData(), static_cast<std::size_t>(b.size()));
}

const char* const CopyItem = "Menu_Edit_Line_0";
const char* const DeleteItem = "Menu_Edit_Line_1";

TEST(LineRangeDialog, TheTwoModes) {
    struct Case {
        const char* action;
        const char* title;
        const char* description;
        bool copyButton;
    };
    const std::vector<Case> cases = {
        {CopyItem, "行指定コピー", "指定行間の文字列をｸﾘｯﾌﾟﾎﾞｰﾄﾞへｺﾋﾟｰする", true},
        {DeleteItem, "部分削除", "指定された行をﾌｧｲﾙから削除する", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        Window win(NumberedLines(10));
        ASSERT_TRUE(win.Run(c.action, [&](LineRangeDialog& d) {
            EXPECT_EQ(d.windowTitle(), Q8(c.title));
            EXPECT_EQ(LabelOf(d, "Label5"), Q8(c.description));
            EXPECT_EQ(LabelOf(d, "Label1"), Q8("開始行"));
            EXPECT_EQ(LabelOf(d, "Label3"), Q8("終了行"));
            auto* copy = Get<QPushButton>(d, "Command1");
            auto* del = Get<QPushButton>(d, "Command3");
            auto* cancel = Get<QPushButton>(d, "Command2");
            EXPECT_EQ(copy->text(), Q8("コピー(&C)"));
            EXPECT_EQ(del->text(), Q8("行削除(&D)"));
            EXPECT_EQ(cancel->text(), Q8("取　消(&X)"));
            // Checked inside the run because isVisible() is false for a child of a window that is
            // not shown.
            EXPECT_EQ(copy->isVisible(), c.copyButton);
            EXPECT_EQ(del->isVisible(), !c.copyButton);
            EXPECT_EQ((c.copyButton ? copy : del)->y(), cancel->y());
            EXPECT_EQ(d.Mode(), c.copyButton ? RangeDialogMode::Copy : RangeDialogMode::Delete);
            Press(d, "Command2");
            EXPECT_FALSE(d.isVisible());
        }));
        EXPECT_EQ(ReadFile(win.path), NumberedLines(10));
        EXPECT_TRUE(win.prompter.Records().empty());
    }
}

TEST(LineRangeDialog, TheRangeComesFromTheSelection) {
    // No selection, the caret in the third row: that line alone, copied
    // with its line end.
    {
        Window win(NumberedLines(10));
        win.CaretToRow(2);
        ASSERT_TRUE(win.Run(CopyItem, [&](LineRangeDialog& d) {
            EXPECT_EQ(LabelOf(d, "Label2"), "3");
            EXPECT_EQ(LabelOf(d, "Label4"), "3");
            const QTextCursor c = win.w->Page().PageText()->textCursor();
            EXPECT_EQ(c.selectionStart(), win.RowStart(2));
            EXPECT_EQ(c.selectionEnd(), win.RowStart(3));
            Press(d, "Command1");
            EXPECT_FALSE(d.isVisible());
        }));
        EXPECT_EQ(QApplication::clipboard()->text(), "line 3\r\n");
        EXPECT_EQ(ClipboardBytes(), "line 3\r\n");
    }
    // From the middle of line 5 to the middle of line 7, on a page from line
    // 3: lines 5 … 7, and the selection widened to the whole of them.
    {
        Window win(NumberedLines(40));
        win.w->Page().ShowTopLine(LineNumber(3));
        win.Select(2, 3, 4, 4);
        ASSERT_TRUE(win.Run(CopyItem, [&](LineRangeDialog& d) {
            EXPECT_EQ(LabelOf(d, "Label2"), "5");
            EXPECT_EQ(LabelOf(d, "Label4"), "7");
            EXPECT_EQ(d.Range().Start().minimum, 1);
            auto* start = Get<QScrollBar>(d, "HScroll1");
            auto* end = Get<QScrollBar>(d, "HScroll2");
            EXPECT_EQ(start->minimum(), 1);
            EXPECT_EQ(start->maximum(), 40);
            EXPECT_EQ(start->value(), 5);
            EXPECT_EQ(end->minimum(), 5);
            EXPECT_EQ(end->value(), 7);
            const QTextCursor c = win.w->Page().PageText()->textCursor();
            EXPECT_EQ(c.selectionStart(), win.RowStart(2));
            EXPECT_EQ(c.selectionEnd(), win.RowStart(5));

            // The start moved beyond the end pulls the end up to it.
            start->setValue(21);
            EXPECT_EQ(LabelOf(d, "Label2"), "21");
            EXPECT_EQ(LabelOf(d, "Label4"), "21");
            EXPECT_EQ(end->minimum(), 21);
            EXPECT_EQ(end->value(), 21);
            end->setValue(23);
            EXPECT_EQ(LabelOf(d, "Label4"), "23");
            // Moving the start back down does not bring the end with it: 23 stays, and the range
            // is 3 … 23.
            start->setValue(3);
            EXPECT_EQ(LabelOf(d, "Label2"), "3");
            EXPECT_EQ(LabelOf(d, "Label4"), "23");
            Press(d, "Command1");
        }));
        EXPECT_EQ(ClipboardBytes(), test::NumberedLines(23).substr(NumberedLines(2).size()));
        // The page stays where it was, the widened selection on it.
        EXPECT_EQ(win.FirstRow(), "line 3");
        EXPECT_EQ(win.w->Page().PageText()->textCursor().selectionStart(), win.RowStart(2));
    }
}

TEST(LineRangeDialog, CopiesTheLinesExactlyAsStored) {
    // あ, a byte with no character, a CR LF, a lone LF, and a last line
    // without a line end.
    const std::string bytes =
        "\x82\xA0\x80x\r\n"
        "lf\n"
        "last";
    struct Case {
        const char* name;
        int fromRow, toRow;
        std::string clipboard;
        // The text form decodes the same lines: byte 80 becomes U+FFFD there, while `clipboard`
        // keeps it as stored.
        QString text;
    };
    // Nothing is added to the line ends or taken from them: the last line gets none, and the lone
    // LF gets no CR.
    const std::vector<Case> cases = {
        {"the last line without its end", 2, 2, "last", "last"},
        {"all three", 0, 2, bytes, Q8("あ\xEF\xBF\xBDx\r\nlf\nlast")},
        {"a line with its CR LF", 0, 0, "\x82\xA0\x80x\r\n", Q8("あ\xEF\xBF\xBDx\r\n")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Window win(bytes);
        win.Select(c.fromRow, 0, c.toRow, 1);
        ASSERT_TRUE(win.Run(CopyItem, [](LineRangeDialog& d) { Press(d, "Command1"); }));
        EXPECT_EQ(ClipboardBytes(), c.clipboard);
        EXPECT_EQ(QApplication::clipboard()->text(), c.text);
        EXPECT_TRUE(win.prompter.Records().empty());
        EXPECT_EQ(ReadFile(win.path), bytes);
    }
}

TEST(LineRangeDialog, ACopyPastTheLimitKeepsWhatFitsAndSaysSo) {
    Window win(NumberedLines(10));
    win.Select(0, 0, 4, 2);
    QApplication::clipboard()->clear();
    ASSERT_TRUE(win.Run(CopyItem, [&](LineRangeDialog& d) {
        d.SetCollectLimit(20);  // two lines of 8 bytes fit, the third does not
        Press(d, "Command1");
        EXPECT_TRUE(d.isVisible());
        // A partial copy does not count as done: the window stays open and the result is still the
        // one that a cancel gives.
        EXPECT_EQ(d.Result(), LineRangeDialog::Outcome::Cancelled);
        ASSERT_EQ(win.prompter.Records().size(), 1u);
        // Two lines, 16 bytes, are on the clipboard and the third would make 24. The message names
        // that third line, where the copy stopped, and not the last line copied.
        EXPECT_EQ(win.prompter.Records()[0].text,
                  "１度に処理できる限界を超えたため、\n 3行目までしか処理できませんでした。");
        EXPECT_EQ(win.prompter.Records()[0].icon, Icon::Exclamation);
        EXPECT_EQ(ClipboardBytes(), "line 1\r\nline 2\r\n");
    }));
}

TEST(LineRangeDialog, DeletesTheRangeWithTheBackupRule) {
    const std::string ten = NumberedLines(10);
    struct Case {
        const char* name;
        int fromRow, toRow;
        bool backup;
        std::string after;
        const char* firstRow;
    };
    const std::vector<Case> cases = {
        {"lines 1 … 3", 0, 2, false, ten.substr(NumberedLines(3).size()), "line 4"},
        {"lines 1 … 3 with a backup", 0, 2, true, ten.substr(NumberedLines(3).size()), "line 4"},
        {"the last line", 9, 9, false, NumberedLines(9), "line 1"},
        {"every line", 0, 9, true, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Window win(ten, c.backup);
        win.Select(c.fromRow, 2, c.toRow, 1);
        ASSERT_TRUE(win.Run(DeleteItem, [](LineRangeDialog& d) {
            Press(d, "Command3");
            EXPECT_EQ(d.Result(), LineRangeDialog::Outcome::Deleted);
        }));
        EXPECT_TRUE(win.prompter.Records().empty());  // no question, no completion box
        EXPECT_EQ(ReadFile(win.path), c.after);
        EXPECT_EQ(FileExists(win.dir.File("LOG.bak")), c.backup);
        if (c.backup) {
            EXPECT_EQ(ReadFile(win.dir.File("LOG.bak")), ten);
        }
        // Opened again: the index, the counts and the page are the new file's.
        EXPECT_TRUE(win.w->App().FileOpen());
        EXPECT_EQ(win.app.file.OpenFileLength(), static_cast<std::int64_t>(c.after.size()));
        EXPECT_EQ(win.FirstRow(), c.firstRow);
        // Shared again: another program may read it.
        const int other = ::open(win.path.c_str(), O_RDONLY);
        // flock ties a lock to the open file description, so this second descriptor meets the
        // window's own lock as another program would. An exclusive lock still held would make the
        // call return -1, and LOCK_NB keeps it from waiting.
        EXPECT_EQ(::flock(other, LOCK_SH | LOCK_NB), 0);
        ::close(other);
    }
}

TEST(LineRangeDialog, AfterADeleteThePageStaysWhereItWasWithinTheFile) {
    Window win(NumberedLines(60));
    win.w->Page().ShowTopLine(LineNumber(30));
    win.Select(0, 0, 21, 1);  // lines 30 … 51
    ASSERT_TRUE(win.Run(DeleteItem, [](LineRangeDialog& d) {
        Get<QScrollBar>(d, "HScroll2")->setValue(Get<QScrollBar>(d, "HScroll2")->value() + 8);  // … 59
        Press(d, "Command3");
    }));
    // 30 lines are left: the largest top line of 22 rows is 9.
    EXPECT_EQ(win.app.file.LineCount(), 30);
    EXPECT_EQ(win.w->Page().TopLine(), LineNumber(9));
    EXPECT_EQ(win.w->Page().ScrollBar()->value(), 9);
    EXPECT_EQ(win.FirstRow(), "line 9");
}

TEST(LineRangeDialog, AFailedDeleteIsReportedAndLeavesTheFile) {
    const std::string ten = NumberedLines(10);
    struct Case {
        const char* name;
        std::function<void(Window&)> fault;
        std::string message;  // a part of the report
    };
    const std::vector<Case> cases = {
        {"read-only file", [](Window& w) { ASSERT_EQ(::chmod(w.path.c_str(), 0444), 0); },
         "「LOG.TXT」は読み取り専用のため書き換えられません。"},
        {"full disk", [](Window& w) { w.faulty.FailAt(Op::Write, 1, ENOSPC); }, std::strerror(ENOSPC)},
        {"failed flush", [](Window& w) { w.faulty.FailAt(Op::Flush, 1, EIO); }, std::strerror(EIO)},
        {"failed rename", [](Window& w) { w.faulty.FailAt(Op::Rename, 1, EIO); }, std::strerror(EIO)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Window win(ten, true);
        win.Select(0, 0, 2, 0);
        // Comes after the file was opened and before the fault is set, so calls made for the
        // opening are not counted with those of the delete.
        win.faulty.ResetCounts();
        c.fault(win);
        ASSERT_TRUE(win.Run(DeleteItem, [](LineRangeDialog& d) {
            Press(d, "Command3");
            EXPECT_FALSE(d.isVisible());
            EXPECT_EQ(d.Result(), LineRangeDialog::Outcome::Failed);
        }));
        ASSERT_EQ(win.prompter.Records().size(), 1u);
        EXPECT_NE(win.prompter.Records()[0].text.find(c.message), std::string::npos) << win.prompter.Records()[0].text;
        EXPECT_EQ(ReadFile(win.path), ten);
        // Just these two names: although a backup was asked for, a failed delete leaves neither
        // LOG.bak nor a half-written new file behind.
        EXPECT_EQ(win.dir.Entries(), (std::vector<std::string>{"LOG.TXT", "SORAMIT.DAT"}));
        EXPECT_TRUE(win.w->App().FileOpen());
        EXPECT_EQ(win.FirstRow(), "line 1");
    }
}

TEST(LineRangeDialog, AFileInUseIsNotOffered) {
    // The copy is refused as well as the delete, although it writes nothing to the file.
    for (const char* action : {CopyItem, DeleteItem}) {
        SCOPED_TRACE(action);
        Window win(NumberedLines(10));
        const int other = ::open(win.path.c_str(), O_RDONLY);
        ASSERT_EQ(::flock(other, LOCK_SH), 0);
        // No window appears, so `act` has nothing to do and Run returns false; the one message in
        // the prompter is the whole answer.
        EXPECT_FALSE(win.Run(action, [](LineRangeDialog&) {}));
        ASSERT_EQ(win.prompter.Records().size(), 1u);
        EXPECT_EQ(win.prompter.Records()[0].text, "「LOG.TXT」は、他のアプリケーションで使用中のため更新できません。");
        EXPECT_EQ(win.prompter.Records()[0].icon, Icon::Exclamation);
        EXPECT_EQ(ReadFile(win.path), NumberedLines(10));
        EXPECT_TRUE(win.w->App().FileOpen());
        ::close(other);
    }
}

TEST(LineRangeDialog, TheResultListIsClosedAfterADeleteAndAfterACopyWhenAsked) {
    // The list's line numbers no longer hold after a delete; after a copy
    // the list closes when it came back with the window after a minimize.
    struct Case {
        const char* action;
        const char* button;
        bool minimizedBefore;
        bool closed;
    };
    // The list is closed by an action carried out, not by the window alone: the last two rows
    // differ just in the button, and the cancelled one leaves the list open even after a minimize.
    const std::vector<Case> cases = {
        {DeleteItem, "Command3", false, true},
        {CopyItem, "Command1", false, false},
        {CopyItem, "Command1", true, true},
        {CopyItem, "Command2", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.action) + " " + c.button);
        Window win(NumberedLines(10));
        win.app.search.SearchText = "line";
        win.w->Search().OpenResultList();
        ResultList* list = win.w->Search().FindResultList();
        ASSERT_NE(list, nullptr);
        if (c.minimizedBefore) {
            win.w->showMinimized();
            // The skip returns from the whole test, so the case after this one is not run either.
            if (!win.w->isMinimized()) GTEST_SKIP() << "the platform does not minimize";
            win.w->showNormal();
        }
        ASSERT_TRUE(list->isVisible());
        ASSERT_TRUE(win.Run(c.action, [&](LineRangeDialog& d) { Press(d, c.button); }));
        EXPECT_EQ(list->isVisible(), !c.closed);
    }
}

}  // namespace
}  // namespace soramit
