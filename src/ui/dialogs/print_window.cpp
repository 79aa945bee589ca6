#include "ui/dialogs/print_window.h"

#include "ui/common/byte_text.h"
#include "ui/common/fonts.h"
#include "ui/common/utf8.h"
#include "ui/common/window_placement.h"
#include "ui/dialogs/print_progress.h"

#include "core/dump/dump_files.h"
#include "core/files/file_error.h"
#include "core/files/output_file.h"
#include "core/text/ascii.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDate>
#include <QFont>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QStringEncoder>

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

PrintDestination ChoosePrintDestination(const std::string& openFileName) {
    if (const char* named = std::getenv("SORAMIT_PRINT_PDF"); named != nullptr && *named != '\0') {
        return {true, named};
    }
    if (!QPrinterInfo::defaultPrinter().isNull() || !QPrinterInfo::availablePrinterNames().isEmpty()) return {};
    return {true, DefaultOutputName(openFileName, "pdf")};
}

namespace {

// A label that shows its text as it is.
QLabel* NewLabel(QWidget* parent, const char* name, const QString& text) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setTextFormat(Qt::PlainText);
    return l;
}

constexpr const char* Caption = "印刷";
constexpr const char* FontNames[] = {"ＭＳ 明朝", "ＭＳ ゴシック", "明朝", "標準明朝", "標準ゴシック"};
constexpr const char* FontSizes[] = {"7.4", "8", "9.75", "10.5", "12"};
constexpr const char* Check2Text = "\"改頁文字キー\"<NP>\"を有効にする(&K)";
constexpr const char* Label11Text = "(先頭に\"<NP>\"があるとその行で改頁する)(｢行番号あり｣の場合は無効)";
// "ﾍﾟｰｼﾞ", the end of a header line.
constexpr const char* PageWord = "ﾍﾟｰｼﾞ";

// The window and its controls, in twips.
constexpr int WindowWidth = 7815;
constexpr int WindowHeight = 3330;
constexpr int WindowTop = 1425;
constexpr int LeftMarginTwips = 567;

// A size as the stored text gives it: the number at its front, 0 for none.
double SizeValue(const QString& text) {
    const std::string s = text.trimmed().toStdString();
    return s.empty() ? 0.0 : std::strtod(s.c_str(), nullptr);
}

// Text to Shift-JIS in whole characters up to maxBytes; a character code
// page 932 cannot write becomes "?".
std::string EncodeShiftJis(const QString& text, std::size_t maxBytes) {
    std::string bytes;
    qsizetype i = 0;
    while (i < text.size()) {
        qsizetype units = 1;
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) units = 2;
        QStringEncoder encoder("Shift_JIS", QStringConverter::Flag::Stateless);
        const QByteArray piece = encoder.encode(QStringView(text).mid(i, units));
        const std::string one = encoder.hasError() || piece.isEmpty()
                                    ? std::string("?")
                                    : std::string(piece.constData(), static_cast<std::size_t>(piece.size()));
        if (bytes.size() + one.size() > maxBytes) break;
        bytes += one;
        i += units;
    }
    return bytes;
}

}  // namespace

PrintWindow::PrintWindow(AppState& app, QWidget* parent) : QDialog(parent), app_(app) {
    setObjectName(QStringLiteral("PrtSet"));
    setWindowTitle(Q(Caption));
    setModal(false);
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint, true);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    BuildControls();
    progress_ = new PrintProgress(this);
    connect(progress_, &PrintProgress::CancelRequested, this, [this] { cancelRequested_ = true; });
}

PrintWindow::~PrintWindow() = default;

void PrintWindow::Place(QWidget* w, int left, int top, int width, int height) const {
    w->setGeometry(TwipsToPixels(this, left), TwipsToPixels(this, top), TwipsToPixels(this, width),
                   TwipsToPixels(this, height));
}

