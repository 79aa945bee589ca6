// The menu items to the controllers' commands: every item is connected
// here, and nowhere else.
#include "ui/main_window/main_window.h"

#include "core/convert/commands.h"
#include "ui/main_window/conversion_controller.h"
#include "ui/main_window/dump_controller.h"
#include "ui/main_window/file_controller.h"
#include "ui/main_window/print_controller.h"
#include "ui/main_window/range_controller.h"
#include "ui/main_window/search_controller.h"
#include "ui/main_window/view_controller.h"

#include <QAction>
#include <QMenu>

#include <utility>

namespace soramit {

namespace {

// Connects item to slot of the controller.
template <typename Controller, typename Slot>
void On(QAction* item, Controller* controller, Slot slot) {
    QObject::connect(item, &QAction::triggered, controller, slot);
}

}  // namespace

void MainWindow::ConnectMenus() {
    const MainActions& a = *actions_;
    // Every command first hides the floating description.
    for (QAction* item : a.Commands()) connect(item, &QAction::triggered, this, &MainWindow::HideFloatingText);
    FileController* files = files_.get();
    On(a.fileNew, files, &FileController::CommandNew);
    On(a.fileOpen, files, &FileController::CommandOpen);
    On(a.fileClose, files, &FileController::CommandClose);
    On(a.fileSave, files, &FileController::CommandSaveAs);
    On(a.filePrint, print_.get(), &PrintController::CommandPrint);
    On(a.fileDelete, files, &FileController::CommandDelete);
    On(a.fileQuit, files, &FileController::CommandQuit);
    ConnectEditMenu();
    ConnectOptionsMenu();
    ConnectConvertMenu();
    ViewController* view = view_.get();
    On(a.helpMenuBar, view, [view] { view->ShowHelp(1); });
    On(a.helpLimitations, view, [view] { view->ShowHelp(2); });
    On(a.version, view, &ViewController::ShowVersion);
}

void MainWindow::ConnectEditMenu() {
    const MainActions& a = *actions_;
    On(a.copy, view_.get(), &ViewController::CommandCopy);
    On(a.lineCopy, ranges_.get(), &RangeController::CommandLineCopy);
    On(a.lineDelete, ranges_.get(), &RangeController::CommandLineDelete);
    On(a.editor, ranges_.get(), &RangeController::CommandEditor);
    On(a.search, search_.get(), &SearchController::CommandSearch);
    On(a.searchDown, search_.get(), &SearchController::CommandSearchDown);
    On(a.searchUp, search_.get(), &SearchController::CommandSearchUp);
    connect(a.editMenu, &QMenu::aboutToShow, search_.get(), &SearchController::EditMenuShown);
}

void MainWindow::ConnectOptionsMenu() {
    const MainActions& a = *actions_;
    BindAction(a.toolbar, app_.options, ViewOption::Toolbar);
    BindAction(a.ruler, app_.options, ViewOption::Ruler);
    BindAction(a.statusBar, app_.options, ViewOption::StatusBar);
    BindAction(a.lineNumbers, app_.options, ViewOption::LineNumbers);
    BindAction(a.oneByteNewlineView, app_.options, ViewOption::OneByteNewline);
    connect(&app_.options, &ViewOptions::Changed, this, &MainWindow::ShowViewOption);
    On(a.attributes, view_.get(), &ViewController::CommandAttributes);
    for (int number : MainActions::DisplayCodes) {
        BindAction(a.DisplayCodeItem(number), app_.displayCode,
                   DisplayCodeFromNumber(number).value_or(DisplayCode::Standard));
    }
    On(a.autoScroll, view_.get(), &ViewController::ToggleAutoScroll);
}

void MainWindow::ConnectConvertMenu() {
    const MainActions& a = *actions_;
    ConversionController* conversions = conversions_.get();
    const std::pair<QAction*, RewriteCommand> rewrites[] = {
        {a.boardCleanUp, RewriteCommand::BoardCleanUp},
        {a.runDeleteLines, RewriteCommand::DeleteLines},
        {a.twoByteNewline, RewriteCommand::TwoByteNewline},
        {a.mimeDecode, RewriteCommand::MimeDecode},
        {a.wordWrap, RewriteCommand::WordWrap},
        {a.oneByteNewline, RewriteCommand::OneByteNewline},
    };
    for (const auto& [item, command] : rewrites) {
        On(item, conversions, [conversions, command = command] { conversions->RewriteOpenFile(command); });
    }
    On(a.deleteLineList, conversions, &ConversionController::CommandDeleteLineList);
    On(a.japanese, conversions, &ConversionController::CommandJapaneseConversion);
    On(a.binaryDisplay, dumps_.get(), &DumpController::CommandBinaryDisplay);
    On(a.restore, dumps_.get(), &DumpController::CommandRestore);
    connect(a.convertMenu, &QMenu::aboutToShow, this, [this] {
        actions_->runDeleteLines->setEnabled(app_.settings.DeleteEntryCount > 0 &&
                                             actions_->editMenu->menuAction()->isEnabled());
    });
}

}  // namespace soramit
