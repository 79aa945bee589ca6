/*
 * Builds two framed panels side by side, a description on the left and four captioned figures on
 * the right, with a progress text that shows only at times. LayOut keeps the width and top it was
 * given, and Relayout repeats it with them after the file's figures or the progress text change. A
 * new line or column number does not lay the panels out again, so LayOut reserves room for those
 * figures beforehand.
 */
#include "ui/main_window/status_panel.h"

#include "core/page/page_text.h"
#include "ui/common/fonts.h"
#include "ui/common/utf8.h"
#include "ui/common/window_placement.h"

#include <QFontMetrics>
#include <QFrame>
#include <QLabel>

#include <algorithm>

namespace soramit {

namespace {

// Designed widths in twips, 1440 to the inch: at 96 dots per inch they make 330 and 267 pixels.
constexpr int Picture1WidthTwips = 4950;
constexpr int Picture2WidthTwips = 4005;

QLabel* MakeCaption(QWidget* parent, const char* name, const char* text) {
    auto* label = new QLabel(Q(text), parent);
    label->setObjectName(name);
    return label;
}

QLabel* MakeValue(QWidget* parent, const char* name) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setAutoFillBackground(true);
    return label;
}

}  // namespace

StatusPanel::StatusPanel(QWidget* area) : QObject(area), area_(area) {
    descriptionPanel_ = new QFrame(area);
    descriptionPanel_->setObjectName("Picture1");
    descriptionPanel_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    descriptionLabel_ = new QLabel(descriptionPanel_);
    descriptionLabel_->setObjectName("Label6");

    valuesPanel_ = new QFrame(area);
    valuesPanel_->setObjectName("Picture2");
    // The labels inherit the panel's font, and LayOut measures their texts with it. A label given
    // a font of its own would get a width that does not match its text.
    QFont font(WindowFontName);
    font.setPixelSize(12);
    valuesPanel_->setFont(font);
    valuesPanel_->setFrameStyle(QFrame::Panel | QFrame::Raised);
    lineCaption_ = MakeCaption(valuesPanel_, "Label5_1", "行");
    lineLabel_ = MakeValue(valuesPanel_, "Label1");
    columnCaption_ = MakeCaption(valuesPanel_, "Label5_2", "列");
    columnLabel_ = MakeValue(valuesPanel_, "Label2");
    countCaption_ = MakeCaption(valuesPanel_, "Label5_0", "行数");
    lineCountLabel_ = MakeValue(valuesPanel_, "Label4");
    sizeCaption_ = MakeCaption(valuesPanel_, "Label3", "ｻｲｽﾞ");
    sizeLabel_ = MakeValue(valuesPanel_, "Label7");
    indexLabel_ = new QLabel(valuesPanel_);
    indexLabel_->setObjectName("IndexProgress");
    indexLabel_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Hidden explicitly, so that showing the panel does not bring it up and LayOut leaves no room
    // for it.
    indexLabel_->hide();
}

int StatusPanel::Px(int twips) const { return TwipsToPixels(area_, twips); }

