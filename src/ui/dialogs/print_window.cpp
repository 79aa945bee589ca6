#include "ui/dialogs/print_window.h"

#include "ui/common/byte_text.h"
#include "ui/common/dialog_setup.h"
#include "ui/common/fonts.h"
#include "ui/common/typed_text.h"
#include "ui/common/utf8.h"
#include "ui/common/window_placement.h"
#include "ui/dialogs/print_progress.h"

#include "core/text/ascii.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDate>
#include <QFont>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>

#include <algorithm>
#include <cstdlib>

namespace soramit {

namespace {

// Puts w at a place in its parent given in twips.
void Place(QWidget* w, int left, int top, int width, int height = 300) {
    const QWidget* window = w->window();
    w->setGeometry(TwipsToPixels(window, left), TwipsToPixels(window, top), TwipsToPixels(window, width),
                   TwipsToPixels(window, height));
}

constexpr const char* Caption = "印刷";
constexpr const char* FontNames[] = {"ＭＳ 明朝", "ＭＳ ゴシック", "明朝", "標準明朝", "標準ゴシック"};
constexpr const char* FontSizes[] = {"7.4", "8", "9.75", "10.5", "12"};
constexpr const char* PageBreaksText = "\"改頁文字キー\"<NP>\"を有効にする(&K)";
constexpr const char* PageBreaksNoteText = "(先頭に\"<NP>\"があるとその行で改頁する)(｢行番号あり｣の場合は無効)";

// The window and its controls, in twips.
constexpr int WindowWidth = 7815;
constexpr int WindowHeight = 3330;
constexpr int WindowTop = 1425;

// A size as the stored text gives it: the number at its front, 0 for none.
double SizeValue(const QString& text) {
    const std::string s = text.trimmed().toStdString();
    return s.empty() ? 0.0 : std::strtod(s.c_str(), nullptr);
}

// Typed text to Shift-JIS in whole characters up to maxBytes, each
// character as typed text is encoded everywhere (code page 932); a character
// that has no Shift-JIS form becomes "?".
std::string EncodeFontText(const QString& text, std::size_t maxBytes) {
    std::string bytes;
    qsizetype i = 0;
    while (i < text.size()) {
        qsizetype units = 1;
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) units = 2;
        const TypedText piece = EncodeTypedText(text.mid(i, units));
        const std::string one = piece.ok && !piece.bytes.empty() ? piece.bytes : std::string("?");
        if (bytes.size() + one.size() > maxBytes) break;
        bytes += one;
        i += units;
    }
    return bytes;
}

}  // namespace

PrintRangeBox::PrintRangeBox(QWidget* parent) : QGroupBox(Q("印刷範囲の選択(&C)"), parent) {
    setObjectName(QStringLiteral("Frame1"));
    wholeFileOption_ = new QRadioButton(Q("全　部"), this);
    wholeFileOption_->setObjectName(QStringLiteral("Option1"));
    Place(wholeFileOption_, 180, 330, 1200);
    auto* partOption = new QRadioButton(Q("部　分"), this);
    partOption->setObjectName(QStringLiteral("Option2"));
    Place(partOption, 1500, 330, 1200);
    Place(ControlLabel(this, "Label10", Q("印刷する行数:")), 180, 690, 1500);
    lineCountLabel_ = ControlLabel(this, "Label9", QString());
    lineCountLabel_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Place(lineCountLabel_, 1680, 690, 900);
    Place(ControlLabel(this, "Label1", Q("開始行")), 180, 1050, 720);
    startLabel_ = ControlLabel(this, "Label2", QString());
    startLabel_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Place(startLabel_, 900, 1050, 720);
    startBar_ = new QScrollBar(Qt::Horizontal, this);
    startBar_->setObjectName(QStringLiteral("HScroll1"));
    Place(startBar_, 1740, 1065, 1500, 255);
    Place(ControlLabel(this, "Label3", Q("終了行")), 180, 1380, 720);
    endLabel_ = ControlLabel(this, "Label4", QString());
    endLabel_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Place(endLabel_, 900, 1380, 720);
    endBar_ = new QScrollBar(Qt::Horizontal, this);
    endBar_->setObjectName(QStringLiteral("HScroll2"));
    Place(endBar_, 1740, 1395, 1500, 255);

    connect(startBar_, &QScrollBar::valueChanged, this, &PrintRangeBox::OnStartChanged);
    connect(endBar_, &QScrollBar::valueChanged, this, &PrintRangeBox::OnEndChanged);
    connect(wholeFileOption_, &QRadioButton::toggled, this, &PrintRangeBox::WholeFileChosen);
}

