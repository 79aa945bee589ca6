#include "ui/main_window/main_window.h"

#include "core/page/start_path.h"
#include "core/text/display_codes.h"
#include "ui/common/palette.h"
#include "ui/common/utf8.h"
#include "ui/common/window_placement.h"
#include "ui/dialogs/print_window.h"
#include "ui/main_window/opening_animation.h"
#include "ui/main_window/page_view.h"
#include "ui/main_window/status_panel.h"
#include "ui/main_window/toolbar_strip.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>

#include <unistd.h>
#include <algorithm>

namespace soramit {

MainWindow::MainWindow(AppState& app, QWidget* parent) : QMainWindow(parent), app_(app) {
    setObjectName("LogFile");
    setWindowTitle("Soramit");
    actions_ = std::make_unique<MainActions>(menuBar());
    BuildParts();
    ConnectMenus();
    ResetWindow();
    setAcceptDrops(true);
}

MainWindow::~MainWindow() {
    // The search windows see the page through searchPage_: they go first.
    DeleteSearchWindows();
}

int MainWindow::Px(int twips) const { return TwipsToPixels(this, twips); }

int MainWindow::Twips(int pixels) const { return PixelsToTwips(this, pixels); }

QPlainTextEdit* MainWindow::Text1() const { return page_->Text1(); }

QScrollBar* MainWindow::VScroll1() const { return page_->VScroll1(); }

// ---------------------------------------------------------------------
// The parts and how they are wired

void MainWindow::BuildParts() {
    client_ = new QWidget(this);
    client_->setObjectName("client");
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
    setPalette(grey);
    setCentralWidget(client_);

    toolbar_ = new ToolbarStrip(
        app_.settings, [this] { return FileOpen(); }, client_);
    page_ = new PageView(app_, client_);
    status_ = new StatusPanel(client_);

    connect(toolbar_, &ToolbarStrip::StatusText, this, &MainWindow::SetStatusDescription);
    connect(toolbar_, &ToolbarStrip::StatusTextEnded, this,
            [this] { SetStatusDescription(app_.displayCode.StatusName()); });
    connect(toolbar_, &ToolbarStrip::CommandChosen, this, &MainWindow::RunToolbarCommand);
    connect(page_, &PageView::LineShown, status_, &StatusPanel::ShowLine);
    connect(page_, &PageView::LineCleared, status_, &StatusPanel::ClearLine);
    connect(page_, &PageView::ColumnShown, status_, &StatusPanel::ShowColumn);
    // The text box takes no input while the floating description covers it.
    page_->SetCoveredWhen([this] { return toolbar_->DescriptionShown(); });
}

void MainWindow::ConnectMenus() {
    const MainActions& a = *actions_;
    // Every command first hides the floating description.
    for (QAction* item : a.Commands()) connect(item, &QAction::triggered, this, &MainWindow::HideFloatingText);
    auto on = [this](QAction* item, auto slot) { connect(item, &QAction::triggered, this, slot); };
    on(a.fileClose, &MainWindow::CommandClose);
    on(a.fileDelete, &MainWindow::CommandDelete);
    on(a.fileQuit, &MainWindow::CommandQuit);
    on(a.copy, &MainWindow::CommandCopy);
    on(a.fileOpen, &MainWindow::CommandOpen);
    on(a.fileNew, &MainWindow::CommandNew);
    on(a.fileSave, &MainWindow::CommandSaveAs);
    on(a.filePrint, &MainWindow::CommandPrint);
    on(a.lineCopy, &MainWindow::CommandLineCopy);
    on(a.lineDelete, &MainWindow::CommandLineDelete);
    on(a.editor, &MainWindow::CommandEditor);
    on(a.search, &MainWindow::CommandSearch);
    on(a.searchDown, &MainWindow::CommandSearchDown);
    on(a.searchUp, &MainWindow::CommandSearchUp);
    on(a.attributes, &MainWindow::CommandAttributes);
    connect(a.editMenu, &QMenu::aboutToShow, this, [this] {
        const bool haveText = !app_.search.SearchText.empty();
        actions_->searchDown->setEnabled(haveText);
        actions_->searchUp->setEnabled(haveText);
    });
    BindAction(a.toolbar, app_.options, ViewOption::Toolbar);
    BindAction(a.ruler, app_.options, ViewOption::Ruler);
    BindAction(a.statusBar, app_.options, ViewOption::StatusBar);
    BindAction(a.lineNumbers, app_.options, ViewOption::LineNumbers);
    BindAction(a.oneByteNewlineView, app_.options, ViewOption::OneByteNewline);
    connect(&app_.options, &ViewOptions::Changed, this, &MainWindow::ShowViewOption);
    for (int code : MainActions::DisplayCodes) {
        BindAction(a.DisplayCodeItem(code), app_.displayCode,
                   DisplayCodeFromNumber(code).value_or(DisplayCode::Standard));
    }
    connect(&app_.displayCode, &DisplayCodeModel::Changed, this, &MainWindow::ShowDisplayCode);
    on(a.autoScroll, &MainWindow::ToggleAutoScroll);
    ConnectConvertMenu();
    on(a.helpMenuBar, [this] { ShowHelp(1); });
    on(a.helpLimitations, [this] { ShowHelp(2); });
    on(a.version, &MainWindow::ShowVersion);
}

void MainWindow::ConnectConvertMenu() {
    const MainActions& a = *actions_;
    auto on = [this](QAction* item, auto slot) { connect(item, &QAction::triggered, this, slot); };
    const std::pair<QAction*, RewriteCommand> rewrites[] = {
        {a.boardCleanUp, RewriteCommand::BoardCleanUp},
        {a.runDeleteLines, RewriteCommand::DeleteLines},
        {a.twoByteNewline, RewriteCommand::TwoByteNewline},
        {a.mimeDecode, RewriteCommand::MimeDecode},
        {a.wordWrap, RewriteCommand::WordWrap},
        {a.oneByteNewline, RewriteCommand::OneByteNewline},
    };
    for (const auto& rewrite : rewrites) {
        const RewriteCommand command = rewrite.second;
        on(rewrite.first, [this, command] { RewriteOpenFile(command); });
    }
    on(a.deleteLineList, &MainWindow::CommandDeleteLineList);
    on(a.japanese, &MainWindow::CommandJapaneseConversion);
    on(a.binaryDisplay, &MainWindow::CommandBinaryDisplay);
    on(a.restore, &MainWindow::CommandRestore);
    connect(a.convertMenu, &QMenu::aboutToShow, this, [this] {
        actions_->runDeleteLines->setEnabled(app_.settings.DeleteEntryCount > 0 &&
                                             actions_->editMenu->menuAction()->isEnabled());
    });
}

void MainWindow::SetFileCommandsEnabled(bool enabled) {
    for (QAction* a : actions_->FileCommands()) a->setEnabled(enabled);
    // A disabled menu also keeps the shortcuts of its items from running.
    for (QMenu* menu : {actions_->editMenu, actions_->displayCodeMenu}) {
        menu->menuAction()->setEnabled(enabled);
        for (QAction* a : menu->actions()) a->setEnabled(enabled);
    }
    page_->SetEnabled(enabled);
    status_->SetCaptionsEnabled(enabled);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* e) {
    if (watched == client_ && e->type() == QEvent::MouseMove) HideFloatingText();
    return QMainWindow::eventFilter(watched, e);
}

void MainWindow::HideFloatingText() { toolbar_->HideDescription(); }

void MainWindow::SetStatusDescription(const QString& text) { status_->ShowDescription(text); }

void MainWindow::ShowDisplayCode(DisplayCodeModel::Change change) {
    switch (change) {
        case DisplayCodeModel::Change::Chosen:
            page_->RefreshAtScrollBar();
            // A code that fails while the page is read is switched off again.
            status_->ShowDescription(app_.displayCode.StatusName());
            break;
        case DisplayCodeModel::Change::Reset: status_->ShowDescription({}); break;
        case DisplayCodeModel::Change::Hint: status_->ShowDescription(app_.displayCode.StatusName()); break;
        case DisplayCodeModel::Change::Marks: break;
    }
}

// ---------------------------------------------------------------------
// Start and exit

void MainWindow::Start(const std::string& commandLinePath, bool animate) {
    app_.file.SetLineEndChar(LineFeed);
    app_.view = ViewState{};
    app_.options.Reset();
    app_.settings = LoadSettings(app_.fs, app_.settingsPath);
    page_->ApplySettings();
    PlaceOnScreen();
    if (!commandLinePath.empty()) OpenCommandLineFile(commandLinePath);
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
    const int widthTwips = app_.settings.WindowWidth > 0 ? app_.settings.WindowWidth : StandardWindowWidth;
    resize(Px(widthTwips), height());
    RecomputeHeights();
    if (QScreen* screen = QApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.x() + (area.width() - frameGeometry().width()) / 2,
             area.y() + (area.height() - frameGeometry().height()) / 2);
    }
}

