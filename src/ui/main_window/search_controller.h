// The main window's search commands: the search dialog, search again down
// (F3) and up (F4), and the result list, with the page as the search
// windows see it.
#pragma once

// Qt's headers come first: moc reads the standard <compare> only after them.
#include <QObject>
#include <QPointer>

#include "ui/dialogs/search_page.h"

#include <functional>
#include <memory>
#include <utility>

class QWidget;

namespace soramit {

struct AppState;
struct EditMenuItems;
class PageView;
class ResultList;
class SearchDialog;

class SearchController final : public QObject {
    Q_OBJECT
public:
    // window is the main window, the parent of the search windows.
    // edit holds the search-again items, F3 and F4.
    SearchController(AppState& app, const EditMenuItems& edit, PageView& page, QWidget* window);
    ~SearchController() override;

    void CommandSearch();
    void CommandSearchDown();
    void CommandSearchUp();
    // The result list collected afresh (a list already open is closed).
    void OpenResultList();
    // What the result list waits for before it searches the whole file:
    // true when it may go on.
    void SetWholeFileWait(std::function<bool()> wait) { wholeFileWait_ = std::move(wait); }
    // The search dialog and the result list, when they exist.
    SearchDialog* FindSearchDialog() const;
    ResultList* FindResultList() const;
    // F3 and F4 enabled when a file is open and the search text is not empty.
    void UpdateSearchAgainEnabled();
    // The 編集 menu drops down: F3 and F4 follow the search text.
    void EditMenuShown();

    // The file closed or another one shown: the search windows close.
    void CloseSearchWindows();
    // The main window was minimized (the list hides, to come back) or
    // restored.
    void WindowMinimized(bool minimized);
    // The window's height changed: a list hidden with the window stays
    // hidden when it comes back.
    void ForgetReshow() { reshowList_ = false; }
    bool ReshowList() const { return reshowList_; }
    // The editor saved the file: a list hidden with the window is not
    // brought back over lines that have moved.
    void FileEdited();
    // Lines were deleted: the list's line numbers no longer hold, and it
    // closes.  After a copy it closes when it was hidden with the window.
    void LinesDeleted();
    void LinesCopied();

signals:
    // A search again found nothing and says so.
    void Reporting();
    // A search ran, or the search windows set the search text (or emptied it).
    void SearchTextSet();

private:
    SearchPage& Page();
    void CloseResultList();
    // A search again found nothing: the page takes the focus, the message.
    void ReportNotFound();

    AppState& app_;
    const EditMenuItems& edit_;
    PageView& page_;
    QWidget* window_;
    std::unique_ptr<SearchPage> searchPage_;
    QPointer<SearchDialog> searchDialog_;
    QPointer<ResultList> resultList_;
    // The list was shown when the window was minimized: it comes back with
    // the window.
    bool reshowList_ = false;
    std::function<bool()> wholeFileWait_;
};

}  // namespace soramit
