#include "ui/main_window/page_view.h"

#include "core/page/page_text.h"
#include "ui/common/app_state.h"
#include "ui/common/fonts.h"
#include "ui/common/palette.h"
#include "ui/common/window_placement.h"

#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QKeyEvent>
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

// The text box's horizontal scroll bar, as the page's height counts it (twips).
constexpr int TextScrollBarTwips = 255;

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

PageView::PageView(AppState& app, QWidget* area) : QObject(area), app_(app), area_(area), ruler_(area) {
    BuildText();
    caretTimer_.setInterval(100);
    connect(&caretTimer_, &QTimer::timeout, this, &PageView::CaretTick);
    connect(&autoScrollTimer_, &QTimer::timeout, this, &PageView::AutoScrollTick);
}

int PageView::Px(int twips) const { return TwipsToPixels(area_, twips); }

int PageView::Twips(int pixels) const { return PixelsToTwips(area_, pixels); }

void PageView::BuildText() {
    pageText_ = new QPlainTextEdit(area_);
    pageText_->setObjectName("Text1");
    pageText_->setReadOnly(true);
    pageText_->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
    pageText_->setLineWrapMode(QPlainTextEdit::NoWrap);
    pageText_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    pageText_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    pageText_->setContextMenuPolicy(Qt::NoContextMenu);
    pageText_->setUndoRedoEnabled(false);
    pageText_->installEventFilter(this);
    // The wheel over the text moves the page as the scroll bar does.
    pageText_->viewport()->installEventFilter(this);
    // The ruler moves with the text when it is scrolled sideways.
    connect(pageText_->horizontalScrollBar(), &QScrollBar::valueChanged, this, &PageView::AlignRuler);
    // The current line follows the caret at once; only its display waits
    // for the tracker's tick.
    connect(pageText_, &QPlainTextEdit::cursorPositionChanged, this,
            [this] { nav_.SetCaretRow(pageText_->textCursor().blockNumber()); });

    scrollBar_ = new QScrollBar(Qt::Vertical, area_);
    scrollBar_->setObjectName("VScroll1");
    scrollBar_->setFocusPolicy(Qt::StrongFocus);
    scrollBar_->setSingleStep(1);
    scrollBar_->setPageStep(20);
    connect(scrollBar_, &QScrollBar::valueChanged, this, &PageView::OnScrollValueChanged);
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
    pageText_->setFont(pageFont);
    // Tab stops every eight half-width columns, as the ruler counts them.
    pageText_->setTabStopDistance(ByteText::TabColumns * QFontMetricsF(pageFont).horizontalAdvance(QLatin1Char('0')));
    QPalette p = pageText_->palette();
    p.setColor(QPalette::Base, PaletteColour(settings.BackColor));
    p.setColor(QPalette::Text, PaletteColour(settings.TextColor));
    pageText_->setPalette(p);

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
    pageText_->document()->setDocumentMargin(2);
    pageText_->setPlainText(QStringLiteral("1\n1"));
    const int rowPixels = static_cast<int>(std::ceil(
        pageText_->document()->documentLayout()->blockBoundingRect(pageText_->document()->firstBlock()).height()));
    pageText_->clear();
    lineHeightTwips_ = Twips(std::max(1, rowPixels));
}

void PageView::ApplyRows() {
    if (!app_.FileOpen()) return;
    nav_.SetRows(app_.settings.RowsPerPage);
    ApplyScrollState(nav_.Scroll());
    emit LineShown(nav_.TopLine().Value());
}

int PageView::TextHeightTwips() const { return lineHeightTwips_ * app_.settings.RowsPerPage + TextScrollBarTwips; }

int PageView::TextExtraPixels() const {
    const int frame = pageText_->frameWidth();
    const int margin = static_cast<int>(std::ceil(pageText_->document()->documentMargin()));
    const int bar = pageText_->horizontalScrollBar()->sizeHint().height();
    return 2 * frame + 2 * margin + std::max(0, bar - Px(TextScrollBarTwips));
}

void PageView::SetRulerShown(bool shown) {
    ruler_.SetShown(shown);
    AlignRuler();
}

void PageView::AlignRuler() { ruler_.Align(*pageText_); }

