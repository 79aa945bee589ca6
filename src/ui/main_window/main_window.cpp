/*
 * Builds the main window from its parts, hands those parts to the controllers, and keeps the
 * window exactly as high as the parts shown. Menu items, widgets, controllers and connections are
 * made in that order, since each stage uses pointers made by an earlier one. Start then loads the
 * settings, places the window and shows it. Drops, minimizing, resizing and closing arrive here as
 * events and are passed to the controller concerned. A change of the window's height goes through
 * RecomputeHeights, which adds up the parts, and LayOut, which places them.
 */
#include "ui/main_window/main_window.h"

#include "ui/common/palette.h"
#include "ui/common/window_placement.h"
#include "ui/dialogs/print_window.h"
#include "ui/main_window/conversion_controller.h"
#include "ui/main_window/dump_controller.h"
#include "ui/main_window/file_controller.h"
#include "ui/main_window/follow_controller.h"
#include "ui/main_window/go_to_line.h"
#include "ui/main_window/match_marks.h"
#include "ui/main_window/opening_animation.h"
#include "ui/main_window/page_view.h"
#include "ui/main_window/print_controller.h"
#include "ui/main_window/range_controller.h"
#include "ui/main_window/recent_files.h"
#include "ui/main_window/search_controller.h"
#include "ui/main_window/status_panel.h"
#include "ui/main_window/toolbar_strip.h"
#include "ui/main_window/view_controller.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMenuBar>
#include <QMimeData>
#include <QScreen>

#include <algorithm>

namespace soramit {

MainWindow::MainWindow(AppState& app, QWidget* parent) : QMainWindow(parent), app_(app) {
    // The page shows as soon as its lines are known; the rest of the index
    // follows in a thread.
    app_.file.SetBackgroundIndex(true);
    setObjectName("LogFile");
    setWindowTitle("Soramit");
    actions_ = std::make_unique<MainActions>(menuBar());
    BuildParts();
    // Dereferences actions_, page_ and status_, so the menu items and the parts must exist by now.
    // ConnectControllers in turn needs every controller it names.
    BuildControllers();
    BuildFollow();
    ConnectMenus();
    ConnectControllers();
    files_->ResetWindow();
    setAcceptDrops(true);
}

// The controllers (members) go first, the search windows with them, while
// the parts they were handed still exist.
MainWindow::~MainWindow() = default;

// A twip is 1/1440 inch: at 96 dpi, 15 twips make one pixel.
int MainWindow::Px(int twips) const { return TwipsToPixels(this, twips); }

// ---------------------------------------------------------------------
// The parts

void MainWindow::BuildParts() {
    // The parts are children of client_, and client_ of the window, so Qt deletes them; that
    // happens in the base class destructor, after the controllers held in members have gone.
    client_ = new QWidget(this);
    client_->setObjectName("client");
    // Without tracking, moves arrive only while a button is held, and eventFilter could not hide
    // the floating description on a plain move.
    client_->setMouseTracking(true);
    client_->installEventFilter(this);
    client_->setAutoFillBackground(true);
    QPalette grey = client_->palette();
    grey.setColor(QPalette::Window, WindowGrey());
    // On the grey window the default disabled text would nearly vanish: a
    // disabled menu title or caption is drawn in the darker grey instead.
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        grey.setColor(QPalette::Disabled, role, DisabledGrey());
    }
    client_->setPalette(grey);
    // The menu bar is a child of the window, not of client_, so the palette has to be set here too
    // in order to reach it.
    setPalette(grey);
    setCentralWidget(client_);

    toolbar_ = new ToolbarStrip(
        app_.settings, [this] { return app_.FileOpen(); }, client_);
    page_ = new PageView(app_, client_);
    status_ = new StatusPanel(client_);

