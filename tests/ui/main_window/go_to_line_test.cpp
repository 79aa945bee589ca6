// 行移動 (Ctrl+J): the line typed shows at the top of the page, as far as
// the scroll bar allows, with the caret at its start and its number in the
// status bar; what is not one of the file's lines gets a message and
// changes nothing.
#include "support/index_wait.h"
#include "support/pausing_file_system.h"
#include "support/viewer_window.h"
#include "ui/dialogs/go_to_line_dialog.h"
#include "ui/dialogs/index_wait.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <optional>

namespace soramit::test {
namespace {

struct GoToRun {
    bool shown = false;
    // The range label as the dialog opened.
    QString range;
    QString offered;
    // Whether the dialog was still open after the last number.
    bool stayedOpen = false;
};

// Runs 行移動 and types each of typed into Text1 in turn, pressing 移動
// after each; a dialog still open after the last is cancelled.
GoToRun GoTo(ViewerWindow& v, const std::vector<QString>& typed, const std::function<void()>& beforeLast = {}) {
    GoToRun run;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<GoToLineDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr) return;
        run.shown = true;
        EXPECT_EQ(dialog->objectName(), "GyouIdou");
        EXPECT_EQ(dialog->windowTitle(), QString::fromUtf8("行移動"));
        run.range = dialog->findChild<QLabel*>("Label2")->text();
        auto* text = dialog->findChild<QLineEdit*>("Text1");
        run.offered = text->text();
        for (std::size_t i = 0; i < typed.size(); ++i) {
            if (i + 1 == typed.size() && beforeLast) beforeLast();
            text->setText(typed[i]);
            dialog->findChild<QPushButton*>("Command1")->click();
        }
        run.stayedOpen = dialog->isVisible();
        if (run.stayedOpen) dialog->findChild<QPushButton*>("Command2")->click();
    });
    v.Action("Menu_Edit_GoTo")->trigger();
    return run;
}

QString CaretRowText(ViewerWindow& v) { return v.w->Page().PageText()->textCursor().block().text(); }

TEST(GoToLine, TheItemAndItsKey) {
    ViewerWindow v(NumberedLines(100));
    QAction* item = v.Action("Menu_Edit_GoTo");
    EXPECT_EQ(item->text(), QString::fromUtf8("行移動(&J)..."));
    EXPECT_EQ(item->shortcut(), QKeySequence("Ctrl+J"));
    EXPECT_TRUE(item->isEnabled());
    v.Action("Menu_File_Close")->trigger();
    EXPECT_FALSE(item->isEnabled()) << "no file, no line to go to";
}

