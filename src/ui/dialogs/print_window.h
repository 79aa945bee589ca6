// PrintWindow, the print window: the font, the header, the forced page breaks and
// the range.  It holds the choices as a PrintOptions value, which its controls
// show and change, and hands them to its PrintJob on "印  刷(&P)".
//
// The window is modeless; the job yields to the windows before every line, so
// that the wait window PrintProgress, which follows the job, can stop it.
// While it runs, Printing(true) lets the main window lock the commands that
// would close or replace the file being read.
//
// The pages go to the system's default printer, or to a PDF file when the
// system has none or the environment variable SORAMIT_PRINT_PDF names one
// (see ChoosePrintDestination).
#pragma once

#include <QDialog>
#include <QString>

#include "core/files/positions.h"
#include "core/print/page_layout.h"
#include "ui/common/app_state.h"
#include "ui/print/print_job.h"

#include <cstdint>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QScrollBar;

namespace soramit {

class PrintProgress;

class PrintWindow final : public QDialog {
    Q_OBJECT
public:
    explicit PrintWindow(AppState& app, QWidget* parent = nullptr);
    ~PrintWindow() override;

    // Loading: the lists, the stored font, the range around topLine, N.
    // Done each time the window is shown.
    void Prepare(LineNumber topLine, int rowsPerPage);

    // "印  刷(&P)": the job prints what Options() gives.
    void Print();
    bool Printing() const { return printing_; }
    PrintProgress* ProgressWindow() const { return progress_; }
    // The job the window prints with; its signals tell how far a print has come.
    PrintJob* Job() const { return job_; }

    // The print as the window's choices ask for it now: the range (the whole
    // file unless "部　分" is chosen), the font, the header, the forced
    // breaks, the line numbers of the view, today's date and the target.
    PrintOptions Options() const;

    // The printer font as chosen, and N as shown in Label8.
    const QString& PrinterFontName() const { return choices_.fontName; }
    int LinesPerPage() const { return metrics_.linesPerPage; }
    int Columns() const { return metrics_.columns; }
    // The range the scroll bars choose.
    LineNumber RangeStart() const { return rangeFirst_; }
    LineNumber RangeEnd() const { return rangeLast_; }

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
    void ConnectControls();
    void ShowChoices();
    void SetUpRange(LineNumber topLine, int rowsPerPage);
    void FontNameTyped(const QString& text);
    void FontSizeTyped(const QString& text);
    void TakeFontSize(double value);
    void OnStartChanged(int value);
    void OnEndChanged(int value);
    void ShowRange();
    void RangeOptionChosen(bool wholeFile);
    void HeaderOptionChosen(bool header);
    void MeasureIntoLabel();
    void ShowMetrics(const PrintMetrics& metrics);
    void StoreFont();
    void SetPrinting(bool printing);

    AppState& app_;
    // The choices of the window; the controls show them.
    PrintOptions choices_;
    // The texts of the font boxes as typed, which the settings keep.
    QString fontNameText_;
    QString fontSizeText_;
    bool partOnly_ = false;
    LineNumber rangeFirst_{1};
    LineNumber rangeLast_{1};
    PrintRangeWindow range_;
    PrintMetrics metrics_;
    bool printing_ = false;
    PrintJob* job_ = nullptr;

    QComboBox* fontNameBox_ = nullptr;
    QComboBox* fontSizeBox_ = nullptr;
    QLabel* linesPerPageLabel_ = nullptr;
    QGroupBox* headerFrame_ = nullptr;
    QRadioButton* headerOn_ = nullptr;
    QRadioButton* headerOff_ = nullptr;
    QCheckBox* headerNameBox_ = nullptr;
    QCheckBox* headerDateBox_ = nullptr;
    QCheckBox* pageBreaksBox_ = nullptr;
    QGroupBox* rangeFrame_ = nullptr;
    QRadioButton* wholeFileOption_ = nullptr;
    QRadioButton* partOption_ = nullptr;
    QLabel* lineCountLabel_ = nullptr;
    QLabel* rangeStartLabel_ = nullptr;
    QScrollBar* rangeStartBar_ = nullptr;
    QLabel* rangeEndLabel_ = nullptr;
    QScrollBar* rangeEndBar_ = nullptr;
    QPushButton* printButton_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
    PrintProgress* progress_ = nullptr;
};

}  // namespace soramit
