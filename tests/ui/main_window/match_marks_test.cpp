// Every match of the search text on the page is marked, at character
// boundaries and by the search's case rule; the marks follow the page and
// go with the search text.
#include "ui/main_window/match_marks.h"
#include "support/viewer_window.h"
#include "ui/dialogs/search_dialog.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>

namespace soramit::test {
namespace {

// "ア" is 83 41 and "表" 95 5C in Shift-JIS: their second bytes are "A"
// and "\".
const std::string Katakana = "\x83\x41";
const std::string Hyou = "\x95\x5C";

// The marked ranges of the page as (widget position, length).
std::vector<std::pair<int, int>> Marks(ViewerWindow& v) {
    std::vector<std::pair<int, int>> marks;
    for (const QTextEdit::ExtraSelection& s : v.w->Page().PageText()->extraSelections()) {
        marks.emplace_back(s.cursor.selectionStart(), s.cursor.selectionEnd() - s.cursor.selectionStart());
    }
    return marks;
}

// Searches down for text from the search dialog, case matched or not.
void Search(ViewerWindow& v, const QString& text, bool matchCase) {
    v.w->Search().CommandSearch();
    SearchDialog* dialog = v.w->Search().FindSearchDialog();
    ASSERT_NE(dialog, nullptr);
    dialog->findChild<QCheckBox*>("Check1")->setChecked(matchCase);
    dialog->findChild<QLineEdit*>("Text1")->setText(text);
    dialog->findChild<QPushButton*>("Command1")->click();
}

using Marked = std::vector<std::pair<int, int>>;

TEST(MatchMarks, EveryMatchAtCharacterBoundariesByTheCaseRule) {
    // Row 1 "アAaア" (widget 0-4, then the line break), row 2 "xa表\a".
    ViewerWindow v("first\r\n" + Katakana + "Aa" + Katakana + "\r\nxa" + Hyou + "\\a\r\n");
    EXPECT_TRUE(Marks(v).empty()) << "no search yet";
    Search(v, "a", false);
    // Found on line 2, shown from line 1 ("first" row 0); every "a" or "A"
    // is marked, none in "ア" or "表".
    EXPECT_EQ(v.w->Page().TopLine().Value(), 1);
    const int row1 = 6;
    const int row2 = 11;
    EXPECT_EQ(Marks(v), (Marked{{row1 + 1, 1}, {row1 + 2, 1}, {row2 + 1, 1}, {row2 + 4, 1}}));

    Search(v, "A", true);
    EXPECT_EQ(Marks(v), (Marked{{row1 + 1, 1}})) << "case counts: the capital alone";
    Search(v, "\\", true);
    EXPECT_EQ(Marks(v), (Marked{{row2 + 3, 1}})) << "the backslash, not the second byte of 表";
    Search(v, QString::fromUtf8("ア"), true);
    EXPECT_EQ(Marks(v), (Marked{{row1, 1}, {row1 + 3, 1}}));
    Search(v, "aA ", false);
    EXPECT_EQ(Marks(v), (Marked{{row1 + 1, 2}})) << "without the trailing blank, case folded, as the search compares";
}

TEST(MatchMarks, TheMarksFollowThePageAndGoWithTheSearchText) {
    std::string log;
    for (int i = 1; i <= 100; ++i) log += (i % 10 == 0 ? "hit " : "--- ") + std::to_string(i) + "\r\n";
    ViewerWindow v(log);
    Search(v, "hit", true);
    const int top = v.w->Page().TopLine().Value();
    const auto expected = [&v] {
        // One mark at the start of each row that holds "hit".
        Marked marks;
        QTextDocument* doc = v.w->Page().PageText()->document();
        for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
            if (b.text().startsWith("hit")) marks.emplace_back(b.position(), 3);
        }
        return marks;
    };
    EXPECT_GE(Marks(v).size(), 2U);
    EXPECT_EQ(Marks(v), expected());
    v.w->Page().ShowTopLine(LineNumber(top + 25));
    EXPECT_GE(Marks(v).size(), 2U) << "from line " << top + 25;
    EXPECT_EQ(Marks(v), expected());

    // An empty search text: no marks.
    Search(v, "", true);
    EXPECT_TRUE(Marks(v).empty());
    v.w->Page().ShowTopLine(LineNumber(1));
    EXPECT_TRUE(Marks(v).empty());
}

// コピー makes the selection the search text without a search: the marks
// wait for one, here F3's on the page.
TEST(MatchMarks, ACopiedTextIsMarkedOnceASearchRuns) {
    ViewerWindow v("abc\r\nxbz\r\nb\r\n");
    QTextCursor c = v.w->Page().PageText()->textCursor();
    c.setPosition(1);
    c.setPosition(2, QTextCursor::KeepAnchor);
    v.w->Page().PageText()->setTextCursor(c);
    v.Action("Menu_Edit_Copy")->trigger();
    ASSERT_EQ(v.app.search.SearchText, "b");
    EXPECT_TRUE(Marks(v).empty());
    v.w->Page().Refresh();
    EXPECT_TRUE(Marks(v).empty()) << "no search yet";
    v.Action("Menu_Sea_Down")->trigger();
    EXPECT_EQ(Marks(v), (Marked{{1, 1}, {5, 1}, {8, 1}}));
}

TEST(MatchMarks, ALightColourOfThePalette) {
    // Black on white: yellow under the text as it is.
    MarkColours c = MarkColoursFor(15, 0);
    EXPECT_EQ(c.background, QColor(Qt::yellow));
    EXPECT_EQ(c.foreground, QColor(Qt::black));
    // On a yellow page, cyan; white text becomes black over the mark.
    c = MarkColoursFor(14, 15);
    EXPECT_EQ(c.background, QColor(Qt::cyan));
    EXPECT_EQ(c.foreground, QColor(Qt::black));
    // A dark text colour stays.
    EXPECT_EQ(MarkColoursFor(15, 1).foreground, QColor::fromRgb(0xFF000080));
    EXPECT_EQ(MarkColoursFor(14, 11).background, QColor(Qt::green));

    ViewerWindow v("abc\r\n");
    Search(v, "b", true);
    ASSERT_EQ(v.w->Page().PageText()->extraSelections().size(), 1);
    EXPECT_EQ(v.w->Page().PageText()->extraSelections()[0].format.background().color(), QColor(Qt::yellow));
}

}  // namespace
}  // namespace soramit::test