TEST(GoToLine, TheLineAtTheTopWithTheCaretAtItsStart) {
    ViewerWindow v(NumberedLines(100));  // 22 rows a page: the last page starts at line 79
    struct Case {
        QString typed;
        int top;
        QString caretRow;
    } cases[] = {
        {"50", 50, "line 50"},
        {"1", 1, "line 1"},
        {"100", 79, "line 100"},  // the last line: the last page
        {"79", 79, "line 79"},
        {"80", 79, "line 80"},
        {"１２", 12, "line 12"},  // full-width digits
        {" 7 ", 7, "line 7"},
        // Again to the line the caret is on, below the top line.
        {"90", 79, "line 90"},
        {"90", 79, "line 90"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        const GoToRun run = GoTo(v, {c.typed});
        ASSERT_TRUE(run.shown);
        EXPECT_FALSE(run.stayedOpen);
        EXPECT_EQ(run.range, QString::fromUtf8("1～100の範囲で指定できます。"));
        EXPECT_EQ(v.w->Page().TopLine().Value(), c.top);
        EXPECT_EQ(v.FirstRow(), QString("line %1").arg(c.top));
        EXPECT_EQ(CaretRowText(v), c.caretRow);
        EXPECT_EQ(v.w->Page().PageText()->textCursor().positionInBlock(), 0);
        EXPECT_EQ(v.w->Page().CurrentLine().Value(), c.caretRow.mid(5).toInt());
        EXPECT_EQ(v.Label("Label1"), c.caretRow.mid(5));
        EXPECT_EQ(v.Label("Label2"), "0") << "the column field: the line's start";
    }
    EXPECT_TRUE(v.prompter.Records().empty());
    // The dialog offers the current line.
    EXPECT_EQ(GoTo(v, {}).offered, "90");
}

TEST(GoToLine, WhatIsNoLineOfTheFileChangesNothing) {
    ViewerWindow v(NumberedLines(100));
    const std::string outOfRange = "行番号は1～100の範囲で指定してください。";
    const std::string notANumber = "行番号を数字で入力してください。";
    const std::pair<QString, std::string> cases[] = {
        {"0", outOfRange},  {"101", outOfRange}, {"-3", outOfRange},  {"99999999999999999999", outOfRange},
        {"", notANumber},   {"abc", notANumber}, {"12a", notANumber}, {"3.5", notANumber},
        {"+4", notANumber},
    };
    GoTo(v, {"30"});
    v.CaretToRow(2);
    for (const auto& [typed, message] : cases) {
        SCOPED_TRACE(typed.toStdString());
        v.prompter.Clear();
        const GoToRun run = GoTo(v, {typed});
        EXPECT_TRUE(run.stayedOpen) << "the dialog waits for another number";
        ASSERT_EQ(v.prompter.Records().size(), 1U);
        EXPECT_EQ(v.prompter.Records()[0].text, message);
        EXPECT_EQ(v.prompter.Records()[0].icon, Icon::Exclamation);
        EXPECT_EQ(v.w->Page().TopLine().Value(), 30);
        EXPECT_EQ(CaretRowText(v), "line 32");
        EXPECT_EQ(v.Label("Label1"), "32");
    }
    // After a wrong number, a right one still goes.
    v.prompter.Clear();
    const GoToRun run = GoTo(v, {"0", "60"});
    EXPECT_FALSE(run.stayedOpen);
    EXPECT_EQ(v.prompter.Records().size(), 1U);
    EXPECT_EQ(v.w->Page().TopLine().Value(), 60);
}

// A file of fewer lines than a page: every line is on the one page.
TEST(GoToLine, AShortFileStaysOnItsOnePage) {
    ViewerWindow v(NumberedLines(5));
    const GoToRun run = GoTo(v, {"5"});
    EXPECT_FALSE(run.stayedOpen);
    EXPECT_EQ(v.w->Page().TopLine().Value(), 1);
    EXPECT_EQ(CaretRowText(v), "line 5");
    EXPECT_EQ(v.Label("Label1"), "5");
}

// A line beyond those indexed waits for the rest of the index; the wait's
// cancel leaves the dialog open and the page as it was.
TEST(GoToLine, ALineBeyondTheIndexedPartWaitsForTheIndex) {
    struct Held {
        PausingFileSystem fs;
        std::unique_ptr<ViewerWindow> v;
        Held() {
            fs.HoldFrom(ForegroundIndexBytes + IndexBlockBytes);
            v = std::make_unique<ViewerWindow>(LongLog(), std::function<void(SettingsRecord&)>{},
                                               std::vector<DeleteEntry>{}, fs);
            fs.WaitUntilHeld();
            v->w->Files().Index().Update();
        }
        ~Held() {
            fs.Release();
            v.reset();
        }
    } held;
    PausingFileSystem& fs = held.fs;
    ViewerWindow& v = *held.v;
    ASSERT_FALSE(v.app.file.IndexComplete());
    const std::int32_t indexed = v.app.file.LineCount();

    // Within the indexed part: no wait.
    GoToRun run = GoTo(v, {QString::number(indexed)});
    EXPECT_EQ(run.range, QString::fromUtf8("1～%1（索引作成中）の範囲で指定できます。").arg(indexed));
    EXPECT_EQ(v.Label("Label1"), QString::number(indexed));

    // Beyond it, cancelled: nothing moves.
    bool waited = false;
    const auto cancelWait = [&] {
        QTimer::singleShot(0, [&] {
            auto* wait = qobject_cast<IndexWait*>(QApplication::activeModalWidget());
            waited = wait != nullptr;
            if (wait != nullptr) wait->CancelButton()->click();
        });
    };
    run = GoTo(v, {"65000"}, cancelWait);
    EXPECT_TRUE(waited);
    EXPECT_TRUE(run.stayedOpen);
    EXPECT_EQ(v.Label("Label1"), QString::number(indexed));
    EXPECT_TRUE(v.prompter.Records().empty());

    // Beyond it, the index completes: the line is shown.
    waited = false;
    const auto release = [&] {
        QTimer::singleShot(0, [&] {
            waited = qobject_cast<IndexWait*>(QApplication::activeModalWidget()) != nullptr;
            fs.Release();
        });
    };
    run = GoTo(v, {"65000"}, release);
    EXPECT_TRUE(waited);
    EXPECT_FALSE(run.stayedOpen);
    EXPECT_TRUE(v.app.file.IndexComplete());
    EXPECT_EQ(v.Label("Label4"), QString::number(MaxLines));
    EXPECT_EQ(v.w->Page().TopLine().Value(), 65000);
    EXPECT_TRUE(v.FirstRow().startsWith("line 65000 x"));
    EXPECT_EQ(v.Label("Label1"), "65000");
}

}  // namespace
}  // namespace soramit::test
