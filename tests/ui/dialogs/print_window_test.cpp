// The print window and its wait window on a main window: controls and their
// first states, the range around the top line, fonts and N, and prints to a
// PDF read back with pdftotext — whole, in part, with line numbers, headers
// and forced breaks, cancelled, refused, and with the file's commands locked
// while the print runs.
#include "ui/dialogs/print_window.h"

#include "core/dump/dump_files.h"
#include "support/pdf_text.h"
#include "support/viewer_window.h"
#include "ui/dialogs/print_progress.h"
#include "ui/main_window/page_view.h"
#include "ui/print/print_job.h"

#include <gtest/gtest.h>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace soramit {
namespace {

using test::HavePdfToText;
using test::NumberedLines;
using test::PdfText;
using Window = test::ViewerWindow;

// Counts without overlap, going on after each hit: "aa" is found twice in "aaaa". `what` must not
// be empty, as an empty string would be found at the same place for ever.
int Count(const std::string& text, const std::string& what) {
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
    return n;
}

// A main window on a file, its prints going to OUT.pdf in its folder.
struct PrintFixture : Window {
    std::string pdf;
    // The variable belongs to the whole process and decides where a print goes, so it is set for
    // the fixture's life; a test may point it elsewhere meanwhile.
    explicit PrintFixture(const std::string& bytes, const std::function<void(SettingsRecord&)>& settings = {})
        : Window(bytes, settings) {
        pdf = dir.File("OUT.pdf");
        ::setenv("SORAMIT_PRINT_PDF", pdf.c_str(), 1);
    }
    // Also runs when an ASSERT or a skip leaves a test early, so the next test does not inherit
    // the variable.
    ~PrintFixture() { ::unsetenv("SORAMIT_PRINT_PDF"); }
    // Goes through the menu action as a user would. The window is not modal, so trigger() returns
    // while it is open and the test works its controls directly, without a timer.
    PrintWindow* Open() {
        w->Actions().File().print->trigger();
        return w->Print().FindPrintWindow();
    }
    // Looks the window up anew on each call and needs it to exist, so Open() comes first. A name
    // or type that does not match gives null.
    template <typename T>
    T* Child(const char* name) const {
        return w->Print().FindPrintWindow()->findChild<T*>(QString::fromLatin1(name));
    }
};

TEST(PrtSetWindow, ControlsAndTheirFirstStates) {
    PrintFixture f(NumberedLines(100));
    PrintWindow* p = f.Open();
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->isVisible());
    EXPECT_FALSE(p->isModal());
    EXPECT_EQ(p->windowTitle(), QString::fromUtf8("印刷"));
    const struct {
        const char* name;
        const char* text;
    } labels[] = {
        {"Label6", "フォント名(&F):"},
        {"Label7", "フォントサイズ(&S)："},
        {"Label5", "１ページに印刷される行数："},
        {"Label10", "印刷する行数:"},
        {"Label1", "開始行"},
        {"Label3", "終了行"},
        {"Label11", "(先頭に\"<NP>\"があるとその行で改頁する)(｢行番号あり｣の場合は無効)"},
    };
    for (const auto& l : labels) EXPECT_EQ(f.Child<QLabel>(l.name)->text(), QString::fromUtf8(l.text)) << l.name;
    EXPECT_EQ(f.Child<QCheckBox>("Check2")->text(), QString::fromUtf8("\"改頁文字キー\"<NP>\"を有効にする(&K)"));
    EXPECT_FALSE(f.Child<QCheckBox>("Check2")->isChecked());
    EXPECT_EQ(f.Child<QGroupBox>("Frame2")->title(), QString::fromUtf8("ヘッダー(&H)"));
    EXPECT_EQ(f.Child<QGroupBox>("Frame1")->title(), QString::fromUtf8("印刷範囲の選択(&C)"));
    EXPECT_TRUE(f.Child<QRadioButton>("Option3")->isChecked());
    EXPECT_EQ(f.Child<QRadioButton>("Option4")->text(), QString::fromUtf8("なし"));
    EXPECT_TRUE(f.Child<QCheckBox>("Check1_0")->isChecked());
    EXPECT_FALSE(f.Child<QCheckBox>("Check1_1")->isChecked());
    EXPECT_TRUE(f.Child<QRadioButton>("Option1")->isChecked());
    EXPECT_EQ(f.Child<QRadioButton>("Option2")->text(), QString::fromUtf8("部　分"));
    // The range bars are off while the whole file is chosen with Option1; Option2 below turns them
    // on.
    EXPECT_FALSE(f.Child<QScrollBar>("HScroll1")->isEnabled());
    EXPECT_FALSE(f.Child<QScrollBar>("HScroll2")->isEnabled());
    EXPECT_FALSE(f.Child<QLabel>("Label9")->isEnabled());
    EXPECT_EQ(f.Child<QPushButton>("Command1")->text(), QString::fromUtf8("印  刷(&P)"));
    EXPECT_EQ(f.Child<QPushButton>("Command2")->text(), QString::fromUtf8("取　消(&X)"));
    EXPECT_EQ(f.Child<QComboBox>("Combo1")->count(), 5);
    EXPECT_EQ(f.Child<QComboBox>("Combo2")->itemText(2), "9.75");
    EXPECT_GE(f.Child<QLabel>("Label8")->text().toInt(), 2);
    // With nothing stored, the boxes show the font that prints.
    EXPECT_EQ(f.Child<QComboBox>("Combo1")->currentText(), QString::fromUtf8("ＭＳ 明朝"));
    EXPECT_EQ(f.Child<QComboBox>("Combo2")->currentText(), "8");

