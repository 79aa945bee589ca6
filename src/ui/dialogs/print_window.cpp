/*
 * Lets the user choose font, header, page breaks and line range, and runs the print. The parts
 * keep their own state: the font controls report typed text by signal, while the header and range
 * boxes are read when Options() puts a full set of choices together. The same options serve the
 * measuring that fills the lines-per-page label and the print itself. Prepare() has to run before
 * the window is shown, as it loads the stored font and sets up the range. While the job prints,
 * its signals lock the controls, and a finished print stores the font.
 */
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
    // The scale is taken from the top-level window, but the position counts from w's direct
    // parent. A control in a group box is therefore placed from the corner of that box.
    const QWidget* window = w->window();
    w->setGeometry(TwipsToPixels(window, left), TwipsToPixels(window, top), TwipsToPixels(window, width),
                   TwipsToPixels(window, height));
}

constexpr const char* Caption = "印刷";
// Both lists are only offers, as the boxes accept other text too. The first name is also the
// default when none is stored, so its place matters.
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
    // strtod stops at the first character that does not belong to a number: "10.5pt" gives 10.5
    // and "abc" gives 0.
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
        // A surrogate pair is one character in two units. Taken apart, it would be encoded as two
        // broken halves and could yield two question marks instead of one.
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) units = 2;
        const TypedText piece = EncodeTypedText(text.mid(i, units));
        const std::string one = piece.ok && !piece.bytes.empty() ? piece.bytes : std::string("?");
        // Stops before a character that would not fit whole, so no double-byte character is cut in
        // half. With a limit of 5, three characters of two bytes each give 4 bytes. Shorter
        // characters further on are not tried.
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
    // No member is needed: radio buttons with the same parent exclude each other, so choosing this
    // one unchecks the whole-file option, whose toggled signal reports both cases.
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
    // Called directly as well, because setChecked() emits nothing when the option was checked
    // already.
    WholeFileChosen(true);
    window_ = SetUpPrintRange(topLine, rowsPerPage, lineCount);
    first_ = LineNumber(window_.startValue + window_.offset);
    last_ = LineNumber(window_.endValue + window_.offset);
    // Held until the method returns. Otherwise the first setRange() or setValue() could call the
    // change handlers, which would overwrite first_ and last_ while the bars are half set.
    const QSignalBlocker blockStart(startBar_);
    const QSignalBlocker blockEnd(endBar_);
    startBar_->setRange(0, window_.startMax);
    startBar_->setValue(window_.startValue);
    endBar_->setRange(window_.endMin, window_.endMax);
    endBar_->setValue(window_.endValue);
    for (QScrollBar* bar : {startBar_, endBar_}) {
        bar->setSingleStep(1);
        // A page step moves by one page of rows, and by one line at least.
        bar->setPageStep(std::max(rowsPerPage, 1));
    }
    ShowRange();
}

void PrintRangeBox::OnStartChanged(int value) {
    // Set before the end bar is touched: raising that bar's minimum can move it and run
    // OnEndChanged() at once, which counts the lines from first_.
    first_ = LineNumber(value + window_.offset);
    // The end never comes before the start: it is pulled up with it.
    endBar_->setMinimum(value);
    // With the end at value 12 and the start moved to 20, the bar has gone to 20 and last_ has
    // followed by now; the maximum keeps the order in any case.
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
    // Only the flag and the enabling change. The chosen lines stay, so going back to the part
    // option finds the same range.
    partOnly_ = !wholeFile;
    startBar_->setEnabled(partOnly_);
    endBar_->setEnabled(partOnly_);
    lineCountLabel_->setEnabled(partOnly_);
}

