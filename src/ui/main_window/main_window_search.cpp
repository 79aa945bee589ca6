// The search commands: the search dialog, search again down and up, the result list.
#include "ui/main_window/main_window.h"

#include "core/page/page_text.h"
#include "core/text/display_codes.h"
#include "ui/dialogs/result_list.h"
#include "ui/dialogs/search_dialog.h"
#include "ui/main_window/page_view.h"

#include <QAction>
#include <QEvent>
#include <QPlainTextEdit>
#include <QTextCursor>

namespace soramit {

namespace {

// The page of the main window as the search windows see it.
class LogFileSearchPage final : public SearchPage {
public:
    // Nothing is cached here: each call asks the window again, so the one object in searchPage_
    // keeps serving after another file or page is shown. It must not outlive the window.
    explicit LogFileSearchPage(MainWindow& window) : w_(window) {}

    LineSource& Lines() override { return w_.App().file; }
    std::int32_t LineCount() const override { return w_.App().file.LineCount(); }
    LineNumber CurrentLine() const override { return w_.Page().CurrentLine(); }
    LineNumber TopLine() const override { return w_.Page().TopLine(); }
    LineNumber LargestTopLine() const override { return w_.Page().LargestTopLine(); }
    void ShowTopLine(LineNumber t) override { w_.Page().ShowTopLine(t); }
    const ByteText& PageText() const override { return w_.Page().PageBytes(); }

    // The plain page is the file's bytes from the top line on; a page built
    // line by line (numbers, two-byte line ends, a display code) holds the
    // lines as the reader gives them, so the rows above n are built again
    // to count their bytes.
    std::optional<int> PageByteOfLine(LineNumber n) const override {
        AppState& app = w_.App();
        const LineNumber top = TopLine();
        const int rows = app.settings.RowsPerPage;
        if (!app.FileOpen() || n < top || n.Value() > LineCount() || n - top >= rows) return std::nullopt;
        const bool numbers = app.options.On(ViewOption::LineNumbers);
        const PageOptions options{numbers ? 1 : 0, app.options.On(ViewOption::OneByteNewline)};
        std::int64_t at = 0;
        if (numbers || options.oneByteNewline || app.file.DisplayCode() != DisplayCode::Standard) {
            at = n == top ? 0 : static_cast<std::int64_t>(BuildPageText(app.file, top, n - top, options).size());
            // Steps over the number in front of row n, so that the offset falls on the line's own
            // text.
            if (numbers) at += static_cast<std::int64_t>(FormatLineNumber(n).size());
        } else {
            // Line starts are offsets in the file, so their difference is the offset in the page:
            // starts of 5000 and 5120 give 120.
            at = app.file.LineStart(n) - app.file.LineStart(top);
        }
        // The result has to name a byte that is on the page, so an offset equal to the page's size
        // is refused, as is 0 on an empty page.
        if (at < 0 || at >= static_cast<std::int64_t>(PageText().Bytes().size())) return std::nullopt;
        return static_cast<int>(at);
    }

