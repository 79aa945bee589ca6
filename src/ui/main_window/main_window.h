// MainWindow, the main window: it wires its parts together — the menus
// (MainActions), the toolbar strip (ToolbarStrip), the page view with its
// ruler and scroll bar (PageView) and the status bar (StatusPanel) — and
// turns the commands into calls of the core.
//
// Widgets carry the names the program has always used for them as object
// names; an indexed control or menu item gets its index after an underscore
// ("Menu_Disp_Nippon_2").
#pragma once

#include "core/convert/commands.h"
#include "core/page/toolbar_state.h"
#include "ui/common/app_state.h"
#include "ui/dialogs/search_page.h"
#include "ui/main_window/main_actions.h"

#include <QMainWindow>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QDragEnterEvent;
class QDropEvent;
class QPlainTextEdit;
class QScrollBar;

namespace soramit {

class ResultList;
class SearchDialog;
class LogFileRewriteHooks;
class PrintWindow;
class PageView;
class StatusPanel;
class ToolbarStrip;

class MainWindow final : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(AppState& app, QWidget* parent = nullptr);
    ~MainWindow() override;

    // Start: settings applied to the window, the file named on the command
    // line (empty: none) opened, the opening animation, the stored switches.
    void Start(const std::string& commandLinePath, bool animate = true);

    // ---- the open file -------------------------------------------------
    // Opens OpenFileName anew; on failure reports it and returns false.
    bool ReopenFile();
    void FileOpenedRefresh();
    void ResetWindow();
    bool FileOpen() const { return app_.FileOpen(); }

    // ---- commands ------------------------------------------------------
    void CommandClose();
    void CommandDelete();
    void CommandQuit();
    void CommandCopy();
    // The binary display and its hand-over (main_window_dump.cpp).
    void CommandBinaryDisplay();
    void CommandRestore();
    // After the binary display window closed: opens the dump file it wrote,
    // and prints it, when it asked for that.
    void ActOnBinaryDisplayRequest();

    // The rewrite commands of the 変換 menu (main_window_convert.cpp).
    void RewriteOpenFile(RewriteCommand command);
    void CommandJapaneseConversion();
    void CommandDeleteLineList();
    // The automatic scroll, help, version and the toolbar's buttons
    // (main_window_commands.cpp).
    void ToggleAutoScroll();
    void ShowVersion();
    void ShowHelp(int choice);
    void RunToolbarCommand(ToolbarCommand command);
    // The search commands: the search dialog, search again down and up, the result list (main_window_search.cpp).
    void CommandSearch();
    void CommandSearchDown();
    void CommandSearchUp();
    // The result list collected afresh (a list already open is closed).
    void OpenResultList();
    // The search dialog and the result list, when they exist.
    SearchDialog* FindSearchDialog() const;
    ResultList* FindResultList() const;
    // F3 and F4 enabled when a file is open and the search text is not empty.
    void UpdateSearchAgainEnabled();
    // The file chooser's commands: open, new, save as (main_window_files.cpp).
    void CommandOpen();
    void CommandNew();
    void CommandSaveAs();
    // After the chooser changed the open file: the window shows it (main_window_files.cpp).
    void ShowChosenFile();
    // Dropped files (main_window_drop.cpp): the first opens as the chooser
    // opens a file; false when it was refused or failed to open.
    void OpenDroppedFiles(const std::vector<std::string>& paths);
    bool OpenDroppedFile(const std::string& path);
    // The display attributes (main_window_attributes.cpp).
    void CommandAttributes();
    // The simple editor (main_window_editor.cpp).
    void CommandEditor();
    // Printing (main_window_print.cpp).  While a print runs, the commands that
    // would close, delete, rewrite or reopen the open file are locked.
    void CommandPrint();
    bool Printing() const;
    PrintWindow* FindPrintWindow() const;
    std::vector<QAction*> CommandsLockedWhilePrinting() const;
    // Line-range copy and delete (main_window_ranges.cpp).
    void CommandLineCopy();
    void CommandLineDelete();
    // Closes the search result list when it is shown; empty while there is
    // no list.  Run after a line-range delete (the list's line numbers no
    // longer hold) and after a copy while the list's re-show flag is set.
    std::function<void()> closeResultList;

    // ---- the parts, for the other windows and for tests -----------------
    AppState& App() { return app_; }
    const MainActions& Actions() const { return *actions_; }
    PageView& Page() { return *page_; }
    QPlainTextEdit* Text1() const;
    QScrollBar* VScroll1() const;
    // Pixels for a length in twips, through the screen's logical DPI.
    int Px(int twips) const;
    int Twips(int pixels) const;

protected:
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    // Minimized: the result list hidden, and shown again afterwards.
    void changeEvent(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dropEvent(QDropEvent* e) override;

private:
    // The window's side of a rewrite session (main_window_convert.cpp).
    friend class LogFileRewriteHooks;
    // After the open file was opened anew (err: it failed): reports a
    // failure and leaves the window without a file, or shows the file.
    bool ShowReopened(const FileError& err);
    void BuildParts();
    void ConnectMenus();
    void ConnectConvertMenu();
    void SetFileCommandsEnabled(bool enabled);
    void PlaceOnScreen();
    void OpenCommandLineFile(const std::string& commandLinePath);
    void ApplyStoredSwitches();
    void RecomputeHeights();
    void LayOut();
    void SaveSettingsAtExit();
    void HideFloatingText();
    void SetStatusDescription(const QString& text);
    // The line-range window in the mode, with the steps around it.
    void RunLineRange(RangeDialogMode mode);
    // A view switch changed: the part shown or hidden, the page shown anew.
    void ShowViewOption(ViewOption option, bool on);
    bool Shown(ViewOption option) const;
    // The page and the status bar after the display code changed.
    void ShowDisplayCode(DisplayCodeModel::Change change);

    AppState& app_;
    std::unique_ptr<MainActions> actions_;
    QWidget* client_ = nullptr;
    ToolbarStrip* toolbar_ = nullptr;
    PageView* page_ = nullptr;
    StatusPanel* status_ = nullptr;
    bool settingsSaved_ = false;
    // The print window, made when first used, and what it locked.
    void LockFileCommands(bool printing);
    // Hides the print window unless it prints (the file closed or replaced).
    void ClosePrintWindow();
    PrintWindow* printWindow_ = nullptr;
    std::vector<QAction*> lockedWhilePrinting_;

    // The search windows and the page as they see it (main_window_search.cpp).
    void CloseSearchWindows();
    void DeleteSearchWindows();
    // A search again found nothing: the page takes the focus, the message.
    void ReportNotFound();
    std::unique_ptr<SearchPage> searchPage_;
    QPointer<SearchDialog> searchDialog_;
    QPointer<ResultList> resultList_;
};

// A command-line argument as a file name: a file:// URI (as a desktop
// names a file) becomes its local path; anything else stays (main_window_drop.cpp).
std::string LocalPathOfArgument(const std::string& argument);

}  // namespace soramit
