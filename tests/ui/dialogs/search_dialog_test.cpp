// The search dialog and the search-again commands on a real main window:
// the buttons, the messages, the top-line rules, the selection of the match,
// the typed text's Shift-JIS form, and what the dialog leaves when it closes.
#include "ui/dialogs/search_dialog.h"

#include "ui/common/byte_text.h"

#include "support/viewer_window.h"
#include "ui/common/typed_text.h"
#include "ui/common/window_placement.h"
#include "ui/dialogs/result_list.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <string>
#include <vector>

namespace soramit {
namespace {

using test::PromptRecord;
using Window = test::ViewerWindow;

// count lines "line N"; the lines in `marked` get " apple" (or their own text).
std::string Lines(int count, const std::vector<std::pair<int, std::string>>& marked, const char* end = "\r\n") {
    std::string s;
    for (int i = 1; i <= count; ++i) {
        std::string line = "line " + std::to_string(i);
        for (const auto& [n, text] : marked) {
            if (n == i) line += text;
        }
        s += line + end;
    }
    return s;
}

auto ResultRow(int p) {
    return [p](SettingsRecord& r) { r.ResultRow = static_cast<std::int16_t>(p); };
}

struct Search {
    Window win;
    SearchDialog* dialog = nullptr;

    explicit Search(const std::string& bytes, int p = 1) : win(bytes, ResultRow(p)) {
        win.Action("Menu_Sea_Sea")->trigger();
        dialog = win.w->Search().FindSearchDialog();
    }
    QLineEdit* SearchText() const { return dialog->findChild<QLineEdit*>("Text1"); }
    QCheckBox* MatchCase() const { return dialog->findChild<QCheckBox*>("Check1"); }
    QPushButton* Button(const char* name) const { return dialog->findChild<QPushButton*>(name); }
    void Type(const QString& text) const { SearchText()->setText(text); }
    void Click(const char* name) const { Button(name)->click(); }
    std::int32_t Top() const { return win.w->Page().TopLine().Value(); }
    QString Selected() const { return win.w->Page().PageText()->textCursor().selectedText(); }
    int SelectedRow() const { return win.w->Page().PageText()->textCursor().block().blockNumber(); }
    // Puts the caret on the page's row, as a click there does.
    void Caret(int row) { win.CaretToRow(row); }
    std::vector<std::string> Messages() const {
        std::vector<std::string> texts;
        for (const PromptRecord& r : win.prompter.Records()) texts.push_back(r.text);
        return texts;
    }
};

TEST(SearchDialog, ControlsAndPlace) {
    Search s(Lines(30, {}));
    ASSERT_NE(s.dialog, nullptr);
    EXPECT_TRUE(s.dialog->isVisible());
    EXPECT_FALSE(s.dialog->isModal());
    EXPECT_EQ(s.dialog->windowTitle(), "検索");
    EXPECT_EQ(s.dialog->findChild<QLabel*>("Label1")->text(), "検索する文字列を入力してください");
    EXPECT_EQ(s.MatchCase()->text(), "大文字と小文字を区別する(&C)");
    EXPECT_EQ(s.Button("Command1")->text(), "下方向に検索(&D)");
    EXPECT_EQ(s.Button("Command2")->text(), "上方向に検索(&U)");
    EXPECT_EQ(s.Button("Command4")->text(), "一覧作成(&L)");
    EXPECT_EQ(s.Button("Command3")->text(), "終了(&X)");
    EXPECT_TRUE(s.Button("Command1")->isDefault());
    EXPECT_EQ(s.SearchText()->font().family(), "ＭＳ 明朝");
    EXPECT_EQ(s.SearchText()->font().pointSize(), 12);
    // Every caption fits its control.
    for (QWidget* c : std::initializer_list<QWidget*>{s.MatchCase(), s.Button("Command1"), s.Button("Command4"),
                                                      s.dialog->findChild<QLabel*>("Label1")}) {
        EXPECT_GE(c->width(), c->sizeHint().width()) << c->objectName().toStdString();
    }

    const QRect screen = s.dialog->screen()->geometry();
    const QRect frame = s.dialog->frameGeometry();
    EXPECT_EQ(screen.right() + 1 - (frame.right() + 1), TwipsToPixels(s.dialog, 10));
    EXPECT_LE(std::abs(frame.top() - (screen.height() - frame.height()) / 2), 1);

    // The check box mirrors MatchCase both ways.
    EXPECT_TRUE(s.MatchCase()->isChecked());
    s.MatchCase()->click();
    EXPECT_EQ(s.win.app.search.MatchCase, 0);
    s.MatchCase()->click();
    EXPECT_EQ(s.win.app.search.MatchCase, 1);
    s.win.app.search.MatchCase = 0;
    s.dialog->close();
    s.win.Action("Menu_Sea_Sea")->trigger();
    EXPECT_FALSE(s.MatchCase()->isChecked());
}

TEST(SearchDialog, SearchDownAndUpWithTheirMessages) {
    Search s(Lines(100, {{30, " apple"}, {50, " apple pie"}}));
    s.Type("apple ");  // the trailing blank is not searched for
    s.Click("Command1");
    EXPECT_EQ(s.Top(), 30);
    EXPECT_EQ(s.Selected(), "apple");
    EXPECT_EQ(s.SelectedRow(), 0);
    EXPECT_EQ(s.win.Label("Label1"), "30");
    EXPECT_EQ(s.win.app.search.SearchText, "apple");
    EXPECT_TRUE(s.dialog->isVisible());

    s.Click("Command1");
    EXPECT_EQ(s.Top(), 50);
    s.Click("Command1");
    EXPECT_EQ(s.Messages(), std::vector<std::string>{"「apple」見つかりませんでした。"});
    EXPECT_EQ(s.Top(), 50);

    s.win.prompter.Clear();
    s.Click("Command2");
    EXPECT_EQ(s.Top(), 30);
    EXPECT_EQ(s.Selected(), "apple");
    s.Click("Command2");
    EXPECT_EQ(s.Messages(), std::vector<std::string>{"「apple」は見つかりませんでした。"});
    EXPECT_EQ(s.Top(), 30);

    // From line 1 the search up does nothing at all.
    s.win.prompter.Clear();
    s.win.w->Page().ShowTopLine(LineNumber(1));
    s.Type("line");
    s.Click("Command2");
    EXPECT_TRUE(s.Messages().empty());
    EXPECT_EQ(s.win.app.search.SearchText, "apple");
}

TEST(SearchDialog, DownFromTheLastLineFindsNothing) {
    Search s(Lines(30, {{30, " apple"}}));
    s.win.w->Page().ShowTopLine(LineNumber(9));
    s.Caret(21);  // line 30, the last
    s.Type("apple");
    s.Click("Command1");
    EXPECT_EQ(s.Messages(), std::vector<std::string>{"「apple」見つかりませんでした。"});
}

TEST(SearchDialog, EmptyTextSearchesNothing) {
    Search s(Lines(30, {{5, " apple"}}));
    s.Type("");
    s.Click("Command1");
    s.Click("Command4");
    EXPECT_TRUE(s.Messages().empty());
    EXPECT_TRUE(s.dialog->isVisible());
    EXPECT_EQ(s.win.w->Search().FindResultList(), nullptr);

    // After the dialog was quit, an empty search closes it.
    s.win.app.search.SearchResult = -1;
    s.Click("Command1");
    EXPECT_FALSE(s.dialog->isVisible());
    EXPECT_EQ(s.win.app.search.SearchResult, 1);

    // Only blanks: nothing matches.
    s.win.Action("Menu_Sea_Sea")->trigger();
    s.Type("   ");
    s.Click("Command1");
    EXPECT_EQ(s.Messages(), std::vector<std::string>{"「」見つかりませんでした。"});
    EXPECT_EQ(s.Top(), 1);
}

// Found line 95 of 100, row 5 of 22: down stops at the last full page; up
// keeps the page where the scroll bar cannot go and selects on it.
TEST(SearchDialog, TopLineRulesNearTheEnd) {
    struct Case {
        int p;
        int match;
        int startTop;
        int caretRow;
        bool down;
        int top;
        int row;
    };
    const Case cases[] = {
        {5, 95, 1, 0, true, 79, 16},                                 // 91 lowered to 100 - 21
        {5, 40, 1, 0, true, 36, 4},                                  // at row 5
        {1, 40, 1, 0, true, 40, 0},                                  // P = 1: the found line on top
        {5, 95, 79, 21, false, 79, 16},                              // 91 is past the largest top line: the page stays
        {5, 40, 79, 21, false, 36, 4},  {5, 3, 20, 0, false, 1, 2},  // raised to 1
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "p " << c.p << " match " << c.match << " down " << c.down);
        Search s(Lines(100, {{c.match, " apple"}}), c.p);
        s.win.w->Page().ShowTopLine(LineNumber(c.startTop));
        s.Caret(c.caretRow);
        s.Type("apple");
        s.Click(c.down ? "Command1" : "Command2");
        EXPECT_EQ(s.Top(), c.top);
        EXPECT_EQ(s.Selected(), "apple");
        EXPECT_EQ(s.SelectedRow(), c.row);
        EXPECT_TRUE(s.Messages().empty());
    }
}

// Searching up from the page at line 32,760 to a line just below it: the
// found line goes on top, as anywhere else in the file.
TEST(SearchDialog, UpPastLine32760MovesThePage) {
    Search s(Lines(40000, {{32770, " apple"}}));
    s.win.w->Page().ShowTopLine(LineNumber(32760));
    s.Caret(21);  // line 32,781
    s.Type("apple");
    s.Click("Command2");
    EXPECT_EQ(s.Top(), 32770);
    EXPECT_EQ(s.win.FirstRow(), "line 32770 apple");
    EXPECT_EQ(s.Selected(), "apple");
    EXPECT_EQ(s.SelectedRow(), 0);
    EXPECT_TRUE(s.Messages().empty());
}

TEST(SearchDialog, FoldedCaseSelectsWhatItFound) {
    Search s(Lines(100, {{10, " Apple"}, {20, " APPLE"}}));
    s.MatchCase()->click();  // case folded
    s.Type("apple");
    s.Click("Command1");
    EXPECT_EQ(s.Top(), 10);
    EXPECT_EQ(s.Selected(), "Apple");
    EXPECT_EQ(s.win.app.search.SearchText, "APPLE");
    s.Click("Command1");
    EXPECT_EQ(s.Top(), 20);
    s.Click("Command1");
    EXPECT_EQ(s.Messages(), std::vector<std::string>{"「APPLE」見つかりませんでした。"});

    // Distinguished again: the lower-case text finds neither.
    s.win.prompter.Clear();
    s.win.w->Page().ShowTopLine(LineNumber(1));
    s.MatchCase()->click();
    s.Type("apple");
    s.Click("Command1");
    EXPECT_EQ(s.Messages(), std::vector<std::string>{"「apple」見つかりませんでした。"});
}

TEST(SearchDialog, JapaneseTextAndCharactersWithoutShiftJis) {
    // "ア" (83 41) holds the byte of "A" as its second byte: not a match.
    Search s(Lines(40, {{8, " \x83\x41"}, {12, " A \x82\xA0\x82\xA2"}}));
    s.Type("あい");
    s.Click("Command1");
    EXPECT_EQ(s.Top(), 12);
    EXPECT_EQ(s.Selected(), "あい");
    EXPECT_EQ(s.win.app.search.SearchText, "\x82\xA0\x82\xA2");

    s.win.w->Page().ShowTopLine(LineNumber(1));
    s.Type("A");
    s.Click("Command1");
    EXPECT_EQ(s.Top(), 12);

    s.Type("caf\u00e9");
    s.Click("Command1");
    EXPECT_EQ(s.Messages(),
              std::vector<std::string>{"「é」(U+00E9)は Shift-JIS で表せない文字なので、検索できません。"});
    EXPECT_EQ(s.win.app.search.SearchText, "A");
}

TEST(TypedText, ShiftJisOfTypedCharacters) {
    struct Case {
        QString text;
        bool ok;
        std::string bytes;
        QString refused;
    };
    const Case cases[] = {
        {"abc ~\\", true, "abc ~\\", {}},
        {"あ①ｱ＼", true, "\x82\xA0\x87\x40\xB1\x81\x5F", {}},
        {"x\u00A5", true, "x\\", {}},             // the yen sign is 0x5C in JIS X 0201
        {"\U0001F600", false, {}, "\U0001F600"},  // beyond the BMP
        {"\uFFFD", false, {}, "\uFFFD"},
        {"", true, "", {}},
        // A character's JIS form is its form, as for the batch tool's TEXT.
        {"\u301C\uFF5E\u2212\u2016", true, "\x81\x60\x81\x60\x81\x7C\x81\x61", {}},
        // The bytes stop before the refused character.
        {"a\u00E9b", false, "a", "\u00E9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const TypedText t = EncodeTypedText(c.text);
        EXPECT_EQ(t.ok, c.ok);
        EXPECT_EQ(t.bytes, c.bytes);
        EXPECT_EQ(t.refused, c.refused);
    }
    EXPECT_EQ(NameOfCharacter("\u3042"), "「あ」(U+3042)");
    EXPECT_EQ(NameOfCharacter("\x01"), "(U+0001)");
}

// Bytes without a character go into Text1 as placeholders and come back as
// the same bytes when the text is left as it was.
TEST(SearchDialog, SearchTextBytesSurviveTheTextBox) {
    Search s(Lines(40, {{7, " \x85\x40z"}}));
    s.dialog->close();
    s.win.app.search.SearchText = "\x85\x40z";
    s.win.Action("Menu_Sea_Sea")->trigger();
    EXPECT_EQ(s.SearchText()->text(), QString(QChar(ByteText::PairPlaceholder)) + "z");
    s.Click("Command1");
    EXPECT_EQ(s.Top(), 7);
    EXPECT_EQ(s.win.app.search.SearchText, "\x85\x40z");
}

TEST(SearchDialog, ClosingLeavesTheTextAndListOpensTheResults) {
    Search s(Lines(40, {{7, " apple"}}));
    s.Type("pear");
    s.dialog->close();
    EXPECT_EQ(s.win.app.search.SearchText, "pear");
    EXPECT_TRUE(s.win.Enabled("Menu_Sea_Down"));

    s.win.Action("Menu_Sea_Sea")->trigger();
    EXPECT_EQ(s.SearchText()->text(), "pear");
    s.Type("apple");
    s.Click("Command3");
    EXPECT_FALSE(s.dialog->isVisible());
    EXPECT_EQ(s.win.app.search.SearchResult, -1);
    EXPECT_EQ(s.win.app.search.SearchText, "apple");

    s.win.Action("Menu_Sea_Sea")->trigger();
    s.Click("Command4");
    EXPECT_FALSE(s.dialog->isVisible());
    ASSERT_NE(s.win.w->Search().FindResultList(), nullptr);
    EXPECT_EQ(s.win.w->Search().FindResultList()->ResultLines(), std::vector<LineNumber>{LineNumber(7)});

    // Closing the file closes both windows.
    s.win.w->Files().CommandClose();
    EXPECT_FALSE(s.win.w->Search().FindResultList()->isVisible());
}

// Alt+L, Alt+D and Alt+X act as soon as they are pressed, as a click does:
// the list is open, the page moved or the dialog closed before any timer
// of the buttons has run.
TEST(SearchDialog, AltKeysActAtOnce) {
    auto active = [](QWidget* dialog) {
        dialog->activateWindow();
        QApplication::processEvents();
        return QApplication::activeWindow() == dialog;
    };
    {
        Search s(Lines(40, {{7, " apple"}}));
        s.Type("apple");
        ASSERT_TRUE(active(s.dialog));
        QTest::keyClick(s.dialog, Qt::Key_L, Qt::AltModifier);
        ASSERT_NE(s.win.w->Search().FindResultList(), nullptr);
        EXPECT_EQ(s.win.w->Search().FindResultList()->ResultLines(), std::vector<LineNumber>{LineNumber(7)});
        EXPECT_FALSE(s.dialog->isVisible());
    }
    {
        Search s(Lines(40, {{30, " apple"}}));
        s.Type("apple");
        ASSERT_TRUE(active(s.dialog));
        QTest::keyClick(s.dialog, Qt::Key_D, Qt::AltModifier);
        EXPECT_EQ(s.Top(), 19);  // the last full page
        EXPECT_EQ(s.Selected(), "apple");
        QTest::keyClick(s.dialog, Qt::Key_X, Qt::AltModifier);
        EXPECT_FALSE(s.dialog->isVisible());
    }
}

// ---- search again ---------------------------------------------------------

TEST(SearchAgain, DownLooksOnThePageFirst) {
    Window win(Lines(100, {{3, " xyz"}, {5, " xyz xyz"}, {40, " xyz"}}));
    win.app.search.SearchText = "xyz";
    auto selection = [&win] {
        const QTextCursor c = win.w->Page().PageText()->textCursor();
        return std::make_pair(c.block().blockNumber(), c.selectedText());
    };
    using Sel = std::pair<int, QString>;
    win.Action("Menu_Sea_Down")->trigger();
    EXPECT_EQ(selection(), Sel(2, "xyz"));
    win.Action("Menu_Sea_Down")->trigger();
    EXPECT_EQ(selection(), Sel(4, "xyz"));
    const int firstOnFive = win.w->Page().PageText()->textCursor().selectionStart();
    win.Action("Menu_Sea_Down")->trigger();
    EXPECT_EQ(selection(), Sel(4, "xyz"));
    EXPECT_EQ(win.w->Page().PageText()->textCursor().selectionStart(), firstOnFive + 4);
    EXPECT_EQ(win.w->Page().TopLine(), LineNumber(1));

    win.Action("Menu_Sea_Down")->trigger();  // below the page
    EXPECT_EQ(win.w->Page().TopLine(), LineNumber(40));
    EXPECT_EQ(selection(), Sel(0, "xyz"));
    win.Action("Menu_Sea_Down")->trigger();
    ASSERT_EQ(win.prompter.Records().size(), 1u);
    EXPECT_EQ(win.prompter.Records()[0].text, "「xyz」は見つかりませんでした。");
    EXPECT_EQ(win.w->Page().TopLine(), LineNumber(40));
    EXPECT_TRUE(win.w->Page().PageText()->isEnabled());
}

TEST(SearchAgain, DownStopsAtTheLastFullPage) {
    Window win(Lines(100, {{97, " xyz"}}), ResultRow(3));
    win.app.search.SearchText = "xyz";
    win.Action("Menu_Sea_Down")->trigger();
    EXPECT_EQ(win.w->Page().TopLine(), LineNumber(79));
    EXPECT_EQ(win.w->Page().PageText()->textCursor().selectedText(), "xyz");
    EXPECT_EQ(win.w->Page().PageText()->textCursor().block().blockNumber(), 18);
}

TEST(SearchAgain, UpFromTheCurrentLine) {
    Window win(Lines(100, {{3, " xyz"}, {60, " Xyz"}}), ResultRow(2));
    win.app.search.SearchText = "xyz";
    win.w->Page().ShowTopLine(LineNumber(70));
    win.CaretToRow(3);  // line 73
    win.Action("Menu_Sea_Up")->trigger();
    EXPECT_EQ(win.w->Page().TopLine(), LineNumber(2));  // line 60 is "Xyz": case counts
    EXPECT_EQ(win.w->Page().PageText()->textCursor().block().blockNumber(), 1);
    EXPECT_EQ(win.Label("Label1"), "3");

    win.Action("Menu_Sea_Up")->trigger();
    ASSERT_EQ(win.prompter.Records().size(), 1u);
    EXPECT_EQ(win.prompter.Records()[0].text, "「xyz」は見つかりませんでした。");

    // Folded: line 60 is found and its "Xyz" selected.
    win.prompter.Clear();
    win.app.search.MatchCase = 0;
    win.w->Page().ShowTopLine(LineNumber(70));
    win.Action("Menu_Sea_Up")->trigger();
    EXPECT_EQ(win.w->Page().TopLine(), LineNumber(59));
    EXPECT_EQ(win.w->Page().PageText()->textCursor().selectedText(), "Xyz");
    EXPECT_EQ(win.app.search.SearchText, "XYZ");

    // From line 1, and with no text, nothing happens.
    win.w->Page().ShowTopLine(LineNumber(1));
    win.Action("Menu_Sea_Up")->trigger();
    win.app.search.SearchText.clear();
    win.Action("Menu_Sea_Down")->trigger();
    EXPECT_TRUE(win.prompter.Records().empty());
}

TEST(SearchAgain, EditMenuEnablesBothByTheText) {
    Window win(Lines(30, {}));
    QMenu* edit = test::MenuNamed(*win.w, "Menu_Edit");
    ASSERT_NE(edit, nullptr);
    emit edit->aboutToShow();
    EXPECT_FALSE(win.Enabled("Menu_Sea_Down"));
    EXPECT_FALSE(win.Enabled("Menu_Sea_Up"));
    win.app.search.SearchText = "x";
    emit edit->aboutToShow();
    EXPECT_TRUE(win.Enabled("Menu_Sea_Down"));
    EXPECT_TRUE(win.Enabled("Menu_Sea_Up"));
}

// With numbers shown the page's rows start with "0005:": the selection is
// still the text on the found line, not a digit of its number.
TEST(SearchAgain, SelectsOnNumberedRows) {
    Window win(Lines(100, {{40, " 0040:"}}));
    win.w->Actions().Options().lineNumbers->trigger();
    win.app.search.SearchText = "0040:";
    win.w->Page().ShowTopLine(LineNumber(30));
    win.Action("Menu_Sea_Down")->trigger();  // on the page
    EXPECT_EQ(win.w->Page().PageText()->textCursor().block().blockNumber(), 10);
    EXPECT_EQ(win.w->Page().PageText()->textCursor().selectionStart(),
              win.w->Page().PageText()->document()->findBlockByNumber(10).position());
    win.w->Page().PageText()->moveCursor(QTextCursor::Start);
    win.w->Page().ShowTopLine(LineNumber(1));
    win.Action("Menu_Sea_Down")->trigger();  // below the page; "0040:" in line 40's own text
    EXPECT_EQ(win.w->Page().TopLine(), LineNumber(40));
    EXPECT_EQ(win.w->Page().PageText()->textCursor().selectionStart(), 5 + 8);
}

// Through 日本語２ the JIS line reads as Shift-JIS: found there and selected
// in the page as shown.
TEST(SearchAgain, FindsThroughTheDisplayCode) {
    Window win(Lines(60, {{2, " \x1B$B$\"\x1B(B"}, {45, " \x1B$B$\"$\"\x1B(B"}}));
    win.app.displayCode.Choose(DisplayCode::Jis);
    win.app.search.SearchText = "\x82\xA0";  // あ
    win.Action("Menu_Sea_Down")->trigger();
    EXPECT_EQ(win.w->Page().TopLine(), LineNumber(1));
    EXPECT_EQ(win.w->Page().PageText()->textCursor().selectedText(), "あ");
    EXPECT_EQ(win.w->Page().PageText()->textCursor().block().blockNumber(), 1);
    win.Action("Menu_Sea_Down")->trigger();
    EXPECT_EQ(win.w->Page().TopLine(), LineNumber(39));  // the last full page
    EXPECT_EQ(win.w->Page().PageText()->textCursor().block().blockNumber(), 6);
    EXPECT_EQ(win.w->Page().PageText()->textCursor().selectionStart(),
              win.w->Page().PageText()->document()->findBlockByNumber(6).position() + 8);
}

}  // namespace
}  // namespace soramit