    // With nothing selected Qt gives the caret's position, so a search down then starts at the
    // caret.
    int SelectionEnd() const override { return PageText().CharacterOfWidget(w_.Text1()->textCursor().selectionEnd()); }
    // Both ends are converted on their own, as a widget position need not equal a character
    // position. The anchor stays at the start and the caret goes to the end: start 10 and length 3
    // make SelectionEnd 13, which is where the next search down begins.
    void Select(int start, int length) override {
        const ByteText& page = PageText();
        QTextCursor c = w_.Text1()->textCursor();
        c.setPosition(page.WidgetOfCharacter(start));
        c.setPosition(page.WidgetOfCharacter(start + length), QTextCursor::KeepAnchor);
        w_.Text1()->setTextCursor(c);
        // The current-line field follows the caret at once.
        w_.Page().Timer1Tick();
    }
    bool PageEnabled() const override { return w_.FileOpen(); }
    void FocusPage() override { w_.Page().FocusText(); }
    bool Minimized() const override { return w_.isMinimized(); }
    void OpenResultList() override { w_.OpenResultList(); }
    void SearchTextChanged() override { w_.UpdateSearchAgainEnabled(); }

private:
    MainWindow& w_;
};

// Opens with the closing bracket of the quoted search text; ReportNotFound puts the opening one in
// front.
constexpr const char* NotFound = "」は見つかりませんでした。";

}  // namespace

// The dialog is made on first use and kept, so later calls show the same one again. The page
// object has to exist before it, since the dialog's constructor is given it.
void MainWindow::CommandSearch() {
    if (!FileOpen()) return;
    if (!searchPage_) searchPage_ = std::make_unique<LogFileSearchPage>(*this);
    if (!searchDialog_) searchDialog_ = new SearchDialog(app_, *searchPage_, this);
    searchDialog_->ShowWithSearchText();
}

// Searches in two stages: the text after the selection on the page shown, then the file from the
// first line below the page. A match in the first stage only moves the selection, and RunSearch is
// not called.
void MainWindow::CommandSearchDown() {
    if (!FileOpen() || app_.search.SearchText.empty()) return;
    if (!searchPage_) searchPage_ = std::make_unique<LogFileSearchPage>(*this);
    SearchPage& page = *searchPage_;
    // Any value of MatchCase other than 1 ignores case.
    const bool fold = app_.search.MatchCase != 1;
    // First the rest of the current page, after the selection.
    const ByteText& text = page.PageText();
    // SelectionEnd counts characters while FindInPage starts from a byte, hence the conversion.
    // The search text is prepared with the same fold as the search uses.
    const std::optional<PageMatch> here = FindInPage(text, text.ByteOfCharacter(page.SelectionEnd()),
                                                     PreparedSearchText(app_.search.SearchText, fold), fold);
    if (here) {
        page.Select(here->start, here->length);
        return;
    }
    const std::optional<LineNumber> found =
        RunSearch(page, app_.search, page.TopLine() + app_.settings.RowsPerPage, true);
    UpdateSearchAgainEnabled();
    if (!found) {
        ReportNotFound();
        return;
    }
    ShowFoundLine(page, app_, *found, true);
}

// Unlike the search down, this has no stage within the page: it goes by whole lines, from the one
// above the current line upwards.
void MainWindow::CommandSearchUp() {
    if (!FileOpen() || app_.search.SearchText.empty()) return;
    if (!searchPage_) searchPage_ = std::make_unique<LogFileSearchPage>(*this);
    SearchPage& page = *searchPage_;
    const LineNumber current = page.CurrentLine();
    if (current.Value() <= 1) return;
    const std::optional<LineNumber> found = RunSearch(page, app_.search, current - 1, false);
    UpdateSearchAgainEnabled();
    if (!found) {
        ReportNotFound();
        return;
    }
    ShowFoundLine(page, app_, *found, false);
}

void MainWindow::ReportNotFound() {
    HideFloatingText();
    page_->FocusText();
    app_.prompter.Message("「" + QuotedSearchText(app_.search) + NotFound, Icon::None, Buttons::Ok);
}

// Each call replaces the list: an earlier one is closed and deleted before the new one is made.
void MainWindow::OpenResultList() {
    if (!searchPage_) searchPage_ = std::make_unique<LogFileSearchPage>(*this);
    if (resultList_) {
        resultList_->close();
        delete resultList_;
    }
    // A request to show the old list again after minimising must not carry over to the new one.
    app_.view.ResultListReshow = 0;
    resultList_ = new ResultList(app_, *searchPage_, this);
    resultList_->show();
    resultList_->raise();
    resultList_->activateWindow();
    UpdateSearchAgainEnabled();
}

SearchDialog* MainWindow::FindSearchDialog() const { return searchDialog_; }

ResultList* MainWindow::FindResultList() const { return resultList_; }

// Hides the result list with the window and shows it again afterwards, with ResultListReshow
// carrying the state between the two events.
void MainWindow::changeEvent(QEvent* e) {
    QMainWindow::changeEvent(e);
    if (e->type() != QEvent::WindowStateChange) return;
    if (isMinimized()) {
        const bool shown = resultList_ && resultList_->isVisible();
        // Records 1 only for a list that was visible, so that one closed before the window was
        // minimised does not come back with it.
        app_.view.ResultListReshow = shown ? 1 : 0;
        if (shown) resultList_->hide();
    } else if (app_.view.ResultListReshow == 1 && resultList_) {
        resultList_->show();
    }
}

// The windows are closed but not deleted here. Clearing the flag matters while the window is
// minimised, when a list hidden by changeEvent would otherwise be shown on restoring.
void MainWindow::CloseSearchWindows() {
    if (resultList_) resultList_->close();
    if (searchDialog_) searchDialog_->close();
    app_.view.ResultListReshow = 0;
}

void MainWindow::DeleteSearchWindows() {
    delete resultList_;
    delete searchDialog_;
}

// The Edit menu sets the state when it drops down; a search that changed
// the text sets it too, so that F3 and F4 work at once.
void MainWindow::UpdateSearchAgainEnabled() {
    // The same two conditions that CommandSearchDown and CommandSearchUp test first, so an enabled
    // item does not lead to a command that returns at once for lack of a file or text.
    const bool on = FileOpen() && !app_.search.SearchText.empty();
    actions_->searchDown->setEnabled(on);
    actions_->searchUp->setEnabled(on);
}

}  // namespace soramit