void PrintRangeBox::SetUp(LineNumber topLine, int rowsPerPage, std::int32_t lineCount) {
    wholeFileOption_->setChecked(true);
    WholeFileChosen(true);
    window_ = SetUpPrintRange(topLine, rowsPerPage, lineCount);
    first_ = LineNumber(window_.startValue + window_.offset);
    last_ = LineNumber(window_.endValue + window_.offset);
    const QSignalBlocker blockStart(startBar_);
    const QSignalBlocker blockEnd(endBar_);
    startBar_->setRange(0, window_.startMax);
    startBar_->setValue(window_.startValue);
    endBar_->setRange(window_.endMin, window_.endMax);
    endBar_->setValue(window_.endValue);
    for (QScrollBar* bar : {startBar_, endBar_}) {
        bar->setSingleStep(1);
        bar->setPageStep(std::max(rowsPerPage, 1));
    }
    ShowRange();
}

void PrintRangeBox::OnStartChanged(int value) {
    first_ = LineNumber(value + window_.offset);
    // The end never comes before the start: it is pulled up with it.
    endBar_->setMinimum(value);
    last_ = std::max(last_, first_);
    ShowRange();
}

void PrintRangeBox::OnEndChanged(int value) {
    last_ = LineNumber(value + window_.offset);
    ShowRange();
}

void PrintRangeBox::ShowRange() {
    startLabel_->setText(QString::number(first_.Value()));
    endLabel_->setText(QString::number(last_.Value()));
    lineCountLabel_->setText(QString::number(last_ - first_ + 1));
}

void PrintRangeBox::WholeFileChosen(bool wholeFile) {
    partOnly_ = !wholeFile;
    startBar_->setEnabled(partOnly_);
    endBar_->setEnabled(partOnly_);
    lineCountLabel_->setEnabled(partOnly_);
}

PrintWindow::PrintWindow(AppState& app, QWidget* parent) : QDialog(parent), app_(app) {
    SetUpDialog(this, "PrtSet", Q(Caption), false);
    BuildControls();
    choices_.fontName = Q(FontNames[0]);
    job_ = new PrintJob(app_.fs, this);
    progress_ = new PrintProgress(this);
    progress_->Follow(*job_);
    connect(job_, &PrintJob::Started, this, [this] { SetPrinting(true); });
    connect(job_, &PrintJob::Finished, this, [this] { SetPrinting(false); });
}

PrintWindow::~PrintWindow() = default;

void PrintWindow::BuildControls() {
    QFont windowFont(WindowFontName);
    windowFont.setPointSizeF(9.75);
    setFont(windowFont);
    setFixedSize(TwipsToPixels(this, WindowWidth), TwipsToPixels(this, WindowHeight));
    BuildFontControls();
    BuildHeaderControls();
    rangeBox_ = new PrintRangeBox(this);
    Place(rangeBox_, 210, 1470, 3420, 1710);

    printButton_ = ControlButton(this, "Command1", Q("印  刷(&P)"));
    Place(printButton_, 6195, 2310, 1410, 420);
    cancelButton_ = ControlButton(this, "Command2", Q("取　消(&X)"));
    Place(cancelButton_, 6195, 2835, 1410, 420);
    ConnectControls();
}

