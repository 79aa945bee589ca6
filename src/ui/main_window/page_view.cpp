#include "ui/main_window/page_view.h"

#include "core/page/page_text.h"
#include "core/text/line_buffer.h"
#include "ui/common/app_state.h"
#include "ui/common/fonts.h"
#include "ui/common/palette.h"
#include "ui/common/window_placement.h"

#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStyle>
#include <QTextBlock>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace soramit {

namespace {

const QColor LightYellow = QColor::fromRgb(0xFFFF80);

// The text box's horizontal scroll bar, as the page's height counts it (twips).
constexpr int TextScrollBarTwips = 255;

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

PageKey PageKeyOf(int key) {
    switch (key) {
        case Qt::Key_Up: return PageKey::Up;
        case Qt::Key_Down: return PageKey::Down;
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Shift:
        case Qt::Key_Control:
        case Qt::Key_C:
        case Qt::Key_G: return PageKey::Caret;
        default: return PageKey::Other;
    }
}

}  // namespace

PageView::PageView(AppState& app, QWidget* area) : QObject(area), app_(app), area_(area) {
    BuildRuler();
    BuildText();
    timer1_.setInterval(100);
    connect(&timer1_, &QTimer::timeout, this, &PageView::Timer1Tick);
    connect(&timer2_, &QTimer::timeout, this, &PageView::Timer2Tick);
}

int PageView::Px(int twips) const { return TwipsToPixels(area_, twips); }

int PageView::Twips(int pixels) const { return PixelsToTwips(area_, pixels); }

void PageView::BuildRuler() {
    label9_ = new QLabel(RulerText(), area_);
    label9_->setObjectName("Label9");
    label9_->setAutoFillBackground(true);
    QPalette yellow = label9_->palette();
    yellow.setColor(QPalette::Window, LightYellow);
    yellow.setColor(QPalette::WindowText, Qt::black);
    label9_->setPalette(yellow);
    label9_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label9_->setVisible(false);
    line3_ = MakeLine(area_, "Line3", QFrame::HLine);
    line3_->setVisible(false);
    line5_ = MakeLine(label9_, "Line5", QFrame::VLine);
}

void PageView::BuildText() {
    text1_ = new QPlainTextEdit(area_);
    text1_->setObjectName("Text1");
    text1_->setReadOnly(true);
    text1_->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
    text1_->setLineWrapMode(QPlainTextEdit::NoWrap);
    text1_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    text1_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    text1_->setContextMenuPolicy(Qt::NoContextMenu);
    text1_->setUndoRedoEnabled(false);
    text1_->installEventFilter(this);
    // The wheel over the text moves the page as the scroll bar does.
    text1_->viewport()->installEventFilter(this);
    // The ruler moves with the text when it is scrolled sideways.
    connect(text1_->horizontalScrollBar(), &QScrollBar::valueChanged, this, &PageView::AlignRuler);
    // The current line follows the caret at once; only its display waits
    // for the tracker's tick.
    connect(text1_, &QPlainTextEdit::cursorPositionChanged, this,
            [this] { nav_.SetCaretRow(text1_->textCursor().blockNumber()); });

    vscroll1_ = new QScrollBar(Qt::Vertical, area_);
    vscroll1_->setObjectName("VScroll1");
    vscroll1_->setFocusPolicy(Qt::StrongFocus);
    vscroll1_->setSingleStep(1);
    vscroll1_->setPageStep(20);
    connect(vscroll1_, &QScrollBar::valueChanged, this, &PageView::OnScrollValueChanged);
}

// ---------------------------------------------------------------------
// Layout

void PageView::ApplySettings() {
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
    text1_->setFont(pageFont);
    // Tab stops every eight half-width columns, as the ruler counts them.
    text1_->setTabStopDistance(ByteText::TabColumns * QFontMetricsF(pageFont).horizontalAdvance(QLatin1Char('0')));
    QPalette p = text1_->palette();
    p.setColor(QPalette::Base, PaletteColour(settings.BackColor));
    p.setColor(QPalette::Text, PaletteColour(settings.TextColor));
    text1_->setPalette(p);

    QFont rulerFont(chosenFace.isEmpty() ? WindowFontName : chosenFace);
    rulerFont.setPointSizeF(settings.PageFontSize);
    rulerFont.setStyleHint(QFont::TypeWriter);
    rulerFont.setFixedPitch(true);
    // The scale's columns as wide as the page's half-width columns, whatever
    // the two faces' advances: the ruler's column 300 stands over the text's.
    const qreal pageColumn = QFontMetricsF(pageFont).horizontalAdvance(QLatin1Char('0'));
    const qreal rulerColumn = QFontMetricsF(rulerFont).horizontalAdvance(QLatin1Char('-'));
    rulerFont.setLetterSpacing(QFont::AbsoluteSpacing, pageColumn - rulerColumn);
    label9_->setFont(rulerFont);

    // A row is as high as the text box lays out one line of the page font.
    // Measured on the first of two lines: the last line of a text also
    // holds the document's bottom margin.
    text1_->document()->setDocumentMargin(2);
    text1_->setPlainText(QStringLiteral("1\n1"));
    const int rowPixels = static_cast<int>(
        std::ceil(text1_->document()->documentLayout()->blockBoundingRect(text1_->document()->firstBlock()).height()));
    text1_->clear();
    lineHeightTwips_ = Twips(std::max(1, rowPixels));
    const QFontMetrics ruler(rulerFont);
    rulerHeightTwips_ = Twips(ruler.height() + 2);
}

