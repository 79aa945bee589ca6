// The search result list on a real main window: the collection and its
// summary, the 700-entry cap, the entry's line number, the jump to an entry
// with its own top-line rule, and the copy of all entries.
#include "ui/dialogs/result_list.h"

#include "support/viewer_window.h"
#include "ui/common/clipboard.h"
#include "ui/common/window_placement.h"
#include "ui/dialogs/search_page.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QStyledItemDelegate>

#include <string>
#include <vector>

namespace soramit {
namespace {

using Window = test::ViewerWindow;

// `count` lines; every line whose number is in `hits` holds "apple".
std::string Lines(int count, const std::vector<int>& hits, const char* end = "\r\n") {
    std::string s;
    for (int i = 1; i <= count; ++i) {
        s += "line " + std::to_string(i);
        if (std::find(hits.begin(), hits.end(), i) != hits.end()) s += " apple";
        s += end;
    }
    return s;
}

std::vector<int> Range(int from, int to) {
    std::vector<int> v;
    for (int i = from; i <= to; ++i) v.push_back(i);
    return v;
}

struct List {
    Window win;
    ResultList* list = nullptr;

    List(const std::string& bytes, const std::string& text, int p = 1, int matchCase = 1)
        : win(bytes, [p](SettingsRecord& r) { r.ResultRow = static_cast<std::int16_t>(p); }) {
        win.app.search.SearchText = text;
        win.app.search.MatchCase = matchCase;
        win.w->Search().OpenResultList();
        list = win.w->Search().FindResultList();
    }
    QListWidget* EntryList() const { return list->findChild<QListWidget*>("List1"); }
    QString Label(const char* name) const { return list->findChild<QLabel*>(name)->text(); }
    std::vector<QString> Shown() const {
        std::vector<QString> rows;
        for (int i = 0; i < EntryList()->count(); ++i) rows.push_back(EntryList()->item(i)->text());
        return rows;
    }
};

TEST(ResultList, CollectsEveryMatchingLineOnce) {
    List l("one apple\r\ntwo\r\napple apple\r\n\x82\xA0 Apple\r\nlast apple", "apple");
    ASSERT_NE(l.list, nullptr);
    EXPECT_TRUE(l.list->isVisible());
    EXPECT_EQ(l.list->windowTitle(), "検索結果一覧");
    EXPECT_EQ(l.Label("Label4"), "「apple」の検索結果は 3行発見しました。");
    EXPECT_EQ(l.Label("Label1"), "選択された結果の位置：");
    EXPECT_EQ(l.Label("Label3"), "行目");
    EXPECT_EQ(l.list->findChild<QPushButton*>("Command2")->text(), "表示(&A)");
    EXPECT_EQ(l.list->findChild<QPushButton*>("Command3")->text(), "結果一覧をｸﾘｯﾌﾟﾎﾞｰﾄﾞへｺﾋﾟｰ(&C)");
    EXPECT_EQ(l.list->findChild<QPushButton*>("Command1")->text(), "終了(&X)");
    EXPECT_EQ(l.EntryList()->font().family(), "標準明朝");
    EXPECT_EQ(l.list->ResultLines(), (std::vector<LineNumber>{LineNumber(1), LineNumber(3), LineNumber(5)}));
    EXPECT_EQ(l.list->Entries(), (std::vector<std::string>{"one apple\r\n", "apple apple\r\n", "last apple"}));
    // Shown without line ends.
    EXPECT_EQ(l.Shown(), (std::vector<QString>{"one apple", "apple apple", "last apple"}));
    EXPECT_TRUE(l.win.prompter.Records().empty());
    for (QWidget* c : l.list->findChildren<QPushButton*>()) EXPECT_GE(c->width(), c->sizeHint().width());

    // Near the bottom of the screen, a little right of the middle.
    const QRect screen = l.list->screen()->geometry();
    const int offset = TwipsToPixels(l.list, 150);
    EXPECT_EQ(l.list->x(), (screen.width() - l.list->width()) / 2 + offset);
    EXPECT_EQ(l.list->y(), screen.height() - l.list->height() - offset);
}

// Rows of long lines look exactly as the whole lines would paint them:
// elided at the row's end, whatever the characters (half- and full-width,
// bytes without a character, controls without width).
TEST(ResultList, LongEntriesPaintAsTheirWholeText) {
    std::string controls;
    for (int i = 0; i < 300; ++i) controls += '\x1b';
    List l("short apple\r\n" + std::string(900, 'x') + " apple\r\n" + std::string(400, '\x82') + " apple\r\napple" +
               controls + "tail\r\n" + "\x82\xA0\x85\x40 apple " + std::string(600, 'y') + "\r\n",
           "apple");
    ASSERT_EQ(l.EntryList()->count(), 5);
    l.EntryList()->setCurrentRow(1);
    const QImage shown = l.EntryList()->viewport()->grab().toImage();
    l.EntryList()->setItemDelegate(new QStyledItemDelegate(l.EntryList()));
    const QImage whole = l.EntryList()->viewport()->grab().toImage();
    EXPECT_EQ(shown, whole);
}

TEST(ResultList, FoldedCaseQuotesCapitals) {
    List l("Apple\r\npear\r\naPPle\r\n", "apple ", 1, 0);
    EXPECT_EQ(l.Label("Label4"), "「APPLE」の検索結果は 2行発見しました。");
}

TEST(ResultList, NoMatchGivesAnEmptyList) {
    List l(Lines(30, {}), "apple");
    EXPECT_EQ(l.EntryList()->count(), 0);
    EXPECT_EQ(l.Label("Label4"), "「apple」の検索結果は 0行発見しました。");
}

TEST(ResultList, SevenHundredEntriesAtMost) {
    struct Case {
        int matches;
        int listed;
        bool message;
    };
    for (const Case& c : {Case{700, 700, false}, Case{701, 700, true}, Case{750, 700, true}}) {
        SCOPED_TRACE(c.matches);
        List l(Lines(800, Range(1, c.matches)), "apple");
        EXPECT_EQ(l.EntryList()->count(), c.listed);
        EXPECT_EQ(l.list->ResultLines().back(), LineNumber(c.listed));
        ASSERT_EQ(l.win.prompter.Records().size(), c.message ? 1u : 0u);
        if (c.message) {
            EXPECT_EQ(l.win.prompter.Records()[0].text, "701行以上は扱えません。");
        }
        EXPECT_EQ(l.Label("Label4"), QString("「apple」の検索結果は %1行発見しました。").arg(c.listed));
    }
}

TEST(ResultList, LineEndsInsideEntriesShowAsText) {
    // Lines end in LF; a CR inside a line is shown as a blank.
    List l("a apple\rb\ncd\nlast apple\r\n", "apple");
    EXPECT_EQ(l.Shown(), (std::vector<QString>{"a apple b", "last apple"}));
    EXPECT_EQ(l.list->Entries()[0], "a apple\rb\n");
}

TEST(ResultList, ClickShowsTheLineNumber) {
    List l(Lines(100, {12, 77}), "apple");
    EXPECT_EQ(l.Label("Label2"), "");
    l.EntryList()->setCurrentRow(1);
    EXPECT_EQ(l.Label("Label2"), "77");
    EXPECT_EQ(l.win.w->Page().TopLine(), LineNumber(1));  // no jump yet
}

// 100 lines, 22 rows, found line shown at row P.
TEST(ResultList, JumpToResultClampsFirstThenSubtracts) {
    struct Case {
        int p;
        int line;
        int top;
        int row;
    };
    const Case cases[] = {
        {1, 12, 12, 0},   {5, 12, 8, 4}, {5, 2, 1, 1},  // raised to 1
        {1, 95, 79, 16},                                // lowered to the last full page
        {5, 90, 75, 15},                                // 79 first, then 4 rows up: lower than row 5
        {5, 100, 79, 21},                               // the page still ends with the found line
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "p " << c.p << " line " << c.line);
        List l(Lines(100, {c.line}), "apple", c.p);
        l.EntryList()->setCurrentRow(0);
        l.list->findChild<QPushButton*>("Command2")->click();
        EXPECT_EQ(l.win.w->Page().TopLine(), LineNumber(c.top));
        EXPECT_EQ(l.win.Label("Label1"), QString::number(c.row + c.top));
        const QTextCursor cursor = l.win.w->Page().PageText()->textCursor();
        EXPECT_EQ(cursor.selectedText(), "apple");
        EXPECT_EQ(cursor.block().blockNumber(), c.row);
    }
}

TEST(ResultList, DoubleClickJumpsAndSelectsOnTheFoundLine) {
    // Line 3 holds the text too, but the jump is to line 20's.
    List l(Lines(30, {3, 20}), "apple", 1);
    QListWidgetItem* second = l.EntryList()->item(1);
    emit l.EntryList()->itemDoubleClicked(second);
    EXPECT_EQ(l.win.w->Page().TopLine(), LineNumber(9));  // 30 lines: at most 9
    EXPECT_EQ(l.win.w->Page().PageText()->textCursor().block().blockNumber(), 11);
    // No entry chosen: 表示 does nothing.
    List none(Lines(30, {3}), "apple");
    none.EntryList()->setCurrentRow(-1);
    none.list->findChild<QPushButton*>("Command2")->click();
    EXPECT_EQ(none.win.w->Page().TopLine(), LineNumber(1));
    EXPECT_FALSE(none.win.w->Page().PageText()->textCursor().hasSelection());
}

// Each entry keeps its own line end, as a copy of lines does: CR LF, LF,
// and none for a last line without one.
TEST(ResultList, CopiesAllEntriesToTheClipboard) {
    struct Case {
        const char* file;
        const char* text;   // UTF-8
        const char* bytes;  // the entries' own
    };
    const Case cases[] = {
        {"x apple\r\n\x85\x40 apple\r\nno\r\n\x82\xA0 apple", "x apple\r\n\xEF\xBF\xBD apple\r\nあ apple",
         "x apple\r\n\x85\x40 apple\r\n\x82\xA0 apple"},
        {"x apple\nno\ny apple\n", "x apple\ny apple\n", "x apple\ny apple\n"},
        {"x apple\r\nno\ny apple\nz", "x apple\r\ny apple\n", "x apple\r\ny apple\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        List l(c.file, "apple");
        l.list->findChild<QPushButton*>("Command3")->click();
        const QMimeData* data = QApplication::clipboard()->mimeData();
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(data->text().toUtf8().toStdString(), c.text);
        const QByteArray bytes = data->data(ShiftJisClipboardFormat);
        EXPECT_EQ(std::string(bytes.constData(), static_cast<std::size_t>(bytes.size())), c.bytes);
    }
}

// Under UTF-8 the list shows the lines in Shift-JIS (a character without a
// form as the placeholder), but other programs get the file's own
// characters, "€" and emoji included.
TEST(ResultList, CopiesTheFilesOwnCharactersUnderUtf8) {
    Window win("\xE2\x82\xAC apple\r\nno\r\n\xE3\x81\x82 apple \xF0\x9F\x98\x80\r\n");
    win.app.displayCode.Choose(DisplayCode::Utf8);
    win.app.search.SearchText = "apple";
    win.app.search.MatchCase = 1;
    win.w->Search().OpenResultList();
    ResultList* list = win.w->Search().FindResultList();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->findChild<QListWidget*>("List1")->count(), 2);
    list->findChild<QPushButton*>("Command3")->click();
    const QMimeData* data = QApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->text(), QString::fromUtf8("€ apple\r\nあ apple 😀\r\n"));
}