void PrintWindow::BuildControls() {
    QFont windowFont(WindowFontName);
    windowFont.setPointSizeF(9.75);
    setFont(windowFont);
    setFixedSize(TwipsToPixels(this, WindowWidth), TwipsToPixels(this, WindowHeight));
    BuildFontControls();
    BuildHeaderControls();
    BuildRangeControls();

    command1_ = new QPushButton(Q("印  刷(&P)"), this);
    command1_->setObjectName(QStringLiteral("Command1"));
    Place(command1_, 6195, 2310, 1410, 420);
    command2_ = new QPushButton(Q("取　消(&X)"), this);
    command2_->setObjectName(QStringLiteral("Command2"));
    Place(command2_, 6195, 2835, 1410, 420);
    command1_->setAutoDefault(false);
    command2_->setAutoDefault(false);

    connect(combo1_, &QComboBox::currentTextChanged, this, &PrintWindow::FontChosen);
    connect(combo2_, &QComboBox::currentTextChanged, this, &PrintWindow::FontChosen);
    connect(hscroll1_, &QScrollBar::valueChanged, this, &PrintWindow::OnStartChanged);
    connect(hscroll2_, &QScrollBar::valueChanged, this, &PrintWindow::OnEndChanged);
    connect(option1_, &QRadioButton::toggled, this, &PrintWindow::RangeOptionChosen);
    connect(option3_, &QRadioButton::toggled, this, &PrintWindow::HeaderOptionChosen);
    connect(command1_, &QPushButton::clicked, this, &PrintWindow::Print);
    connect(command2_, &QPushButton::clicked, this, &PrintWindow::close);
}

void PrintWindow::BuildFontControls() {
    const auto combo = [this](const char* name, const auto& items) {
        auto* c = new QComboBox(this);
        c->setObjectName(QString::fromLatin1(name));
        c->setEditable(true);
        c->setInsertPolicy(QComboBox::NoInsert);
        for (const char* item : items) c->addItem(Q(item));
        return c;
    };

    label6_ = NewLabel(this, "Label6", Q("フォント名(&F):"));
    Place(label6_, 210, 240, 1440);
    combo1_ = combo("Combo1", FontNames);
    Place(combo1_, 1680, 210, 1935, 345);
    label6_->setBuddy(combo1_);
    label7_ = NewLabel(this, "Label7", Q("フォントサイズ(&S)："));
    Place(label7_, 210, 630, 2175);
    combo2_ = combo("Combo2", FontSizes);
    Place(combo2_, 2415, 600, 1215, 345);
    label7_->setBuddy(combo2_);
    label5_ = NewLabel(this, "Label5", Q("１ページに印刷される行数："));
    Place(label5_, 210, 1080, 2655);
    label8_ = NewLabel(this, "Label8", QString());
    label8_->setAlignment(Qt::AlignCenter);
    label8_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Place(label8_, 2895, 1050, 735);
}

void PrintWindow::BuildHeaderControls() {
    frame2_ = new QGroupBox(Q("ヘッダー(&H)"), this);
    frame2_->setObjectName(QStringLiteral("Frame2"));
    Place(frame2_, 3885, 210, 3720, 1140);
    option3_ = new QRadioButton(Q("あり"), frame2_);
    option3_->setObjectName(QStringLiteral("Option3"));
    Place(option3_, 180, 330, 900);
    option4_ = new QRadioButton(Q("なし"), frame2_);
    option4_->setObjectName(QStringLiteral("Option4"));
    Place(option4_, 180, 720, 900);
    check1Name_ = new QCheckBox(Q("ﾌｧｲﾙ名(&N)"), frame2_);
    check1Name_->setObjectName(QStringLiteral("Check1_0"));
    Place(check1Name_, 1380, 330, 2200);
    check1Date_ = new QCheckBox(Q("日付(&D)"), frame2_);
    check1Date_->setObjectName(QStringLiteral("Check1_1"));
    Place(check1Date_, 1380, 720, 2200);

    check2_ = new QCheckBox(Q(Check2Text), this);
    check2_->setObjectName(QStringLiteral("Check2"));
    Place(check2_, 3885, 1470, 3840);
    label11_ = NewLabel(this, "Label11", Q(Label11Text));
    label11_->setWordWrap(true);
    label11_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Place(label11_, 4125, 1800, 2010, 1230);
}