void PageView::ApplyRows() {
    if (!app_.FileOpen()) return;
    nav_.SetRows(app_.settings.RowsPerPage);
    ApplyScrollState(nav_.Scroll());
    emit LineShown(nav_.TopLine().Value());
}

int PageView::TextHeightTwips() const { return lineHeightTwips_ * app_.settings.RowsPerPage + TextScrollBarTwips; }

int PageView::TextExtraPixels() const {
    const int frame = text1_->frameWidth();
    const int margin = static_cast<int>(std::ceil(text1_->document()->documentMargin()));
    const int bar = text1_->horizontalScrollBar()->sizeHint().height();
    return 2 * frame + 2 * margin + std::max(0, bar - Px(TextScrollBarTwips));
}

void PageView::SetRulerShown(bool shown) {
    label9_->setVisible(shown);
    line3_->setVisible(shown);
    AlignRuler();
}

void PageView::AlignRuler() {
    // Where the text's first column stands in the ruler, after the text box's
    // frame and margin and its sideways scrolling; columns scrolled out of
    // sight are left out of the ruler's text, so that its margin stays
    // positive.
    const int margin = static_cast<int>(std::lround(text1_->document()->documentMargin()));
    const int start =
        text1_->x() + text1_->viewport()->x() + margin - text1_->horizontalScrollBar()->value() - label9_->x();
    // The ruler's columns are as wide as the text's (ApplySettings).
    const double column = QFontMetricsF(text1_->font()).horizontalAdvance(QLatin1Char('0'));
    const int hidden = start >= 0 || column <= 0 ? 0 : static_cast<int>(std::ceil(-start / column));
    // Only a change of the hidden columns changes the text.
    if (hidden != rulerHidden_) {
        label9_->setText(RulerText().mid(hidden));
        rulerHidden_ = hidden;
    }
    label9_->setContentsMargins(start + static_cast<int>(std::lround(hidden * column)), 0, 0, 0);
    // The marker stands where the caret is drawn.
    const int caret = text1_->x() + text1_->viewport()->x() + text1_->cursorRect().x() - label9_->x();
    line5_->move(std::max(0, caret), 0);
}

int PageView::LayOut(int width, int topTwips, bool rulerShown) {
    if (rulerShown) {
        label9_->setGeometry(0, Px(topTwips), width, Px(rulerHeightTwips_));
        topTwips += rulerHeightTwips_;
        line3_->setGeometry(0, Px(topTwips - 10), width, 1);
        line5_->setGeometry(line5_->x(), 0, 1, label9_->height());
    }
    const int barWidth = area_->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const int textTop = Px(topTwips);
    // The box's frame and margins come on top of its rows and its
    // horizontal scroll bar.
    const int textHeight = Px(TextHeightTwips()) + TextExtraPixels();
    text1_->setGeometry(0, textTop, std::max(1, width - barWidth), textHeight);
    vscroll1_->setGeometry(std::max(0, width - barWidth), textTop, barWidth, std::max(1, textHeight - barWidth));
    AlignRuler();
    return textTop + textHeight;
}

// ---------------------------------------------------------------------
// The page

void PageView::ShowNewFile() {
    nav_.Open(app_.file.LineCount(), app_.settings.RowsPerPage);
    ApplyScrollState(nav_.Scroll());
    SetEnabled(true);
    emit LineShown(nav_.TopLine().Value());
    lastShownLine_ = -1;
    lastShownColumn_ = -1;
}

void PageView::Clear() {
    page_ = ByteText();
    text1_->clear();
    text1_->setEnabled(false);
}

void PageView::SetEnabled(bool enabled) {
    vscroll1_->setEnabled(enabled);
    text1_->setEnabled(enabled);
}

void PageView::Refresh() {
    if (!app_.FileOpen()) {
        emit LineCleared();
        return;
    }
    app_.file.Reader().DropCache();
    const PageOptions options{app_.options.On(ViewOption::LineNumbers) ? 1 : 0,
                              app_.options.On(ViewOption::OneByteNewline)};
    page_ = ByteText(BuildPageText(app_.file, nav_.TopLine(), nav_.Rows(), options));
    text1_->setPlainText(page_.Text());
    text1_->moveCursor(QTextCursor::Start);
    nav_.SetCaretRow(0);
}

