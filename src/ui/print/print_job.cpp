/*
 * Prints a range of lines to a printer or a PDF. Run checks the target, sets up a QPrinter,
 * measures the font and hands over to Paint, which takes rows from PageLayout one line at a time
 * and draws them through RowPainter. The measures come first because they fix the rows and columns
 * that the layout fills. Events are processed between lines, so Cancel and a second Run can arrive
 * in mid-print; cancelRequested_ and running_ deal with them.
 */
#include "ui/print/print_job.h"

#include "ui/common/byte_text.h"
#include "ui/common/utf8.h"

#include "core/dump/dump_files.h"
#include "core/files/file_error.h"
#include "core/files/output_file.h"

#include <QCoreApplication>
#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

#include <fcntl.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace soramit {

const char* const FontTooLargeText =
    "フォントが大きすぎるため、１ページに印刷できる行がありません。\n"
    "フォントサイズを小さくしてください。";

std::string PrintErrorText(std::int32_t number) {
    return "印刷途中でエラーが発生しました。(" + std::to_string(number) + ")";
}

std::string CancelledPdfText(int pages, const std::string& pdfPath) {
    return "印刷を中止しました。" + std::to_string(pages) + "ページを「" + pdfPath + "」に書き出しました。";
}

PrintDestination ChoosePrintDestination(const std::string& openFileName) {
    // A variable that is set but empty counts as unset.
    if (const char* named = std::getenv("SORAMIT_PRINT_PDF"); named != nullptr && *named != '\0') {
        return {true, named};
    }
    // Printers without a default among them still count, so the PDF is chosen only when the system
    // lists none.
    if (!QPrinterInfo::defaultPrinter().isNull() || !QPrinterInfo::availablePrinterNames().isEmpty()) return {};
    return {true, DefaultOutputName(openFileName, "pdf")};
}

namespace {

// "ﾍﾟｰｼﾞ", the end of a header line.
constexpr const char* PageWord = "ﾍﾟｰｼﾞ";
constexpr int LeftMarginTwips = 567;

// The printer set up for the destination; false when it cannot be.
bool SetUpPrinter(const PrintDestination& destination, const std::string& documentName, QPrinter* printer) {
    if (destination.pdf) {
        // The format is set explicitly, so a path without the ending ".pdf" still gives a PDF.
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(QString::fromStdString(destination.pdfPath));
    }
    printer->setDocName(QString::fromStdString(documentName));
    // With full page off, the origin, width() and height() belong to the printable area, on which
    // Measure bases its rows and columns.
    printer->setFullPage(false);
    return printer->isValid();
}

// Needs a printer already through SetUpPrinter, as the resolution and page size depend on the
// target.
std::optional<PrintMetrics> Measure(QPrinter& printer, const PrintOptions& options) {
    const double size = options.fontSize;
    // Written as a negation so that NaN is refused along with zero and negative sizes.
    if (!(size > 0)) return std::nullopt;
    QFont font(options.fontName);
    font.setPointSizeF(size);
    const QFontMetricsF fm(font, &printer);
    // Two rows are measured and halved, so the height is the distance from one row to the next.
    const QRectF two = fm.boundingRect(QRectF(0, 0, 1e6, 1e6), Qt::AlignLeft | Qt::AlignTop, QStringLiteral("1\n"));
    PrintMetrics m;
    m.lineHeight = two.height() / 2;
    m.charWidth = fm.horizontalAdvance(QStringLiteral("12")) / 2;
    if (!(m.lineHeight > 0) || !(m.charWidth > 0)) return std::nullopt;
    m.ascent = fm.ascent();
    // A twip is 1/1440 inch: at a resolution of 1200, 567 * 1200 / 1440 gives 472.5 pixels.
    m.leftMargin = LeftMarginTwips * printer.resolution() / 1440.0;
    // Rounded down, so that a row cut by the page's end is not counted: a height of 100 with rows
    // of 12 gives 8.
    m.linesPerPage = static_cast<int>(std::floor(printer.height() / m.lineHeight));
    m.columns = static_cast<int>(std::floor(printer.width() / m.charWidth));
    return m;
}

PrintLayoutOptions LayoutOptions(const std::string& fileName, const PrintOptions& options,
                                 const PrintMetrics& metrics) {
    PrintLayoutOptions o;
    o.lineNumbers = options.lineNumbers;
    o.header = options.header;
    o.headerText = HeaderText(HeaderName(fileName), options.date.year(), options.date.month(), options.date.day(),
                              options.headerName, options.headerDate);
    o.pageBreaks = options.pageBreaks;
    o.linesPerPage = metrics.linesPerPage;
    o.columns = metrics.columns;
    o.from = options.from;
    o.to = options.to;
    return o;
}

// A result with finished left false, which CheckTarget uses for its refusals.
PrintResult Told(std::string message, Icon icon) {
    PrintResult r;
    r.message = std::move(message);
    r.icon = icon;
    return r;
}

// Paints the rows of one line; false when a new sheet cannot be had.
class RowPainter {
public:
    RowPainter(QPainter& painter, QPrinter& printer, const PrintMetrics& metrics, const std::string& headerText)
        : painter_(painter),
          printer_(printer),
          metrics_(metrics),
          headerName_(Q(headerText)),
          headerLead_(HeaderLead(headerText, metrics.columns)) {}

