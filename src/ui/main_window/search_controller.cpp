// The search commands: the search dialog, search again down and up, the result list.
#include "ui/main_window/search_controller.h"

#include "core/page/page_text.h"
#include "core/text/display_codes.h"
#include "ui/common/app_state.h"
#include "ui/dialogs/result_list.h"
#include "ui/dialogs/search_dialog.h"
#include "ui/main_window/main_actions.h"
#include "ui/main_window/page_view.h"

#include <QAction>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QWidget>

namespace soramit {

namespace {

// The page of the main window as the search windows see it.
class MainSearchPage final : public SearchPage {
public:
    MainSearchPage(AppState& app, PageView& page, QWidget* window, SearchController& search)
        : app_(app), page_(page), window_(window), search_(search) {}

    LineSource& Lines() override { return app_.file; }
    std::int32_t LineCount() const override { return app_.file.LineCount(); }
    LineNumber CurrentLine() const override { return page_.CurrentLine(); }
    LineNumber TopLine() const override { return page_.TopLine(); }
    LineNumber LargestTopLine() const override { return page_.LargestTopLine(); }
    void ShowTopLine(LineNumber t) override { page_.ShowTopLine(t); }
    const ByteText& PageText() const override { return page_.PageBytes(); }

    // The plain page is the file's bytes from the top line on; a page built
    // line by line (numbers, two-byte line ends, a display code) holds the
    // lines as the reader gives them, so the rows above n are built again
    // to count their bytes.
    std::optional<int> PageByteOfLine(LineNumber n) const override {
        AppState& app = app_;
        const LineNumber top = TopLine();
        const int rows = app.settings.RowsPerPage;
        if (!app.FileOpen() || n < top || n.Value() > LineCount() || n - top >= rows) return std::nullopt;
        const bool numbers = app.options.On(ViewOption::LineNumbers);
        const PageOptions options{numbers ? 1 : 0, app.options.On(ViewOption::OneByteNewline)};
        std::int64_t at = 0;
        if (numbers || options.oneByteNewline || app.file.DisplayCode() != DisplayCode::Standard) {
            // The size of the n - top rows above is the offset at which row n begins; for the top
            // line there are none to build.
            at = n == top ? 0 : static_cast<std::int64_t>(BuildPageText(app.file, top, n - top, options).size());
            // The row begins with its number, so the number's bytes are stepped over to reach the
            // line's own text.
            if (numbers) at += static_cast<std::int64_t>(FormatLineNumber(n).size());
        } else {
            // Offsets in the file serve directly: if the top line starts at byte 5000 and n at
            // byte 5120, n is at byte 120 of the page.
            at = app.file.LineStart(n) - app.file.LineStart(top);
        }
        // An offset equal to the size is refused as well, since no byte of the page stands there,
        // as can happen with an empty last line.
        if (at < 0 || at >= static_cast<std::int64_t>(PageText().Bytes().size())) return std::nullopt;
        return static_cast<int>(at);
    }