void PageView::RefreshAtScrollBar() {
    nav_.ShowTopLine(nav_.TopLineOfScrollValue(vscroll1_->value()));
    Refresh();
}

void PageView::ShowTopLine(LineNumber t) {
    const std::int32_t value = nav_.ShowTopLine(t);
    emit LineShown(nav_.TopLine().Value());
    if (vscroll1_->value() != value) {
        vscroll1_->setValue(value);
    } else {
        // A value the scroll bar already has does not move the page by
        // itself (in bank 2 it may still have to switch the bank).
        OnScrollValueChanged(value);
    }
}

int PageView::ScrollValue() const { return vscroll1_->value(); }

void PageView::ApplyScrollState(const ScrollState& s) {
    const bool blocked = vscroll1_->blockSignals(true);
    vscroll1_->setRange(s.minimum, s.maximum);
    vscroll1_->setValue(s.value);
    vscroll1_->blockSignals(blocked);
}

void PageView::OnScrollValueChanged(int value) {
    if (inScrollHandler_ || !app_.FileOpen()) return;
    inScrollHandler_ = true;
    ApplyScrollState(nav_.OnScrollValue(value));
    emit LineShown(nav_.TopLine().Value());
    Refresh();
    inScrollHandler_ = false;
}

std::optional<PageView::Selection> PageView::TakeSelection() {
    const QTextCursor cursor = text1_->textCursor();
    if (!cursor.hasSelection()) return std::nullopt;
    const int from = cursor.selectionStart();
    const int to = cursor.selectionEnd();
    return Selection{page_.BytesOfWidgetRange(from, to), page_.TextOfWidgetRange(from, to)};
}

void PageView::FocusText() {
    text1_->setEnabled(true);
    text1_->setFocus();
}

// ---------------------------------------------------------------------
// Keys and timers

bool PageView::eventFilter(QObject* watched, QEvent* e) {
    if (watched == text1_->viewport() && e->type() == QEvent::Wheel) {
        // Up and down go to the scroll bar, which steps through the banks by
        // the desktop's lines a notch; sideways stays with the text box.
        const auto* wheel = static_cast<QWheelEvent*>(e);
        if (std::abs(wheel->angleDelta().y()) <= std::abs(wheel->angleDelta().x())) return false;
        if (vscroll1_->isEnabled()) QCoreApplication::sendEvent(vscroll1_, e);
        return true;
    }
    if (watched == text1_) {
        // The menu shortcuts win over the text box's own keys (its copy would
        // not go through the program's bytes).
        if (e->type() == QEvent::ShortcutOverride) return true;
        if (e->type() == QEvent::KeyPress) return HandleKey(static_cast<QKeyEvent*>(e));
    }
    return QObject::eventFilter(watched, e);
}

bool PageView::HandleKey(QKeyEvent* e) {
    const KeyStep step = nav_.Key(PageKeyOf(e->key()));
    switch (step.kind) {
        case KeyStep::Kind::TextBox: return false;
        case KeyStep::Kind::Nothing: return true;
        case KeyStep::Kind::FocusScrollBar:
            // Page keys and typing act on the scroll bar from now on.
            vscroll1_->setFocus();
            return true;
        case KeyStep::Kind::Scroll: break;
    }
    vscroll1_->setValue(step.scrollValue);
    if (step.caretToLastRow) {
        QTextCursor cursor = text1_->textCursor();
        cursor.setPosition(page_.WidgetOfByte(page_.RowStartByte(nav_.Rows() - 1)));
        text1_->setTextCursor(cursor);
    }
    return true;
}

void PageView::Timer1Tick() {
    if (!app_.FileOpen()) return;
    const std::int32_t line = nav_.CurrentLine().Value();
    if (line != lastShownLine_) {
        emit LineShown(line);
        lastShownLine_ = line;
    }
    const int column = page_.DisplayColumn(text1_->textCursor().position());
    if (column != lastShownColumn_) {
        emit ColumnShown(column);
        AlignRuler();
        lastShownColumn_ = column;
    }
    text1_->setEnabled(!(covered_ && covered_()));
}

void PageView::Timer2Tick() {
    if (!app_.FileOpen()) {
        timer2_.stop();
        return;
    }
    if (const std::optional<std::int32_t> value = nav_.AutoScrollValue(app_.view.AutoScrollDown)) {
        vscroll1_->setValue(*value);
    } else {
        timer2_.stop();
    }
}

void PageView::ToggleAutoScroll() {
    FocusText();
    if (timer2_.isActive()) {
        timer2_.stop();
    } else {
        timer2_.start(app_.view.AutoScrollInterval);
    }
}

}  // namespace soramit