    bool Paint(const std::vector<PrintRow>& rows) {
        for (const PrintRow& r : rows) {
            if (r.newSheet) {
                // The painter's start already supplies the first sheet, so newPage is called only
                // for later ones and sheets_ starts at 1.
                if (!printer_.newPage()) return false;
                ++sheets_;
                row_ = 0;
            }
            // drawText takes the baseline, hence the ascent: with rows of 12 and an ascent of 9,
            // row 2 is drawn at 33.
            const double y = row_ * metrics_.lineHeight + metrics_.ascent;
            if (r.header) {
                // The header is placed by leading spaces from the left edge, not by the margin
                // that text rows get.
                painter_.drawText(QPointF(0, y), QString(headerLead_, QLatin1Char(' ')) + headerName_ + " : " +
                                                     QString::number(r.page) + Q(PageWord));
            } else {
                painter_.drawText(QPointF(metrics_.leftMargin, y), ByteText(r.text).Text());
            }
            ++row_;
        }
        return true;
    }
    // The sheets begun so far: the first, and one for every new sheet.
    int Sheets() const { return sheets_; }

private:
    QPainter& painter_;
    QPrinter& printer_;
    // Held by reference: the metrics must outlive the painter.
    const PrintMetrics& metrics_;
    const QString headerName_;
    const int headerLead_;
    int row_ = 0;
    int sheets_ = 1;
};

}  // namespace

std::optional<PrintMetrics> MeasurePrint(const PrintOptions& options, const std::string& documentName) {
    QPrinter printer(QPrinter::HighResolution);
    if (!SetUpPrinter(options.target, documentName, &printer)) return std::nullopt;
    return Measure(printer, options);
}

PrintJob::PrintJob(FileSystem& fs, QObject* parent) : QObject(parent), fs_(fs) {}

// An empty optional means the print may go on; a PrintResult, even one without a message, ends it.
std::optional<PrintResult> PrintJob::CheckTarget(const std::string& fileName, const PrintOptions& options) const {
    const PrintDestination& target = options.target;
    if (!target.pdf) return std::nullopt;
    switch (CheckOutputName(fs_, target.pdfPath, fileName)) {
        case OutputNameCheck::Empty: return PrintResult{};
        case OutputNameCheck::SameAsSource: return Told(SameNameText, Icon::Stop);
        case OutputNameCheck::IsDirectory: return Told(DirectoryText(target.pdfPath), Icon::Stop);
        // An existing file is accepted here without a question.
        case OutputNameCheck::Exists:
        case OutputNameCheck::Free: break;
    }
    return std::nullopt;
}

