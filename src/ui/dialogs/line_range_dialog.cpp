/*
 * Lets the user choose a range of lines and then copies them to the clipboard or deletes them from
 * the file. The range object holds the truth: it is made from the page's selection before any
 * control exists, a scroll bar's new value goes into it, and both bars and both numbers are then
 * written back from it. The same window serves both actions, with the mode deciding the texts and
 * which of two buttons is visible. The caller reads the outcome after the dialog closes, since the
 * accept or reject code does not tell a failed delete from a cancel.
 */
#include "ui/dialogs/line_range_dialog.h"

#include "core/convert/line_range.h"
#include "core/document/exclusive_use.h"
#include "ui/common/dialog_setup.h"
#include "ui/common/fonts.h"
#include "ui/common/utf8.h"
#include "ui/common/wait_cursor.h"
#include "ui/common/window_placement.h"

#include <QApplication>
#include <QByteArray>
#include <QClipboard>
#include <QFont>
#include <QLabel>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTextCursor>

#include <algorithm>
#include <cerrno>

namespace soramit {

namespace {

constexpr const char* DesignCaption = "部分印刷";
constexpr const char* CopyCaption = "行指定コピー";
constexpr const char* DeleteCaption = "部分削除";
constexpr const char* CopyDescription = "指定行間の文字列をｸﾘｯﾌﾟﾎﾞｰﾄﾞへｺﾋﾟｰする";
constexpr const char* DeleteDescription = "指定された行をﾌｧｲﾙから削除する";
constexpr const char* StartCaption = "開始行";
constexpr const char* EndCaption = "終了行";
constexpr const char* CopyButton = "コピー(&C)";
constexpr const char* DeleteButton = "行削除(&D)";
constexpr const char* CancelButton = "取　消(&X)";

const QString MinchoName = QStringLiteral("ＭＳ 明朝");

// The window and its controls, in twips.
constexpr int WindowWidth = 4590;
constexpr int WindowHeight = 2025;
constexpr int WindowTop = 1410;
constexpr int DescriptionLeft = 270;
constexpr int DescriptionTop = 120;
constexpr int DescriptionWidth = 4260;
constexpr int StartRowTop = 480;
constexpr int EndRowTop = 960;
constexpr int CaptionLeft = 480;
constexpr int CaptionWidth = 660;
constexpr int NumberLeft = 1140;
constexpr int NumberWidth = 720;
constexpr int ScrollLeft = 1920;
constexpr int ScrollWidth = 2175;
constexpr int RowHeight = 285;
constexpr int ButtonTop = 1470;
constexpr int FirstButtonLeft = 480;
constexpr int CancelButtonLeft = 2640;
constexpr int ButtonWidth = 1455;
constexpr int ButtonHeight = 390;

// Steps of the scroll bars, in lines.
constexpr int SmallStep = 1;
constexpr int LargeStep = 10;

// The range the selection of pageText stands for; the selection is widened
// to its whole lines.
LineRangeWindow OpenRange(AppState& app, QPlainTextEdit* pageText, const ByteText& page, LineNumber topLine) {
    // The widget's cursor counts in widget positions while the range is worked out in characters
    // of the page, so both ends are converted first. PageSelection takes a start and a length: a
    // selection from character 5 to 12 becomes {5, 7}, and a bare cursor gives length 0.
    QTextCursor cursor = pageText->textCursor();
    const int from = page.CharacterOfWidget(cursor.selectionStart());
    const int to = page.CharacterOfWidget(cursor.selectionEnd());
    const DefaultRange range = DefaultRangeFromSelection(page.Bytes(), app.file.LineEndChar(), topLine,
                                                         app.file.LineCount(), PageSelection{from, to - from});
    // The first call sets anchor and position together, the second moves the position alone and so
    // makes the selection. textCursor() returned a copy, so nothing shows in the page until
    // setTextCursor().
    cursor.setPosition(page.WidgetOfCharacter(range.widened.start));
    cursor.setPosition(page.WidgetOfCharacter(range.widened.start + range.widened.length), QTextCursor::KeepAnchor);
    pageText->setTextCursor(cursor);
    return LineRangeWindow(range.startLine, range.endLine, app.file.LineCount());
}

// Hands over two forms of the same lines: text for other programs and the bytes exactly as
// collected from the file.
void PutOnClipboard(const std::string& bytes) {
    PutOnClipboardWithBytes(LineRangeDialog::ClipboardText(ByteText(bytes)), bytes);
}

}  // namespace

// The page's selection is already widened in the initializer list, before the controls are built.
// pageText and page are used only during construction, but app is kept as a reference and must
// outlive the dialog.
LineRangeDialog::LineRangeDialog(AppState& app, RangeDialogMode mode, QPlainTextEdit* pageText, const ByteText& page,
                                 LineNumber topLine, QWidget* parent)
    : QDialog(parent), app_(app), mode_(mode), range_(OpenRange(app, pageText, page, topLine)) {
    SetUpDialog(this, "BubunPrt", Q(DesignCaption), true);
    BuildControls();
    ShowRange();
    ApplyMode();
}

void LineRangeDialog::BuildControls() {
    auto px = [this](int twips) { return TwipsToPixels(this, twips); };
    setFixedSize(px(WindowWidth), px(WindowHeight));
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        // Centred across the screen but at a fixed distance from its top; on a screen narrower
        // than the window it starts at the left edge instead of beyond it.
        move(area.x() + std::max(0, (area.width() - width()) / 2), area.y() + px(WindowTop));
    }

