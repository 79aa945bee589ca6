// The main window's menus and their items, each one a typed member of its
// menu's group.
//
// Every menu and item carries the name the program has always used for it as
// its object name; an indexed item gets its index after an underscore
// ("Menu_Disp_Nippon_2"), and a menu's own item in the bar or in its parent
// menu carries the menu's name followed by "_item".  The items only exist
// here: what they do is connected by the window, and each controller is
// handed the group, or the few items, it works on.
#pragma once

#include "core/page/toolbar_state.h"

#include <array>
#include <vector>

class QAction;
class QMenu;
class QMenuBar;

namespace soramit {

class MenuBuilder;

// ファイル
struct FileMenuItems {
    QMenu* menu = nullptr;
    QAction* newFile = nullptr;
    QAction* open = nullptr;
    QAction* close = nullptr;
    QAction* reload = nullptr;
    QAction* saveAs = nullptr;
    QAction* print = nullptr;
    QAction* remove = nullptr;
    // The recent files, newest first; an item without a file is hidden, and
    // so is the separator under them while there is none.
    std::array<QAction*, 8> recent{};
    QAction* recentSeparator = nullptr;
    QAction* quit = nullptr;
};

// 編集
struct EditMenuItems {
    QMenu* menu = nullptr;
    QAction* copy = nullptr;
    QAction* lineCopy = nullptr;
    QAction* lineDelete = nullptr;
    QAction* editor = nullptr;
    QAction* search = nullptr;
    QAction* searchDown = nullptr;
    QAction* searchUp = nullptr;
    QAction* goToLine = nullptr;
};

// オプション
struct OptionsMenuItems {
    // The display codes that have an item, in menu order.
    static constexpr std::array<int, 6> DisplayCodes = {0, 1, 2, 3, 8, 9};
    // The display-code item of code (0, 1, 2, 3, 8 or 9); nullptr for any other.
    QAction* DisplayCodeItem(int code) const;

    QMenu* menu = nullptr;
    QAction* toolbar = nullptr;
    QAction* ruler = nullptr;
    QAction* statusBar = nullptr;
    QAction* attributes = nullptr;
    QAction* lineNumbers = nullptr;
    QAction* oneByteNewlineView = nullptr;
    QMenu* displayCodeMenu = nullptr;
    std::array<QAction*, DisplayCodes.size()> displayCodes{};
    QAction* autoScroll = nullptr;
    QAction* follow = nullptr;
};

// 変換
struct ConvertMenuItems {
    QMenu* menu = nullptr;
    QAction* boardCleanUp = nullptr;
    QAction* runDeleteLines = nullptr;
    QAction* deleteLineList = nullptr;
    QAction* twoByteNewline = nullptr;
    QAction* japanese = nullptr;
    QAction* mimeDecode = nullptr;
    QAction* wordWrap = nullptr;
    QAction* oneByteNewline = nullptr;
    QAction* binaryDisplay = nullptr;
    QAction* restore = nullptr;
    QAction* utf8Copy = nullptr;
};

// ﾍﾙﾌﾟ
struct HelpMenuItems {
    QMenu* menu = nullptr;
    QAction* menuBar = nullptr;
    QAction* limitations = nullptr;
    QAction* version = nullptr;
};

// The items that follow whether a file is open.
struct FileStateItems {
    // Enabled whenever no file is open.
    QAction* open = nullptr;
    // The items that need an open file.
    std::vector<QAction*> commands;
    // The menus that need an open file, with all their items.
    std::vector<QMenu*> menus;
};

class MainActions {
public:
    explicit MainActions(QMenuBar* bar);

    const FileMenuItems& File() const { return file_; }
    const EditMenuItems& Edit() const { return edit_; }
    const OptionsMenuItems& Options() const { return options_; }
    const ConvertMenuItems& Convert() const { return convert_; }
    const HelpMenuItems& Help() const { return help_; }

    // The items that need an open file.
    std::vector<QAction*> FileCommands() const;
    FileStateItems FollowingFile() const;
    // The items locked while a print runs: those that would close, delete,
    // rewrite or reopen the open file, or change the lines the print reads.
    std::vector<QAction*> LockedWhilePrinting() const;
    // The item a toolbar button stands for; nullptr for none.
    QAction* ToolbarItem(ToolbarCommand command) const;
    // Every item of every menu (no separators, no menus).
    std::vector<QAction*> Commands() const;

private:
    void BuildFile(MenuBuilder& build);
    void BuildEdit(MenuBuilder& build);
    void BuildOptions(MenuBuilder& build);
    void BuildConvert(MenuBuilder& build);
    void BuildHelp(MenuBuilder& build);

    FileMenuItems file_;
    EditMenuItems edit_;
    OptionsMenuItems options_;
    ConvertMenuItems convert_;
    HelpMenuItems help_;
};

}  // namespace soramit