int PageView::LayOut(int width, int topTwips, bool rulerShown) {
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
    pageText_->setGeometry(0, textTop, std::max(1, width - barWidth), textHeight);
    scrollBar_->setGeometry(std::max(0, width - barWidth), textTop, barWidth, std::max(1, textHeight - barWidth));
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
    pageText_->clear();
    pageText_->setEnabled(false);
}

void PageView::SetEnabled(bool enabled) {
    scrollBar_->setEnabled(enabled);
    pageText_->setEnabled(enabled);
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
    pageText_->setPlainText(page_.Text());
    pageText_->moveCursor(QTextCursor::Start);
    nav_.SetCaretRow(0);
}

void PageView::RefreshAtScrollBar() {
    // The navigator holds the top line the scroll bar stands for.
    nav_.ShowTopLine(nav_.TopLine());
    Refresh();
}

void PageView::ShowTopLine(LineNumber t) {
    const std::int32_t value = nav_.ShowTopLine(t);
    emit LineShown(nav_.TopLine().Value());
    if (scrollBar_->value() != value) {
        scrollBar_->setValue(value);
    } else {
        // A value the scroll bar already has does not move the page by
        // itself (in bank 2 it may still have to switch the bank).
        OnScrollValueChanged(value);
    }
}

int PageView::ScrollValue() const { return nav_.Scroll().value; }

void PageView::ApplyScrollState(const ScrollState& s) {
    const bool blocked = scrollBar_->blockSignals(true);
    scrollBar_->setRange(s.minimum, s.maximum);
    scrollBar_->setValue(s.value);
    scrollBar_->blockSignals(blocked);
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
    const QTextCursor cursor = pageText_->textCursor();
    if (!cursor.hasSelection()) return std::nullopt;
    const int from = cursor.selectionStart();
    const int to = cursor.selectionEnd();
    return Selection{page_.BytesOfWidgetRange(from, to), page_.TextOfWidgetRange(from, to)};
}

void PageView::FocusText() {
    pageText_->setEnabled(true);
    pageText_->setFocus();
}

// ---------------------------------------------------------------------
// Keys and timers

bool PageView::eventFilter(QObject* watched, QEvent* e) {
    if (watched == pageText_->viewport() && e->type() == QEvent::Wheel) {
        // Up and down go to the scroll bar, which steps through the banks by
        // the desktop's lines a notch; sideways stays with the text box.
        const auto* wheel = static_cast<QWheelEvent*>(e);
        if (std::abs(wheel->angleDelta().y()) <= std::abs(wheel->angleDelta().x())) return false;
        if (scrollBar_->isEnabled()) QCoreApplication::sendEvent(scrollBar_, e);
        return true;
    }
    if (watched == pageText_) {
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
            scrollBar_->setFocus();
            return true;
        case KeyStep::Kind::Scroll: break;
    }
    scrollBar_->setValue(step.scrollValue);
    if (step.caretToLastRow) {
        QTextCursor cursor = pageText_->textCursor();
        cursor.setPosition(page_.WidgetOfByte(page_.RowStartByte(nav_.Rows() - 1)));
        pageText_->setTextCursor(cursor);
    }
    return true;
}

void PageView::CaretTick() {
    if (!app_.FileOpen()) return;
    const std::int32_t line = nav_.CurrentLine().Value();
    if (line != lastShownLine_) {
        emit LineShown(line);
        lastShownLine_ = line;
    }
    const int column = page_.DisplayColumn(pageText_->textCursor().position());
    if (column != lastShownColumn_) {
        emit ColumnShown(column);
        AlignRuler();
        lastShownColumn_ = column;
    }
    pageText_->setEnabled(!(covered_ && covered_()));
}

void PageView::AutoScrollTick() {
    if (!app_.FileOpen()) {
        autoScrollTimer_.stop();
        return;
    }
    if (const std::optional<std::int32_t> value = nav_.AutoScrollValue(app_.view.AutoScrollDown)) {
        scrollBar_->setValue(*value);
    } else {
        autoScrollTimer_.stop();
    }
}

void PageView::ToggleAutoScroll() {
    FocusText();
    if (autoScrollTimer_.isActive()) {
        autoScrollTimer_.stop();
    } else {
        autoScrollTimer_.start(app_.view.AutoScrollInterval);
    }
}

}  // namespace soramit