    connect(toolbar_, &ToolbarStrip::StatusText, status_, &StatusPanel::ShowDescription);
    // The description gives way to the display code's name, read at that moment, so a code changed
    // in the meantime shows correctly.
    connect(toolbar_, &ToolbarStrip::StatusTextEnded, this,
            [this] { status_->ShowDescription(app_.displayCode.StatusName()); });
    connect(page_, &PageView::LineShown, status_, &StatusPanel::ShowLine);
    connect(page_, &PageView::LineCleared, status_, &StatusPanel::ClearLine);
    connect(page_, &PageView::ColumnShown, status_, &StatusPanel::ShowColumn);
    // The text box takes no input while the floating description covers it.
    page_->Caret().SetCoveredWhen([this] { return toolbar_->DescriptionShown(); });
}

// files_ comes first: conversions_, ranges_, dumps_ and recent_ are handed *files_, and goToLine_
// its index.
void MainWindow::BuildControllers() {
    const MainActions& a = *actions_;
    files_ = std::make_unique<FileController>(app_, a.FollowingFile(), *page_, *status_, this);
    search_ = std::make_unique<SearchController>(app_, a.Edit(), *page_, this);
    // The raw pointer stays valid: search_ is declared after files_, so it is destroyed before it.
    search_->SetWholeFileWait([files = files_.get()] { return files->Index().WaitForWholeFile(); });
    conversions_ = std::make_unique<ConversionController>(app_, *page_, *files_, this);
    ranges_ = std::make_unique<RangeController>(app_, *page_, *files_, this);
    print_ = std::make_unique<PrintController>(app_, a.LockedWhilePrinting(), *page_, this);
    dumps_ = std::make_unique<DumpController>(app_, a.File().print, *page_, *files_, this);
    view_ = std::make_unique<ViewController>(app_, *page_, *status_, this);
    // The three objects made with new belong to the window as Qt children and outlive the
    // unique_ptr controllers, so their destructors must not touch a controller.
    goToLine_ = new GoToLine(app_, *page_, files_->Index(), this);
    marks_ = new MatchMarks(app_, *page_, this);
    recent_ = new RecentFiles(app_, a.File(), *files_, *status_, this);
}

void MainWindow::ConnectControllers() {
    // A file closed or replaced: the windows that showed the old one close.
    connect(files_.get(), &FileController::FileClosed, search_.get(), &SearchController::CloseSearchWindows);
    connect(files_.get(), &FileController::FileClosed, print_.get(), &PrintController::ClosePrintWindow);
    connect(files_.get(), &FileController::FileShown, print_.get(), &PrintController::ClosePrintWindow);
    connect(files_.get(), &FileController::NewFileShown, ranges_.get(), &RangeController::CommandEditor);
    connect(files_.get(), &FileController::DumpAsked, dumps_.get(), &DumpController::ActOn);
    // Lines deleted or rewritten: the result list's line numbers no longer hold.
    connect(ranges_.get(), &RangeController::LinesDeleted, search_.get(), &SearchController::LinesDeleted);
    connect(ranges_.get(), &RangeController::LinesCopied, search_.get(), &SearchController::LinesCopied);
    connect(ranges_.get(), &RangeController::FileEdited, search_.get(), &SearchController::FileEdited);
    connect(search_.get(), &SearchController::Reporting, this, &MainWindow::HideFloatingText);
    connect(search_.get(), &SearchController::SearchTextSet, marks_, &MatchMarks::SearchRan);
    // The marks belong to the lines on the page, so each reading of the page has to show them
    // again.
    connect(page_, &PageView::PageRead, marks_, &MatchMarks::Show);
    connect(view_.get(), &ViewController::HeightsChanged, this, &MainWindow::RecomputeHeights);
    connect(&app_.displayCode, &DisplayCodeModel::Changed, view_.get(), &ViewController::ShowDisplayCode);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* e) {
    if (watched == client_ && e->type() == QEvent::MouseMove) HideFloatingText();
    // The move is only watched, not consumed: the base class's answer goes back and client_ still
    // gets the event.
    return QMainWindow::eventFilter(watched, e);
}

void MainWindow::HideFloatingText() { toolbar_->HideDescription(); }