void PrintWindow::BuildRangeControls() {
    frame1_ = new QGroupBox(Q("印刷範囲の選択(&C)"), this);
    frame1_->setObjectName(QStringLiteral("Frame1"));
    Place(frame1_, 210, 1470, 3420, 1710);
    option1_ = new QRadioButton(Q("全　部"), frame1_);
    option1_->setObjectName(QStringLiteral("Option1"));
    Place(option1_, 180, 330, 1200);
    option2_ = new QRadioButton(Q("部　分"), frame1_);
    option2_->setObjectName(QStringLiteral("Option2"));
    Place(option2_, 1500, 330, 1200);
    label10_ = NewLabel(frame1_, "Label10", Q("印刷する行数:"));
    Place(label10_, 180, 690, 1500);
    label9_ = NewLabel(frame1_, "Label9", QString());
    label9_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Place(label9_, 1680, 690, 900);
    label1_ = NewLabel(frame1_, "Label1", Q("開始行"));
    Place(label1_, 180, 1050, 720);
    label2_ = NewLabel(frame1_, "Label2", QString());
    label2_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Place(label2_, 900, 1050, 720);
    hscroll1_ = new QScrollBar(Qt::Horizontal, frame1_);
    hscroll1_->setObjectName(QStringLiteral("HScroll1"));
    Place(hscroll1_, 1740, 1065, 1500, 255);
    label3_ = NewLabel(frame1_, "Label3", Q("終了行"));
    Place(label3_, 180, 1380, 720);
    label4_ = NewLabel(frame1_, "Label4", QString());
    label4_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Place(label4_, 900, 1380, 720);
    hscroll2_ = new QScrollBar(Qt::Horizontal, frame1_);
    hscroll2_->setObjectName(QStringLiteral("HScroll2"));
    Place(hscroll2_, 1740, 1395, 1500, 255);
}

void PrintWindow::Prepare(LineNumber topLine, int rowsPerPage) {
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.x() + (area.width() - frameGeometry().width()) / 2, area.y() + TwipsToPixels(this, WindowTop));
    }
    const QSignalBlocker block1(combo1_);
    const QSignalBlocker block2(combo2_);
    // The choices of a fresh window.
    option3_->setChecked(true);
    check1Name_->setChecked(true);
    check1Date_->setChecked(false);
    check2_->setChecked(false);
    option1_->setChecked(true);
    HeaderOptionChosen();
    RangeOptionChosen();

    // The print command starts from ＭＳ 明朝; a stored name takes its place.
    printerFontName_ = Q(FontNames[0]);
    const QString name = ByteText(TrimTrailingBlanks(app_.settings.PrintFontName)).Text();
    combo1_->setCurrentText(name);
    if (!name.isEmpty()) printerFontName_ = name;
    const QString size = ByteText(TrimTrailingBlanks(app_.settings.PrintFontSize)).Text();
    combo2_->setCurrentText(size);
    if (!size.isEmpty()) {
        const double value = SizeValue(size);
        if (value > 0 && value < 1000) app_.view.PrintFontSize = static_cast<float>(value);
    }
    SetUpRange(topLine, rowsPerPage);
    MeasureIntoLabel();
}

void PrintWindow::SetUpRange(LineNumber topLine, int rowsPerPage) {
    range_ = SetUpPrintRange(topLine, rowsPerPage, app_.file.LineCount());
    const QSignalBlocker block1(hscroll1_);
    const QSignalBlocker block2(hscroll2_);
    hscroll1_->setRange(0, range_.startMax);
    hscroll1_->setValue(range_.startValue);
    hscroll2_->setRange(range_.endMin, range_.endMax);
    hscroll2_->setValue(range_.endValue);
    for (QScrollBar* bar : {hscroll1_, hscroll2_}) {
        bar->setSingleStep(1);
        bar->setPageStep(std::max(rowsPerPage, 1));
    }
    label2_->setText(QString::number(hscroll1_->value() + range_.offset));
    label4_->setText(QString::number(hscroll2_->value() + range_.offset));
    ShowRangeCount();
}

void PrintWindow::OnStartChanged(int value) {
    label2_->setText(QString::number(value + range_.offset));
    // The end never comes before the start: it is pulled up with it.
    hscroll2_->setMinimum(value);
    label4_->setText(QString::number(hscroll2_->value() + range_.offset));
    ShowRangeCount();
}

void PrintWindow::OnEndChanged(int value) {
    label4_->setText(QString::number(value + range_.offset));
    ShowRangeCount();
}

void PrintWindow::ShowRangeCount() { label9_->setText(QString::number(hscroll2_->value() - hscroll1_->value() + 1)); }

LineNumber PrintWindow::RangeStart() const { return LineNumber(hscroll1_->value() + range_.offset); }