// The controls are children of the window, not of this object, so their places count from the
// window's corner and the window owns them.
PrintFontControls::PrintFontControls(QWidget* window) : QObject(window) {
    const auto combo = [window](const char* name, const auto& items) {
        auto* c = new QComboBox(window);
        c->setObjectName(QString::fromLatin1(name));
        c->setEditable(true);
        // Text entered by hand is used but not added to the list.
        c->setInsertPolicy(QComboBox::NoInsert);
        for (const char* item : items) c->addItem(Q(item));
        return c;
    };

    QLabel* nameCaption = ControlLabel(window, "Label6", Q("フォント名(&F):"));
    Place(nameCaption, 210, 240, 1440);
    nameBox_ = combo("Combo1", FontNames);
    Place(nameBox_, 1680, 210, 1935, 345);
    nameCaption->setBuddy(nameBox_);
    QLabel* sizeCaption = ControlLabel(window, "Label7", Q("フォントサイズ(&S)："));
    Place(sizeCaption, 210, 630, 2175);
    sizeBox_ = combo("Combo2", FontSizes);
    Place(sizeBox_, 2415, 600, 1215, 345);
    sizeCaption->setBuddy(sizeBox_);
    QLabel* linesPerPageCaption = ControlLabel(window, "Label5", Q("１ページに印刷される行数："));
    Place(linesPerPageCaption, 210, 1080, 2655);
    linesPerPageLabel_ = ControlLabel(window, "Label8", QString());
    linesPerPageLabel_->setAlignment(Qt::AlignCenter);
    linesPerPageLabel_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Place(linesPerPageLabel_, 2895, 1050, 735);

    // Fires for a picked entry as well as for each typed change. The text is kept before the
    // signal goes out, so a receiver that asks for it gets the new one.
    connect(nameBox_, &QComboBox::currentTextChanged, this, [this](const QString& text) {
        nameText_ = text;
        emit NameTyped(text);
    });
    connect(sizeBox_, &QComboBox::currentTextChanged, this, [this](const QString& text) {
        sizeText_ = text;
        emit SizeTyped(text);
    });
}

void PrintFontControls::Show(const QString& nameText, const QString& sizeText) {
    // The signals are blocked below, so the handlers that normally keep these texts do not run and
    // they are set here by hand. Blocking also keeps the window from measuring in the middle of
    // its setup.
    nameText_ = nameText;
    sizeText_ = sizeText;
    const QSignalBlocker blockName(nameBox_);
    const QSignalBlocker blockSize(sizeBox_);
    nameBox_->setCurrentText(nameText);
    sizeBox_->setCurrentText(sizeText);
}

void PrintFontControls::ShowLinesPerPage(int lines) { linesPerPageLabel_->setText(QString::number(lines)); }

void PrintFontControls::SetEnabled(bool enabled) {
    nameBox_->setEnabled(enabled);
    sizeBox_->setEnabled(enabled);
}

PrintHeaderBox::PrintHeaderBox(QWidget* parent) : QGroupBox(Q("ヘッダー(&H)"), parent) {
    setObjectName(QStringLiteral("Frame2"));
    Place(this, 3885, 210, 3720, 1140);
    headerOn_ = new QRadioButton(Q("あり"), this);
    headerOn_->setObjectName(QStringLiteral("Option3"));
    Place(headerOn_, 180, 330, 900);
    headerOff_ = new QRadioButton(Q("なし"), this);
    headerOff_->setObjectName(QStringLiteral("Option4"));
    Place(headerOff_, 180, 720, 900);
    nameBox_ = new QCheckBox(Q("ﾌｧｲﾙ名(&N)"), this);
    nameBox_->setObjectName(QStringLiteral("Check1_0"));
    Place(nameBox_, 1380, 330, 2200);
    dateBox_ = new QCheckBox(Q("日付(&D)"), this);
    dateBox_->setObjectName(QStringLiteral("Check1_1"));
    Place(dateBox_, 1380, 720, 2200);

    // One connection is enough, since choosing the other button unchecks this one.
    connect(headerOn_, &QRadioButton::toggled, this, &PrintHeaderBox::HeaderChosen);
    connect(nameBox_, &QCheckBox::toggled, this, [this](bool on) { name_ = on; });
    connect(dateBox_, &QCheckBox::toggled, this, [this](bool on) { date_ = on; });
}