    // The options switch their controls.
    f.Child<QRadioButton>("Option2")->setChecked(true);
    EXPECT_TRUE(f.Child<QScrollBar>("HScroll1")->isEnabled());
    EXPECT_TRUE(f.Child<QLabel>("Label9")->isEnabled());
    f.Child<QRadioButton>("Option4")->setChecked(true);
    EXPECT_FALSE(f.Child<QCheckBox>("Check1_0")->isEnabled());
    EXPECT_FALSE(f.Child<QCheckBox>("Check1_1")->isEnabled());

    // 取消 closes the window; so does closing the file.
    f.Child<QPushButton>("Command2")->click();
    EXPECT_FALSE(p->isVisible());
    f.Open();
    // The first pointer still serves: closing hides the window, and Open() shows the same object
    // again.
    EXPECT_TRUE(p->isVisible());
    f.w->Actions().File().close->trigger();
    EXPECT_FALSE(p->isVisible());

    PrintProgress wait;
    EXPECT_EQ(wait.findChild<QLabel*>("Label2")->text(), QString::fromUtf8("しばらくお待ちください。(^o^)"));
    EXPECT_EQ(wait.CancelButton()->text(), QString::fromUtf8("取　消"));
    EXPECT_EQ(wait.findChild<QLabel*>("Label1")->text(), QString());
    wait.SetScale(10);
    wait.SetDone(5);
    EXPECT_EQ(wait.Strip()->FilledWidth(), wait.Strip()->width() / 2);
}

TEST(PrtSetWindow, RangeAroundTheTopLine) {
    PrintFixture f(NumberedLines(5000));
    f.w->Page().ShowTopLine(LineNumber(10));
    f.Open();
    auto* start = f.Child<QScrollBar>("HScroll1");
    auto* end = f.Child<QScrollBar>("HScroll2");
    // The start bar covers lines 1 … 1034.
    EXPECT_EQ(start->minimum() + 1, 1);
    EXPECT_EQ(start->maximum() + 1, 1034);
    EXPECT_EQ(f.Child<QLabel>("Label2")->text(), "10");
    const int rows = f.app.settings.RowsPerPage;
    // One page of lines from the top line, both ends included: with 22 rows it would be 10 … 31.
    EXPECT_EQ(f.Child<QLabel>("Label4")->text(), QString::number(10 + rows - 1));
    EXPECT_EQ(f.Child<QLabel>("Label9")->text(), QString::number(rows));
    // The start moved past the end pulls the end up.
    start->setValue(500);
    EXPECT_EQ(f.Child<QLabel>("Label2")->text(), "501");
    EXPECT_EQ(f.Child<QLabel>("Label4")->text(), "501");
    EXPECT_EQ(f.Child<QLabel>("Label9")->text(), "1");
    end->setValue(599);
    EXPECT_EQ(f.Child<QLabel>("Label4")->text(), "600");
    EXPECT_EQ(f.Child<QLabel>("Label9")->text(), "100");
}