    auto label = [this, &px](const char* name, const QString& text, const QFont& font, int left, int top, int width) {
        QLabel* l = ControlLabel(this, name, text);
        l->setFont(font);
        // The row height is a minimum: a font that needs more room gets it, so the text is not cut
        // off.
        l->setGeometry(px(left), px(top), px(width), std::max(px(RowHeight), l->sizeHint().height()));
        return l;
    };
    const QFont labelFont = DialogFont(MinchoName, 9.75);
    description_ = label("Label5", QString(), WindowFont(10.5), DescriptionLeft, DescriptionTop, DescriptionWidth);
    const QLabel* startCaption = label("Label1", Q(StartCaption), labelFont, CaptionLeft, StartRowTop, CaptionWidth);
    rangeStart_ = label("Label2", QString(), labelFont, NumberLeft, StartRowTop, NumberWidth);
    label("Label3", Q(EndCaption), labelFont, CaptionLeft, EndRowTop, CaptionWidth);
    rangeEnd_ = label("Label4", QString(), labelFont, NumberLeft, EndRowTop, NumberWidth);
    rangeStart_->setAlignment(Qt::AlignCenter);
    rangeEnd_->setAlignment(Qt::AlignCenter);

    auto scrollBar = [this, &px, startCaption](const char* name, int top) {
        auto* s = new QScrollBar(Qt::Horizontal, this);
        s->setObjectName(QString::fromLatin1(name));
        s->setSingleStep(SmallStep);
        s->setPageStep(LargeStep);
        const int height = s->sizeHint().height();
        // Centred on its row's label.
        s->setGeometry(px(ScrollLeft), px(top) + std::max(0, (startCaption->height() - height) / 2), px(ScrollWidth),
                       height);
        return s;
    };
    startScrollBar_ = scrollBar("HScroll1", StartRowTop);
    endScrollBar_ = scrollBar("HScroll2", EndRowTop);
    // A scroll movement acts like a change: valueChanged comes with both.
    connect(startScrollBar_, &QScrollBar::valueChanged, this, &LineRangeDialog::OnStartChanged);
    connect(endScrollBar_, &QScrollBar::valueChanged, this, &LineRangeDialog::OnEndChanged);

    auto button = [this, &px](const char* name, const char* caption, const QString& fontName, int left, int top) {
        QPushButton* b = ControlButton(this, name, Q(caption));
        b->setFont(DialogFont(fontName, 9.75));
        b->setGeometry(px(left), px(top), std::max(px(ButtonWidth), b->sizeHint().width()),
                       std::max(px(ButtonHeight), b->sizeHint().height()));
        return b;
    };
    copyButton_ = button("Command1", CopyButton, WindowFontName, FirstButtonLeft, ButtonTop);
    // This top is only a first place; ApplyMode() moves the button to the copy button's row when
    // it is the one shown.
    deleteButton_ = button("Command3", DeleteButton, MinchoName, FirstButtonLeft, 1080);
    cancelButton_ = button("Command2", CancelButton, MinchoName, CancelButtonLeft, ButtonTop);
    connect(copyButton_, &QPushButton::clicked, this, &LineRangeDialog::Copy);
    connect(deleteButton_, &QPushButton::clicked, this, &LineRangeDialog::Delete);
    connect(cancelButton_, &QPushButton::clicked, this, &QDialog::reject);
}

void LineRangeDialog::ApplyMode() {
    const bool copy = mode_ == RangeDialogMode::Copy;
    setWindowTitle(Q(copy ? CopyCaption : DeleteCaption));
    description_->setText(Q(copy ? CopyDescription : DeleteDescription));
    copyButton_->setVisible(copy);
    deleteButton_->setVisible(!copy);
    // Both buttons share one place, which works because just one of them is visible. The row is
    // read from the copy button, so that one must have been laid out first.
    if (!copy) deleteButton_->move(deleteButton_->x(), copyButton_->y());
    (copy ? copyButton_ : deleteButton_)->setDefault(true);
}

