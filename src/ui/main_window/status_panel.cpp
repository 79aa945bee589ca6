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
    width_ = width;
    top_ = top;
    const int height = Px(HeightTwips);
    // Captions and values side by side inside the right panel.  The panel
    // has its designed width unless a value needs more: every figure is
    // shown whole, the description panel on the left giving way.
    const int h = height - 6;
    const int unit = std::max(5, picture2_->fontMetrics().horizontalAdvance(QLatin1Char('0')));
    auto fit = [&](QLabel* value, int digits) {
        const int text = picture2_->fontMetrics().horizontalAdvance(value->text());
        return std::max(unit * digits, text) + 8;
    };
    struct Field {
        QLabel* caption;
        QLabel* value;
        int width;
    };
    Field fields[] = {
        {lineCaption_, label1_, fit(label1_, 5)},
        {columnCaption_, label2_, fit(label2_, 4)},
        {countCaption_, label4_, fit(label4_, 5)},
        {sizeCaption_, label7_, fit(label7_, 7)},
    };
    int needed = 4;
    for (const Field& f : fields) needed += f.caption->sizeHint().width() + 2 + f.width + 4;
    const int panelWidth = std::max(Px(Picture2WidthTwips), needed);
    // The size field takes what is left of the designed width.
    fields[3].width += panelWidth - needed;
    picture2_->setGeometry(width - panelWidth, top, panelWidth, height);
    picture1_->setGeometry(0, top, std::max(0, std::min(Px(Picture1WidthTwips), width - panelWidth)), height);
    label6_->setGeometry(4, 2, std::max(0, picture1_->width() - 8), picture1_->height() - 4);
    int x = 4;
    for (const Field& f : fields) {
        const int cw = f.caption->sizeHint().width();
        f.caption->setGeometry(x, 3, cw, h);
        x += cw + 2;
        f.value->setGeometry(x, 3, f.width, h);
        x += f.width + 4;
    }
}

void StatusPanel::Relayout() {
    if (width_ > 0) LayOut(width_, top_);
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
    Relayout();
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