void PrintHeaderBox::SetUp(bool header, bool name, bool date) {
    (header ? headerOn_ : headerOff_)->setChecked(true);
    nameBox_->setChecked(name);
    dateBox_->setChecked(date);
    // Set directly, as toggled comes only when a box really changes. The same holds for the call
    // of HeaderChosen().
    name_ = name;
    date_ = date;
    HeaderChosen(header);
}

void PrintHeaderBox::HeaderChosen(bool header) {
    // Name and date keep their ticks while the header is off and return unchanged with it.
    // Options() still passes them on, so they count only together with the header flag.
    header_ = header;
    nameBox_->setEnabled(header);
    dateBox_->setEnabled(header);
}

PrintWindow::PrintWindow(AppState& app, QWidget* parent) : QDialog(parent), app_(app) {
    SetUpDialog(this, "PrtSet", Q(Caption), false);
    BuildControls();
    choices_.fontName = Q(FontNames[0]);
    // Job and progress window are children of this window and are destroyed with it.
    job_ = new PrintJob(app_.fs, this);
    progress_ = new PrintProgress(this);
    progress_->Follow(*job_);
    // The printing state follows the job's signals, not the button, so it also holds while Run()
    // has not returned.
    connect(job_, &PrintJob::Started, this, [this] { SetPrinting(true); });
    connect(job_, &PrintJob::Finished, this, [this] { SetPrinting(false); });
}

PrintWindow::~PrintWindow() = default;

void PrintWindow::BuildControls() {
    QFont windowFont(WindowFontName);
    windowFont.setPointSizeF(9.75);
    setFont(windowFont);
    setFixedSize(TwipsToPixels(this, WindowWidth), TwipsToPixels(this, WindowHeight));
    fontControls_ = new PrintFontControls(this);
    headerBox_ = new PrintHeaderBox(this);
    BuildPageBreakControls();
    rangeBox_ = new PrintRangeBox(this);
    Place(rangeBox_, 210, 1470, 3420, 1710);

    printButton_ = ControlButton(this, "Command1", Q("印  刷(&P)"));
    Place(printButton_, 6195, 2310, 1410, 420);
    cancelButton_ = ControlButton(this, "Command2", Q("取　消(&X)"));
    Place(cancelButton_, 6195, 2835, 1410, 420);
    // Comes last because the connections need the finished controls, and the font handlers go on
    // to read the header and range boxes.
    ConnectControls();
}

void PrintWindow::ConnectControls() {
    connect(fontControls_, &PrintFontControls::NameTyped, this, &PrintWindow::FontNameTyped);
    connect(fontControls_, &PrintFontControls::SizeTyped, this, &PrintWindow::FontSizeTyped);
    connect(pageBreaksBox_, &QCheckBox::toggled, this, [this](bool on) { choices_.pageBreaks = on; });
    connect(printButton_, &QPushButton::clicked, this, &PrintWindow::Print);
    connect(cancelButton_, &QPushButton::clicked, this, &PrintWindow::close);
}

void PrintWindow::BuildPageBreakControls() {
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
    // The print command starts from ＭＳ 明朝; a stored name takes its place.
    const QString nameText = ByteText(TrimTrailingBlanks(app_.settings.PrintFontName)).Text();
    choices_.fontName = nameText.isEmpty() ? Q(FontNames[0]) : nameText;
    const QString sizeText = ByteText(TrimTrailingBlanks(app_.settings.PrintFontSize)).Text();
    // Starts from the size used earlier in this run. A stored size replaces it only if
    // TakeFontSize() accepts it.
    choices_.fontSize = app_.view.PrintFontSize;
    if (!sizeText.isEmpty()) TakeFontSize(SizeValue(sizeText));

    // The choices of a fresh window.
    headerBox_->SetUp(true, true, false);
    choices_.pageBreaks = false;
    pageBreaksBox_->setChecked(false);
    // The boxes show the font that will print, also before one is stored.
    fontControls_->Show(choices_.fontName,
                        sizeText.isEmpty() ? QString::number(static_cast<double>(choices_.fontSize)) : sizeText);
    // Set before measuring, as Options() reads the part flag and the lines from this box.
    rangeBox_->SetUp(topLine, rowsPerPage, app_.file.LineCount());
    MeasureIntoLabel();
}

