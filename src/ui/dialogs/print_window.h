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
#include <QGroupBox>
#include <QString>

#include "core/files/positions.h"
#include "core/print/page_layout.h"
#include "ui/common/app_state.h"
#include "ui/print/print_job.h"

#include <cstdint>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QScrollBar;

namespace soramit {

class PrintProgress;

// The range frame (Frame1): "全　部" or "部　分", and for a part its first
// and last line, chosen on two scroll bars around the view's top line, with
// the count of lines between them.  The box holds the range; the bars and
// labels show it.
class PrintRangeBox final : public QGroupBox {
    Q_OBJECT
public:
    explicit PrintRangeBox(QWidget* parent);

    // A fresh choice: the whole file, and as the part the page shown, from
    // topLine over rowsPerPage lines.
    void SetUp(LineNumber topLine, int rowsPerPage, std::int32_t lineCount);
    bool PartOnly() const { return partOnly_; }
    LineNumber First() const { return first_; }
    LineNumber Last() const { return last_; }

private:
    void OnStartChanged(int value);
    void OnEndChanged(int value);
    void ShowRange();
    void WholeFileChosen(bool wholeFile);

    PrintRangeWindow window_;
    bool partOnly_ = false;
    LineNumber first_{1};
    LineNumber last_{1};
    QRadioButton* wholeFileOption_ = nullptr;
    QLabel* lineCountLabel_ = nullptr;
    QLabel* startLabel_ = nullptr;
    QScrollBar* startBar_ = nullptr;
    QLabel* endLabel_ = nullptr;
    QScrollBar* endBar_ = nullptr;
};

// The font controls (Combo1, Combo2 and Label8 with their captions), laid
// out on the window itself: the font name and size as typed, which the
// settings keep, and N, the lines a page takes.
class PrintFontControls final : public QObject {
    Q_OBJECT
public:
    explicit PrintFontControls(QWidget* window);

    // Shows the texts stored, without a signal.
    void Show(const QString& nameText, const QString& sizeText);
    const QString& NameText() const { return nameText_; }
    const QString& SizeText() const { return sizeText_; }
    void ShowLinesPerPage(int lines);
    // The two boxes take typing or not.
    void SetEnabled(bool enabled);

signals:
    void NameTyped(const QString& text);
    void SizeTyped(const QString& text);

private:
    QString nameText_;
    QString sizeText_;
    QComboBox* nameBox_ = nullptr;
    QComboBox* sizeBox_ = nullptr;
    QLabel* linesPerPageLabel_ = nullptr;
};

// The header frame (Frame2): "あり" or "なし", and with a header the file's
// name and the date in it or not.  The box holds the choices; the buttons
// show them.
class PrintHeaderBox final : public QGroupBox {
    Q_OBJECT
public:
    explicit PrintHeaderBox(QWidget* parent);

    void SetUp(bool header, bool name, bool date);
    bool Header() const { return header_; }
    bool Name() const { return name_; }
    bool Date() const { return date_; }

private:
    void HeaderChosen(bool header);

    bool header_ = true;
    bool name_ = true;
    bool date_ = false;
    QRadioButton* headerOn_ = nullptr;
    QRadioButton* headerOff_ = nullptr;
    QCheckBox* nameBox_ = nullptr;
    QCheckBox* dateBox_ = nullptr;
};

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
    // The part of the file chosen on the scroll bars (printed when "部　分"
    // is chosen).
    LineNumber RangeStart() const { return rangeBox_->First(); }
    LineNumber RangeEnd() const { return rangeBox_->Last(); }

signals:
    // The print loop starts (true) and ends (false).
    void PrintingChanged(bool printing);

protected:
    void closeEvent(QCloseEvent* e) override;
    void reject() override;

private:
    void BuildControls();
    void BuildPageBreakControls();
    void ConnectControls();
    void FontNameTyped(const QString& text);
    void FontSizeTyped(const QString& text);
    void TakeFontSize(double value);
    void MeasureIntoLabel();
    void ShowMetrics(const PrintMetrics& metrics);
    void StoreFont();
    void SetPrinting(bool printing);

    AppState& app_;
    // The choices of the window that its own controls show: the font and
    // the forced breaks.  The header's and the range's are their boxes'.
    PrintOptions choices_;
    PrintMetrics metrics_;
    bool printing_ = false;
    PrintJob* job_ = nullptr;

    PrintFontControls* fontControls_ = nullptr;
    PrintHeaderBox* headerBox_ = nullptr;
    QCheckBox* pageBreaksBox_ = nullptr;
    PrintRangeBox* rangeBox_ = nullptr;
    QPushButton* printButton_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
    PrintProgress* progress_ = nullptr;
};

}  // namespace soramit