TEST(ResultList, ANewListClosesTheOldOne) {
    List l(Lines(30, {4}), "apple");
    QPointer<ResultList> first = l.list;
    l.win.app.search.SearchText = "line 2";
    l.win.w->Search().OpenResultList();
    EXPECT_TRUE(first.isNull());
    ASSERT_NE(l.win.w->Search().FindResultList(), nullptr);
    EXPECT_EQ(l.win.w->Search().FindResultList()->ResultLines().size(), 11u);  // 2, 20 … 29
}

TEST(ResultList, MinimizedWindowGivesAnEmptyList) {
    Window win(Lines(30, {4}));
    win.app.search.SearchText = "apple";
    win.w->showMinimized();
    if (!win.w->isMinimized()) GTEST_SKIP() << "the platform does not minimize";
    win.w->Search().OpenResultList();
    ASSERT_NE(win.w->Search().FindResultList(), nullptr);
    EXPECT_TRUE(win.w->Search().FindResultList()->ResultLines().empty());
    EXPECT_EQ(win.w->Search().FindResultList()->findChild<QLabel*>("Label4")->text(), "");
}

TEST(ResultList, HiddenWhileTheMainWindowIsMinimized) {
    List l(Lines(30, {4}), "apple");
    l.win.w->showMinimized();
    if (!l.win.w->isMinimized()) GTEST_SKIP() << "the platform does not minimize";
    EXPECT_FALSE(l.list->isVisible());
    EXPECT_TRUE(l.win.w->Search().ReshowList());
    l.win.w->showNormal();
    EXPECT_TRUE(l.list->isVisible());
}

TEST(TopLineRules, EachDirectionAndTheList) {
    // 100 lines of 22 rows; the scroll bar allows top line 79.
    EXPECT_EQ(TopLineForSearchDown(LineNumber(95), 5, 22, 100), LineNumber(79));
    EXPECT_EQ(TopLineForSearchDown(LineNumber(3), 5, 22, 100), LineNumber(1));
    EXPECT_EQ(TopLineForSearchDown(LineNumber(3), 1, 22, 10), LineNumber(1));
    EXPECT_EQ(TopLineForSearchUp(LineNumber(95), 5, LineNumber(79)), std::nullopt);
    EXPECT_EQ(TopLineForSearchUp(LineNumber(83), 5, LineNumber(79)), LineNumber(79));
    EXPECT_EQ(TopLineForSearchUp(LineNumber(2), 5, LineNumber(79)), LineNumber(1));
    EXPECT_EQ(TopLineForResult(LineNumber(90), 5, 22, 100), LineNumber(75));
    EXPECT_EQ(TopLineForResult(LineNumber(100), 5, 22, 100), LineNumber(79));
    EXPECT_EQ(TopLineForResult(LineNumber(8), 5, 22, 20), LineNumber(1));
}

}  // namespace
}  // namespace soramit
