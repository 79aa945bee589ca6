#include "ui/main_window/page_ruler.h"

#include "core/text/line_buffer.h"

#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace soramit {

namespace {

const QColor LightYellow = QColor::fromRgb(0xFFFF80);

// "----+----1----+----2 …": the 300 columns of the scale, and on in the
// same way to the longest line a page row can hold, for a page scrolled
// sideways.
const QString& RulerText() {
    static const QString text = [] {
        QString t;
        for (int i = 1; i <= (ReadSize + 9) / 10 + 1; ++i) t += QStringLiteral("----+----") + QString::number(i % 10);
        return t;
    }();
    return text;
}

QFrame* MakeLine(QWidget* parent, const char* name, QFrame::Shape shape) {
    auto* line = new QFrame(parent);
    line->setObjectName(name);
    line->setFrameShape(shape);
    line->setFrameShadow(QFrame::Plain);
    line->setLineWidth(1);
    return line;
}

}  // namespace

PageRuler::PageRuler(QWidget* area) {
    scale_ = new QLabel(RulerText(), area);
    scale_->setObjectName("Label9");
    scale_->setAutoFillBackground(true);
    QPalette yellow = scale_->palette();
    yellow.setColor(QPalette::Window, LightYellow);
    yellow.setColor(QPalette::WindowText, Qt::black);
    scale_->setPalette(yellow);
    scale_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    scale_->setVisible(false);
    line_ = MakeLine(area, "Line3", QFrame::HLine);
    line_->setVisible(false);
    caretMarker_ = MakeLine(scale_, "Line5", QFrame::VLine);
}

int PageRuler::SetFont(const QFont& font) {
    scale_->setFont(font);
    return QFontMetrics(font).height() + 2;
}

void PageRuler::SetShown(bool shown) {
    scale_->setVisible(shown);
    line_->setVisible(shown);
}

void PageRuler::LayOut(int width, int top, int height, int lineTop) {
    scale_->setGeometry(0, top, width, height);
    line_->setGeometry(0, lineTop, width, 1);
    caretMarker_->setGeometry(caretMarker_->x(), 0, 1, scale_->height());
}

void PageRuler::Align(const QPlainTextEdit& text) {
    // Where the text's first column stands in the ruler, after the text box's
    // frame and margin and its sideways scrolling; columns scrolled out of
    // sight are left out of the ruler's text, so that its margin stays
    // positive.
    const int margin = static_cast<int>(std::lround(text.document()->documentMargin()));
    const int start = text.x() + text.viewport()->x() + margin - text.horizontalScrollBar()->value() - scale_->x();
    // The ruler's columns are as wide as the text's.
    const double column = QFontMetricsF(text.font()).horizontalAdvance(QLatin1Char('0'));
    const int hidden = start >= 0 || column <= 0 ? 0 : static_cast<int>(std::ceil(-start / column));
    // Only a change of the hidden columns changes the text.
    if (hidden != hidden_) {
        scale_->setText(RulerText().mid(hidden));
        hidden_ = hidden;
    }
    scale_->setContentsMargins(start + static_cast<int>(std::lround(hidden * column)), 0, 0, 0);
    // The marker stands where the caret is drawn.
    const int caret = text.x() + text.viewport()->x() + text.cursorRect().x() - scale_->x();
    caretMarker_->move(std::max(0, caret), 0);
}

}  // namespace soramit
