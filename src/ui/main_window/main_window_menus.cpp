// The menu items to the controllers' commands: every item is connected
// here, and nowhere else.
#include "ui/main_window/main_window.h"

#include "core/convert/commands.h"
#include "ui/main_window/conversion_controller.h"
#include "ui/main_window/dump_controller.h"
#include "ui/main_window/file_controller.h"
#include "ui/main_window/go_to_line.h"
#include "ui/main_window/print_controller.h"
#include "ui/main_window/range_controller.h"
#include "ui/main_window/search_controller.h"
#include "ui/main_window/toolbar_strip.h"
#include "ui/main_window/view_controller.h"

#include <QAction>
#include <QMenu>

#include <functional>
#include <utility>

namespace soramit {

namespace {

// Connects item to slot of the controller.
template <typename Controller, typename Slot>
void On(QAction* item, Controller* controller, Slot slot) {
    QObject::connect(item, &QAction::triggered, controller, slot);
}

// Connects item to slot of the controller, a command that needs every line
// of the file: it runs once the index is complete, and not when the wait
// for it is cancelled.
template <typename Controller, typename Slot>
void OnWhole(QAction* item, IndexWatch& index, Controller* controller, Slot slot) {
    QObject::connect(item, &QAction::triggered, controller, [&index, controller, slot] {
        if (index.WaitForWholeFile()) std::invoke(slot, controller);
    });
}

// The 編集 menu's items.
void ConnectEditMenu(const EditMenuItems& edit, IndexWatch& index, ViewController* view, RangeController* ranges,
                     SearchController* search) {
    On(edit.copy, view, &ViewController::CommandCopy);
    OnWhole(edit.lineCopy, index, ranges, &RangeController::CommandLineCopy);
    OnWhole(edit.lineDelete, index, ranges, &RangeController::CommandLineDelete);
    OnWhole(edit.editor, index, ranges, &RangeController::CommandEditor);
    On(edit.search, search, &SearchController::CommandSearch);
    On(edit.searchDown, search, &SearchController::CommandSearchDown);
    On(edit.searchUp, search, &SearchController::CommandSearchUp);
    QObject::connect(edit.menu, &QMenu::aboutToShow, search, &SearchController::EditMenuShown);
}

// The オプション menu's items: the switches and the display code bound to
// their models, the commands to the view.
void ConnectOptionsMenu(const OptionsMenuItems& options, AppState& app, ViewController* view) {
    BindAction(options.toolbar, app.options, ViewOption::Toolbar);
    BindAction(options.ruler, app.options, ViewOption::Ruler);
    BindAction(options.statusBar, app.options, ViewOption::StatusBar);
    BindAction(options.lineNumbers, app.options, ViewOption::LineNumbers);
    BindAction(options.oneByteNewlineView, app.options, ViewOption::OneByteNewline);
    On(options.attributes, view, &ViewController::CommandAttributes);
    for (int number : OptionsMenuItems::DisplayCodes) {
        BindAction(options.DisplayCodeItem(number), app.displayCode,
                   DisplayCodeFromNumber(number).value_or(DisplayCode::Standard));
    }
    On(options.autoScroll, view, &ViewController::ToggleAutoScroll);
}

// The 変換 menu's items.  削除行実行 is enabled, as the menu drops down,
// when there are entries to delete and the 編集 menu is enabled.
void ConnectConvertMenu(const ConvertMenuItems& convert, const EditMenuItems& edit, const SettingsRecord& settings,
                        IndexWatch& index, ConversionController* conversions, DumpController* dumps) {
    const std::pair<QAction*, RewriteCommand> rewrites[] = {
        {convert.boardCleanUp, RewriteCommand::BoardCleanUp},
        {convert.runDeleteLines, RewriteCommand::DeleteLines},
        {convert.twoByteNewline, RewriteCommand::TwoByteNewline},
        {convert.mimeDecode, RewriteCommand::MimeDecode},
        {convert.wordWrap, RewriteCommand::WordWrap},
        {convert.oneByteNewline, RewriteCommand::OneByteNewline},
    };
    for (const auto& [item, command] : rewrites) {
        On(item, conversions, [&index, conversions, command = command] {
            if (index.WaitForWholeFile()) conversions->RewriteOpenFile(command);
        });
    }
    On(convert.deleteLineList, conversions, &ConversionController::CommandDeleteLineList);
    OnWhole(convert.japanese, index, conversions, &ConversionController::CommandJapaneseConversion);
    On(convert.binaryDisplay, dumps, &DumpController::CommandBinaryDisplay);
    On(convert.restore, dumps, &DumpController::CommandRestore);
    On(convert.utf8Copy, conversions, &ConversionController::CommandUtf8Copy);
    QObject::connect(convert.menu, &QMenu::aboutToShow, convert.menu,
                     [item = convert.runDeleteLines, editMenu = edit.menu, &settings] {
                         item->setEnabled(settings.DeleteEntryCount > 0 && editMenu->menuAction()->isEnabled());
                     });
}

}  // namespace

void MainWindow::ConnectMenus() {
    const MainActions& a = *actions_;
    // Every command first hides the floating description.
    for (QAction* item : a.Commands()) connect(item, &QAction::triggered, this, &MainWindow::HideFloatingText);
    const FileMenuItems& file = a.File();
    FileController* files = files_.get();
    On(file.newFile, files, &FileController::CommandNew);
    On(file.open, files, &FileController::CommandOpen);
    On(file.close, files, &FileController::CommandClose);
    On(file.saveAs, files, &FileController::CommandSaveAs);
    OnWhole(file.print, files->Index(), print_.get(), &PrintController::CommandPrint);
    On(file.remove, files, &FileController::CommandDelete);
    On(file.quit, files, &FileController::CommandQuit);
    ConnectEditMenu(a.Edit(), files->Index(), view_.get(), ranges_.get(), search_.get());
    On(a.Edit().goToLine, goToLine_, &GoToLine::CommandGoToLine);
    ConnectOptionsMenu(a.Options(), app_, view_.get());
    connect(&app_.options, &ViewOptions::Changed, this, &MainWindow::ShowViewOption);
    ConnectConvertMenu(a.Convert(), a.Edit(), app_.settings, files->Index(), conversions_.get(), dumps_.get());
    ViewController* view = view_.get();
    On(a.Help().menuBar, view, [view] { view->ShowHelp(1); });
    On(a.Help().limitations, view, [view] { view->ShowHelp(2); });
    On(a.Help().version, view, &ViewController::ShowVersion);
    // A toolbar button runs the menu item it stands for, when that is
    // enabled; the editor's only with a file open.
    connect(toolbar_, &ToolbarStrip::CommandChosen, this, [this](ToolbarCommand command) {
        QAction* item = actions_->ToolbarItem(command);
        if (item == nullptr || !item->isEnabled()) return;
        if (command == ToolbarCommand::Editor && !app_.FileOpen()) return;
        item->trigger();
    });
}

}  // namespace soramit