void MainWindow::dragEnterEvent(QDragEnterEvent* e) {
    // Qt sends no drop unless the enter event was accepted. The open item's state is the gate, so
    // a drop is refused whenever the menu would refuse to open.
    if (e->mimeData()->hasUrls() && !LocalFiles(e->mimeData()->urls()).empty() && actions_->File().open->isEnabled()) {
        e->acceptProposedAction();
    }
}

void MainWindow::dropEvent(QDropEvent* e) {
    const std::vector<std::string> paths = LocalFiles(e->mimeData()->urls());
    // Asked again, as the item may have been disabled between the enter and the drop.
    if (paths.empty() || !actions_->File().open->isEnabled()) return;
    e->acceptProposedAction();
    HideFloatingText();
    files_->OpenDroppedFiles(paths);
}

void MainWindow::changeEvent(QEvent* e) {
    QMainWindow::changeEvent(e);
    // This event also comes for maximizing and restoring; isMinimized() is then false, which tells
    // the search windows that they may return.
    if (e->type() == QEvent::WindowStateChange) search_->WindowMinimized(isMinimized());
}

// ---------------------------------------------------------------------
// The view

void MainWindow::ShowViewOption(ViewOption option, bool on) {
    const std::int16_t stored = on ? TrueValue : FalseValue;
    switch (option) {
        case ViewOption::Toolbar:
            toolbar_->setVisible(on);
            app_.settings.ToolbarShown = stored;
            break;
        case ViewOption::Ruler:
            page_->Widgets().SetRulerShown(on);
            app_.settings.RulerShown = stored;
            break;
        case ViewOption::StatusBar:
            status_->SetShown(on);
            app_.settings.StatusBarShown = stored;
            break;
        case ViewOption::LineNumbers:
        case ViewOption::OneByteNewline:
            // These two switches change only the text on the page: no height changes and no
            // setting is stored here, hence the early return.
            if (app_.FileOpen()) page_->RefreshAtScrollBar();
            return;
    }
    search_->ForgetReshow();
    // The heights are worked out from app_.options, not from the argument on, so the option must
    // already be set when this method runs.
    RecomputeHeights();
}

// ---------------------------------------------------------------------
// Start and exit

void MainWindow::Start(const std::string& commandLinePath, bool animate) {
    app_.file.SetLineEndChar(LineFeed);
    app_.view = ViewState{};
    app_.options.Reset();
    // Replaces all settings at once, so it has to come before ApplySettings and PlaceOnScreen,
    // which read them.
    app_.settings = LoadSettings(app_.fs, app_.settingsPath);
    page_->Widgets().ApplySettings();
    PlaceOnScreen();
    if (!commandLinePath.empty()) files_->OpenCommandLineFile(commandLinePath);
    app_.search = SearchState{};
    if (animate) {
        OpeningAnimation(this, true);
    } else {
        show();
    }
    ApplyStoredSwitches();
}

// The width from the settings, the height of the parts shown, centred.
void MainWindow::PlaceOnScreen() {
    // A stored width of zero or less counts as none and gives the standard width.
    const int widthTwips = app_.settings.WindowWidth > 0 ? app_.settings.WindowWidth : StandardWindowWidth;
    resize(Px(widthTwips), height());
    RecomputeHeights();
    if (QScreen* screen = QApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        // The area's origin is added because it need not be 0: with 60 pixels taken at the left of
        // a 1920 pixel screen, a frame 800 wide goes to 60 + (1860 - 800) / 2 = 590.
        move(area.x() + (area.width() - frameGeometry().width()) / 2,
             area.y() + (area.height() - frameGeometry().height()) / 2);
    }
}

void MainWindow::ApplyStoredSwitches() {
    // Only the exact TrueValue switches a part on; any other stored number counts as off.
    app_.options.Set(ViewOption::Toolbar, app_.settings.ToolbarShown == TrueValue);
    app_.options.Set(ViewOption::Ruler, app_.settings.RulerShown == TrueValue);
    app_.options.Set(ViewOption::StatusBar, app_.settings.StatusBarShown == TrueValue);
    if (app_.settings.HiddenMode == HiddenModeValue) {
        actions_->Convert().boardCleanUp->setVisible(true);
        app_.view.FileTypeChoice = 0;
    }
}

