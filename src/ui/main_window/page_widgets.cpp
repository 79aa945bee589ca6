#include "ui/main_window/page_widgets.h"

#include "core/page/scroll_range.h"
#include "ui/common/app_state.h"
#include "ui/common/byte_text.h"
#include "ui/common/fonts.h"
#include "ui/common/palette.h"
#include "ui/common/window_placement.h"

#include <QAbstractTextDocumentLayout>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStyle>
#include <QTextBlock>

#include <algorithm>
#include <cmath>

namespace soramit {

namespace {

// The text box's horizontal scroll bar, as the page's height counts it (twips).
constexpr int TextScrollBarTwips = 255;

}  // namespace

PageWidgets::PageWidgets(const AppState& app, QWidget* area) : app_(app), area_(area), ruler_(area) {
    BuildText();
    BuildScrollBar();
}

int PageWidgets::Px(int twips) const { return TwipsToPixels(area_, twips); }

int PageWidgets::Twips(int pixels) const { return PixelsToTwips(area_, pixels); }

void PageWidgets::BuildText() {
    text_ = new QPlainTextEdit(area_);
    text_->setObjectName("Text1");
    text_->setReadOnly(true);
    text_->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
    text_->setLineWrapMode(QPlainTextEdit::NoWrap);
    text_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    text_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    text_->setContextMenuPolicy(Qt::NoContextMenu);
    text_->setUndoRedoEnabled(false);
    // The ruler moves with the text when it is scrolled sideways.
    QObject::connect(text_->horizontalScrollBar(), &QScrollBar::valueChanged, text_, [this] { AlignRuler(); });
}

void PageWidgets::BuildScrollBar() {
    scrollBar_ = new QScrollBar(Qt::Vertical, area_);
    scrollBar_->setObjectName("VScroll1");
    scrollBar_->setFocusPolicy(Qt::StrongFocus);
    scrollBar_->setSingleStep(ScrollLineStep);
    scrollBar_->setPageStep(ScrollPageStep);
}

void PageWidgets::ApplySettings() {
    const SettingsRecord& settings = app_.settings;
    // Once the attribute dialog has chosen a face, the ruler takes it too.
    const QString chosenFace = QString::fromStdString(app_.view.PageFontFace);
    QFont pageFont(chosenFace.isEmpty() ? PageFontName : chosenFace);
    pageFont.setPointSizeF(settings.PageFontSize);
    pageFont.setStyleHint(QFont::TypeWriter);
    pageFont.setFixedPitch(true);
    // Log text needs no complex shaping or kerning; leaving them out makes
    // laying out a page of long lines two to three times faster.
    pageFont.setStyleStrategy(QFont::PreferNoShaping);
    pageFont.setKerning(false);
    text_->setFont(pageFont);
    // Tab stops every eight half-width columns, as the ruler counts them.
    text_->setTabStopDistance(ByteText::TabColumns * QFontMetricsF(pageFont).horizontalAdvance(QLatin1Char('0')));
    QPalette p = text_->palette();
    p.setColor(QPalette::Base, PaletteColour(settings.BackColor));
    p.setColor(QPalette::Text, PaletteColour(settings.TextColor));
    text_->setPalette(p);

    QFont rulerFont(chosenFace.isEmpty() ? WindowFontName : chosenFace);
    rulerFont.setPointSizeF(settings.PageFontSize);
    rulerFont.setStyleHint(QFont::TypeWriter);
    rulerFont.setFixedPitch(true);
    // The scale's columns as wide as the page's half-width columns, whatever
    // the two faces' advances: the ruler's column 300 stands over the text's.
    const qreal pageColumn = QFontMetricsF(pageFont).horizontalAdvance(QLatin1Char('0'));
    const qreal rulerColumn = QFontMetricsF(rulerFont).horizontalAdvance(QLatin1Char('-'));
    rulerFont.setLetterSpacing(QFont::AbsoluteSpacing, pageColumn - rulerColumn);
    rulerHeightTwips_ = Twips(ruler_.SetFont(rulerFont));

    // A row is as high as the text box lays out one line of the page font.
    // Measured on the first of two lines: the last line of a text also
    // holds the document's bottom margin.
    text_->document()->setDocumentMargin(2);
    text_->setPlainText(QStringLiteral("1\n1"));
    const int rowPixels = static_cast<int>(
        std::ceil(text_->document()->documentLayout()->blockBoundingRect(text_->document()->firstBlock()).height()));
    text_->clear();
    lineHeightTwips_ = Twips(std::max(1, rowPixels));
}

int PageWidgets::TextHeightTwips() const { return lineHeightTwips_ * app_.settings.RowsPerPage + TextScrollBarTwips; }

int PageWidgets::TextExtraPixels() const {
    const int frame = text_->frameWidth();
    const int margin = static_cast<int>(std::ceil(text_->document()->documentMargin()));
    const int bar = text_->horizontalScrollBar()->sizeHint().height();
    return 2 * frame + 2 * margin + std::max(0, bar - Px(TextScrollBarTwips));
}

void PageWidgets::SetRulerShown(bool shown) {
    ruler_.SetShown(shown);
    AlignRuler();
}

void PageWidgets::AlignRuler() { ruler_.Align(*text_); }

int PageWidgets::LayOut(int width, int topTwips, bool rulerShown) {
    if (rulerShown) {
        const int rulerTop = Px(topTwips);
        topTwips += rulerHeightTwips_;
        ruler_.LayOut(width, rulerTop, Px(rulerHeightTwips_), Px(topTwips - 10));
    }
    const int barWidth = area_->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const int textTop = Px(topTwips);
    // The box's frame and margins come on top of its rows and its
    // horizontal scroll bar.
    const int textHeight = Px(TextHeightTwips()) + TextExtraPixels();
    text_->setGeometry(0, textTop, std::max(1, width - barWidth), textHeight);
    scrollBar_->setGeometry(std::max(0, width - barWidth), textTop, barWidth, std::max(1, textHeight - barWidth));
    AlignRuler();
    return textTop + textHeight;
}

}  // namespace soramit