void PrintWindow::ConnectControls() {
    connect(fontNameBox_, &QComboBox::currentTextChanged, this, &PrintWindow::FontNameTyped);
    connect(fontSizeBox_, &QComboBox::currentTextChanged, this, &PrintWindow::FontSizeTyped);
    connect(headerOn_, &QRadioButton::toggled, this, &PrintWindow::HeaderOptionChosen);
    connect(headerNameBox_, &QCheckBox::toggled, this, [this](bool on) { choices_.headerName = on; });
    connect(headerDateBox_, &QCheckBox::toggled, this, [this](bool on) { choices_.headerDate = on; });
    connect(pageBreaksBox_, &QCheckBox::toggled, this, [this](bool on) { choices_.pageBreaks = on; });
    connect(printButton_, &QPushButton::clicked, this, &PrintWindow::Print);
    connect(cancelButton_, &QPushButton::clicked, this, &PrintWindow::close);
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

    QLabel* fontNameCaption = ControlLabel(this, "Label6", Q("フォント名(&F):"));
    Place(fontNameCaption, 210, 240, 1440);
    fontNameBox_ = combo("Combo1", FontNames);
    Place(fontNameBox_, 1680, 210, 1935, 345);
    fontNameCaption->setBuddy(fontNameBox_);
    QLabel* fontSizeCaption = ControlLabel(this, "Label7", Q("フォントサイズ(&S)："));
    Place(fontSizeCaption, 210, 630, 2175);
    fontSizeBox_ = combo("Combo2", FontSizes);
    Place(fontSizeBox_, 2415, 600, 1215, 345);
    fontSizeCaption->setBuddy(fontSizeBox_);
    QLabel* linesPerPageCaption = ControlLabel(this, "Label5", Q("１ページに印刷される行数："));
    Place(linesPerPageCaption, 210, 1080, 2655);
    linesPerPageLabel_ = ControlLabel(this, "Label8", QString());
    linesPerPageLabel_->setAlignment(Qt::AlignCenter);
    linesPerPageLabel_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Place(linesPerPageLabel_, 2895, 1050, 735);
}

void PrintWindow::BuildHeaderControls() {
    headerFrame_ = new QGroupBox(Q("ヘッダー(&H)"), this);
    headerFrame_->setObjectName(QStringLiteral("Frame2"));
    Place(headerFrame_, 3885, 210, 3720, 1140);
    headerOn_ = new QRadioButton(Q("あり"), headerFrame_);
    headerOn_->setObjectName(QStringLiteral("Option3"));
    Place(headerOn_, 180, 330, 900);
    headerOff_ = new QRadioButton(Q("なし"), headerFrame_);
    headerOff_->setObjectName(QStringLiteral("Option4"));
    Place(headerOff_, 180, 720, 900);
    headerNameBox_ = new QCheckBox(Q("ﾌｧｲﾙ名(&N)"), headerFrame_);
    headerNameBox_->setObjectName(QStringLiteral("Check1_0"));
    Place(headerNameBox_, 1380, 330, 2200);
    headerDateBox_ = new QCheckBox(Q("日付(&D)"), headerFrame_);
    headerDateBox_->setObjectName(QStringLiteral("Check1_1"));
    Place(headerDateBox_, 1380, 720, 2200);

    pageBreaksBox_ = new QCheckBox(Q(PageBreaksText), this);
    pageBreaksBox_->setObjectName(QStringLiteral("Check2"));
    Place(pageBreaksBox_, 3885, 1470, 3840);
    QLabel* pageBreaksNote = ControlLabel(this, "Label11", Q(PageBreaksNoteText));
    pageBreaksNote->setWordWrap(true);
    pageBreaksNote->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Place(pageBreaksNote, 4125, 1800, 2010, 1230);
}

void PrintWindow::Prepare(LineNumber topLine, int rowsPerPage) {
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.x() + (area.width() - frameGeometry().width()) / 2, area.y() + TwipsToPixels(this, WindowTop));
    }
    // The choices of a fresh window.
    choices_.header = true;
    choices_.headerName = true;
    choices_.headerDate = false;
    choices_.pageBreaks = false;

    // The print command starts from ＭＳ 明朝; a stored name takes its place.
    fontNameText_ = ByteText(TrimTrailingBlanks(app_.settings.PrintFontName)).Text();
    choices_.fontName = fontNameText_.isEmpty() ? Q(FontNames[0]) : fontNameText_;
    fontSizeText_ = ByteText(TrimTrailingBlanks(app_.settings.PrintFontSize)).Text();
    choices_.fontSize = app_.view.PrintFontSize;
    if (!fontSizeText_.isEmpty()) TakeFontSize(SizeValue(fontSizeText_));
    ShowChoices();
    rangeBox_->SetUp(topLine, rowsPerPage, app_.file.LineCount());
    MeasureIntoLabel();
}