    int SelectionEnd() const override {
        // The text box counts positions in its own way, so they are converted to the page's
        // characters here and back again in Select.
        return PageText().CharacterOfWidget(page_.PageText()->textCursor().selectionEnd());
    }
    void Select(int start, int length) override {
        const ByteText& page = PageText();
        QTextCursor c = page_.PageText()->textCursor();
        c.setPosition(page.WidgetOfCharacter(start));
        // The end is converted by itself because length counts page characters, not widget
        // positions. The anchor stays at the start and the caret goes to the end of the match,
        // where the next search down begins.
        c.setPosition(page.WidgetOfCharacter(start + length), QTextCursor::KeepAnchor);
        page_.PageText()->setTextCursor(c);
        // The current-line field follows the caret at once.
        page_.Caret().Tick();
    }
    bool PageEnabled() const override { return app_.FileOpen(); }
    void FocusPage() override { page_.FocusText(); }
    bool Minimized() const override { return window_->isMinimized(); }
    void OpenResultList() override { search_.OpenResultList(); }
    void SearchTextChanged() override { search_.UpdateSearchAgainEnabled(); }

private:
    AppState& app_;
    PageView& page_;
    QWidget* window_;
    SearchController& search_;
};

constexpr const char* NotFound = "」は見つかりませんでした。";

}  // namespace

SearchController::SearchController(AppState& app, const EditMenuItems& edit, PageView& page, QWidget* window)
    : app_(app), edit_(edit), page_(page), window_(window) {}

SearchController::~SearchController() {
    // The search windows see the page through searchPage_: they go first.
    delete resultList_;
    delete searchDialog_;
}

// Made at the first use and kept until the controller goes, because the search dialog and the
// result list hold on to this one object.
SearchPage& SearchController::Page() {
    if (!searchPage_) searchPage_ = std::make_unique<MainSearchPage>(app_, page_, window_, *this);
    return *searchPage_;
}

void SearchController::CommandSearch() {
    if (!app_.FileOpen()) return;
    // The pointer is a QPointer: it turns null when the dialog is deleted, and the next command
    // then makes a new one.
    if (!searchDialog_) searchDialog_ = new SearchDialog(app_, Page(), window_);
    searchDialog_->ShowWithSearchText();
}

void SearchController::CommandSearchDown() {
    if (!app_.FileOpen() || app_.search.SearchText.empty()) return;
    SearchPage& page = Page();
    // Any value of MatchCase other than 1 ignores case.
    const bool fold = app_.search.MatchCase != 1;
    // First the rest of the current page, after the selection.
    const ByteText& text = page.PageText();
    // SelectionEnd gives a character index, while the search starts at a byte, hence the
    // conversion. Without a selection Qt reports the caret as the selection's end, so the search
    // starts at the caret.
    const std::optional<PageMatch> here = FindInPage(text, text.ByteOfCharacter(page.SelectionEnd()),
                                                     PreparedSearchText(app_.search.SearchText, fold), fold);
    if (here) {
        page.Select(here->start, here->length);
        // This path returns before UpdateSearchAgainEnabled, which sends the signal in the other
        // case, so it is sent here.
        emit SearchTextSet();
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

void SearchController::CommandSearchUp() {
    if (!app_.FileOpen() || app_.search.SearchText.empty()) return;
    SearchPage& page = Page();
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

void SearchController::ReportNotFound() {
    // Sent before the focus moves and the message is shown, so that directly connected receivers
    // have acted by then.
    emit Reporting();
    page_.FocusText();
    app_.prompter.Message("「" + QuotedSearchText(app_.search) + NotFound, Icon::None, Buttons::Ok);
}

void SearchController::OpenResultList() {
    // Without a wait function the list opens at once. When the wait answers false, a list already
    // open stays as it is.
    if (wholeFileWait_ && !wholeFileWait_()) return;
    SearchPage& page = Page();
    if (resultList_) {
        resultList_->close();
        delete resultList_;
    }
    // The flag spoke of the list just deleted; the new one is shown right away.
    reshowList_ = false;
    resultList_ = new ResultList(app_, page, window_);
    resultList_->show();
    resultList_->raise();
    resultList_->activateWindow();
    UpdateSearchAgainEnabled();
}

SearchDialog* SearchController::FindSearchDialog() const { return searchDialog_; }

ResultList* SearchController::FindResultList() const { return resultList_; }

void SearchController::WindowMinimized(bool minimized) {
    if (minimized) {
        const bool shown = resultList_ && resultList_->isVisible();
        // Noted before hiding, since afterwards the list would no longer count as visible.
        // Restoring the window leaves the flag set; the next minimizing sets it afresh.
        reshowList_ = shown;
        if (shown) resultList_->hide();
    } else if (reshowList_ && resultList_) {
        resultList_->show();
    }
}

void SearchController::CloseSearchWindows() {
    if (resultList_) resultList_->close();
    if (searchDialog_) searchDialog_->close();
    reshowList_ = false;
}

void SearchController::CloseResultList() {
    if (resultList_) resultList_->close();
    reshowList_ = false;
}

void SearchController::LinesDeleted() { CloseResultList(); }

void SearchController::LinesCopied() {
    if (reshowList_) CloseResultList();
}

void SearchController::FileEdited() {
    if (reshowList_ && resultList_ && resultList_->isVisible()) resultList_->close();
}

// The Edit menu sets the state when it drops down; a search that changed
// the text sets it too, so that F3 and F4 work at once.
void SearchController::UpdateSearchAgainEnabled() {
    const bool on = app_.FileOpen() && !app_.search.SearchText.empty();
    edit_.searchDown->setEnabled(on);
    edit_.searchUp->setEnabled(on);
    // Sent on each call, even when neither item changed, so receivers must bear repeated signals.
    emit SearchTextSet();
}

// Looks at the search text alone and sends no signal; the search commands themselves return when
// no file is open.
void SearchController::EditMenuShown() {
    const bool haveText = !app_.search.SearchText.empty();
    edit_.searchDown->setEnabled(haveText);
    edit_.searchUp->setEnabled(haveText);
}

}  // namespace soramit