void StatusPanel::LayOut(int width, int top) {
    width_ = width;
    top_ = top;
    const int height = Px(HeightTwips);
    // Captions and values side by side inside the right panel.  The panel
    // has its designed width unless a value needs more: every figure is
    // shown whole, the description panel on the left giving way.
    const int h = height - 6;
    const int unit = std::max(5, valuesPanel_->fontMetrics().horizontalAdvance(QLatin1Char('0')));
    // The wider of the usual number of digits and the present text, plus 8 pixels: with 6-pixel
    // digits, a 4-digit field holding a text of 30 pixels gets max(24, 30) + 8 = 38.
    auto fit = [&](QLabel* value, int digits) {
        const int text = valuesPanel_->fontMetrics().horizontalAdvance(value->text());
        return std::max(unit * digits, text) + 8;
    };
    struct Field {
        QLabel* caption;
        QLabel* value;
        int width;
    };
    Field fields[] = {
        // The current line can have as many digits as the line count.
        {lineCaption_, lineLabel_, fit(lineLabel_, std::max(5, static_cast<int>(lineCountLabel_->text().size())))},
        {columnCaption_, columnLabel_, fit(columnLabel_, 4)},
        {countCaption_, lineCountLabel_, fit(lineCountLabel_, 5)},
        {sizeCaption_, sizeLabel_, fit(sizeLabel_, 7)},
    };
    // The index's progress, while it shows, between the line count and the
    // size.
    const bool indexing = !indexLabel_->isHidden();
    const int indexWidth = indexing ? valuesPanel_->fontMetrics().horizontalAdvance(indexLabel_->text()) + 4 : 0;
    // This sum must use the same gaps as the placing loop below: 4 at the left, 2 between caption
    // and value, 4 after each value and after the progress text.
    int needed = 4 + (indexing ? indexWidth + 4 : 0);
    for (const Field& f : fields) needed += f.caption->sizeHint().width() + 2 + f.width + 4;
    // With 267 pixels designed and 240 needed, the size field grows by the 27 left over; with 300
    // needed the panel becomes 300 wide and nothing is added.
    const int panelWidth = std::max(Px(Picture2WidthTwips), needed);
    // The size field takes what is left of the designed width.
    fields[3].width += panelWidth - needed;
    valuesPanel_->setGeometry(width - panelWidth, top, panelWidth, height);
    // The description takes what the right panel leaves, up to its designed width and never below
    // 0: of 640 pixels a panel of 267 leaves 373, cut to 330.
    descriptionPanel_->setGeometry(0, top, std::max(0, std::min(Px(Picture1WidthTwips), width - panelWidth)), height);
    descriptionLabel_->setGeometry(4, 2, std::max(0, descriptionPanel_->width() - 8), descriptionPanel_->height() - 4);
    int x = 4;
    for (const Field& f : fields) {
        const int cw = f.caption->sizeHint().width();
        f.caption->setGeometry(x, 3, cw, h);
        x += cw + 2;
        f.value->setGeometry(x, 3, f.width, h);
        x += f.width + 4;
        if (indexing && f.value == lineCountLabel_) {
            indexLabel_->setGeometry(x, 3, indexWidth, h);
            x += indexWidth + 4;
        }
    }
}

void StatusPanel::Relayout() {
    // Until LayOut has been given a positive width there is nothing to repeat.
    if (width_ > 0) LayOut(width_, top_);
}

void StatusPanel::SetShown(bool shown) {
    descriptionPanel_->setVisible(shown);
    valuesPanel_->setVisible(shown);
}

void StatusPanel::ShowLine(std::int32_t line) { lineLabel_->setText(QString::number(line)); }

void StatusPanel::ShowColumn(int column) { columnLabel_->setText(QString::number(column)); }

void StatusPanel::ShowFile(std::int32_t lineCount, std::int64_t bytes) {
    lineCountLabel_->setText(QString::number(lineCount));
    sizeLabel_->setText(Q(FormatThousands(bytes)));
    // Done after both texts are set, because the field widths are measured from them.
    Relayout();
}

void StatusPanel::ShowDescription(const QString& text) {
    descriptionLabel_->setText(text);
    // Removes the full text that an earlier ShowNotice may have left as the tooltip.
    descriptionLabel_->setToolTip({});
}

void StatusPanel::ShowNotice(const QString& before, const QString& name, const QString& after, const QString& full) {
    const QFontMetrics metrics(descriptionLabel_->font());
    const int room = descriptionLabel_->contentsRect().width();
    QString shown = name;
    // Only the name is shortened, in its middle: with room for 200 pixels and 120 taken by the
    // words around it, the name gets 80. Before the label has a width, the text is set whole.
    if (room > 0 && metrics.horizontalAdvance(before + name + after) > room) {
        const int left = std::max(0, room - metrics.horizontalAdvance(before + after));
        shown = metrics.elidedText(name, Qt::ElideMiddle, left);
    }
    descriptionLabel_->setText(before + shown + after);
    descriptionLabel_->setToolTip(full);
}

void StatusPanel::ShowIndexProgress(int percent) {
    const bool shown = percent >= 0;
    if (shown) indexLabel_->setText(Q("索引作成中 ") + QString::number(percent) + QLatin1Char('%'));
    // A negative percent hides the text, and hiding it twice needs no new layout. While it shows,
    // each call lays out again, as the text widens from 9% to 10%. isHidden tells the label's own
    // state even when the window is not on screen.
    if (shown == !indexLabel_->isHidden() && !shown) return;
    indexLabel_->setVisible(shown);
    Relayout();
}

void StatusPanel::ClearValues() {
    // The fields keep their widths until the next layout; only the texts go.
    for (QLabel* value : {lineLabel_, columnLabel_, lineCountLabel_, sizeLabel_}) value->clear();
}

void StatusPanel::ClearLine() { lineLabel_->clear(); }

void StatusPanel::SetCaptionsEnabled(bool enabled) {
    for (QLabel* caption : {countCaption_, lineCaption_, columnCaption_, sizeCaption_}) caption->setEnabled(enabled);
}

}  // namespace soramit
