#include "ui/main_window/page_view.h"

#include "support/viewer_window.h"
#include "ui/main_window/main_window.h"

#include <gtest/gtest.h>
#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QWheelEvent>

#include <vector>

namespace soramit {
namespace {

using test::NumberedLines;
using Window = test::ViewerWindow;

TEST(PageViewWindow, OneRangeOnA40000LineFile) {
    Window win(NumberedLines(40000));
    QScrollBar* bar = win.w->Page().ScrollBar();
    EXPECT_EQ(bar->minimum(), 1);
    EXPECT_EQ(bar->maximum(), 39979);

    bar->setValue(32761);
    EXPECT_EQ(win.w->Page().TopLine(), LineNumber(32761));
    EXPECT_EQ(bar->value(), 32761);
    EXPECT_EQ(bar->minimum(), 1);
    EXPECT_EQ(bar->maximum(), 39979);
    EXPECT_EQ(win.FirstRow(), "line 32761");
    EXPECT_EQ(win.w->Page().LargestTopLine(), LineNumber(39979));

    bar->setValue(32760);
    EXPECT_EQ(win.w->Page().TopLine(), LineNumber(32760));
    EXPECT_EQ(bar->value(), 32760);
    EXPECT_EQ(bar->minimum(), 1);
    EXPECT_EQ(bar->maximum(), 39979);
    EXPECT_EQ(win.FirstRow(), "line 32760");

    win.w->Page().ShowTopLine(LineNumber(35000));
    EXPECT_EQ(bar->value(), 35000);
    EXPECT_EQ(win.w->Page().TopLine(), LineNumber(35000));
    EXPECT_EQ(win.Label("Label1"), "35000");
    EXPECT_EQ(win.FirstRow(), "line 35000");
}

// A 60,269-line log, shown 22 rows at a time: one range over the whole file,
// and the scroll bar's own keys and its thumb reach either end at once.
TEST(PageViewWindow, TheScrollBarReachesEveryLineOfA60269LineFile) {
    const int lines = 60269;
    const int lastTop = lines - 21;
    Window win(NumberedLines(lines));
    QScrollBar* bar = win.w->Page().ScrollBar();
    QPlainTextEdit* text = win.w->Page().PageText();
    auto lastRow = [text] { return text->document()->findBlockByNumber(21).text(); };
    // Page keys act on the scroll bar (the first one pressed in the text box
    // gives it the focus).
    auto press = [bar](int key, Qt::KeyboardModifiers modifiers) {
        QKeyEvent e(QEvent::KeyPress, key, modifiers);
        QApplication::sendEvent(bar, &e);
    };

    EXPECT_EQ(bar->minimum(), 1);
    EXPECT_EQ(bar->maximum(), lastTop);
    EXPECT_EQ(win.w->Page().LargestTopLine(), LineNumber(lastTop));

    press(Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(win.w->Page().TopLine(), LineNumber(lastTop));
    EXPECT_EQ(win.FirstRow(), QString("line %1").arg(lastTop));
    EXPECT_EQ(lastRow(), QString("line %1").arg(lines));
    EXPECT_EQ(win.Label("Label1"), QString::number(lastTop));
    // Page Down at the end stays on the last page.
    press(Qt::Key_PageDown, Qt::NoModifier);
    EXPECT_EQ(win.w->Page().TopLine(), LineNumber(lastTop));

    // Ctrl+Home from the last page: the first line.
    win.w->Page().ShowTopLine(LineNumber(lastTop));
    ASSERT_EQ(win.w->Page().TopLine(), LineNumber(lastTop));
    press(Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(win.w->Page().TopLine(), LineNumber(1));
    EXPECT_EQ(win.FirstRow(), "line 1");
    EXPECT_EQ(bar->maximum(), lastTop);

    // The thumb dragged down to the bottom of the bar: the last page.
    bar->setSliderDown(true);
    for (const int at : {2000, 20000, 32000}) bar->setSliderPosition(at);
    bar->setSliderPosition(bar->maximum());
    bar->setSliderDown(false);
    EXPECT_EQ(win.w->Page().TopLine(), LineNumber(lastTop));
    EXPECT_EQ(bar->value(), lastTop);
    EXPECT_EQ(win.FirstRow(), QString("line %1").arg(lastTop));
    EXPECT_EQ(lastRow(), QString("line %1").arg(lines));
}

TEST(PageViewWindow, DownArrowOnTheLastRow) {
    Window win(NumberedLines(100));
    win.CaretToRow(21);
    EXPECT_EQ(win.Label("Label1"), "22");
    win.Key(Qt::Key_Down);
    EXPECT_EQ(win.w->Page().TopLine(), LineNumber(2));
    EXPECT_EQ(win.FirstRow(), "line 2");
    EXPECT_EQ(win.w->Page().PageText()->textCursor().blockNumber(), 21);
    EXPECT_EQ(win.w->Page().PageText()->textCursor().positionInBlock(), 0);

    // On the file's last line nothing moves.
    win.w->Page().ShowTopLine(LineNumber(79));
    win.CaretToRow(21);
    EXPECT_EQ(win.Label("Label1"), "100");
    win.Key(Qt::Key_Down);
    EXPECT_EQ(win.w->Page().TopLine(), LineNumber(79));
    EXPECT_EQ(win.w->Page().ScrollBar()->value(), 79);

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
    EXPECT_EQ(win.w->Page().PageText()->textCursor().blockNumber(), 21);
}

TEST(PageViewWindow, CaretTrackerCountsBytes) {
    Window win(
        "ab\x82\xA0"
        "cd\r\nx\r\n");
    QTextCursor c = win.w->Page().PageText()->textCursor();
    c.setPosition(4);  // after "ab", "あ" and "c"
    win.w->Page().PageText()->setTextCursor(c);
    win.w->Page().Caret().Tick();
    EXPECT_EQ(win.Label("Label2"), "5");
    EXPECT_EQ(win.Label("Label1"), "1");
}

TEST(PageViewWindow, AutoScrollStopsAtBothEnds) {
    Window win(NumberedLines(60));
    win.w->View().ToggleAutoScroll();
    EXPECT_TRUE(win.w->Page().AutoScroll().Timer()->isActive());
    for (int i = 0; i < 100 && win.w->Page().AutoScroll().Timer()->isActive(); ++i) win.w->Page().AutoScroll().Tick();
    EXPECT_FALSE(win.w->Page().AutoScroll().Timer()->isActive());
    EXPECT_EQ(win.w->Page().TopLine(), LineNumber(39));

    win.app.view.AutoScrollDown = false;
    win.w->View().ToggleAutoScroll();
    for (int i = 0; i < 100 && win.w->Page().AutoScroll().Timer()->isActive(); ++i) win.w->Page().AutoScroll().Tick();
    EXPECT_FALSE(win.w->Page().AutoScroll().Timer()->isActive());
    EXPECT_EQ(win.w->Page().TopLine(), LineNumber(1));
}

// The ruler's marker (Line5) stands under the caret, at the scale's column
// that 列 shows: a double-byte character moves it two columns, a tab on to
// the next multiple of eight.
TEST(PageViewWindow, RulerMarkerFollowsTheCaretsColumn) {
    Window win(
        "ab\x82\xA0"
        "cd\tX\r\nx\r\n",
        [](SettingsRecord& r) { r.RulerShown = TrueValue; });
    auto* ruler = win.w->findChild<QLabel*>("Label9");
    ASSERT_TRUE(ruler->isVisible());
    auto* marker = ruler->findChild<QFrame*>("Line5");
    ASSERT_NE(marker, nullptr);
    const QFontMetrics metrics(ruler->font());
    QPlainTextEdit* text = win.w->Page().PageText();
    const struct {
        int position;  // in the text box: a b あ c d TAB X
        int column;
    } cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 4}, {5, 6}, {6, 8}, {7, 9}, {1, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.position);
        QTextCursor cursor = text->textCursor();
        cursor.setPosition(c.position);
        text->setTextCursor(cursor);
        win.w->Page().Caret().Tick();
        EXPECT_EQ(win.Label("Label2"), QString::number(c.column));
        const int caret = text->viewport()->mapTo(ruler->parentWidget(), text->cursorRect().topLeft()).x() - ruler->x();
        EXPECT_NEAR(marker->x(), caret, 1);
        EXPECT_NEAR(marker->x(),
                    ruler->contentsMargins().left() + metrics.horizontalAdvance(ruler->text().left(c.column)), 2);
    }
}

// Scrolled sideways, the ruler moves with the text: the scale's column under
// the caret is the caret's column.
TEST(PageViewWindow, RulerFollowsTheTextSideways) {
    Window win(std::string(600, 'x') + "\r\n", [](SettingsRecord& r) { r.RulerShown = TrueValue; });
    auto* ruler = win.w->findChild<QLabel*>("Label9");
    auto* marker = ruler->findChild<QFrame*>("Line5");
    const QString whole = ruler->text();
    const QFontMetrics metrics(ruler->font());
    QPlainTextEdit* text = win.w->Page().PageText();
    for (const int column : {250, 480, 10}) {
        SCOPED_TRACE(column);
        QTextCursor cursor = text->textCursor();
        cursor.setPosition(column);
        text->setTextCursor(cursor);
        text->ensureCursorVisible();
        win.w->Page().Caret().Tick();
        EXPECT_EQ(win.Label("Label2"), QString::number(column));
        const int hidden = static_cast<int>(whole.size() - ruler->text().size());
        EXPECT_EQ(ruler->text(), whole.mid(hidden));
        const int scaleX =
            ruler->contentsMargins().left() + metrics.horizontalAdvance(whole.mid(hidden, column - hidden));
        EXPECT_NEAR(marker->x(), scaleX, 2);
        const int caret = text->viewport()->mapTo(ruler->parentWidget(), text->cursorRect().topLeft()).x() - ruler->x();
        EXPECT_NEAR(marker->x(), caret, 1);
        EXPECT_GE(ruler->contentsMargins().left(), 0);
    }
    EXPECT_GE(whole.size(), 1024);
    EXPECT_TRUE(whole.startsWith("----+----1----+----2"));
}

// A tab stop every eight half-width columns of the page font.
TEST(PageViewWindow, TabStopsEveryEightColumns) {
    Window win("\tX\r\n12345678X\r\n");
    QPlainTextEdit* text = win.w->Page().PageText();
    QTextCursor cursor = text->textCursor();
    auto xAt = [&](int position) {
        cursor.setPosition(position);
        return text->cursorRect(cursor).x();
    };
    const int rowTwo = static_cast<int>(text->document()->findBlockByNumber(1).position());
    EXPECT_NEAR(xAt(1) - xAt(0), xAt(rowTwo + 8) - xAt(rowTwo), 1);
    EXPECT_NEAR(xAt(1) - xAt(0), 8 * QFontMetricsF(text->font()).horizontalAdvance(QLatin1Char('0')), 1);
}

// The wheel over the page text moves the page by the desktop's lines a
// notch, through the scroll bar.
TEST(PageViewWindow, WheelOverTheTextScrollsThePage) {
    Window win(NumberedLines(200));
    QWidget* viewport = win.w->Page().PageText()->viewport();
    auto wheel = [&](int delta) {
        QWheelEvent e(QPointF(10, 10), viewport->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(viewport, &e);
    };
    const int lines = QApplication::wheelScrollLines();
    wheel(-120);
    EXPECT_EQ(win.w->Page().TopLine(), LineNumber(1 + lines));
    EXPECT_EQ(win.FirstRow(), QString("line %1").arg(1 + lines));
    wheel(-240);
    EXPECT_EQ(win.w->Page().TopLine(), LineNumber(1 + 3 * lines));
    wheel(120);
    EXPECT_EQ(win.w->Page().TopLine(), LineNumber(1 + 2 * lines));
}

// Every row of the page is one line height apart, whatever it holds:
// ASCII, kanji, placeholders for bytes without a character (ESC, a lone lead
// byte, binary), half-width kana.
TEST(PageViewWindow, RowsAreEvenlySpaced) {
    const std::string rows[] = {
        "plain ASCII text",
        "\x8A\xBF\x8E\x9A\x82\xA9\x82\xC8",  // 漢字かな
        "\x1B$B$\"\x1B(B escape",
        "\x01\x02\x7F\x80\xA0\xFD\xFE\xFF binary",
        "\xB6\xC5 kana \x81\x9C\x81\x9B",
        "lone lead at the end \x82",
        "plain again",
    };
    std::string bytes;
    for (const std::string& r : rows) bytes += r + "\r\n";
    Window win(bytes);
    QPlainTextEdit* text = win.w->Page().PageText();
    QTextDocument* doc = text->document();
    ASSERT_GE(doc->blockCount(), 7);
    // The plain-text layout stacks its rows: each row's height is the step to
    // the next one.
    std::vector<qreal> heights;
    for (int i = 0; i < 7; ++i)
        heights.push_back(doc->documentLayout()->blockBoundingRect(doc->findBlockByNumber(i)).height());
    EXPECT_GT(heights[0], 0);
    for (int i = 1; i < 7; ++i) EXPECT_DOUBLE_EQ(heights[i], heights[0]) << "row " << i;
}

// A line longer than a read is held as pieces of 1,024 bytes; each piece
// that has no line end of its own is a row of its own, so that the rows stay
// the lines that 行 counts.  Only the page shows the breaks: a copy gives the
// file's bytes.
TEST(PageViewWindow, EachPieceOfALongLineIsARowOfItsOwn) {
    const std::string longLine = std::string(1024, 'a') + std::string(1024, 'b') + std::string(500, 'c') + "\r\n";
    const std::string bytes = "first\r\n" + longLine + "last";
    for (const bool numbers : {false, true}) {
        SCOPED_TRACE(numbers ? "with line numbers" : "plain");
        Window win(bytes);
        if (numbers) win.w->Actions().Options().lineNumbers->trigger();
        ASSERT_EQ(win.app.file.LineCount(), 5);
        const QString prefix = numbers ? QString("%1:").arg(1, 4, 10, QChar('0')) : QString();
        QPlainTextEdit* text = win.w->Page().PageText();
        ASSERT_EQ(text->document()->blockCount(), 5);
        const auto row = [&](int n) { return text->document()->findBlockByNumber(n).text(); };
        const auto numbered = [numbers](int n, const QString& s) {
            return numbers ? QString("%1:").arg(n, 4, 10, QChar('0')) + s : s;
        };
        EXPECT_EQ(row(0), prefix + "first");
        EXPECT_EQ(row(1), numbered(2, QString(1024, 'a')));
        EXPECT_EQ(row(2), numbered(3, QString(1024, 'b')));
        EXPECT_EQ(row(3), numbered(4, QString(500, 'c')));
        EXPECT_EQ(row(4), numbered(5, "last"));

        // Down goes from piece to piece, and 行 follows.
        win.CaretToRow(1);
        EXPECT_EQ(win.Label("Label1"), "2");
        win.Key(Qt::Key_Down);
        win.w->Page().Caret().Tick();
        EXPECT_EQ(text->textCursor().blockNumber(), 2);
        EXPECT_EQ(win.Label("Label1"), "3");
        win.Key(Qt::Key_Down);
        win.w->Page().Caret().Tick();
        EXPECT_EQ(win.Label("Label1"), "4");

        // The whole page copied is the file's bytes, without a break of the page's own.
        text->selectAll();
        win.w->View().CommandCopy();
        std::string expected = bytes;
        if (numbers) {
            expected = "0001:first\r\n0002:" + std::string(1024, 'a') + "0003:" + std::string(1024, 'b') +
                       "0004:" + std::string(500, 'c') + "\r\n0005:last";
        }
        EXPECT_EQ(win.app.search.SearchText, expected);
        const QString copied = QApplication::clipboard()->text();
        EXPECT_EQ(copied.count(QString(1024, 'a') + (numbers ? "0003:" : "") + "b"), 1)
            << copied.left(40).toStdString();
    }
}

}  // namespace
}  // namespace soramit