// The scroll bars and the two numbers as the range has them.
void LineRangeDialog::ShowRange() {
    // Both bars are refreshed whichever one moved, because their limits come from the shared
    // range. Signals are held back as setRange() and setValue() can emit valueChanged, which would
    // call OnStartChanged() or OnEndChanged() with a half-updated bar and change the range again.
    // The earlier blocking state is put back, not simply switched off.
    for (const auto& [bar, state] :
         {std::pair{startScrollBar_, range_.Start()}, std::pair{endScrollBar_, range_.End()}}) {
        const bool blocked = bar->blockSignals(true);
        bar->setRange(state.minimum, state.maximum);
        bar->setValue(state.value);
        bar->blockSignals(blocked);
    }
    // The numbers are taken from the range, not from the bars, whose values need not be line
    // numbers.
    rangeStart_->setText(QString::number(range_.StartLine().Value()));
    rangeEnd_->setText(QString::number(range_.EndLine().Value()));
}

// The bar's value is only a request: the range takes it in, and ShowRange() then displays what the
// range made of it.
void LineRangeDialog::OnStartChanged(int value) {
    range_.SetStartValue(value);
    ShowRange();
}

void LineRangeDialog::OnEndChanged(int value) {
    range_.SetEndValue(value);
    ShowRange();
}

QString LineRangeDialog::ClipboardText(const ByteText& bytes) {
    QString text;
    // Room for the shown text plus an eighth of the character count, to spare regrowth: 800
    // characters add 100. It is only an estimate, and append() grows the string further if needed.
    text.reserve(bytes.Text().size() + bytes.CharacterCount() / 8);
    const std::string& b = bytes.Bytes();
    for (int ch = 0; ch < bytes.CharacterCount(); ++ch) {
        const int at = bytes.ByteOfCharacter(ch);
        // A character is one byte long when the next one starts right after it. In "A", CR, LF,
        // "B" character 1 starts at byte 1 and character 2 at byte 2, so the CR is copied as it
        // is. For the last character this asks for the position one past the end.
        const bool single = bytes.ByteOfCharacter(ch + 1) == at + 1;
        if (single && (b[static_cast<std::size_t>(at)] == '\r' || b[static_cast<std::size_t>(at)] == '\n')) {
            text.append(QLatin1Char(b[static_cast<std::size_t>(at)]));
        } else {
            const int w = bytes.WidgetOfCharacter(ch);
            text.append(bytes.TextOfWidgetRange(w, w + 1));
        }
    }
    return text;
}

void LineRangeDialog::Copy() {
    WaitCursor hourglass;
    // Collects at most collectLimit_ bytes. A read failure returns before the clipboard is
    // touched, so its former contents stay, and the dialog remains open with the outcome still
    // Cancelled.
    const CollectedLines lines = CollectLines(app_.file, range_.StartLine(), range_.EndLine(), collectLimit_);
    if (lines.readFailed) {
        hourglass.End();
        // A failed read may leave no error number; EIO then stands in, so that the report does not
        // carry the code for success.
        const int err = app_.file.Reader().LastReadError();
        FileInUseReport(app_.prompter, app_.file, ReportMode::Reference,
                        FileError::FromErrno(err != 0 ? err : EIO, app_.file.OpenFileName(), "を読み込めません"));
        return;
    }
    // Done before the limit is looked at: a copy that stopped early still leaves the lines
    // collected so far on the clipboard. The message then says where it stopped, and the dialog
    // stays open so that a smaller range can be chosen.
    PutOnClipboard(lines.bytes);
    if (lines.stoppedAt) {
        hourglass.End();
        app_.prompter.Message(CollectLimitText(*lines.stoppedAt), Icon::Exclamation, Buttons::Ok);
        return;
    }
    outcome_ = Outcome::Copied;
    accept();
}

void LineRangeDialog::Delete() {
    WaitCursor hourglass;
    // The replacement text is empty because the mode is Delete. The last argument is true when the
    // settings turn the backup off.
    error_ = ReplaceLineRange(app_.file, range_.StartLine(), range_.EndLine(), RangeMode::Delete, std::string(),
                              app_.settings.NoBackup == TrueValue);
    hourglass.End();
    // A set error_ means failure. The dialog closes in this case too, and the caller finds the
    // reason in Error().
    if (error_) {
        outcome_ = Outcome::Failed;
        reject();
        return;
    }
    outcome_ = Outcome::Deleted;
    accept();
}

}  // namespace soramit
