// The simple editor: its range and caption, where it opens, its menus, the
// save that writes back exactly the bytes loaded except what was typed, the
// questions of its three ways to close, and the refusals.
#include "ui/dialogs/simple_editor.h"

#include "support/faulty_file_system.h"
#include "support/viewer_window.h"
#include "ui/common/window_placement.h"
#include "ui/dialogs/result_list.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QTimer>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace soramit {
namespace {

using test::Bytes;
using test::Hex;
using test::PromptRecord;
using test::ReadFile;
using test::ViewerWindow;

// The main window on a file, and the editor opened over it at a line.
struct Editor {
    ViewerWindow win;
    std::unique_ptr<SimpleEditor> ed;

    explicit Editor(const std::string& bytes, std::int32_t current = 1,
                    const std::function<void(SettingsRecord&)>& settings = {})
        : win(bytes, settings) {
        Open(current);
    }
    void Open(std::int32_t current) {
        ed =
            std::make_unique<SimpleEditor>(win.app, LineNumber(current), win.w->Page().PageText()->font(), win.w.get());
        ed->show();
    }
    QPlainTextEdit* Box() const { return ed->TextBox(); }
    void Caret(int pos) {
        QTextCursor c = Box()->textCursor();
        c.setPosition(pos);
        Box()->setTextCursor(c);
    }
    void Select(int from, int to) {
        QTextCursor c = Box()->textCursor();
        c.setPosition(from);
        c.setPosition(to, QTextCursor::KeepAnchor);
        Box()->setTextCursor(c);
    }
    // Typed as keys: "\n" is the Return key.
    void Type(const QString& text) {
        for (const QChar ch : text) {
            const bool ret = ch == u'\n';
            QKeyEvent press(QEvent::KeyPress, ret ? Qt::Key_Return : 0, Qt::NoModifier, ret ? QString("\r") : ch);
            QApplication::sendEvent(Box(), &press);
        }
    }
    // Saves with OK to "ファイルを更新します！".
    void Save() {
        win.prompter.QueueAnswer(Answer::Ok);
        ed->SaveAndClose();
    }
    const std::vector<PromptRecord>& Prompts() const { return win.prompter.Records(); }
};

std::string Lines(int count) { return test::NumberedLines(count); }

// The pieces behind the editor's text: edits applied one after another to
// loaded bytes; the untouched stretches keep their bytes, the typed ones are
// encoded.
TEST(EditorPieces, KeepTheBytesOfWhatWasNotTyped) {
    struct Edit {
        int from, removed;
        QString added;
    };
    struct Case {
        const char* name;
        std::string loaded;
        std::vector<Edit> edits;
        std::string bytes;
        int bad = -1;
    };
    const std::vector<Case> cases = {
        {"a character between two bytes without one", "\x1B[1mA\x80", {{4, 1, "Z"}}, "\x1B[1mZ\x80"},
        {"a CR LF deleted", "a\r\nb", {{1, 1, ""}}, "ab"},
        {"a line break typed takes the line end", "a\nb", {{1, 0, "\n"}}, "a\r\n\nb"},
        {"two edits far apart",
         "\x85\x40x\x81\xAD",
         {{0, 0, "1"}, {4, 0, "2"}},
         "1\x85\x40x\x81\xAD"
         "2"},
        {"typing next to typing", "ab", {{1, 0, "x"}, {2, 0, "y"}, {1, 1, ""}}, "ayb"},
        {"everything replaced", "\x80\r\n\x80", {{0, 3, "ok"}}, "ok"},
        {"a character with no form", "ab", {{1, 0, "x€"}}, "ax", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ByteText loaded(c.loaded);
        EditorPieces pieces(loaded);
        QString text = loaded.Text();
        for (const Edit& e : c.edits) {
            text.replace(e.from, e.removed, e.added);
            pieces.Replaced(e.from, e.removed, static_cast<int>(e.added.size()));
        }
        ASSERT_EQ(pieces.Length(), text.size());
        const EditedBytes out = pieces.Bytes(text, "\r\n");
        EXPECT_EQ(out.badPosition, c.bad);
        EXPECT_EQ(Hex(out.bytes), Hex(c.bytes));
    }
    // A stretch's bytes, for a copy; none when it holds a character with no form.
    const ByteText loaded(std::string("\x80x\r\ny"));
    EditorPieces pieces(loaded);
    EXPECT_EQ(Hex(pieces.BytesOf(loaded.Text(), 0, 3, "\r\n").value_or("none")), Hex("\x80x\r\n"));
    pieces.Changed(loaded.Text(), loaded.Text() + QString::fromUtf8("€"));
    EXPECT_FALSE(pieces.BytesOf(loaded.Text() + QString::fromUtf8("€"), 2, 5, "\r\n"));
}

TEST(SimpleEditor, HoldsTheCurrentLineAndTheNext59WithTheirCaption) {
    struct Case {
        const char* name;
        std::int32_t lines, current;
        const char* caption;
        std::int32_t firstHeld, lastHeld;
    };
    const std::vector<Case> cases = {
        {"line 1", 100, 1, "簡易エディタ <1～60行の編集>", 1, 60},
        {"middle", 100, 30, "簡易エディタ <30～89行の編集>", 30, 89},
        {"up to the end of the file", 70, 50, "簡易エディタ <50～70行の編集>", 50, 70},
        {"a current line of 0 is line 1", 3, 0, "簡易エディタ <1～3行の編集>", 1, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Editor e(Lines(c.lines), c.current);
        ASSERT_TRUE(e.ed->Loaded());
        EXPECT_EQ(e.ed->windowTitle(), QString::fromUtf8(c.caption));
        QString held;
        for (int i = c.firstHeld; i <= c.lastHeld; ++i) held += QString("line %1\n").arg(i);
        EXPECT_EQ(e.Box()->toPlainText(), held);
        // The caret stands at the start of the current line, nothing selected.
        EXPECT_EQ(e.Box()->textCursor().position(), 0);
        EXPECT_FALSE(e.Box()->textCursor().hasSelection());
    }
    // With lines before it, the caret starts inside the text; a text without
    // a final line end ends the file as it is.
    Editor e("one\r\ntwo\r\nthree", 3, [](SettingsRecord& r) { r.EditorLinesBefore = 5; });
    EXPECT_EQ(e.ed->windowTitle(), QString::fromUtf8("簡易エディタ <3～3行の編集>"))
        << "the lines before are set to 0 at every start";
    e.win.app.settings.EditorLinesBefore = 2;
    e.Open(3);
    EXPECT_EQ(e.ed->windowTitle(), QString::fromUtf8("簡易エディタ <1～3行の編集>"));
    EXPECT_EQ(e.Box()->toPlainText(), "one\ntwo\nthree");
    EXPECT_EQ(e.Box()->textCursor().position(), 8);
    EXPECT_FALSE(e.Box()->textCursor().hasSelection());
    // The first key typed goes in front of the line's first character.
    e.Type("X");
    EXPECT_EQ(e.Box()->toPlainText(), "one\ntwo\nXthree");
}

TEST(SimpleEditor, OpensOverTheMainWindowWithItsFontAndRemembersItsHeight) {
    Editor e(Lines(5));
    const QWidget& main = *e.win.w;
    EXPECT_EQ(e.ed->frameGeometry().topLeft(),
              main.frameGeometry().topLeft() + QPoint(e.win.w->Px(300), e.win.w->Px(300)));
    EXPECT_EQ(e.ed->width(), main.width());
    EXPECT_NEAR(PixelsToTwips(e.ed.get(), e.ed->frameGeometry().height()), 5000, 15);
    EXPECT_EQ(e.Box()->font().family(), e.win.w->Page().PageText()->font().family());
    EXPECT_EQ(e.Box()->font().pointSizeF(), e.win.w->Page().PageText()->font().pointSizeF());
    // The text box fills the window below the menus, and follows its size.
    e.ed->resize(e.ed->width() + 40, e.ed->height() + 60);
    QApplication::processEvents();
    EXPECT_EQ(e.Box()->geometry().bottom(), e.ed->height() - 1);
    EXPECT_EQ(e.Box()->width(), e.ed->width());
    // Closing stores the height for the next opening.
    const int height = e.ed->frameGeometry().height();
    e.ed->close();
    EXPECT_EQ(e.win.app.view.EditorHeightTwips, PixelsToTwips(e.ed.get(), height));
    EXPECT_TRUE(e.Prompts().empty()) << "an unchanged text closes without a question";
}

TEST(SimpleEditor, HasItsThreeMenusWithTheirShortcuts) {
    Editor e(Lines(3));
    struct Item {
        const char* name;
        const char* caption;
        QKeySequence key;
    };
    const std::vector<Item> items = {
        {"M_Line_Save", "保存して終了(&S)", QKeySequence(Qt::Key_F8)},
        {"M_End", "保存せず終了(&X)", QKeySequence(Qt::Key_F9)},
        {"M_E_Undo", "元に戻す(&U)", QKeySequence("Ctrl+Z")},
        {"M_E_X", "切り取り(&T)", QKeySequence("Ctrl+X")},
        {"M_E_C", "コピー(&C)", QKeySequence("Ctrl+C")},
        {"M_E_V", "貼り付け(&P)", QKeySequence("Ctrl+V")},
        {"M_KK_1", "─(&1)", {}},
        {"M_KK_6", "└(&6)", {}},
        {"M_KK_11", "┼(&B)", {}},
    };
    for (const Item& item : items) {
        QAction* a = test::ActionNamed(*e.ed, item.name);
        ASSERT_NE(a, nullptr) << item.name;
        EXPECT_EQ(a->text(), QString::fromUtf8(item.caption)) << item.name;
        EXPECT_EQ(a->shortcut(), item.key) << item.name;
    }
    QStringList menus;
    for (const char* name : {"M_Line", "M_Edit", "M_Keisen"}) menus << test::MenuNamed(*e.ed, name)->title();
    EXPECT_EQ(menus, QStringList({"簡易ｴﾃﾞｨﾀ(&L)", "編集(&E)", "罫線(&B)"}));

    // Cut and copy want a selection, paste text on the clipboard.
    QMenu* edit = test::MenuNamed(*e.ed, "M_Edit");
    QApplication::clipboard()->clear();
    e.Caret(0);
    emit edit->aboutToShow();
    EXPECT_FALSE(test::ActionNamed(*e.ed, "M_E_X")->isEnabled());
    EXPECT_FALSE(test::ActionNamed(*e.ed, "M_E_C")->isEnabled());
    EXPECT_FALSE(test::ActionNamed(*e.ed, "M_E_V")->isEnabled());
    e.Select(0, 4);
    emit edit->aboutToShow();
    EXPECT_TRUE(test::ActionNamed(*e.ed, "M_E_X")->isEnabled());
    EXPECT_TRUE(test::ActionNamed(*e.ed, "M_E_C")->isEnabled());
    test::ActionNamed(*e.ed, "M_E_C")->trigger();
    emit edit->aboutToShow();
    EXPECT_TRUE(test::ActionNamed(*e.ed, "M_E_V")->isEnabled());
    EXPECT_EQ(QApplication::clipboard()->text(), "line");
    // Cut, paste at the end of line 2, undo.
    test::ActionNamed(*e.ed, "M_E_X")->trigger();
    e.Caret(9);
    test::ActionNamed(*e.ed, "M_E_V")->trigger();
    EXPECT_EQ(e.Box()->toPlainText(), " 1\nline 2line\nline 3\n");
    test::ActionNamed(*e.ed, "M_E_Undo")->trigger();
    EXPECT_EQ(e.Box()->toPlainText(), " 1\nline 2\nline 3\n");
    e.Save();
    EXPECT_EQ(ReadFile(e.win.path), " 1\r\nline 2\r\nline 3\r\n");
}

TEST(SimpleEditor, BoxDrawingCharactersAreSavedAsTheirShiftJisPairs) {
    Editor e("ab\r\n");
    e.Caret(1);
    for (int i = 1; i <= 11; ++i) test::ActionNamed(*e.ed, QString("M_KK_%1").arg(i))->trigger();
    EXPECT_EQ(e.Box()->toPlainText(), QString::fromUtf8("a─│┌┐┘└├┬┤┴┼b\n"));
    // A selection is replaced.
    e.Select(0, 1);
    test::ActionNamed(*e.ed, "M_KK_11")->trigger();
    e.Save();
    EXPECT_EQ(Hex(ReadFile(e.win.path)), Hex("\x84\xA9\x84\x9F\x84\xA0\x84\xA1\x84\xA2\x84\xA3\x84\xA4\x84\xA5"
                                             "\x84\xA6\x84\xA7\x84\xA8\x84\xA9"
                                             "b\r\n"));
    EXPECT_TRUE(e.ed->Saved());
    EXPECT_FALSE(e.ed->isVisible());
}

// Files of awkward bytes: saved unchanged they stay byte for byte; with a
// line typed in front and a character typed inside a later line, every byte
// the user did not touch stays too.
TEST(SimpleEditor, KeepsEveryByteItDidNotChange) {
    std::string everyByte;
    for (int b = 0; b < 256; ++b) everyByte.push_back(static_cast<char>(b));
    struct Case {
        const char* name;
        std::string file;
    };
    const std::vector<Case> cases = {
        {"every byte value", everyByte + "\n" + everyByte},
        {"lone CR, lone LF, CR LF", "a\rb\nc\r\nd\r\r\n\n\re"},
        {"lone lead byte at the end", "x\n\x82"},
        {"0x80, 0xA0, 0xFD-0xFF", Bytes({0x80, 0x0A, 0xA0, 0x0A, 0xFD, 0xFE, 0xFF, 0x0D, 0x0A})},
        {"unmapped pairs and a lead byte before a line end", "\x85\x40\x81\x0A\xEF\xFC\x81\xAD\x0A\x82\xA0"},
        {"escape sequences", "\x1B[33m\x82\xA0\x1B[0m\r\n\x1B[1mB\r\n"},
        {"NUL bytes and tabs", std::string("a\0\tb\n\0\n", 7)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            Editor e(c.file);
            e.Save();
            EXPECT_EQ(Hex(ReadFile(e.win.path)), Hex(c.file));
        }
        {
            Editor e(c.file);
            e.Caret(0);
            e.Type("new\n");
            // After the first line break of the file a character, typed and then undone, and another kept.
            const int second = static_cast<int>(e.Box()->toPlainText().indexOf(u'\n', 4)) + 1;
            e.Caret(second);
            e.Type("Q");
            e.Box()->undo();
            e.Caret(second);
            e.Type("Z");
            e.Save();
            // Z goes after the file's first line break, as the text box shows it.
            const ByteText shown(c.file);
            const int breakAt = static_cast<int>(shown.Text().indexOf(u'\n'));
            const std::size_t zAt =
                breakAt < 0 ? c.file.size() : static_cast<std::size_t>(shown.ByteOfWidget(breakAt + 1));
            std::string expected = c.file;
            expected.insert(zAt, "Z");
            expected = "new" + std::string(UsualLineEnd(c.file)) + expected;
            EXPECT_EQ(Hex(ReadFile(e.win.path)), Hex(expected));
        }
    }
}

TEST(SimpleEditor, CopiesAndPastesKeepTheirBytes) {
    Editor e("\x1B[33m\x80x\r\nline\r\n");
    e.Select(0, 8);  // up to and with the CR LF
    test::ActionNamed(*e.ed, "M_E_C")->trigger();
    e.Caret(static_cast<int>(e.Box()->toPlainText().size()));
    test::ActionNamed(*e.ed, "M_E_V")->trigger();
    e.Save();
    EXPECT_EQ(Hex(ReadFile(e.win.path)), Hex("\x1B[33m\x80x\r\nline\r\n\x1B[33m\x80x\r\n"));
}

// The search result list's copy carries its entries' own bytes: pasted into
// the editor, a pair and a byte that have no character stay as they were.
TEST(SimpleEditor, PastesTheResultListsCopyWithItsBytes) {
    const std::string file = "\x85\x40 apple\x80\r\nline\r\n";
    Editor e(file);
    e.win.app.search.SearchText = "apple";
    e.win.w->Search().OpenResultList();
    ResultList* list = e.win.w->Search().FindResultList();
    ASSERT_NE(list, nullptr);
    list->findChild<QPushButton*>("Command3")->click();
    e.Caret(static_cast<int>(e.Box()->toPlainText().size()));
    test::ActionNamed(*e.ed, "M_E_V")->trigger();
    e.Save();
    EXPECT_EQ(Hex(ReadFile(e.win.path)), Hex(file + "\x85\x40 apple\x80\r\n"));
}

// The page's コピー carries the page's own bytes as well: a byte and a pair
// that have no character on the page paste into the editor as they were.
TEST(SimpleEditor, PastesThePagesCopyWithItsBytes) {
    const std::string file = "a\x80\x85\x40z\r\nline\r\n";
    Editor e(file);
    QTextCursor c = e.win.w->Page().PageText()->textCursor();
    c.setPosition(1);
    c.setPosition(4, QTextCursor::KeepAnchor);  // <80> <85 40> z
    e.win.w->Page().PageText()->setTextCursor(c);
    QAction* copy = e.win.Action("Menu_Edit_Copy");
    ASSERT_TRUE(copy->isEnabled());
    copy->trigger();
    e.Caret(static_cast<int>(e.Box()->toPlainText().size()));
    test::ActionNamed(*e.ed, "M_E_V")->trigger();
    e.Save();
    EXPECT_EQ(Hex(ReadFile(e.win.path)), Hex(file + "\x80\x85\x40z"));
}

TEST(SimpleEditor, RefusesACharacterWithoutAShiftJisFormAndKeepsItsText) {
    for (const QString& typed : {QString::fromUtf8("€"), QString::fromUtf8("😀"), QString(QChar(0xFFFD)),
                                 QString(QChar(ByteText::BytePlaceholder))}) {
        SCOPED_TRACE(typed.toStdString());
        Editor e(Lines(3));
        const std::vector<std::string> entries = e.win.dir.Entries();
        e.Caret(7);  // line 2
        e.Box()->insertPlainText(QStringLiteral("ok") + typed);
        e.Save();
        ASSERT_EQ(e.Prompts().size(), 2u);
        EXPECT_EQ(e.Prompts()[0].text, "ファイルを更新します！");
        EXPECT_EQ(e.Prompts()[0].buttons, Buttons::OkCancel);
        const PromptRecord& refusal = e.Prompts()[1];
        EXPECT_EQ(refusal.icon, Icon::Stop);
        char code[16];
        std::snprintf(code, sizeof code, "U+%04X", typed.toUcs4().at(0));
        EXPECT_EQ(refusal.text, "2行目の「" + typed.toStdString() + "」(" + code +
                                    ")はシフトJISにない文字のため、保存できません。\n"
                                    "この文字を書き換えてから保存してください。");
        EXPECT_TRUE(e.ed->isVisible());
        EXPECT_FALSE(e.ed->Saved());
        EXPECT_EQ(e.Box()->textCursor().selectedText(), typed);
        EXPECT_EQ(ReadFile(e.win.path), Lines(3));
        EXPECT_EQ(e.win.dir.Entries(), entries);
    }
    // Characters that code page 932 writes in its own form are saved.
    Editor e("x\n");
    e.Caret(0);
    e.Box()->insertPlainText(QString::fromUtf8("〜～①＼ｱ〓"));
    e.Save();
    EXPECT_EQ(Hex(ReadFile(e.win.path)), Hex("\x81\x60\x81\x60\x87\x40\x81\x5F\xB1\x81\xACx\n"));
}

TEST(SimpleEditor, AskesBeforeClosingAChangedText) {
    struct Case {
        const char* name;
        bool closeBox;  // else 保存せず終了
        std::vector<Answer> answers;
        std::vector<std::string> prompts;
        bool open;   // still open afterwards
        bool saved;  // the file holds the change
    };
    const std::string changed = "内容が変更されています。保存しますか。";
    const std::string update = "ファイルを更新します！";
    const std::vector<Case> cases = {
        {"close box, Yes, OK", true, {Answer::Yes, Answer::Ok}, {changed, update}, false, true},
        // Cancel at the save's own question goes back to the editor, with its text.
        {"close box, Yes, Cancel", true, {Answer::Yes, Answer::Cancel}, {changed, update}, true, false},
        {"close box, No", true, {Answer::No}, {changed}, false, false},
        {"menu, Yes, OK", false, {Answer::Yes, Answer::Ok}, {changed, update}, false, true},
        {"menu, No", false, {Answer::No}, {changed}, false, false},
        {"menu, Cancel", false, {Answer::Cancel}, {changed}, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Editor e(Lines(2));
        e.Caret(0);
        e.Type("X");
        for (Answer a : c.answers) e.win.prompter.QueueAnswer(a);
        if (c.closeBox) {
            e.ed->close();
        } else {
            e.ed->CloseWithoutSaving();
        }
        std::vector<std::string> texts;
        for (const PromptRecord& r : e.Prompts()) texts.push_back(r.text);
        EXPECT_EQ(texts, c.prompts);
        EXPECT_EQ(e.Prompts()[0].icon, Icon::Exclamation);
        EXPECT_EQ(e.Prompts()[0].buttons, c.closeBox ? Buttons::YesNo : Buttons::YesNoCancel);
        EXPECT_EQ(e.ed->isVisible(), c.open);
        EXPECT_EQ(e.ed->Saved(), c.saved);
        EXPECT_EQ(ReadFile(e.win.path), c.saved ? "Xline 1\r\nline 2\r\n" : Lines(2));
        if (c.open) {
            EXPECT_EQ(e.Box()->toPlainText(), "Xline 1\nline 2\n");
        }
    }
    // "保存して終了" answered with Cancel leaves the editor open.
    Editor e(Lines(2));
    e.win.prompter.QueueAnswer(Answer::Cancel);
    e.ed->SaveAndClose();
    EXPECT_TRUE(e.ed->isVisible());
    // Esc does not close it.
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(e.ed.get(), &esc);
    EXPECT_TRUE(e.ed->isVisible());
}

TEST(SimpleEditor, AnEmptyRangeInsertsTheTextWhereItStarts) {
    {
        // A new, empty file: typed lines take CR LF.
        Editor e("");
        EXPECT_EQ(e.ed->windowTitle(), QString::fromUtf8("簡易エディタ <1～0行の編集>"));
        e.Type(QString::fromUtf8("新規\nline"));
        e.Save();
        EXPECT_EQ(Hex(ReadFile(e.win.path)), Hex("\x90\x56\x8B\x4B\r\nline"));
    }
    {
        // After the last line of a file of LF lines: typed lines take LF.
        Editor e("a\nb\n", 3);
        EXPECT_EQ(e.ed->windowTitle(), QString::fromUtf8("簡易エディタ <3～2行の編集>"));
        e.Type("c\n");
        e.Save();
        EXPECT_EQ(ReadFile(e.win.path), "a\nb\nc\n");
    }
}

TEST(SimpleEditor, AFailedRewriteIsReportedAndTheEditorKeepsItsText) {
    Editor e(Lines(3));
    e.Caret(0);
    e.Type("X");
    // Another program writes the file meanwhile.
    test::WriteFile(e.win.path, "other\r\n");
    e.Save();
    ASSERT_EQ(e.Prompts().size(), 2u);
    EXPECT_NE(e.Prompts()[1].text.find("変更されたため"), std::string::npos) << e.Prompts()[1].text;
    EXPECT_TRUE(e.ed->isVisible());
    EXPECT_FALSE(e.ed->Saved());
    EXPECT_EQ(ReadFile(e.win.path), "other\r\n");
    EXPECT_TRUE(e.Box()->toPlainText().startsWith("Xline 1"));
}

TEST(SimpleEditor, AFailingDiskIsReportedWithTheSystemsReasonAndChangesNothing) {
    for (const test::Op op : {test::Op::Write, test::Op::Flush, test::Op::Rename}) {
        test::FaultyFileSystem fs;
        ViewerWindow win(Lines(3), {}, {}, fs);
        SimpleEditor ed(win.app, LineNumber(1), win.w->Page().PageText()->font(), win.w.get());
        ed.show();
        ed.TextBox()->insertPlainText("X");
        const std::vector<std::string> entries = win.dir.Entries();
        fs.ResetCounts();
        fs.FailAll(op, ENOSPC);
        win.prompter.QueueAnswer(Answer::Ok);
        ed.SaveAndClose();
        ASSERT_EQ(win.prompter.Records().size(), 2u);
        EXPECT_NE(win.prompter.Records()[1].text.find(std::strerror(ENOSPC)), std::string::npos)
            << win.prompter.Records()[1].text;
        EXPECT_TRUE(ed.isVisible());
        EXPECT_EQ(ReadFile(win.path), Lines(3));
        EXPECT_EQ(win.dir.Entries(), entries);
    }
}

// Through the main window: Ctrl+E on the caret's line, a change, F8; the file
// is read anew and the page is back at that line.
TEST(SimpleEditor, TheMainWindowsCommandEditsAtTheCaretAndComesBackThere) {
    ViewerWindow win(test::NumberedLines(200));
    win.app.view.EditorHeightTwips = 1;
    win.w->Page().ShowTopLine(LineNumber(100));
    win.CaretToRow(2);  // line 102
    const int expectedHeight = PixelsToTwips(win.w.get(), win.w->Page().PageText()->height()) + 735;
    QString caption;
    int height = 0;
    QTimer::singleShot(0, [&] {
        auto* ed = qobject_cast<SimpleEditor*>(QApplication::activeModalWidget());
        ASSERT_NE(ed, nullptr);
        caption = ed->windowTitle();
        height = PixelsToTwips(ed, ed->frameGeometry().height());
        // The caret stands in front of line 102, and the new line goes there.
        EXPECT_FALSE(ed->TextBox()->textCursor().hasSelection());
        EXPECT_EQ(ed->TextBox()->textCursor().position(), 0);
        ed->TextBox()->insertPlainText("edited\n");
        win.prompter.QueueAnswer(Answer::Ok);
        test::ActionNamed(*ed, "M_Line_Save")->trigger();
    });
    win.Action("Menu_Edit_Edit")->trigger();
    EXPECT_EQ(caption, QString::fromUtf8("簡易エディタ <102～161行の編集>"));
    EXPECT_EQ(height, expectedHeight);
    std::string expected =
        test::NumberedLines(101) + "edited\r\n" + test::NumberedLines(200).substr(test::NumberedLines(101).size());
    EXPECT_EQ(ReadFile(win.path), expected);
    EXPECT_EQ(win.app.file.LineCount(), 201);
    EXPECT_EQ(win.w->Page().TopLine(), LineNumber(102));
    EXPECT_EQ(win.FirstRow(), "edited");
    EXPECT_EQ(win.Label("Label4"), "201");
}

// A new, empty file as the file chooser leaves it: the command writes the
// first lines into it.
TEST(SimpleEditor, TheCommandFillsAnEmptyFile) {
    ViewerWindow win("");
    QTimer::singleShot(0, [&] {
        auto* ed = qobject_cast<SimpleEditor*>(QApplication::activeModalWidget());
        ASSERT_NE(ed, nullptr);
        EXPECT_EQ(ed->windowTitle(), QString::fromUtf8("簡易エディタ <1～0行の編集>"));
        ed->TextBox()->insertPlainText(QString::fromUtf8("一行目\n二行目\n"));
        win.prompter.QueueAnswer(Answer::Ok);
        ed->SaveAndClose();
    });
    win.Action("Menu_Edit_Edit")->trigger();
    EXPECT_EQ(Hex(ReadFile(win.path)), Hex("\x88\xEA\x8D\x73\x96\xDA\r\n\x93\xF1\x8D\x73\x96\xDA\r\n"));
    EXPECT_EQ(win.app.file.LineCount(), 2);
    EXPECT_EQ(win.FirstRow(), QString::fromUtf8("一行目"));
}

TEST(SimpleEditor, TheCommandRefusesAFileHeldByAnotherProgram) {
    ViewerWindow win(Lines(3));
    // A second viewer on the same file holds it too.
    OpenFile other;
    other.SetOpenFileName(win.path);
    ASSERT_FALSE(other.ReopenFile());
    win.Action("Menu_Edit_Edit")->trigger();
    ASSERT_EQ(win.prompter.Records().size(), 1u);
    EXPECT_EQ(win.prompter.Records()[0].text,
              "「" + win.app.file.OpenFileName() + "」は、他のアプリケーションで使用中のため更新できません。");
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(win.w->App().FileOpen());
}

}  // namespace
}  // namespace soramit
