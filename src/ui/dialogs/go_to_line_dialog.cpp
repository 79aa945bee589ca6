/*
 * Asks for a line number and accepts it only when it lies between 1 and the line count that the
 * index callbacks report. The constructor builds and sizes the controls once, then fills in the
 * real range and the starting number. Go does the checking: a refused entry leads through Retry
 * back to the text box with the dialog still open, while a good one is stored in result_ before
 * the dialog is accepted. The index may still be growing meanwhile, so its count is asked for anew
 * at each use.
 */
#include "ui/dialogs/go_to_line_dialog.h"

#include "core/page/line_number_input.h"
#include "ui/common/dialog_setup.h"
#include "ui/common/fonts.h"
#include "ui/common/utf8.h"
#include "ui/common/window_placement.h"

#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

#include <algorithm>
#include <string>
#include <utility>

namespace soramit {

namespace {

constexpr const char* Caption = "行移動";
constexpr const char* PromptText = "移動する行番号を入力してください";
constexpr const char* GoCaption = "移　動(&J)";
constexpr const char* CancelCaption = "取　消(&X)";
constexpr const char* Indexing = "（索引作成中）";

const QString MinchoName = QStringLiteral("ＭＳ 明朝");
constexpr int LineTextFontSize = 12;
// Digits Text1 shows without scrolling.
constexpr int LineTextColumns = 12;
// The window's top, in twips from the screen's, as the line-range window.
constexpr int WindowTop = 1410;

constexpr int Margin = 10;
constexpr int Gap = 6;
constexpr int MinButtonWidth = 110;

}  // namespace

GoToLineDialog::GoToLineDialog(AppState& app, Index index, LineNumber current, QWidget* parent)
    : QDialog(parent), app_(app), index_(std::move(index)) {
    SetUpDialog(this, "GyouIdou", Q(Caption), true);
    BuildControls();
    // Must follow BuildControls, which leaves its measuring text in the range label.
    ShowRange();
    // The number is selected, so typing replaces it at once.
    lineText_->setText(QString::number(current.Value()));
    lineText_->selectAll();
    lineText_->setFocus();
}

// The prompt, Text1 and the range on the left; the two buttons one under
// the other on the right, as the search dialog has them.
void GoToLineDialog::BuildControls() {
    setFont(WindowFont(10));
    prompt_ = ControlLabel(this, "Label1", Q(PromptText));
    lineText_ = new QLineEdit(this);
    lineText_->setObjectName(QStringLiteral("Text1"));
    QFont textFont(MinchoName, LineTextFontSize);
    textFont.setStyleHint(QFont::Serif);
    lineText_->setFont(textFont);
    range_ = ControlLabel(this, "Label2", QString());
    range_->setFont(DialogFont(MinchoName, 9.75));

    goButton_ = ControlButton(this, "Command1", Q(GoCaption));
    goButton_->setDefault(true);
    cancelButton_ = ControlButton(this, "Command2", Q(CancelCaption));
    connect(goButton_, &QPushButton::clicked, this, &GoToLineDialog::Go);
    connect(cancelButton_, &QPushButton::clicked, this, &QDialog::reject);

    // The widest range text the label can show, so that the dialog keeps its size.
    range_->setText(Q("1～2147483647" + std::string(Indexing) + "の範囲で指定できます。"));
    const QFontMetrics metrics(lineText_->font());
    // Room for twelve zeros plus 12 pixels, or more if the prompt or the range text is wider.
    const int leftWidth = std::max({LineTextColumns * metrics.horizontalAdvance(QChar(u'0')) + 2 * Gap,
                                    prompt_->sizeHint().width(), range_->sizeHint().width()});
    const QSize buttonSize =
        QSize(MinButtonWidth, 0).expandedTo(goButton_->sizeHint()).expandedTo(cancelButton_->sizeHint());
    int y = Margin;
    prompt_->setGeometry(Margin, y, leftWidth, prompt_->sizeHint().height());
    y += prompt_->sizeHint().height() + Gap / 2;
    const int textHeight = std::max(lineText_->sizeHint().height(), buttonSize.height());
    lineText_->setGeometry(Margin, y, leftWidth, textHeight);
    y += textHeight + Gap;
    range_->setGeometry(Margin, y, leftWidth, range_->sizeHint().height());
    y += range_->sizeHint().height();

    const int right = Margin + leftWidth + 2 * Gap;
    goButton_->setGeometry(right, Margin, buttonSize.width(), buttonSize.height());
    cancelButton_->setGeometry(right, Margin + buttonSize.height() + Gap, buttonSize.width(), buttonSize.height());
    // The taller column decides: with buttons 30 high the right one ends at 10 + 60 + 6 = 76, so
    // the height is at least 86.
    const int bottom = std::max(y, Margin + 2 * buttonSize.height() + Gap) + Margin;
    setFixedSize(right + buttonSize.width() + Margin, bottom);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        // Needs the fixed size set above, since width() centres the dialog; the max keeps the left
        // edge on screen when the dialog is wider.
        const QRect area = screen->availableGeometry();
        move(area.x() + std::max(0, (area.width() - width()) / 2), area.y() + TwipsToPixels(this, WindowTop));
    }
}

// With 500 lines indexed so far the label reads 1～500 followed by the indexing note, which goes
// once the index is complete.
void GoToLineDialog::ShowRange() {
    std::string text = "1～" + std::to_string(index_.lineCount());
    if (!index_.complete()) text += Indexing;
    range_->setText(Q(text + "の範囲で指定できます。"));
}

void GoToLineDialog::Retry() {
    lineText_->setFocus();
    lineText_->selectAll();
}

void GoToLineDialog::Go() {
    const std::optional<std::int64_t> typed = ParseLineNumber(lineText_->text().toStdString());
    if (!typed) {
        app_.prompter.Message(LineNumberNotANumberText(), Icon::Exclamation, Buttons::Ok);
        Retry();
        return;
    }
    // A number within the lines already indexed is taken without waiting, and one below 1 goes
    // straight to the range check.
    if (*typed > index_.lineCount() && !index_.complete()) {
        // The line may lie in the part not indexed yet.
        const bool whole = index_.waitForWholeFile();
        // Refreshed even after a cancelled wait, as more lines may have been indexed by then.
        ShowRange();
        if (!whole) {
            Retry();
            return;
        }
    }
    // Read again after the wait: if 5000 was typed with 1200 lines indexed and the whole file has
    // 4800, the message names 4800.
    const std::int32_t count = index_.lineCount();
    if (*typed < 1 || *typed > count) {
        app_.prompter.Message(LineNumberOutOfRangeText(count), Icon::Exclamation, Buttons::Ok);
        Retry();
        return;
    }
    // The cast loses nothing, as the value is now between 1 and a 32-bit count.
    result_ = LineNumber(static_cast<std::int32_t>(*typed));
    accept();
}

}  // namespace soramit