TEST(PrtSetWindow, PrintsTheFileWithNumbersAndHeaders) {
    if (!HavePdfToText()) GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    PrintFixture f(NumberedLines(150));
    f.w->Actions().Options().lineNumbers->trigger();
    PrintWindow* p = f.Open();
    const int n = p->LinesPerPage();
    ASSERT_GE(n, 10);
    f.Child<QCheckBox>("Check1_1")->setChecked(true);
    f.Child<QComboBox>("Combo2")->setCurrentText("10.5");
    EXPECT_LT(p->LinesPerPage(), n);  // a larger font, fewer rows
    f.prompter.Clear();
    p->Print();
    EXPECT_FALSE(p->isVisible());
    ASSERT_EQ(f.prompter.Records().size(), 1u);
    // The PDF by its path as it is, to be found by it.
    EXPECT_EQ(f.prompter.Records()[0].text, f.pdf + "を生成しました。");
    EXPECT_EQ(f.prompter.Records()[0].icon, Icon::Information);
    const std::string text = PdfText(f.pdf);
    EXPECT_NE(text.find("0001:line 1\n"), std::string::npos) << text.substr(0, 400);
    EXPECT_NE(text.find("0150:line 150"), std::string::npos);
    // The header takes one row of each page, so a page holds LinesPerPage() - 1 lines and the
    // division rounds up. With 51 rows that is (150 + 49) / 50 = 3 pages.
    const int pages = (150 + p->LinesPerPage() - 2) / (p->LinesPerPage() - 1);
    // pdftotext ends each page with a form feed, so counting them counts the pages; the page word
    // of the header must come just as often.
    EXPECT_EQ(Count(text, "\f"), pages);
    EXPECT_EQ(Count(text, "ﾍﾟｰｼﾞ"), pages);
    EXPECT_NE(text.find(" : 2ﾍﾟｰｼﾞ"), std::string::npos);
    EXPECT_NE(text.find("/LOG.TXT "), std::string::npos);  // the absolute name, then the date
    EXPECT_NE(text.find(QDate::currentDate().toString(" yyyy-MM-dd").toStdString() + " : 1"), std::string::npos);
    // The font chosen is kept.
    EXPECT_EQ(f.app.settings.PrintFontSize, "10.5");
    // The setting keeps the size as text, the view as a number; 10.5 has an exact float form, so
    // plain equality holds.
    EXPECT_EQ(f.app.view.PrintFontSize, 10.5f);
}

// Under UTF-8 the paper shows the characters the page shows.
TEST(PrtSetWindow, PrintsUnderUtf8AsThePageShows) {
    if (!HavePdfToText()) GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    // The literal is split before the 5 because a hex escape takes in every hex digit that
    // follows: joined, \xAC5 would be one escape, too large for a char.
    PrintFixture f(
        "\xE6\x97\xA5\xE6\x9C\xAC price \xE2\x82\xAC"
        "5\r\n");
    f.Action("Menu_Disp_Nippon_8")->trigger();
    f.Open()->Print();
    const std::string text = PdfText(f.pdf);
    EXPECT_NE(text.find("日本 price 〓5\n"), std::string::npos) << text;
}

