// PrintJob, one print of a file's lines: the target it goes to (the system's
// printer or a PDF file), the measures of its font, and the loop that lays
// out and paints each line with its header and line numbers.
//
// A job is told what to print by a PrintOptions value and answers with a
// PrintResult; it shows no window and asks nothing.  The loop yields to the
// windows before every line, so that a cancel (Cancel) can stop it there, and
// tells whoever follows it how far it has come: the progress window listens
// to Started, Progress and Finished.
#pragma once

#include <QDate>
#include <QObject>
#include <QString>

#include "core/document/line_source.h"
#include "core/document/prompt.h"
#include "core/files/file_system.h"
#include "core/files/positions.h"
#include "core/print/page_layout.h"

#include <cstdint>
#include <optional>
#include <string>

class QPrinter;

namespace soramit {

// Where a print goes.
struct PrintDestination {
    bool pdf = false;
    std::string pdfPath;  // for a PDF: the file written
};

// SORAMIT_PRINT_PDF when it names a file; else the default printer; else,
// with no printer on the system, the open file's name with the extension
// "pdf".
PrintDestination ChoosePrintDestination(const std::string& openFileName);

// The measures of a print, in the printer's pixels.
struct PrintMetrics {
    double lineHeight = 0;  // h: the height of "1" and a line feed, halved
    double charWidth = 0;   // w: the width of "12", halved
    double leftMargin = 0;  // 567 twips
    int linesPerPage = 0;   // N
    int columns = 0;        // C
    double ascent = 0;
};

// The text of a failure inside the print loop; the number is that of the
// line being printed when it failed.
std::string PrintErrorText(std::int32_t number);
// What a cancelled print to a PDF says: the pages it wrote, and where.
std::string CancelledPdfText(int pages, const std::string& pdfPath);
// The refusal of a font that leaves no room for a text line.
extern const char* const FontTooLargeText;

// What a print is asked for.
struct PrintOptions {
    // The lines printed; the end is lowered to the file's last line.
    LineNumber from{1};
    LineNumber to{INT32_MAX};
    // The printer font: a face name (one of the names the program knows, or
    // any installed face) and its size in points.
    QString fontName = QStringLiteral("ＭＳ 明朝");
    double fontSize = 8.0;
    bool lineNumbers = false;  // "0007:" before each line; the <NP> rule off
    bool header = true;        // a header line at the top of each page
    bool headerName = true;    // the header shows the file's absolute name
    bool headerDate = false;   // and the date, as " yyyy-mm-dd"
    QDate date;                // the date the header shows
    bool pageBreaks = false;   // a line starting with "<NP>" ends the page
    PrintDestination target;
};

// How a print ended.
struct PrintResult {
    // The pages were drawn to the end, or until a cancel stopped them.
    bool finished = false;
    bool cancelled = false;
    // The sheets drawn, for a cancelled print the last one cut short.
    int pages = 0;
    // The measures of the font on the target, once they could be taken.
    std::optional<PrintMetrics> metrics;
    // What the user is told, if anything: a refusal, a failure on the way,
    // or that the PDF was written (also in part, when cancelled).
    std::string message;
    Icon icon = Icon::None;
};

// The measures of options' font on options' target; none when the printer
// cannot be set up or the font gives no size.
std::optional<PrintMetrics> MeasurePrint(const PrintOptions& options, const std::string& documentName);

class PrintJob final : public QObject {
    Q_OBJECT
public:
    explicit PrintJob(FileSystem& fs, QObject* parent = nullptr);

    // Prints lines of the file named fileName as options ask.  A PDF that
    // would be the file itself, or a folder, or cannot be created, is
    // refused, as is a font with no room for a text line; a font or a
    // printer that gives no measures ends the print quietly.
    PrintResult Run(LineSource& lines, const std::string& fileName, const PrintOptions& options);
    bool Running() const { return running_; }

public slots:
    // Stops a running print before its next line.
    void Cancel() { cancelRequested_ = true; }

signals:
    // The pages begin: lineTotal lines are to be printed.
    void Started(int lineTotal);
    // Before every line, with the lines printed so far, just before the
    // print yields to the windows; once more with all of them at the end.
    // A handler that calls Cancel stops the print before the line.
    void Progress(int linesDone);
    // The pages end, completed, cancelled or failed.
    void Finished();

private:
    // A refusal of the target before anything is drawn.
    std::optional<PrintResult> CheckTarget(const std::string& fileName, const PrintOptions& options) const;
    // The loop; returns 0, or the number of the line that failed.
    // *sheets receives the sheets drawn.
    std::int32_t Paint(QPrinter& printer, const PrintMetrics& metrics, bool* cancelled, int* sheets);

    FileSystem& fs_;
    LineSource* lines_ = nullptr;
    std::string fileName_;
    PrintOptions options_;
    bool running_ = false;
    bool cancelRequested_ = false;
};

}  // namespace soramit
