/*
 * Keeps the page navigator, the scroll bar and the text box in step while a file is shown one page
 * at a time. A change of the bar's value goes to the navigator, whose answer is put back on the
 * bar, and then Refresh builds the page's bytes and fills the text box from them. ShowNewFile and
 * ApplyRows move only the navigator and the bar; the text stays as it was until a Refresh.
 * Selections go the other way, from text box positions through page_ to bytes.
 */
#include "ui/main_window/page_view.h"

#include "core/page/page_text.h"
#include "ui/common/app_state.h"
#include "ui/common/utf8.h"

#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

namespace soramit {

// The parts are handed references to nav_ and page_ and the widgets of widgets_, so those members
// must stay declared before caret_, autoScroll_ and keys_.
PageView::PageView(AppState& app, QWidget* area)
    : QObject(area),
      app_(app),
      widgets_(app, area),
      caret_(app, nav_, page_, widgets_.Text()),
      autoScroll_(app, nav_, widgets_.ScrollBar()),
      keys_(nav_, page_, widgets_.Text(), widgets_.ScrollBar()) {
    QPlainTextEdit* text = widgets_.Text();
    // The current line follows the caret at once; only its display waits
    // for the tracker's tick.
    connect(text, &QPlainTextEdit::cursorPositionChanged, this,
            [this, text] { nav_.SetCaretRow(text->textCursor().blockNumber()); });
    connect(widgets_.ScrollBar(), &QScrollBar::valueChanged, this, &PageView::OnScrollValueChanged);
    connect(&caret_, &CaretTracker::LineShown, this, &PageView::LineShown);
    connect(&caret_, &CaretTracker::ColumnShown, this, &PageView::ColumnShown);
    connect(&caret_, &CaretTracker::ColumnShown, this, [this] { widgets_.AlignRuler(); });
}

void PageView::ApplyRows() {
    if (!app_.FileOpen()) return;
    nav_.SetRows(app_.settings.RowsPerPage);
    ApplyScrollState(nav_.Scroll());
    emit LineShown(nav_.TopLine().Value());
}

// ---------------------------------------------------------------------
// The page

void PageView::ShowNewFile() {
    nav_.Open(app_.file.LineCount(), app_.settings.RowsPerPage);
    ApplyScrollState(nav_.Scroll());
    SetEnabled(true);
    emit LineShown(nav_.TopLine().Value());
    caret_.Forget();
}

void PageView::ShowMoreLines(std::int32_t before) {
    if (!app_.FileOpen()) return;
    const LineNumber top = nav_.TopLine();
    // Taken before Open and Refresh, which sets the caret row to 0; the last line of this method
    // puts it back.
    const int row = nav_.CurrentLine() - top;
    nav_.Open(app_.file.LineCount(), nav_.Rows());
    nav_.ShowTopLine(top);
    ApplyScrollState(nav_.Scroll());
    if (top.Value() + nav_.Rows() > before) {
        // The page ended with the lines known: read it with those that came,
        // the caret where it was.
        const int caret = PageText()->textCursor().position();
        Refresh();
        QTextCursor cursor = PageText()->textCursor();
        // characterCount includes the closing paragraph separator, so the last valid position is
        // one less: for "ab" it is 3, and a caret at 5 goes to 2.
        cursor.setPosition(std::min(caret, static_cast<int>(PageText()->document()->characterCount()) - 1));
        PageText()->setTextCursor(cursor);
    }
    nav_.SetCaretRow(row);
}

void PageView::Clear() {
    page_ = ByteText();
    PageText()->clear();
    PageText()->setEnabled(false);
    emit PageRead();
}

void PageView::SetEnabled(bool enabled) {
    ScrollBar()->setEnabled(enabled);
    PageText()->setEnabled(enabled);
}

void PageView::Refresh() {
    if (!app_.FileOpen()) {
        emit LineCleared();
        return;
    }
    app_.file.Reader().DropCache();
    const PageOptions options{app_.options.On(ViewOption::LineNumbers) ? 1 : 0,
                              app_.options.On(ViewOption::OneByteNewline)};
    BuiltPage page = BuildPage(app_.file, nav_.TopLine(), nav_.Rows(), options);
    // page_ changes before the text box does, since the caret and key parts work on page_ when the
    // box's caret moves.
    page_ = ByteText(std::move(page.bytes), std::move(page.rowBreaks));
    PageText()->setPlainText(page_.Text());
    PageText()->moveCursor(QTextCursor::Start);
    // Set outright, because a caret already at the start sends no cursorPositionChanged.
    nav_.SetCaretRow(0);
    emit PageRead();
}

void PageView::RefreshAtScrollBar() {
    // The navigator holds the top line the scroll bar stands for.
    nav_.ShowTopLine(nav_.TopLine());
    Refresh();
}

void PageView::ShowTopLine(LineNumber t) {
    const std::int32_t value = nav_.ShowTopLine(t);
    emit LineShown(nav_.TopLine().Value());
    if (ScrollBar()->value() != value) {
        ScrollBar()->setValue(value);
    } else {
        // A value the scroll bar already has sends no change: the page is
        // read here.
        OnScrollValueChanged(value);
    }
}

int PageView::ScrollValue() const { return nav_.Scroll().value; }

// Signals are blocked because a narrower range can itself move the value: at 400, a new maximum of
// 100 would send valueChanged and read a page.
void PageView::ApplyScrollState(const ScrollState& s) {
    const bool blocked = ScrollBar()->blockSignals(true);
    ScrollBar()->setRange(s.minimum, s.maximum);
    ScrollBar()->setValue(s.value);
    ScrollBar()->blockSignals(blocked);
}

// The flag drops scroll changes made by slots of LineShown or PageRead while a page is being read,
// which would otherwise re-enter here.
void PageView::OnScrollValueChanged(int value) {
    if (inScrollHandler_ || !app_.FileOpen()) return;
    inScrollHandler_ = true;
    ApplyScrollState(nav_.OnScrollValue(value));
    emit LineShown(nav_.TopLine().Value());
    Refresh();
    inScrollHandler_ = false;
}

std::optional<PageView::Selection> PageView::TakeSelection() {
    const QTextCursor cursor = PageText()->textCursor();
    if (!cursor.hasSelection()) return std::nullopt;
    const int from = cursor.selectionStart();
    const int to = cursor.selectionEnd();
    Selection selection{page_.BytesOfWidgetRange(from, to), page_.TextOfWidgetRange(from, to)};
    if (app_.file.DisplayCode() == DisplayCode::Utf8) selection.text = Utf8SourceText(from, to);
    return selection;
}

// Under UTF-8 the page shows Shift-JIS; other programs get the characters
// the file holds behind the selection, with the text box's line breaks.
QString PageView::Utf8SourceText(int from, int to) {
    // The options, top line and rows must match those Refresh used, or the byte offsets taken from
    // page_ would point elsewhere in the source.
    const PageOptions options{app_.options.On(ViewOption::LineNumbers) ? 1 : 0,
                              app_.options.On(ViewOption::OneByteNewline)};
    const std::string source = PageSourceBytes(app_.file, nav_.TopLine(), nav_.Rows(), options,
                                               static_cast<std::size_t>(page_.ByteOfWidget(from)),
                                               static_cast<std::size_t>(page_.ByteOfWidget(to)));
    return LinesForClipboard(source);
}

void PageView::FocusText() {
    // A disabled widget can't take the focus, so it is enabled first.
    PageText()->setEnabled(true);
    PageText()->setFocus();
}

void PageView::ToggleAutoScroll() {
    FocusText();
    autoScroll_.Toggle();
}

}  // namespace soramit