void PrintWindow::ShowChoices() {
    const QSignalBlocker block1(fontNameBox_);
    const QSignalBlocker block2(fontSizeBox_);
    (choices_.header ? headerOn_ : headerOff_)->setChecked(true);
    headerNameBox_->setChecked(choices_.headerName);
    headerDateBox_->setChecked(choices_.headerDate);
    pageBreaksBox_->setChecked(choices_.pageBreaks);
    HeaderOptionChosen(choices_.header);
    fontNameBox_->setCurrentText(fontNameText_);
    fontSizeBox_->setCurrentText(fontSizeText_);
}

void PrintWindow::HeaderOptionChosen(bool header) {
    choices_.header = header;
    headerNameBox_->setEnabled(header);
    headerDateBox_->setEnabled(header);
}

void PrintWindow::FontNameTyped(const QString& text) {
    fontNameText_ = text;
    choices_.fontName = text;
    MeasureIntoLabel();
}

void PrintWindow::FontSizeTyped(const QString& text) {
    fontSizeText_ = text;
    TakeFontSize(SizeValue(text));
    MeasureIntoLabel();
}

void PrintWindow::TakeFontSize(double value) {
    // A size the printer cannot take is passed over.
    if (!(value > 0 && value < 1000)) return;
    // The size is kept for the run, as a float.
    app_.view.PrintFontSize = static_cast<float>(value);
    choices_.fontSize = app_.view.PrintFontSize;
}

PrintOptions PrintWindow::Options() const {
    PrintOptions o = choices_;
    o.lineNumbers = app_.options.On(ViewOption::LineNumbers);
    o.date = QDate::currentDate();
    o.target = ChoosePrintDestination(app_.file.OpenFileName());
    if (rangeBox_->PartOnly()) {
        o.from = rangeBox_->First();
        o.to = rangeBox_->Last();
    }
    return o;
}

void PrintWindow::MeasureIntoLabel() {
    if (const std::optional<PrintMetrics> m = MeasurePrint(Options(), app_.file.OpenFileName())) ShowMetrics(*m);
}

void PrintWindow::ShowMetrics(const PrintMetrics& metrics) {
    metrics_ = metrics;
    linesPerPageLabel_->setText(QString::number(metrics.linesPerPage));
}

void PrintWindow::Print() {
    if (printing_ || !app_.FileOpen()) return;
    const PrintResult result = job_->Run(app_.file, app_.file.OpenFileName(), Options());
    if (result.metrics) ShowMetrics(*result.metrics);
    if (result.finished) {
        StoreFont();
        hide();
    }
    if (!result.message.empty()) app_.prompter.Message(result.message, result.icon, Buttons::Ok);
}

void PrintWindow::StoreFont() {
    app_.settings.PrintFontName = EncodeFontText(fontNameText_, static_cast<std::size_t>(PrintFontNameWidth));
    app_.settings.PrintFontSize =
        TrimTrailingBlanks(EncodeFontText(fontSizeText_, static_cast<std::size_t>(PrintFontSizeWidth)));
    app_.settings.PrintFontName = TrimTrailingBlanks(app_.settings.PrintFontName);
}

void PrintWindow::SetPrinting(bool printing) {
    printing_ = printing;
    for (QWidget* w : std::initializer_list<QWidget*>{fontNameBox_, fontSizeBox_, rangeBox_, headerFrame_,
                                                      pageBreaksBox_, printButton_, cancelButton_}) {
        w->setEnabled(!printing);
    }
    emit PrintingChanged(printing);
}

void PrintWindow::closeEvent(QCloseEvent* e) {
    // Closed while it prints: the print stops before its next line.
    if (printing_) {
        job_->Cancel();
        progress_->Finish();
    }
    e->accept();
}

void PrintWindow::reject() { close(); }

}  // namespace soramit
