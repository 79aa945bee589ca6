/*
 * Shows one page of a file's dump at a time and keeps the page number, the scroll bar and the text
 * in step. Page moves go through the scroll bar: its value change sets the current page and the
 * number label, then renders unless applying_ is set. Start expects a loaded file and puts the bar
 * over its blocks; PageLayoutApplied then sets the maximum to the page count, and ShowCurrent
 * renders. Until LineLayoutApplied has run, value changes are ignored.
 */
#include "ui/dump/dump_pages.h"

#include "core/convert/line_range.h"
#include "core/document/exclusive_use.h"
#include "ui/common/app_state.h"
#include "ui/common/byte_text.h"
#include "ui/common/fonts.h"
#include "ui/common/utf8.h"
#include "ui/common/window_placement.h"
#include "ui/dump/dump_source_file.h"

#include <QFont>
#include <QFontMetrics>
#include <QLabel>
#include <QPalette>
#include <QPlainTextEdit>
#include <QScrollBar>

#include <algorithm>

namespace soramit {

namespace {

constexpr double LabelPoints = 10.5;

// Keeps the scroll handler from rendering while a command sets the scroll
// bar up; the command renders once itself.
class ScopedFlag {
public:
    explicit ScopedFlag(bool& f) : f_(f) { f_ = true; }
    // Scopes on one flag must not nest: the end of an inner one clears the flag while the outer
    // one still needs it.
    ~ScopedFlag() { f_ = false; }
    ScopedFlag(const ScopedFlag&) = delete;
    ScopedFlag& operator=(const ScopedFlag&) = delete;

private:
    bool& f_;
};

}  // namespace

QString DumpShownText(const std::string& pageBytes) { return ByteText(pageBytes).Text(); }

QFont DumpFont(double points) {
    QFont font(WindowFontName);
    font.setPointSizeF(points);
    return font;
}

// client_ must be set before the builders run, since they put their widgets into it and Px scales
// by it. file_ and layout_ are kept as references, so both must outlive this object.
DumpPages::DumpPages(AppState& app, const DumpSourceFile& file, const DumpLayout& layout, QWidget* client)
    : QObject(client), app_(app), file_(file), layout_(layout), client_(client) {
    BuildStrip();
    BuildFrameLines();
    BuildScrollBar();
    BuildText();
}

int DumpPages::Px(int twips) const { return TwipsToPixels(client_, twips); }

// ---------------------------------------------------------------------
// Building

void DumpPages::BuildStrip() {
    auto label = [this](const char* name, const char* caption, int left, int top, int width, int height, bool centred) {
        auto* l = new QLabel(Q(caption), client_);
        l->setObjectName(QString::fromLatin1(name));
        l->setTextFormat(Qt::PlainText);
        l->setFont(DumpFont(LabelPoints));
        l->setAlignment((centred ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter);
        // The label keeps its place; it is only made tall enough for its font.
        l->setGeometry(Px(left), Px(top), Px(width), std::max(Px(height), QFontMetrics(l->font()).height()));
        return l;
    };
    strip_.pageNumber = label("Label1", "1", 1995, 20, 645, 225, true);
    strip_.pageSize = label("Label2", "1頁256ﾊﾞｲﾄ表示", 210, 45, 1695, 225, false);
    strip_.pageCount = label("Label3", "1", 5670, 40, 1380, 225, true);
}

// Frame lines: the top and left edges black, the bottom and right edges
// white, so the two labels look sunk into the strip.
void DumpPages::BuildFrameLines() {
    auto line = [this](const QString& name, int x1, int y1, int x2, int y2, const QColor& colour) {
        auto* l = new QWidget(client_);
        l->setObjectName(name);
        l->setAutoFillBackground(true);
        QPalette p = l->palette();
        p.setColor(QPalette::Window, colour);
        l->setPalette(p);
        const int left = Px(std::min(x1, x2));
        const int top = Px(std::min(y1, y2));
        // Both end pixels belong to the line, hence the + 1: at 15 twips a pixel, Line1's top edge
        // runs from 5670 / 15 = 378 to 7035 / 15 = 469 and is 92 pixels wide. Across its length a
        // line is one pixel thick.
        const int width = y1 == y2 ? Px(std::max(x1, x2)) - left + 1 : 1;
        const int height = x1 == x2 ? Px(std::max(y1, y2)) - top + 1 : 1;
        l->setGeometry(left, top, width, height);
        return l;
    };
    // topFrom lets the top edge start right of the left edge, as in Line2 (105 against 95). The
    // white lines are made last, so they lie over the black ones where they meet.
    auto frame = [&line](const char* name, int left, int topFrom, int right, int top, int bottom) {
        const QString base = QString::fromLatin1(name) + QLatin1Char('_');
        line(base + '0', topFrom, top, right, top, Qt::black);
        line(base + '1', left, top, left, bottom, Qt::black);
        line(base + '2', left, bottom, right, bottom, Qt::white);
        line(base + '3', right, top, right, bottom, Qt::white);
    };
    frame("Line1", 5670, 5670, 7035, 20, 260);
    frame("Line2", 95, 105, 1785, 20, 260);
    // The separator under the strip, just above the text box's top edge.
    line(QStringLiteral("Line3"), 1, DumpStripTwips - 15, 11000, DumpStripTwips - 15, Qt::darkGray);
}

void DumpPages::BuildScrollBar() {
    scrollBar_ = new QScrollBar(Qt::Horizontal, client_);
    scrollBar_->setObjectName(QStringLiteral("HScroll1"));
    scrollBar_->setGeometry(Px(2625), Px(0), Px(2955), Px(270));
    scrollBar_->setRange(1, 1);
    scrollBar_->setSingleStep(1);
    scrollBar_->setPageStep(10);
    scrollBar_->setValue(1);
    // Tracking is on: dragging renders every page the thumb passes.
    scrollBar_->setTracking(true);
    connect(scrollBar_, &QScrollBar::valueChanged, this, &DumpPages::OnScrollValueChanged);
}

void DumpPages::BuildText() {
    text_ = new QPlainTextEdit(client_);
    text_->setObjectName(QStringLiteral("Text1"));
    text_->setReadOnly(true);
    text_->setUndoRedoEnabled(false);
    text_->setLineWrapMode(QPlainTextEdit::NoWrap);
    // With no wrapping and no scroll bars, text that does not fit is out of view, so the box must
    // be sized to hold a whole page.
    text_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    text_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    text_->setFont(DumpFont(12));
}

// ---------------------------------------------------------------------
// Pages

void DumpPages::Start() {
    ScopedFlag quiet(applying_);
    scrollBar_->setRange(1, file_.Source().blockCount);
    scrollBar_->setValue(1);
}

void DumpPages::LineLayoutApplied() { lineLayoutApplied_ = true; }

void DumpPages::PageLayoutApplied() {
    strip_.pageSize->setText(Q("1頁 ") + QString::number(layout_.bytesPerPage) + Q("ﾊﾞｲﾄ表示"));
    if (!file_.Loaded()) return;
    // The page number is kept; when the new maximum is below it the scroll
    // bar falls to the maximum, which makes that page current.
    const std::int32_t pages = PageCount(file_.Source().blockCount, layout_.bytesPerPage);
    {
        ScopedFlag quiet(applying_);
        // With page 10 current and a new count of 5, the bar drops to 5 and its handler sets
        // currentPage_ to 5. applying_ holds back the render, so the caller has to render
        // afterwards.
        scrollBar_->setMaximum(pages);
    }
    strip_.pageCount->setText(Q("全頁: ") + QString::number(pages));
}

void DumpPages::ShowCurrent() {
    {
        ScopedFlag quiet(applying_);
        scrollBar_->setValue(currentPage_);
    }
    // setValue signals nothing when the bar already stands at this page, so the render cannot be
    // left to the handler.
    Render();
}

void DumpPages::OnScrollValueChanged(int value) {
    if (!lineLayoutApplied_) return;
    currentPage_ = value;
    strip_.pageNumber->setText(QString::number(value));
    if (!applying_) Render();
}

void DumpPages::Render() {
    if (!file_.Loaded()) return;
    std::string text;
    if (FileError err = PageText(app_.fs, file_.Source(), currentPage_, layout_, &text)) {
        // The old text goes first, so that it is not left showing under the new page number while
        // the report is up.
        text_->clear();
        FileInUseReport(app_.prompter, file_.Name(), ReportMode::Reference, err);
        return;
    }
    text_->setPlainText(DumpShownText(text));
    text_->moveCursor(QTextCursor::Start);
}

void DumpPages::NextPage() {
    // Only the bar is moved; its signal brings the page, the label and the text along. On the last
    // page nothing moves and nothing is read again.
    if (currentPage_ + 1 <= scrollBar_->maximum()) scrollBar_->setValue(currentPage_ + 1);
}

void DumpPages::PreviousPage() {
    if (currentPage_ - 1 > 0) scrollBar_->setValue(currentPage_ - 1);
}

}  // namespace soramit
