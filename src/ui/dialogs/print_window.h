// PrintWindow, the print window: the font, the header, the forced page breaks and
// the range, and the print itself.
//
// The window is modeless; the print runs inside "印  刷(&P)" and yields to
// the window before every line so that the wait window PrintProgress can stop it.
// While it runs, Printing(true) lets the main window lock the commands that
// would close or replace the file being read.
//
// The pages go to the system's default printer, or to a PDF file when the
// system has none or the environment variable SORAMIT_PRINT_PDF names one
// (see PrintDestination).
#pragma once

#include <QDialog>
#include <QString>

#include "core/files/positions.h"
#include "core/print/page_layout.h"
#include "ui/common/app_state.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPrinter;
class QPushButton;
class QRadioButton;
class QScrollBar;

namespace soramit {

class PrintProgress;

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
// The refusal of a font that leaves no room for a text line.
extern const char* const FontTooLargeText;

class PrintWindow final : public QDialog {
    Q_OBJECT
public:
    explicit PrintWindow(AppState& app, QWidget* parent = nullptr);
    ~PrintWindow() override;

    // Loading: the lists, the stored font, the range around topLine, N.
    // Done each time the window is shown.
    void Prepare(LineNumber topLine, int rowsPerPage);

    // "印  刷(&P)".
    void Print();
    bool Printing() const { return printing_; }
    PrintProgress* Wait() const { return progress_; }

    // The printer font as chosen, and N as shown in Label8.
    const QString& PrinterFontName() const { return printerFontName_; }
    int LinesPerPage() const { return metrics_.linesPerPage; }
    int Columns() const { return metrics_.columns; }
    // The range the scroll bars choose.
    LineNumber RangeStart() const;
    LineNumber RangeEnd() const;
    // Called before every line of the print, after the yield (tests stop a
    // print from here).
    void SetBeforeLineHook(std::function<void(std::int32_t linesDone)> hook) { beforeLine_ = std::move(hook); }

signals:
    // The print loop starts (true) and ends (false).
    void PrintingChanged(bool printing);

protected:
    void closeEvent(QCloseEvent* e) override;
    void reject() override;

private:
    void BuildControls();
    void BuildFontControls();
    void BuildHeaderControls();
    void BuildRangeControls();
    // Puts w at a place given in twips.
    void Place(QWidget* w, int left, int top, int width, int height = 300) const;
    void SetUpRange(LineNumber topLine, int rowsPerPage);
    void FontChosen();
    void OnStartChanged(int value);
    void OnEndChanged(int value);
    void ShowRangeCount();
    void RangeOptionChosen();
    void HeaderOptionChosen();
    // Printer set up for the destination; false when it cannot be.
    bool MakePrinter(const PrintDestination& destination, QPrinter* printer) const;
    // Computes the metrics on printer with the printer font.
    bool Measure(QPrinter& printer, PrintMetrics* metrics) const;
    void MeasureIntoLabel();
    PrintLayoutOptions LayoutOptions(const PrintMetrics& metrics) const;
    // The print loop; returns 0, or the number of the line that failed.
    std::int32_t RunPrint(QPrinter& printer, const PrintMetrics& metrics, bool* cancelled);
    void StoreFont();
    void SetPrinting(bool printing);

    AppState& app_;
    QString printerFontName_ = QStringLiteral("ＭＳ 明朝");
    PrintMetrics metrics_;
    PrintRangeWindow range_;
    bool printing_ = false;
    bool cancelRequested_ = false;
    std::function<void(std::int32_t)> beforeLine_;

    QLabel* label6_ = nullptr;
    QComboBox* combo1_ = nullptr;
    QLabel* label7_ = nullptr;
    QComboBox* combo2_ = nullptr;
    QLabel* label5_ = nullptr;
    QLabel* label8_ = nullptr;
    QGroupBox* frame2_ = nullptr;
    QRadioButton* option3_ = nullptr;
    QRadioButton* option4_ = nullptr;
    QCheckBox* check1Name_ = nullptr;
    QCheckBox* check1Date_ = nullptr;
    QCheckBox* check2_ = nullptr;
    QLabel* label11_ = nullptr;
    QGroupBox* frame1_ = nullptr;
    QRadioButton* option1_ = nullptr;
    QRadioButton* option2_ = nullptr;
    QLabel* label10_ = nullptr;
    QLabel* label9_ = nullptr;
    QLabel* label1_ = nullptr;
    QLabel* label2_ = nullptr;
    QScrollBar* hscroll1_ = nullptr;
    QLabel* label3_ = nullptr;
    QLabel* label4_ = nullptr;
    QScrollBar* hscroll2_ = nullptr;
    QPushButton* command1_ = nullptr;
    QPushButton* command2_ = nullptr;
    PrintProgress* progress_ = nullptr;
};

}  // namespace soramit
