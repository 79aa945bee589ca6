// A file far past the original's 65,520 lines in the real main window: the
// thumb, the search and the result list's jump reach its last lines.
#include "ui/dialogs/result_list.h"
#include "ui/main_window/main_window.h"
#include "ui/main_window/page_view.h"

#include "support/index_wait.h"
#include "support/viewer_window.h"

#include <gtest/gtest.h>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBlock>

#include <string>

namespace soramit {
namespace {

using Window = test::ViewerWindow;

constexpr int Lines = 200000;
constexpr int Rows = 22;
constexpr int LastTop = Lines - (Rows - 1);

// Lines "line N"; lines 70,000 and 199,990 also hold "apple".
std::string LongFile() {
    std::string s;
    s.reserve(static_cast<std::size_t>(Lines) * 16);
    for (int i = 1; i <= Lines; ++i) {
        s += "line " + std::to_string(i);
        if (i == 70000 || i == 199990) s += " apple";
        s += "\r\n";
    }
    return s;
}

QString RowText(Window& win, int row) { return win.w->Page().PageText()->document()->findBlockByNumber(row).text(); }

TEST(LongFile, TheThumbReachesTheLastLine) {
    Window win(LongFile());
    EXPECT_EQ(win.app.file.LineCount(), Lines);
    EXPECT_EQ(win.Label("Label4"), QString::number(Lines));
    QScrollBar* bar = win.w->Page().ScrollBar();
    EXPECT_EQ(bar->maximum(), LastTop);
    bar->setSliderDown(true);
    for (const int at : {32761, 65521, 150000}) bar->setSliderPosition(at);
    bar->setSliderPosition(bar->maximum());
    bar->setSliderDown(false);
    EXPECT_EQ(win.w->Page().TopLine(), LineNumber(LastTop));
    EXPECT_EQ(win.FirstRow(), QString("line %1").arg(LastTop));
    EXPECT_EQ(RowText(win, Rows - 1), QString("line %1").arg(Lines));
}

// The status bar's line field holds a line number of as many digits as the
// count: ten million lines, the last page's top line 9,999,979.
TEST(LongFile, TheLineFieldHoldsTheLastLinesNumber) {
    const int lines = 10000000;
    Window win(std::string(static_cast<std::size_t>(lines), '\n'));
    test::WaitForIndex(*win.w, win.app);
    EXPECT_EQ(win.Label("Label4"), QString::number(lines));
    win.w->Page().ShowTopLine(LineNumber(lines));
    auto* line = win.w->findChild<QLabel*>("Label1");
    EXPECT_EQ(line->text(), QString::number(lines - (Rows - 1)));
    EXPECT_GE(line->width(), line->fontMetrics().horizontalAdvance(line->text()) + 4);
}

TEST(LongFile, SearchReachesPastTheOriginalsLimit) {
    Window win(LongFile());
    win.app.search.SearchText = "apple";
    win.app.search.MatchCase = 1;
    // F3 from the top finds line 70,000, then line 199,990.
    for (const int found : {70000, 199990}) {
        SCOPED_TRACE(found);
        win.w->Search().CommandSearchDown();
        const QTextCursor cursor = win.w->Page().PageText()->textCursor();
        EXPECT_EQ(cursor.selectedText(), "apple");
        EXPECT_EQ(win.Label("Label1"), QString::number(found));
    }
}

TEST(LongFile, TheResultListJumpsPastTheOriginalsLimit) {
    Window win(LongFile());
    win.app.search.SearchText = "apple";
    win.app.search.MatchCase = 1;
    // The list holds both lines, and its jump to the second shows the last
    // page with the line on it.
    win.w->Search().OpenResultList();
    ResultList* list = win.w->Search().FindResultList();
    ASSERT_NE(list, nullptr);
    auto* entries = list->findChild<QListWidget*>("List1");
    ASSERT_EQ(entries->count(), 2);
    entries->setCurrentRow(1);
    list->findChild<QPushButton*>("Command2")->click();
    EXPECT_EQ(win.w->Page().TopLine(), LineNumber(LastTop));
    EXPECT_EQ(win.Label("Label1"), "199990");
    EXPECT_EQ(win.w->Page().PageText()->textCursor().selectedText(), "apple");
}

}  // namespace
}  // namespace soramit
