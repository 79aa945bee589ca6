// The main window's menus and their items, each one a typed member.
//
// Every menu and item carries the name the program has always used for it as
// its object name; an indexed item gets its index after an underscore
// ("Menu_Disp_Nippon_2"), and a menu's own item in the bar or in its parent
// menu carries the menu's name followed by "_item".  The items only exist
// here: what they do is connected by the window.
#pragma once

#include <array>
#include <vector>

class QAction;
class QMenu;
class QMenuBar;

namespace soramit {

class MenuBuilder;

class MainActions {
public:
    explicit MainActions(QMenuBar* bar);

    // The display-code item of code (0, 1, 2, 3 or 9); nullptr for any other.
    QAction* DisplayCodeItem(int code) const;
    // The display codes that have an item, in menu order.
    static constexpr std::array<int, 5> DisplayCodes = {0, 1, 2, 3, 9};
    // The items that need an open file.
    std::vector<QAction*> FileCommands() const;
    // Every item of every menu (no separators, no menus).
    std::vector<QAction*> Commands() const;

    // ファイル
    QMenu* fileMenu = nullptr;
    QAction* fileNew = nullptr;
    QAction* fileOpen = nullptr;
    QAction* fileClose = nullptr;
    QAction* fileSave = nullptr;
    QAction* filePrint = nullptr;
    QAction* fileDelete = nullptr;
    QAction* fileQuit = nullptr;

    // 編集
    QMenu* editMenu = nullptr;
    QAction* copy = nullptr;
    QAction* lineCopy = nullptr;
    QAction* lineDelete = nullptr;
    QAction* editor = nullptr;
    QAction* search = nullptr;
    QAction* searchDown = nullptr;
    QAction* searchUp = nullptr;

    // オプション
    QMenu* optionsMenu = nullptr;
    QAction* toolbar = nullptr;
    QAction* ruler = nullptr;
    QAction* statusBar = nullptr;
    QAction* attributes = nullptr;
    QAction* lineNumbers = nullptr;
    QAction* oneByteNewlineView = nullptr;
    QMenu* displayCodeMenu = nullptr;
    std::array<QAction*, DisplayCodes.size()> displayCodes{};
    QAction* autoScroll = nullptr;

    // 変換
    QMenu* convertMenu = nullptr;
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

    // ﾍﾙﾌﾟ
    QMenu* helpMenu = nullptr;
    QAction* helpMenuBar = nullptr;
    QAction* helpLimitations = nullptr;
    QAction* version = nullptr;

private:
    void BuildFile(MenuBuilder& build);
    void BuildEdit(MenuBuilder& build);
    void BuildOptions(MenuBuilder& build);
    void BuildConvert(MenuBuilder& build);
    void BuildHelp(MenuBuilder& build);
};

}  // namespace soramit