TEST(PrtSetWindow, PrintsARangeWithForcedBreaks) {
    if (!HavePdfToText()) GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    PrintFixture f("one\r\ntwo\r\n<NP>\r\nthree\r\nfour\r\n");
    PrintWindow* p = f.Open();
    f.Child<QRadioButton>("Option4")->setChecked(true);
    f.Child<QCheckBox>("Check2")->setChecked(true);
    f.Child<QRadioButton>("Option2")->setChecked(true);
    f.Child<QScrollBar>("HScroll1")->setValue(1);
    f.Child<QScrollBar>("HScroll2")->setValue(3);
    p->Print();
    const std::string text = PdfText(f.pdf);
    // The mark starts a new page and is not printed itself, so the three lines of the range give
    // two pages with one text line on each.
    EXPECT_EQ(Count(text, "\f"), 2) << text;
    EXPECT_EQ(text.find("one"), std::string::npos);
    EXPECT_EQ(text.find("<NP>"), std::string::npos);
    EXPECT_EQ(text.find("four"), std::string::npos);
    EXPECT_LT(text.find("two"), text.find("\f"));
    EXPECT_GT(text.find("three"), text.find("\f"));
    EXPECT_EQ(text.find("ﾍﾟｰｼﾞ"), std::string::npos);
}

