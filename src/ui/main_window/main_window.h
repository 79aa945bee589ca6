// MainWindow, the main window: it holds its parts — the menus (MainActions),
// the toolbar strip (ToolbarStrip), the page view with its ruler and scroll
// bar (PageView) and the status bar (StatusPanel) — and lays them out; its
// commands live in controllers, one per concern, each handed the parts it
// needs.  The menu items are connected to the controllers here, in one
// place.
//
// Widgets carry the names the program has always used for them as object
// names; an indexed control or menu item gets its index after an underscore
// ("Menu_Disp_Nippon_2").
#pragma once

#include "ui/common/app_state.h"
#include "ui/main_window/main_actions.h"

#include <QMainWindow>

#include <memory>
#include <string>

class QDragEnterEvent;
class QDropEvent;

namespace soramit {

class ConversionController;
class DumpController;
class FileController;
class GoToLine;
class MatchMarks;
class RecentFiles;
class FollowController;
class PageView;
class PrintController;
class RangeController;
class SearchController;
class StatusPanel;
class ToolbarStrip;
class ViewController;

class MainWindow final : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(AppState& app, QWidget* parent = nullptr);
    ~MainWindow() override;

    // Start: settings applied to the window, the file named on the command
    // line (empty: none) opened, the opening animation, the stored switches.
    void Start(const std::string& commandLinePath, bool animate = true);

    // ---- the parts and the controllers, for tests ----------------------
    AppState& App() { return app_; }
    const MainActions& Actions() const { return *actions_; }
    PageView& Page() { return *page_; }
    FileController& Files() { return *files_; }
    SearchController& Search() { return *search_; }
    PrintController& Print() { return *print_; }
    DumpController& Dumps() { return *dumps_; }
    ViewController& View() { return *view_; }
    FollowController& Follow() { return *follow_; }
    // Pixels for a length in twips, through the screen's logical DPI.
    int Px(int twips) const;

protected:
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    // Minimized: the result list hidden, and shown again afterwards.
    void changeEvent(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dropEvent(QDropEvent* e) override;

private:
    void BuildParts();
    void BuildControllers();
    // The file as other programs change it, 再読込 and 追跡
    // (follow_wiring.cpp).
    void BuildFollow();
    // The menu items to the controllers' commands (main_window_menus.cpp).
    void ConnectMenus();
    // The controllers' announcements to each other.
    void ConnectControllers();
    void PlaceOnScreen();
    void ApplyStoredSwitches();
    void RecomputeHeights();
    void LayOut();
    void SaveSettingsAtExit();
    void HideFloatingText();
    // A view switch changed: the part shown or hidden, the page shown anew.
    void ShowViewOption(ViewOption option, bool on);
    bool Shown(ViewOption option) const { return app_.options.On(option); }

    AppState& app_;
    std::unique_ptr<MainActions> actions_;
    QWidget* client_ = nullptr;
    ToolbarStrip* toolbar_ = nullptr;
    PageView* page_ = nullptr;
    StatusPanel* status_ = nullptr;
    bool settingsSaved_ = false;
    // The controllers go before the parts they were handed.
    std::unique_ptr<FileController> files_;
    std::unique_ptr<SearchController> search_;
    std::unique_ptr<ConversionController> conversions_;
    std::unique_ptr<RangeController> ranges_;
    std::unique_ptr<PrintController> print_;
    std::unique_ptr<DumpController> dumps_;
    std::unique_ptr<ViewController> view_;
    // Go to a line, the marks of the search text, the recent files: children
    // of the window.
    GoToLine* goToLine_ = nullptr;
    MatchMarks* marks_ = nullptr;
    RecentFiles* recent_ = nullptr;
    std::unique_ptr<FollowController> follow_;
};

}  // namespace soramit
