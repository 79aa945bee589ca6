#include "ui/dialogs/print_window.h"

#include "ui/common/byte_text.h"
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

PrintWindow::PrintWindow(AppState& app, QWidget* parent) : QDialog(parent), app_(app) {
    setObjectName(QStringLiteral("PrtSet"));
    setWindowTitle(Q(Caption));
    setModal(false);
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint, true);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    BuildControls();
    choices_.fontName = Q(FontNames[0]);
    job_ = new PrintJob(app_.fs, this);
    progress_ = new PrintProgress(this);
    progress_->Follow(*job_);
    connect(job_, &PrintJob::Started, this, [this] { SetPrinting(true); });
    connect(job_, &PrintJob::Finished, this, [this] { SetPrinting(false); });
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
    ConnectControls();
}

void PrintWindow::ConnectControls() {
    connect(combo1_, &QComboBox::currentTextChanged, this, &PrintWindow::FontNameTyped);
    connect(combo2_, &QComboBox::currentTextChanged, this, &PrintWindow::FontSizeTyped);
    connect(hscroll1_, &QScrollBar::valueChanged, this, &PrintWindow::OnStartChanged);
    connect(hscroll2_, &QScrollBar::valueChanged, this, &PrintWindow::OnEndChanged);
    connect(option1_, &QRadioButton::toggled, this, &PrintWindow::RangeOptionChosen);
    connect(option3_, &QRadioButton::toggled, this, &PrintWindow::HeaderOptionChosen);
    connect(check1Name_, &QCheckBox::toggled, this, [this](bool on) { choices_.headerName = on; });
    connect(check1Date_, &QCheckBox::toggled, this, [this](bool on) { choices_.headerDate = on; });
    connect(check2_, &QCheckBox::toggled, this, [this](bool on) { choices_.pageBreaks = on; });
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
    // The choices of a fresh window.
    choices_.header = true;
    choices_.headerName = true;
    choices_.headerDate = false;
    choices_.pageBreaks = false;
    partOnly_ = false;

    // The print command starts from ＭＳ 明朝; a stored name takes its place.
    fontNameText_ = ByteText(TrimTrailingBlanks(app_.settings.PrintFontName)).Text();
    choices_.fontName = fontNameText_.isEmpty() ? Q(FontNames[0]) : fontNameText_;
    fontSizeText_ = ByteText(TrimTrailingBlanks(app_.settings.PrintFontSize)).Text();
    choices_.fontSize = app_.view.PrintFontSize;
    if (!fontSizeText_.isEmpty()) TakeFontSize(SizeValue(fontSizeText_));
    ShowChoices();
    SetUpRange(topLine, rowsPerPage);
    MeasureIntoLabel();
}

void PrintWindow::ShowChoices() {
    const QSignalBlocker block1(combo1_);
    const QSignalBlocker block2(combo2_);
    (choices_.header ? option3_ : option4_)->setChecked(true);
    check1Name_->setChecked(choices_.headerName);
    check1Date_->setChecked(choices_.headerDate);
    check2_->setChecked(choices_.pageBreaks);
    (partOnly_ ? option2_ : option1_)->setChecked(true);
    HeaderOptionChosen(choices_.header);
    RangeOptionChosen(!partOnly_);
    combo1_->setCurrentText(fontNameText_);
    combo2_->setCurrentText(fontSizeText_);
}

void PrintWindow::SetUpRange(LineNumber topLine, int rowsPerPage) {
    range_ = SetUpPrintRange(topLine, rowsPerPage, app_.file.LineCount());
    rangeFirst_ = LineNumber(range_.startValue + range_.offset);
    rangeLast_ = LineNumber(range_.endValue + range_.offset);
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
    ShowRange();
}

void PrintWindow::OnStartChanged(int value) {
    rangeFirst_ = LineNumber(value + range_.offset);
    // The end never comes before the start: it is pulled up with it.
    hscroll2_->setMinimum(value);
    rangeLast_ = std::max(rangeLast_, rangeFirst_);
    ShowRange();
}

void PrintWindow::OnEndChanged(int value) {
    rangeLast_ = LineNumber(value + range_.offset);
    ShowRange();
}

void PrintWindow::ShowRange() {
    label2_->setText(QString::number(rangeFirst_.Value()));
    label4_->setText(QString::number(rangeLast_.Value()));
    label9_->setText(QString::number(rangeLast_ - rangeFirst_ + 1));
}

void PrintWindow::RangeOptionChosen(bool wholeFile) {
    partOnly_ = !wholeFile;
    hscroll1_->setEnabled(partOnly_);
    hscroll2_->setEnabled(partOnly_);
    label9_->setEnabled(partOnly_);
}

void PrintWindow::HeaderOptionChosen(bool header) {
    choices_.header = header;
    check1Name_->setEnabled(header);
    check1Date_->setEnabled(header);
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
    if (partOnly_) {
        o.from = rangeFirst_;
        o.to = rangeLast_;
    }
    return o;
}

void PrintWindow::MeasureIntoLabel() {
    if (const std::optional<PrintMetrics> m = MeasurePrint(Options(), app_.file.OpenFileName())) ShowMetrics(*m);
}

void PrintWindow::ShowMetrics(const PrintMetrics& metrics) {
    metrics_ = metrics;
    label8_->setText(QString::number(metrics.linesPerPage));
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
    for (QWidget* w :
         std::initializer_list<QWidget*>{combo1_, combo2_, frame1_, frame2_, check2_, command1_, command2_}) {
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