void PrintWindow::FontNameTyped(const QString& text) {
    choices_.fontName = text;
    MeasureIntoLabel();
}

void PrintWindow::FontSizeTyped(const QString& text) {
    TakeFontSize(SizeValue(text));
    MeasureIntoLabel();
}

// Takes sizes above 0 and below 1000 and otherwise keeps the last good one, so an emptied box,
// which reads as 0, changes nothing while the user types. Written as a negated test, it turns away
// NaN too, for which both comparisons are false.
void PrintWindow::TakeFontSize(double value) {
    // A size the printer cannot take is passed over.
    if (!(value > 0 && value < 1000)) return;
    // The size is kept for the run, as a float.
    app_.view.PrintFontSize = static_cast<float>(value);
    choices_.fontSize = app_.view.PrintFontSize;
}

// Starts from the font and page break choices and adds what the boxes, the view options and the
// clock say at this moment. For a whole file, from and to stay as choices_ has them, since the
// range box is read only when a part is chosen.
PrintOptions PrintWindow::Options() const {
    PrintOptions o = choices_;
    o.header = headerBox_->Header();
    o.headerName = headerBox_->Name();
    o.headerDate = headerBox_->Date();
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
    // If nothing can be measured, the label keeps its last number.
    if (const std::optional<PrintMetrics> m = MeasurePrint(Options(), app_.file.OpenFileName())) ShowMetrics(*m);
}

void PrintWindow::ShowMetrics(const PrintMetrics& metrics) {
    metrics_ = metrics;
    fontControls_->ShowLinesPerPage(metrics.linesPerPage);
}

void PrintWindow::Print() {
    // Turns away a second start while the job is running, and a print without an open file.
    if (printing_ || !app_.FileOpen()) return;
    const PrintResult result = job_->Run(app_.file, app_.file.OpenFileName(), Options());
    // The metrics are shown even if the print did not finish.
    if (result.metrics) ShowMetrics(*result.metrics);
    // Only a finished print stores the font and hides the window. After any other end the window
    // stays for another try and the settings keep their font.
    if (result.finished) {
        StoreFont();
        hide();
    }
    // Comes last, so after a finished print the message appears with this window already hidden.
    if (!result.message.empty()) app_.prompter.Message(result.message, result.icon, Buttons::Ok);
}

void PrintWindow::StoreFont() {
    // Cut to the width of the settings field in bytes, not characters. The blanks are trimmed
    // after the cut, which can itself leave some at the end; Prepare() trims in the same way when
    // it reads the text back.
    app_.settings.PrintFontName =
        EncodeFontText(fontControls_->NameText(), static_cast<std::size_t>(PrintFontNameWidth));
    app_.settings.PrintFontSize =
        TrimTrailingBlanks(EncodeFontText(fontControls_->SizeText(), static_cast<std::size_t>(PrintFontSizeWidth)));
    app_.settings.PrintFontName = TrimTrailingBlanks(app_.settings.PrintFontName);
}

void PrintWindow::SetPrinting(bool printing) {
    printing_ = printing;
    fontControls_->SetEnabled(!printing);
    // The list type is spelled out because the pointers are of different classes, from which a
    // plain braced list has no common type. The cancel button is locked too: during a print the
    // way to stop is the progress window or closing this one.
    for (QWidget* w :
         std::initializer_list<QWidget*>{rangeBox_, headerBox_, pageBreaksBox_, printButton_, cancelButton_}) {
        w->setEnabled(!printing);
    }
    emit PrintingChanged(printing);
}

void PrintWindow::closeEvent(QCloseEvent* e) {
    // Closed while it prints: the print stops before its next line.
    if (printing_) {
        // The job is asked directly and the progress window only hidden, as its own Cancel() would
        // send a second request. printing_ stays true until the job reports its end.
        job_->Cancel();
        progress_->Finish();
    }
    e->accept();
}

// Sends Escape through closeEvent(), so that it stops a running print as well. closeEvent() must
// not call QDialog's version, which would call reject() again.
void PrintWindow::reject() { close(); }

}  // namespace soramit