TEST(PrtSetWindow, CancelStopsBeforeTheNextLineAndCommandsAreLockedMeanwhile) {
    if (!HavePdfToText()) GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    PrintFixture f(NumberedLines(200));
    PrintWindow* p = f.Open();
    // Items that must be disabled at each progress report and enabled again after the print; the
    // copy item is checked to stay enabled.
    const char* locked[] = {"Menu_File_Close",  "Menu_File_Del",     "Menu_File_Open",    "Menu_File_Print",
                            "Menu_Edit_Line_1", "Menu_Trans_Nippon", "Menu_Disp_Nippon_1"};
    int calls = 0;
    // The job reports each line before it prints it, as the wait window sees it.
    QMetaObject::Connection beforeLine = QObject::connect(p->Job(), &PrintJob::Progress, [&](int done) {
        ++calls;
        EXPECT_TRUE(p->ProgressWindow()->isVisible());
        EXPECT_EQ(p->ProgressWindow()->Strip()->Done(), done);
        for (const char* name : locked) EXPECT_FALSE(f.Enabled(name)) << name;
        EXPECT_TRUE(f.Enabled("Menu_Edit_Copy"));
        if (done == 3) p->ProgressWindow()->CancelButton()->click();
    });
    f.prompter.Clear();
    p->Print();
    // The handler refers to locals of this test and the job is used for a second print, so it is
    // taken off before that print gets its own.
    QObject::disconnect(beforeLine);
    EXPECT_EQ(calls, 4);
    EXPECT_FALSE(p->ProgressWindow()->isVisible());
    EXPECT_FALSE(p->isVisible());
    // The PDF left behind is named, with the pages it holds.
    ASSERT_EQ(f.prompter.Records().size(), 1u);
    EXPECT_EQ(f.prompter.Records()[0].text, "印刷を中止しました。1ページを「" + f.pdf + "」に書き出しました。");
    EXPECT_EQ(f.prompter.Records()[0].icon, Icon::Information);
    for (const char* name : locked) EXPECT_TRUE(f.Enabled(name)) << name;
    const std::string text = PdfText(f.pdf);
    EXPECT_NE(text.find("line 3\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("line 4"), std::string::npos);
    // Closing the main window while it prints stops the print instead.
    beforeLine = QObject::connect(p->Job(), &PrintJob::Progress, [&](int done) {
        if (done == 2) f.w->close();
    });
    p->show();
    p->Print();
    QObject::disconnect(beforeLine);
    EXPECT_TRUE(f.w->isVisible());
    EXPECT_EQ(PdfText(f.pdf).find("line 3"), std::string::npos);
}

TEST(PrtSetWindow, ACancelOnALaterPageCountsThePagesWritten) {
    if (!HavePdfToText()) GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    PrintFixture f(NumberedLines(400));
    PrintWindow* p = f.Open();
    // The header takes a row of each page.
    const int rows = p->LinesPerPage() - 1;
    ASSERT_GE(rows, 10);
    QMetaObject::Connection beforeLine = QObject::connect(p->Job(), &PrintJob::Progress, [&](int done) {
        if (done == 2 * rows + 3) p->ProgressWindow()->CancelButton()->click();
    });
    f.prompter.Clear();
    p->Print();
    QObject::disconnect(beforeLine);
    ASSERT_EQ(f.prompter.Records().size(), 1u);
    EXPECT_EQ(f.prompter.Records()[0].text, "印刷を中止しました。3ページを「" + f.pdf + "」に書き出しました。");
    const std::string text = PdfText(f.pdf);
    EXPECT_EQ(Count(text, "\f"), 3);
    EXPECT_NE(text.find("line " + std::to_string(2 * rows + 3) + "\n"), std::string::npos);
    EXPECT_EQ(text.find("line " + std::to_string(2 * rows + 4)), std::string::npos);
}

TEST(PrtSetWindow, StoredFontAndAFailureOnTheWay) {
    // Changed in the record before the window is built, so the values come in as stored ones, with
    // blanks at the end that the boxes do not show.
    PrintFixture f(NumberedLines(50), [](SettingsRecord& r) {
        r.PrintFontName = "\x82\x6C\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4E   ";  // ＭＳ ゴシック
        r.PrintFontSize = "12      ";
    });
    PrintWindow* p = f.Open();
    EXPECT_EQ(f.Child<QComboBox>("Combo1")->currentText(), QString::fromUtf8("ＭＳ ゴシック"));
    EXPECT_EQ(p->PrinterFontName(), QString::fromUtf8("ＭＳ ゴシック"));
    EXPECT_EQ(f.Child<QComboBox>("Combo2")->currentText(), "12");
    EXPECT_EQ(f.app.view.PrintFontSize, 12.0f);

    // The file cut short under the print: the line that cannot be read is named.
    const QMetaObject::Connection beforeLine = QObject::connect(p->Job(), &PrintJob::Progress, [&](int done) {
        if (done == 2) {
            test::WriteFile(f.path, "line 1\r\n");
            f.app.file.Reader().DropCache();
        }
    });
    f.prompter.Clear();
    p->Print();
    QObject::disconnect(beforeLine);
    ASSERT_EQ(f.prompter.Records().size(), 1u);
    // Two lines were finished, so the number is 3, the line that could not be read.
    EXPECT_EQ(f.prompter.Records()[0].text, "印刷途中でエラーが発生しました。(3)");
    EXPECT_EQ(f.prompter.Records()[0].icon, Icon::None);
    // An error leaves the print window open, where a finished or cancelled print closes it; the
    // wait window goes and the commands come back in either case.
    EXPECT_TRUE(p->isVisible());
    EXPECT_FALSE(p->ProgressWindow()->isVisible());
    EXPECT_TRUE(f.Enabled("Menu_File_Close"));
}

std::string Repeated(const std::string& piece, int times) {
    std::string s;
    for (int i = 0; i < times; ++i) s += piece;
    return s;
}

TEST(PrtSetWindow, TypedFontNamesAreKeptInShiftJis) {
    PrintFixture f(NumberedLines(3));
    const struct {
        const char* typed;
        // The bytes kept in the settings, in Shift-JIS. Each あ takes two, so 13 of them fill the
        // 26 bytes; a character of two UTF-16 units still becomes a single "?".
        std::string stored;
    } cases[] = {
        {"ＭＳ 明朝", "\x82\x6C\x82\x72 \x96\xBE\x92\xA9"},
        // U+301C, the JIS form of the wave dash, is 81 60 as everywhere else.
        {"明朝〜", "\x96\xBE\x92\xA9\x81\x60"},
        // A character with no Shift-JIS form is kept as "?".
        {"a\xF0\x9F\x98\x80"
         "b",
         "a?b"},
        // Whole characters up to 26 bytes, no blank at the end.
        {"ああああああああああああああ", Repeated("\x82\xA0", 13)},
        {"name   ", "name"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        PrintWindow* p = f.Open();
        f.Child<QComboBox>("Combo1")->setCurrentText(QString::fromUtf8(c.typed));
        p->Print();
        EXPECT_EQ(f.app.settings.PrintFontName, c.stored);
    }
}

TEST(PrtSetWindow, RefusalsPrintNothing) {
    PrintFixture f(NumberedLines(20));
    PrintWindow* p = f.Open();
    // A font so large that no text line fits beside the header.
    f.Child<QComboBox>("Combo2")->setCurrentText("600");
    // At most one row, which the header takes, so none is left for text and Print() refuses
    // without creating the PDF.
    EXPECT_LT(p->LinesPerPage(), 2);
    f.prompter.Clear();
    p->Print();
    ASSERT_EQ(f.prompter.Records().size(), 1u);
    EXPECT_EQ(f.prompter.Records()[0].text, FontTooLargeText);
    EXPECT_EQ(f.prompter.Records()[0].icon, Icon::Exclamation);
    EXPECT_TRUE(p->isVisible());
    EXPECT_FALSE(test::FileExists(f.pdf));

    // A PDF that would be the open file itself.
    f.Child<QComboBox>("Combo2")->setCurrentText("8");
    ::setenv("SORAMIT_PRINT_PDF", f.path.c_str(), 1);
    f.prompter.Clear();
    p->Print();
    ASSERT_EQ(f.prompter.Records().size(), 1u);
    EXPECT_EQ(f.prompter.Records()[0].text, SameNameText);
    EXPECT_EQ(test::ReadFile(f.path), NumberedLines(20));

    // A PDF in a folder that is not there.
    const std::string nowhere = f.dir.File("none/OUT.pdf");
    ::setenv("SORAMIT_PRINT_PDF", nowhere.c_str(), 1);
    f.prompter.Clear();
    p->Print();
    ASSERT_EQ(f.prompter.Records().size(), 1u);
    // A target that cannot be created is an error and not a mere refusal: the icon is Stop, where
    // the font refusal has Exclamation, and the message holds the path.
    EXPECT_EQ(f.prompter.Records()[0].icon, Icon::Stop);
    EXPECT_NE(f.prompter.Records()[0].text.find(nowhere), std::string::npos);
    EXPECT_TRUE(p->isVisible());
}

TEST(PrtSetWindow, WithoutPrinterOrVariableThePdfGoesBesideTheFile) {
    PrintFixture f(NumberedLines(3));
    ::unsetenv("SORAMIT_PRINT_PDF");
    // With the variable gone, the choice falls to a printer or, where there is none, to a PDF
    // named after the file, so a system with a printer skips the rest.
    const PrintDestination d = ChoosePrintDestination("LOG.TXT");
    if (!d.pdf) GTEST_SKIP() << "this system has a printer";
    EXPECT_EQ(d.pdfPath, "LOG.pdf");
    // The name is cut at its first dot, not its last: b.c.d gives b, and the folder stays.
    EXPECT_EQ(ChoosePrintDestination("/a/b.c.d").pdfPath, "/a/b.pdf");
    ::setenv("SORAMIT_PRINT_PDF", "/x/y.pdf", 1);
    EXPECT_EQ(ChoosePrintDestination("LOG.TXT").pdfPath, "/x/y.pdf");
}

TEST(PrtSetWindow, DumpFilePrintedAfterItIsOpened) {
    PrintFixture f(NumberedLines(3));
    const std::string dump = f.dir.Write("LOG.DMP", "dump line\r\n");
    // One outcome does both steps: it opens the dump in place of LOG.TXT and brings up the print
    // window, without the menu item that Open() uses.
    f.w->Dumps().ActOn(DumpOutcome{DumpRequest::OpenAndPrint, dump});
    EXPECT_EQ(f.app.file.OpenFileName(), dump);
    ASSERT_NE(f.w->Print().FindPrintWindow(), nullptr);
    EXPECT_TRUE(f.w->Print().FindPrintWindow()->isVisible());
}

}  // namespace
}  // namespace soramit