LineNumber PrintWindow::RangeEnd() const { return LineNumber(hscroll2_->value() + range_.offset); }

void PrintWindow::RangeOptionChosen() {
    const bool part = option2_->isChecked();
    hscroll1_->setEnabled(part);
    hscroll2_->setEnabled(part);
    label9_->setEnabled(part);
}

void PrintWindow::HeaderOptionChosen() {
    const bool header = option3_->isChecked();
    check1Name_->setEnabled(header);
    check1Date_->setEnabled(header);
}

void PrintWindow::FontChosen() {
    printerFontName_ = combo1_->currentText();
    const double value = SizeValue(combo2_->currentText());
    // A size the printer cannot take is passed over.
    if (value > 0 && value < 1000) app_.view.PrintFontSize = static_cast<float>(value);
    MeasureIntoLabel();
}

bool PrintWindow::MakePrinter(const PrintDestination& destination, QPrinter* printer) const {
    if (destination.pdf) {
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(QString::fromStdString(destination.pdfPath));
    }
    printer->setDocName(QString::fromStdString(app_.file.OpenFileName()));
    printer->setFullPage(false);
    return printer->isValid();
}

bool PrintWindow::Measure(QPrinter& printer, PrintMetrics* metrics) const {
    const double size = app_.view.PrintFontSize;
    if (!(size > 0)) return false;
    QFont font(printerFontName_);
    font.setPointSizeF(size);
    const QFontMetricsF fm(font, &printer);
    const QRectF two = fm.boundingRect(QRectF(0, 0, 1e6, 1e6), Qt::AlignLeft | Qt::AlignTop, QStringLiteral("1\n"));
    metrics->lineHeight = two.height() / 2;
    metrics->charWidth = fm.horizontalAdvance(QStringLiteral("12")) / 2;
    if (!(metrics->lineHeight > 0) || !(metrics->charWidth > 0)) return false;
    metrics->ascent = fm.ascent();
    metrics->leftMargin = LeftMarginTwips * printer.resolution() / 1440.0;
    metrics->linesPerPage = static_cast<int>(std::floor(printer.height() / metrics->lineHeight));
    metrics->columns = static_cast<int>(std::floor(printer.width() / metrics->charWidth));
    return true;
}

void PrintWindow::MeasureIntoLabel() {
    QPrinter printer(QPrinter::HighResolution);
    PrintMetrics m;
    if (!MakePrinter(ChoosePrintDestination(app_.file.OpenFileName()), &printer) || !Measure(printer, &m)) return;
    metrics_ = m;
    label8_->setText(QString::number(m.linesPerPage));
}

PrintLayoutOptions PrintWindow::LayoutOptions(const PrintMetrics& metrics) const {
    PrintLayoutOptions o;
    o.lineNumbers = app_.options.On(ViewOption::LineNumbers);
    o.header = option3_->isChecked();
    const QDate today = QDate::currentDate();
    o.headerText = HeaderText(HeaderName(app_.file.OpenFileName()), today.year(), today.month(), today.day(),
                              check1Name_->isChecked(), check1Date_->isChecked());
    o.pageBreaks = check2_->isChecked();
    o.linesPerPage = metrics.linesPerPage;
    o.columns = metrics.columns;
    if (option2_->isChecked()) {
        o.from = RangeStart();
        o.to = RangeEnd();
    }
    return o;
}

