// The print job without a window: a PrintOptions value in, a PDF read back
// with pdftotext, the result and the signals that a progress window follows.
#include "ui/print/print_job.h"

#include "core/document/open_file.h"
#include "core/dump/dump_files.h"
#include "core/files/output_file.h"
#include "support/pdf_text.h"
#include "support/temp_dir.h"
#include "support/viewer_window.h"

#include <gtest/gtest.h>
#include <QDate>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace soramit {
namespace {

using test::HavePdfToText;
using test::NumberedLines;
using test::PdfText;

// A file of numbered lines and the options of a print of it to OUT.pdf.
struct JobFixture {
    // Declared first so that it is destroyed last: members go in reverse order, and the file and
    // the job are gone before the directory that holds their files.
    test::TempDir dir;
    OpenFile file;
    PrintJob job{SystemFileSystem()};
    PrintOptions options;
    // Nothing resets this between runs, so a test that runs the job twice clears it by hand.
    std::vector<int> progress;
    // -1 tells a job that never emitted Started from one that started with 0 lines.
    int started = -1;
    int finished = 0;

    explicit JobFixture(const std::string& bytes) {
        file.SetOpenFileName(dir.Write("log.txt", bytes));
        file.SetLineEndChar(LineFeed);
        // ReopenFile gives false when the file opens. EXPECT is used because a fatal ASSERT cannot
        // return from a constructor.
        EXPECT_FALSE(file.ReopenFile());
        // A fixed date keeps the header text the same on whatever day the test runs.
        options.date = QDate(2003, 10, 21);
        options.target = {true, dir.File("OUT.pdf")};
        // Connected without a context object, these lambdas run directly inside the emit, so the
        // counters are complete by the time Run returns.
        QObject::connect(&job, &PrintJob::Started, [this](int total) { started = total; });
        QObject::connect(&job, &PrintJob::Progress, [this](int done) { progress.push_back(done); });
        QObject::connect(&job, &PrintJob::Finished, [this] { ++finished; });
    }
    PrintResult Run() { return job.Run(file, file.OpenFileName(), options); }
    std::string Pdf() const { return PdfText(options.target.pdfPath); }
};

TEST(PrintJob, ReportsEveryLineAndWritesThePdf) {
    if (!HavePdfToText()) GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    JobFixture f(NumberedLines(5));
    const PrintResult r = f.Run();
    EXPECT_TRUE(r.finished);
    EXPECT_FALSE(r.cancelled);
    ASSERT_TRUE(r.metrics.has_value());
    // With room for at least 10 lines on a page, the 5 lines here fit on one, which the page count
    // below relies on.
    EXPECT_GE(r.metrics->linesPerPage, 10);
    EXPECT_EQ(r.message, f.options.target.pdfPath + "を生成しました。");
    EXPECT_EQ(r.icon, Icon::Information);
    EXPECT_EQ(r.pages, 1);
    EXPECT_EQ(f.started, 5);
    // A 0 comes before the first line and then one value follows each line, so 5 lines give six
    // values.
    EXPECT_EQ(f.progress, (std::vector<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(f.finished, 1);
    EXPECT_FALSE(f.job.Running());
    const std::string text = f.Pdf();
    // The newline in the search text pins the end of the printed line, so extra text after the
    // number would not match.
    EXPECT_NE(text.find("line 1\n"), std::string::npos) << text;
    EXPECT_NE(text.find("line 5\n"), std::string::npos) << text;
}

TEST(PrintJob, HeaderAndLinesAsTheOptionsAsk) {
    if (!HavePdfToText()) GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    const struct {
        const char* name;
        bool header, headerName, headerDate, lineNumbers;
        std::int32_t from, to;
        std::vector<std::string> present, absent;
    } cases[] = {
        {"name and date", true, true, true, false, 1, INT32_MAX, {"/LOG.TXT 2003-10-21 : 1ﾍﾟｰｼﾞ", "line 3"}, {}},
        {"date alone", true, false, true, false, 1, INT32_MAX, {" 2003-10-21 : 1ﾍﾟｰｼﾞ"}, {"LOG.TXT"}},
        {"no header", false, true, true, false, 1, INT32_MAX, {"line 1"}, {"ﾍﾟｰｼﾞ", "2003"}},
        {"a range with numbers",
         false,
         false,
         false,
         true,
         2,
         3,
         {"0002:line 2", "0003:line 3"},
         {"line 1\n", "line 4"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        JobFixture f(NumberedLines(4));
        f.options.header = c.header;
        f.options.headerName = c.headerName;
        f.options.headerDate = c.headerDate;
        f.options.lineNumbers = c.lineNumbers;
        f.options.from = LineNumber(c.from);
        f.options.to = LineNumber(c.to);
        EXPECT_TRUE(f.Run().finished);
        const std::string text = f.Pdf();
        for (const std::string& p : c.present) EXPECT_NE(text.find(p), std::string::npos) << p << "\n" << text;
        for (const std::string& a : c.absent) EXPECT_EQ(text.find(a), std::string::npos) << a << "\n" << text;
    }
}

TEST(PrintJob, CancelFromItsProgressStopsBeforeTheNextLine) {
    if (!HavePdfToText()) GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    JobFixture f(NumberedLines(10));
    // Slots run in connection order, so the fixture has already recorded 2 when this one cancels.
    // The call happens within Run, which is why Running is still true.
    QObject::connect(&f.job, &PrintJob::Progress, &f.job, [&](int done) {
        EXPECT_TRUE(f.job.Running());
        if (done == 2) f.job.Cancel();
    });
    const PrintResult r = f.Run();
    // A cancelled print still counts as finished: the lines drawn so far are kept in a one-page
    // PDF.
    EXPECT_TRUE(r.finished);
    EXPECT_TRUE(r.cancelled);
    EXPECT_EQ(r.pages, 1);
    EXPECT_EQ(r.message, CancelledPdfText(1, f.options.target.pdfPath));
    EXPECT_EQ(f.progress, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(f.finished, 1);
    const std::string text = f.Pdf();
    EXPECT_NE(text.find("line 2\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("line 3"), std::string::npos) << text;
    // The next print starts afresh.
    f.progress.clear();
    // The cancelling slot is still connected and would fire again at 2, so the second print is
    // held to one line.
    f.options.to = LineNumber(1);
    EXPECT_FALSE(f.Run().cancelled);
}

// Under UTF-8 the print shows what the page shows: each character through
// code page 932, one with no form there as the page's 〓.
TEST(PrintJob, PrintsAUtf8FileAsThePageShowsIt) {
    if (!HavePdfToText()) GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    // The literal is split before the 5 because a hex escape takes every hex digit that follows,
    // and \xAC5 would be one oversized value. The bytes E2 82 AC are the euro sign, which becomes
    // 〓.
    JobFixture f(
        "\xE6\x97\xA5\xE6\x9C\xAC price \xE2\x82\xAC"
        "5\n\xEF\xBD\xB1 kana\n");
    f.file.SetDisplayCode(DisplayCode::Utf8);
    const PrintResult r = f.Run();
    EXPECT_TRUE(r.finished) << r.message;
    const std::string text = f.Pdf();
    EXPECT_NE(text.find("日本 price 〓5\n"), std::string::npos) << text;
    EXPECT_NE(text.find("ｱ kana\n"), std::string::npos) << text;
}

// No PDF is read back here, so the test runs without pdftotext.
TEST(PrintJob, RefusalsDrawNothing) {
    JobFixture f(NumberedLines(3));
    const std::string missing = f.dir.File("none/OUT.pdf");
    const struct {
        const char* name;
        std::string pdf;
        double fontSize;
        std::string message;  // empty: the message names the PDF
        Icon icon;
    } cases[] = {
        {"the open file itself", f.file.OpenFileName(), 8, SameNameText, Icon::Stop},
        {"a folder", f.dir.Path(), 8, DirectoryText(f.dir.Path()), Icon::Stop},
        {"a folder that is not there", missing, 8, "", Icon::Stop},
        {"a font with no room for a line", f.dir.File("OUT.pdf"), 600, FontTooLargeText, Icon::Exclamation},
    };
    // One fixture serves all cases, so a signal from an earlier refusal would also fail the later
    // ones.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        f.options.target = {true, c.pdf};
        // Set on each pass since the options persist; only the last case departs from 8.
        f.options.fontSize = c.fontSize;
        const PrintResult r = f.Run();
        EXPECT_FALSE(r.finished);
        if (c.message.empty()) {
            EXPECT_NE(r.message.find(c.pdf), std::string::npos) << r.message;
        } else {
            EXPECT_EQ(r.message, c.message);
        }
        EXPECT_EQ(r.icon, c.icon);
        EXPECT_EQ(f.started, -1);
        EXPECT_TRUE(f.progress.empty());
        // This matters most for the font case, whose target is a writable path: the size must be
        // refused before the file is created.
        EXPECT_FALSE(test::FileExists(f.dir.File("OUT.pdf")));
        // In the first case the target is the source itself, so the bytes show that it was not
        // overwritten.
        EXPECT_EQ(test::ReadFile(f.file.OpenFileName()), NumberedLines(3));
    }
}

}  // namespace
}  // namespace soramit