void MainWindow::OpenCommandLineFile(const std::string& commandLinePath) {
    const StartPath start = SplitStartPath(LocalPathOfArgument(commandLinePath));
    std::string name = start.name;
    if (!start.directory.empty() && ::chdir(start.directory.c_str()) != 0) {
        // The directory is not there: keep the whole text, so that the
        // report names what the user typed.
        name = commandLinePath;
    }
    app_.file.SetOpenFileName(name);
    if (ReopenFile()) page_->Refresh();
}

void MainWindow::ApplyStoredSwitches() {
    app_.options.Set(ViewOption::Toolbar, app_.settings.ToolbarShown == TrueValue);
    app_.options.Set(ViewOption::Ruler, app_.settings.RulerShown == TrueValue);
    app_.options.Set(ViewOption::StatusBar, app_.settings.StatusBarShown == TrueValue);
    if (app_.settings.HiddenMode == HiddenModeValue) {
        actions_->boardCleanUp->setVisible(true);
        app_.view.FileTypeChoice = 0;
    }
}

void MainWindow::RecomputeHeights() {
    int top = Shown(ViewOption::Toolbar) ? ToolbarStrip::HeightTwips + 1 : 1;
    if (Shown(ViewOption::Ruler)) top += page_->RulerHeightTwips();
    const int status = Shown(ViewOption::StatusBar) ? StatusPanel::HeightTwips : 0;
    const int clientTwips = top + page_->TextHeightTwips() + status;
    const int menuHeight = menuBar()->sizeHint().height();
    setFixedHeight(menuHeight + Px(clientTwips) + page_->TextExtraPixels());
    LayOut();
}