void PrintWindow::Print() {
    if (printing_ || !app_.FileOpen()) return;
    const std::string name = app_.file.OpenFileName();
    const PrintDestination destination = ChoosePrintDestination(name);
    if (destination.pdf) {
        switch (CheckOutputName(app_.fs, destination.pdfPath, name)) {
            case OutputNameCheck::Empty: return;
            case OutputNameCheck::SameAsSource: app_.prompter.Message(SameNameText, Icon::Stop, Buttons::Ok); return;
            case OutputNameCheck::IsDirectory:
                app_.prompter.Message(DirectoryText(destination.pdfPath), Icon::Stop, Buttons::Ok);
                return;
            case OutputNameCheck::Exists:
            case OutputNameCheck::Free: break;
        }
    }
    QPrinter printer(QPrinter::HighResolution);
    PrintMetrics metrics;
    // Fonts and measures that cannot be had end the command quietly.
    if (!MakePrinter(destination, &printer) || !Measure(printer, &metrics)) return;
    metrics_ = metrics;
    label8_->setText(QString::number(metrics.linesPerPage));
    if (metrics.linesPerPage < 2) {
        app_.prompter.Message(FontTooLargeText, Icon::Exclamation, Buttons::Ok);
        return;
    }
    if (destination.pdf) {
        // The PDF must be writable before a page is drawn.
        const int fd = ::open(destination.pdfPath.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
        if (fd < 0) {
            const int err = errno;
            app_.prompter.Message(FileError::FromErrno(err, destination.pdfPath, "を作成できません").text, Icon::Stop,
                                  Buttons::Ok);
            return;
        }
        ::close(fd);
    }

    bool cancelled = false;
    SetPrinting(true);
    const std::int32_t failedLine = RunPrint(printer, metrics, &cancelled);
    SetPrinting(false);
    if (failedLine != 0) {
        app_.prompter.Message(PrintErrorText(failedLine), Icon::None, Buttons::Ok);
        return;
    }
    StoreFont();
    hide();
    if (destination.pdf && !cancelled) {
        app_.prompter.Message(CreatedText(destination.pdfPath), Icon::Information, Buttons::Ok);
    }
}

std::int32_t PrintWindow::RunPrint(QPrinter& printer, const PrintMetrics& metrics, bool* cancelled) {
    const PrintLayoutOptions options = LayoutOptions(metrics);
    PageLayout layout(app_.file, options);
    const std::string& headerText = options.headerText;
    const QString headerName = Q(headerText);
    const int headerLead = HeaderLead(headerText, metrics.columns);
    QPainter painter;
    if (!painter.begin(&printer)) return std::max(layout.First().Value(), 1);
    QFont font(printerFontName_);
    font.setPointSizeF(app_.view.PrintFontSize);
    painter.setFont(font);

    cancelRequested_ = false;
    progress_->SetScale(layout.LineTotal());
    progress_->ShowCentred();
    std::vector<PrintRow> rows;
    int row = 0;
    std::int32_t failedLine = 0;
    while (!layout.AtEnd()) {
        QCoreApplication::processEvents();
        if (beforeLine_) beforeLine_(layout.LinesDone());
        if (cancelRequested_) {
            *cancelled = true;
            break;
        }
        const LineNumber n = layout.Next();
        if (!layout.Step(rows)) {
            failedLine = n.Value();
            break;
        }
        for (const PrintRow& r : rows) {
            if (r.newSheet) {
                if (!printer.newPage()) {
                    failedLine = n.Value();
                    break;
                }
                row = 0;
            }
            const double y = row * metrics.lineHeight + metrics.ascent;
            if (r.header) {
                painter.drawText(QPointF(0, y), QString(headerLead, QLatin1Char(' ')) + headerName + " : " +
                                                    QString::number(r.page) + Q(PageWord));
            } else {
                painter.drawText(QPointF(metrics.leftMargin, y), ByteText(r.text).Text());
            }
            ++row;
        }
        if (failedLine != 0) break;
        progress_->SetDone(layout.LinesDone());
    }
    painter.end();
    if (failedLine == 0 && printer.printerState() == QPrinter::Error) failedLine = layout.Next().Value();
    progress_->Finish();
    return failedLine;
}

void PrintWindow::StoreFont() {
    app_.settings.PrintFontName = EncodeShiftJis(combo1_->currentText(), static_cast<std::size_t>(PrintFontNameWidth));
    app_.settings.PrintFontSize =
        TrimTrailingBlanks(EncodeShiftJis(combo2_->currentText(), static_cast<std::size_t>(PrintFontSizeWidth)));
    app_.settings.PrintFontName = TrimTrailingBlanks(app_.settings.PrintFontName);
}

void PrintWindow::SetPrinting(bool printing) {
    printing_ = printing;
    for (QWidget* w :
         std::initializer_list<QWidget*>{combo1_, combo2_, frame1_, frame2_, check2_, command1_, command2_}) {
        w->setEnabled(!printing);
    }
    emit PrintingChanged(printing);
}

void PrintWindow::closeEvent(QCloseEvent* e) {
    // Closed while it prints: the print stops before its next line.
    if (printing_) {
        cancelRequested_ = true;
        progress_->Finish();
    }
    e->accept();
}

void PrintWindow::reject() { close(); }

}  // namespace soramit
