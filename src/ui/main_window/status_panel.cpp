#include "ui/main_window/status_panel.h"

#include "core/page/page_text.h"
#include "ui/common/fonts.h"
#include "ui/common/utf8.h"
#include "ui/common/window_placement.h"

#include <QFrame>
#include <QLabel>

#include <algorithm>

namespace soramit {

namespace {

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
    picture1_ = new QFrame(area);
    picture1_->setObjectName("Picture1");
    picture1_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    label6_ = new QLabel(picture1_);
    label6_->setObjectName("Label6");

    picture2_ = new QFrame(area);
    picture2_->setObjectName("Picture2");
    QFont font(WindowFontName);
    font.setPixelSize(12);
    picture2_->setFont(font);
    picture2_->setFrameStyle(QFrame::Panel | QFrame::Raised);
    lineCaption_ = MakeCaption(picture2_, "Label5_1", "行");
    label1_ = MakeValue(picture2_, "Label1");
    columnCaption_ = MakeCaption(picture2_, "Label5_2", "列");
    label2_ = MakeValue(picture2_, "Label2");
    countCaption_ = MakeCaption(picture2_, "Label5_0", "行数");
    label4_ = MakeValue(picture2_, "Label4");
    sizeCaption_ = MakeCaption(picture2_, "Label3", "ｻｲｽﾞ");
    label7_ = MakeValue(picture2_, "Label7");
}

int StatusPanel::Px(int twips) const { return TwipsToPixels(area_, twips); }

void StatusPanel::LayOut(int width, int top) {
    const int height = Px(HeightTwips);
    picture1_->setGeometry(0, top, Px(Picture1WidthTwips), height);
    label6_->setGeometry(4, 2, picture1_->width() - 8, picture1_->height() - 4);
    picture2_->setGeometry(width - Px(Picture2WidthTwips), top, Px(Picture2WidthTwips), height);
    // Captions and values side by side inside the right panel.
    const int h = picture2_->height() - 6;
    int x = 4;
    auto place = [&](QLabel* caption, QLabel* value, int valueWidth) {
        const int cw = caption->sizeHint().width();
        caption->setGeometry(x, 3, cw, h);
        x += cw + 2;
        value->setGeometry(x, 3, valueWidth, h);
        x += valueWidth + 4;
    };
    const int unit = std::max(5, picture2_->fontMetrics().horizontalAdvance(QLatin1Char('0')));
    place(lineCaption_, label1_, unit * 5 + 6);
    place(columnCaption_, label2_, unit * 4 + 6);
    place(countCaption_, label4_, unit * 5 + 6);
    place(sizeCaption_, label7_, std::max(unit * 7, picture2_->width() - x - 4 - sizeCaption_->sizeHint().width() - 2));
}

void StatusPanel::SetShown(bool shown) {
    picture1_->setVisible(shown);
    picture2_->setVisible(shown);
}

void StatusPanel::ShowLine(std::int32_t line) { label1_->setText(QString::number(line)); }

void StatusPanel::ShowColumn(int column) { label2_->setText(QString::number(column)); }

void StatusPanel::ShowFile(std::int32_t lineCount, std::int64_t bytes) {
    label4_->setText(QString::number(lineCount));
    label7_->setText(Q(FormatThousands(bytes)));
}

void StatusPanel::ShowDescription(const QString& text) { label6_->setText(text); }

void StatusPanel::ClearValues() {
    for (QLabel* value : {label1_, label2_, label4_, label7_}) value->clear();
}

void StatusPanel::ClearLine() { label1_->clear(); }

void StatusPanel::SetCaptionsEnabled(bool enabled) {
    for (QLabel* caption : {countCaption_, lineCaption_, columnCaption_, sizeCaption_}) caption->setEnabled(enabled);
}

}  // namespace soramit