PrintResult PrintJob::Run(LineSource& lines, const std::string& fileName, const PrintOptions& options) {
    // A handler run by processEvents could call Run again, which would replace lines_, fileName_
    // and options_ under the running loop.
    if (running_) return {};
    if (std::optional<PrintResult> refused = CheckTarget(fileName, options)) return *refused;
    QPrinter printer(QPrinter::HighResolution);
    // Fonts and measures that cannot be had end the print quietly.
    if (!SetUpPrinter(options.target, fileName, &printer)) return {};
    PrintResult result;
    result.metrics = Measure(printer, options);
    if (!result.metrics) return result;
    // One row for the header and one for text is the least, and this holds with the header off
    // too.
    if (result.metrics->linesPerPage < 2) {
        result.message = FontTooLargeText;
        result.icon = Icon::Exclamation;
        return result;
    }
    if (options.target.pdf) {
        // The PDF must be writable before a page is drawn.
        const int fd = ::open(options.target.pdfPath.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
        if (fd < 0) {
            // Copied at once, since later calls may change errno.
            const int err = errno;
            result.message = FileError::FromErrno(err, options.target.pdfPath, "を作成できません").text;
            result.icon = Icon::Stop;
            return result;
        }
        ::close(fd);
    }

    // The source is borrowed for the length of Paint only.
    lines_ = &lines;
    fileName_ = fileName;
    options_ = options;
    const std::int32_t failedLine = Paint(printer, *result.metrics, &result.cancelled, &result.pages);
    lines_ = nullptr;
    // Tested before the cancel, so a print both cancelled and failed reports the failure.
    if (failedLine != 0) {
        result.message = PrintErrorText(failedLine);
        return result;
    }
    result.finished = true;
    // The PDF is named by its path as it is, so that it can be found.
    if (options.target.pdf) {
        result.message = result.cancelled ? CancelledPdfText(result.pages, options.target.pdfPath)
                                          : options.target.pdfPath + "を生成しました。";
        result.icon = Icon::Information;
    }
    return result;
}

std::int32_t PrintJob::Paint(QPrinter& printer, const PrintMetrics& metrics, bool* cancelled, int* sheets) {
    const PrintLayoutOptions layoutOptions = LayoutOptions(fileName_, options_, metrics);
    PageLayout layout(*lines_, layoutOptions);
    QPainter painter;
    // Zero would mean success to Run, so the number is at least 1. No signal has been sent yet, so
    // listeners see neither Started nor Finished.
    if (!painter.begin(&printer)) return std::max(layout.First().Value(), 1);
    QFont font(options_.fontName);
    font.setPointSizeF(options_.fontSize);
    painter.setFont(font);

    // Cleared before Started, so an old cancel is dropped while one from a Started handler counts.
    cancelRequested_ = false;
    running_ = true;
    emit Started(layout.LineTotal());
    RowPainter rowPainter(painter, printer, metrics, layoutOptions.headerText);
    std::vector<PrintRow> rows;
    std::int32_t failedLine = 0;
    while (!layout.AtEnd()) {
        emit Progress(layout.LinesDone());
        QCoreApplication::processEvents();
        if (cancelRequested_) {
            *cancelled = true;
            break;
        }
        // Taken before Step, so that a failure names the line being attempted.
        const LineNumber n = layout.Next();
        if (!layout.Step(rows) || !rowPainter.Paint(rows)) {
            failedLine = n.Value();
            break;
        }
    }
    if (failedLine == 0 && !*cancelled) emit Progress(layout.LinesDone());
    *sheets = rowPainter.Sheets();
    painter.end();
    // Checked after end(), as the output may fail only while it is being completed.
    if (failedLine == 0 && printer.printerState() == QPrinter::Error) failedLine = layout.Next().Value();
    running_ = false;
    emit Finished();
    return failedLine;
}

}  // namespace soramit