void MainWindow::RecomputeHeights() {
    // All parts are summed in twips and converted once, so rounding does not add up. With a
    // toolbar of 400, a ruler of 200, text of 6000 and a status bar of 300, the sum is 401 + 200 +
    // 6000 + 300 = 6901 twips.
    int top = Shown(ViewOption::Toolbar) ? ToolbarStrip::HeightTwips + 1 : 1;
    if (Shown(ViewOption::Ruler)) top += page_->Widgets().RulerHeightTwips();
    const int status = Shown(ViewOption::StatusBar) ? StatusPanel::HeightTwips : 0;
    const int clientTwips = top + page_->Widgets().TextHeightTwips() + status;
    const int menuHeight = menuBar()->sizeHint().height();
    // The height is fixed, so the user can change only the width. TextExtraPixels is already in
    // pixels and stays outside the conversion.
    setFixedHeight(menuHeight + Px(clientTwips) + page_->Widgets().TextExtraPixels());
    // Called outright, since no resize event comes when the height stays the same.
    LayOut();
}

void MainWindow::LayOut() {
    if (client_ == nullptr) return;
    // Until client_ has been given a size, the window's own width stands in.
    const int width = client_->width() > 0 ? client_->width() : this->width();
    // Must start from the same top as RecomputeHeights, or the parts would not fill the fixed
    // height. Each part's place follows from the one above it.
    int topTwips = 1;
    if (Shown(ViewOption::Toolbar)) {
        toolbar_->LayOut(width);
        topTwips = ToolbarStrip::HeightTwips + 1;
    }
    const int statusTop = page_->Widgets().LayOut(width, topTwips, Shown(ViewOption::Ruler));
    status_->LayOut(width, statusTop);
}

void MainWindow::resizeEvent(QResizeEvent* e) {
    QMainWindow::resizeEvent(e);
    LayOut();
    if (!isMinimized() && isVisible()) {
        // The window stays centred vertically on the screen.
        if (QScreen* screen = this->screen()) {
            const QRect area = screen->availableGeometry();
            const int y = area.y() + (area.height() - frameGeometry().height()) / 2;
            // A frame higher than the area is left where it is: with an area of 1040 from 0 and a
            // frame of 1100, y would be -30 and the title bar would leave the screen.
            if (frameGeometry().y() != y && y >= area.y()) move(x(), y);
        }
    }
}

void MainWindow::SaveSettingsAtExit() {
    // The window can be asked to close more than once; the settings are written the first time
    // only.
    if (settingsSaved_) return;
    settingsSaved_ = true;
    if (!isMinimized()) {
        // The setting holds 16 bits: 2400 pixels at 96 dpi are 36000 twips and are stored as
        // 32767. The lower limit of 1 keeps PlaceOnScreen from taking the width as unset.
        app_.settings.WindowWidth = static_cast<std::int16_t>(std::clamp(PixelsToTwips(this, width()), 1, 32767));
    }
    // A failed save is reported but does not hold up the exit, and the recent files are stored all
    // the same.
    if (FileError err = SaveSettings(app_.fs, app_.settingsPath, app_.settings)) {
        app_.prompter.Message("設定を保存できませんでした。\n" + err.text, Icon::Exclamation, Buttons::Ok);
    }
    recent_->Store();
}

void MainWindow::closeEvent(QCloseEvent* e) {
    // Nothing is saved on this path, so settingsSaved_ stays false for the close that does go
    // through.
    if (print_->Printing()) {
        // The print stops before its next line; the window stays.
        print_->CloseForExit();
        e->ignore();
        return;
    }
    // Both timers stop first, so neither acts on the page during the steps of the exit.
    page_->Caret().Timer()->stop();
    page_->AutoScroll().Timer()->stop();
    SaveSettingsAtExit();
    search_->CloseSearchWindows();
    print_->CloseForExit();
    e->accept();
}

}  // namespace soramit
