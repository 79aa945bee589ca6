#include "ui/main_window/page_view.h"

#include "support/viewer_window.h"
#include "ui/main_window/log_file.h"

#include <gtest/gtest.h>
#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>

namespace soramit {
namespace {

using test::NumberedLines;
using Window = test::ViewerWindow;

TEST(PageViewWindow, BankSwitchOnA40000LineFile) {
    Window win(NumberedLines(40000));
    QScrollBar* bar = win.w->VScroll1();
    EXPECT_EQ(bar->minimum(), 1);
    EXPECT_EQ(bar->maximum(), 32761);

    bar->setValue(32761);
    EXPECT_EQ(win.w->Page().TopLine(), LineNumber(32761));
    EXPECT_EQ(bar->value(), 1);
    EXPECT_EQ(bar->minimum(), 0);
    EXPECT_EQ(bar->maximum(), 7219);
    EXPECT_EQ(win.FirstRow(), "line 32761");
    EXPECT_EQ(win.w->Page().LargestTopLine(), LineNumber(39979));

    bar->setValue(0);
    EXPECT_EQ(win.w->Page().TopLine(), LineNumber(32760));
    EXPECT_EQ(bar->value(), 32760);
    EXPECT_EQ(bar->minimum(), 1);
    EXPECT_EQ(bar->maximum(), 32761);
    EXPECT_EQ(win.FirstRow(), "line 32760");

    win.w->Page().ShowTopLine(LineNumber(35000));
    EXPECT_EQ(bar->value(), 2240);
    EXPECT_EQ(win.w->Page().TopLine(), LineNumber(35000));
    EXPECT_EQ(win.Label("Label1"), "35000");
    EXPECT_EQ(win.FirstRow(), "line 35000");
}

TEST(PageViewWindow, DownArrowOnTheLastRow) {
    Window win(NumberedLines(100));
    win.CaretToRow(21);
    EXPECT_EQ(win.Label("Label1"), "22");
    win.Key(Qt::Key_Down);
    EXPECT_EQ(win.w->Page().TopLine(), LineNumber(2));
    EXPECT_EQ(win.FirstRow(), "line 2");
    EXPECT_EQ(win.w->Text1()->textCursor().blockNumber(), 21);
    EXPECT_EQ(win.w->Text1()->textCursor().positionInBlock(), 0);

    // On the file's last line nothing moves.
    win.w->Page().ShowTopLine(LineNumber(79));
    win.CaretToRow(21);
    EXPECT_EQ(win.Label("Label1"), "100");
    win.Key(Qt::Key_Down);
    EXPECT_EQ(win.w->Page().TopLine(), LineNumber(79));
    EXPECT_EQ(win.w->VScroll1()->value(), 79);

    // Up on the first row scrolls back by one line.
    win.CaretToRow(0);
    win.Key(Qt::Key_Up);
    EXPECT_EQ(win.w->Page().TopLine(), LineNumber(78));
}

TEST(PageViewWindow, TwoQuickDownPressesFromTheNextToLastRowScroll) {
    // The second press comes before the caret tracker's tick.
    Window win(NumberedLines(100));
    win.CaretToRow(20);
    win.Key(Qt::Key_Down);
    win.Key(Qt::Key_Down);
    EXPECT_EQ(win.w->Page().TopLine(), LineNumber(2));
    EXPECT_EQ(win.FirstRow(), "line 2");
    EXPECT_EQ(win.w->Text1()->textCursor().blockNumber(), 21);
}

TEST(PageViewWindow, CaretTrackerCountsBytes) {
    Window win(
        "ab\x82\xA0"
        "cd\r\nx\r\n");
    QTextCursor c = win.w->Text1()->textCursor();
    c.setPosition(4);  // after "ab", "あ" and "c"
    win.w->Text1()->setTextCursor(c);
    win.w->Page().Timer1Tick();
    EXPECT_EQ(win.Label("Label2"), "5");
    EXPECT_EQ(win.Label("Label1"), "1");
}

TEST(PageViewWindow, AutoScrollStopsAtBothEnds) {
    Window win(NumberedLines(60));
    win.w->ToggleAutoScroll();
    EXPECT_TRUE(win.w->Page().Timer2()->isActive());
    for (int i = 0; i < 100 && win.w->Page().Timer2()->isActive(); ++i) win.w->Page().Timer2Tick();
    EXPECT_FALSE(win.w->Page().Timer2()->isActive());
    EXPECT_EQ(win.w->Page().TopLine(), LineNumber(39));

    win.app.view.AutoScrollDown = false;
    win.w->ToggleAutoScroll();
    for (int i = 0; i < 100 && win.w->Page().Timer2()->isActive(); ++i) win.w->Page().Timer2Tick();
    EXPECT_FALSE(win.w->Page().Timer2()->isActive());
    EXPECT_EQ(win.w->Page().TopLine(), LineNumber(1));
}

// The ruler's marker (Line5) stands at the caret's column counted in bytes:
// a double-byte character moves it two columns of the scale.
TEST(PageViewWindow, RulerMarkerFollowsTheCaretsByteColumn) {
    Window win(
        "ab\x82\xA0"
        "cd\r\nx\r\n",
        [](SettingsRecord& r) { r.RulerShown = TrueValue; });
    auto* ruler = win.w->findChild<QLabel*>("Label9");
    ASSERT_TRUE(ruler->isVisible());
    auto* marker = ruler->findChild<QFrame*>("Line5");
    ASSERT_NE(marker, nullptr);
    const QFontMetrics metrics(ruler->font());
    const struct {
        int position;  // in the text box: a b あ c d
        int column;    // bytes before the caret
    } cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 4}, {5, 6}, {1, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.position);
        QTextCursor cursor = win.w->Text1()->textCursor();
        cursor.setPosition(c.position);
        win.w->Text1()->setTextCursor(cursor);
        win.w->Page().Timer1Tick();
        EXPECT_EQ(win.Label("Label2"), QString::number(c.column));
        EXPECT_NEAR(marker->x(), metrics.horizontalAdvance(ruler->text().left(c.column)), 2);
    }
}

}  // namespace
}  // namespace soramit