void MainWindow::LayOut() {
    if (client_ == nullptr) return;
    const int width = client_->width() > 0 ? client_->width() : this->width();
    int topTwips = 1;
    if (Shown(ViewOption::Toolbar)) {
        toolbar_->LayOut(width);
        topTwips = ToolbarStrip::HeightTwips + 1;
    }
    const int statusTop = page_->LayOut(width, topTwips, Shown(ViewOption::Ruler));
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
            if (frameGeometry().y() != y && y >= area.y()) move(x(), y);
        }
    }
}

void MainWindow::SaveSettingsAtExit() {
    if (settingsSaved_) return;
    settingsSaved_ = true;
    if (!isMinimized()) {
        app_.settings.WindowWidth = static_cast<std::int16_t>(std::clamp(Twips(width()), 1, 32767));
    }
    if (FileError err = SaveSettings(app_.fs, app_.settingsPath, app_.settings)) {
        app_.prompter.Message("設定を保存できませんでした。\n" + err.text, Icon::Exclamation, Buttons::Ok);
    }
}

void MainWindow::closeEvent(QCloseEvent* e) {
    if (Printing()) {
        // The print stops before its next line; the window stays.
        FindPrintWindow()->close();
        e->ignore();
        return;
    }
    page_->Timer1()->stop();
    page_->Timer2()->stop();
    SaveSettingsAtExit();
    CloseSearchWindows();
    if (printWindow_ != nullptr) printWindow_->close();
    e->accept();
}

}  // namespace soramit
