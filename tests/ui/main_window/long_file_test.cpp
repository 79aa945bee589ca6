// A file far past the original's 65,520 lines in the real main window: the
// thumb, the search, the result list's jump, the print and the line-range
// copy and delete reach its last lines.
#include "ui/common/clipboard.h"
#include "ui/dialogs/line_range_dialog.h"
#include "ui/dialogs/print_window.h"
#include "ui/dialogs/result_list.h"
#include "ui/main_window/main_window.h"
#include "ui/main_window/page_view.h"

#include "support/index_wait.h"
#include "support/pdf_text.h"
#include "support/temp_dir.h"
#include "support/viewer_window.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QTimer>

#include <cstdlib>
#include <functional>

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

// The last page's lines, chosen as the print's part range, go to the PDF.
TEST(LongFile, ThePrintReachesTheLastLine) {
    if (!test::HavePdfToText()) GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    Window win(LongFile());
    const std::string pdf = win.dir.File("OUT.pdf");
    ::setenv("SORAMIT_PRINT_PDF", pdf.c_str(), 1);
    win.w->Page().ShowTopLine(LineNumber(Lines));
    win.w->Actions().File().print->trigger();
    PrintWindow* p = win.w->Print().FindPrintWindow();
    ASSERT_NE(p, nullptr);
    p->findChild<QRadioButton*>("Option2")->setChecked(true);
    p->Print();
    ::unsetenv("SORAMIT_PRINT_PDF");
    const std::string text = test::PdfText(pdf);
    EXPECT_NE(text.find(QString("line %1\n").arg(LastTop).toStdString()), std::string::npos) << text;
    EXPECT_NE(text.find("line 199990 apple\n"), std::string::npos);
    EXPECT_NE(text.find("line 200000\n"), std::string::npos);
    EXPECT_EQ(text.find(QString("line %1\n").arg(LastTop - 1).toStdString()), std::string::npos);
}

// Runs the line-range item on the page's last row, pressing `button` in its
// window.
void OnLastRow(Window& win, const char* item, const char* button) {
    win.w->Page().ShowTopLine(LineNumber(Lines));
    QPlainTextEdit* page = win.w->Page().PageText();
    QTextCursor c = page->textCursor();
    c.setPosition(page->document()->findBlockByNumber(Rows - 1).position() + 1);
    page->setTextCursor(c);
    bool shown = false;
    QTimer::singleShot(0, [&] {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            auto* d = qobject_cast<LineRangeDialog*>(top);
            if (d == nullptr || !d->isVisible()) continue;
            shown = true;
            d->findChild<QPushButton*>(QString::fromLatin1(button))->click();
            if (d->isVisible()) d->reject();
        }
    });
    win.Action(item)->trigger();
    EXPECT_TRUE(shown);
}

TEST(LongFile, TheLastLineIsCopiedAndDeleted) {
    Window win(LongFile());
    OnLastRow(win, "Menu_Edit_Line_0", "Command1");
    const QByteArray copied = QApplication::clipboard()->mimeData()->data(QString::fromLatin1(ShiftJisClipboardFormat));
    EXPECT_EQ(copied.toStdString(), "line 200000\r\n");

    const std::string all = LongFile();
    OnLastRow(win, "Menu_Edit_Line_1", "Command3");
    EXPECT_EQ(test::ReadFile(win.path), all.substr(0, all.size() - std::string("line 200000\r\n").size()));
    EXPECT_EQ(win.app.file.LineCount(), Lines - 1);
}

}  // namespace
}  // namespace soramit
