/*
 * Builds the main window's menu bar and hands out its items in the groups the program works with.
 * The constructor fills one struct of pointers per menu through a shared builder; the queries
 * further down only read those pointers, so they need a finished constructor. They answer which
 * items follow the open file, which are locked during a print, which item stands for a toolbar
 * face, and which items are commands at all. Nothing here ties an item to its action or enables
 * it; that is left to the callers.
 */
#include "ui/main_window/main_actions.h"

#include "ui/common/action_builder.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include <string>

namespace soramit {

MainActions::MainActions(QMenuBar* bar) {
    // The builder lives only as long as the constructor, while the item pointers are kept for the
    // life of this object.
    MenuBuilder build(bar, "_item");
    BuildFile(build);
    BuildEdit(build);
    BuildOptions(build);
    BuildConvert(build);
    BuildHelp(build);
}

void MainActions::BuildFile(MenuBuilder& build) {
    file_.menu = build.Menu("Menu_File", "ファイル(&F)");
    file_.newFile = build.Item(file_.menu, "Menu_File_New", "新規作成(&N)...");
    file_.open = build.Item(file_.menu, "Menu_File_Open", "ファイルを開く(&O)...", QKeySequence("Ctrl+O"));
    file_.close = build.Item(file_.menu, "Menu_File_Close", "ファイルを閉じる(&C)");
    file_.reload = build.Item(file_.menu, "Menu_File_Reload", "再読込(&R)", QKeySequence("Ctrl+R"));
    file_.saveAs = build.Item(file_.menu, "Menu_File_Save", "名前を付けて保存(&A)...");
    build.Separator(file_.menu, "Menu_File_A");
    file_.print = build.Item(file_.menu, "Menu_File_Print", "印刷(&P)...", QKeySequence("Ctrl+P"));
    build.Separator(file_.menu, "Menu_File_B");
    file_.remove = build.Item(file_.menu, "Menu_File_Del", "ファイル削除(&D)", QKeySequence("Ctrl+D"));
    build.Separator(file_.menu, "Menu_File_C");
    // All slots for recent files are created now, hidden and without a caption, so their place in
    // the menu is fixed and a slot needs only a caption and setVisible later. The index in the
    // object name is the slot: recent[0] is "Menu_File_Recent_0".
    for (std::size_t i = 0; i < file_.recent.size(); ++i) {
        const std::string name = "Menu_File_Recent_" + std::to_string(i);
        // The name string dies at the end of each pass, so the builder must not hold on to the
        // pointer it gets here.
        file_.recent[i] = build.Item(file_.menu, name.c_str(), "");
        file_.recent[i]->setVisible(false);
    }
    build.Separator(file_.menu, "Menu_File_D");
    // The separator is picked up as the last action of the menu, so this has to come straight
    // after the Separator call. With 終了 added in between, back() would give that item and the next
    // line would hide it.
    file_.recentSeparator = file_.menu->actions().back();
    // Hidden together with the recent slots; otherwise two separators would stand next to each
    // other above 終了 while no recent file is shown.
    file_.recentSeparator->setVisible(false);
    file_.quit = build.Item(file_.menu, "Menu_File_Quit", "終了(&X)", QKeySequence(Qt::Key_F9));
}

void MainActions::BuildEdit(MenuBuilder& build) {
    edit_.menu = build.Menu("Menu_Edit", "編集(&E)");
    edit_.copy = build.Item(edit_.menu, "Menu_Edit_Copy", "コピー(&C)", QKeySequence("Ctrl+C"));
    edit_.lineCopy = build.Item(edit_.menu, "Menu_Edit_Line_0", "行コピー(&G)...", QKeySequence("Ctrl+G"));
    edit_.lineDelete = build.Item(edit_.menu, "Menu_Edit_Line_1", "行削除(&L)...", QKeySequence(Qt::Key_Delete));
    build.Separator(edit_.menu, "Menu_Edit_A");
    edit_.editor = build.Item(edit_.menu, "Menu_Edit_Edit", "簡易エディタ(&E)", QKeySequence("Ctrl+E"));
    build.Separator(edit_.menu, "Menu_Sea");
    edit_.search = build.Item(edit_.menu, "Menu_Sea_Sea", "検索(&K)...", QKeySequence(Qt::Key_F2));
    edit_.searchDown = build.Item(edit_.menu, "Menu_Sea_Down", "下方向に検索(&D)", QKeySequence(Qt::Key_F3));
    edit_.searchUp = build.Item(edit_.menu, "Menu_Sea_Up", "上方向に検索(&U)", QKeySequence(Qt::Key_F4));
    build.Separator(edit_.menu, "Menu_Edit_B");
    edit_.goToLine = build.Item(edit_.menu, "Menu_Edit_GoTo", "行移動(&J)...", QKeySequence("Ctrl+J"));
}

// A key may be given to one item only across all the menus, since Qt runs neither of two enabled
// actions that share a shortcut in the same window. Ctrl+N, for one, belongs to 日本語１ here, which
// is why 新規作成 has no shortcut.
void MainActions::BuildOptions(MenuBuilder& build) {
    options_.menu = build.Menu("Menu_Disp", "オプション(&O)");
    options_.toolbar = build.Check(options_.menu, "Menu_Disp_Tool", "ツールバー(&B)", false, QKeySequence(Qt::Key_F8));
    options_.ruler = build.Check(options_.menu, "Menu_Disp_Memo", "目盛(&M)", false, QKeySequence(Qt::Key_F1));
    options_.statusBar = build.Check(options_.menu, "Menu_Disp_Stat", "ステータスバー(&U)", true);
    build.Separator(options_.menu, "Menu_Disp_A");
    options_.attributes = build.Item(options_.menu, "Menu_Disp_Hyoji", "属性(&H)...");
    build.Separator(options_.menu, "Menu_Disp_b");
    options_.lineNumbers =
        build.Check(options_.menu, "Menu_Disp_Ari", "行番号あり(&A)", false, QKeySequence(Qt::Key_F6));
    options_.oneByteNewlineView =
        build.Check(options_.menu, "Menu_Disp_byte", "1ﾊﾞｲﾄ改行を2ﾊﾞｲﾄ改行へ(&K)", false, QKeySequence(Qt::Key_F7));
    options_.displayCodeMenu = build.Submenu(options_.menu, "Menu_Disp_Nippon0", "日本語変換(&N)");
    // Row i describes the code at DisplayCodes[i], so both must be changed in the same order. The
    // array takes its size from DisplayCodes: a row too many does not compile, but a missing one
    // compiles and leaves null pointers for caption and key.
    const struct {
        const char* caption;
        const char* key;
    } codes[OptionsMenuItems::DisplayCodes.size()] = {
        {"標準(&0)", "Ctrl+B"}, {"日本語１(&1)", "Ctrl+N"}, {"日本語２(&2)", "Ctrl+M"},
        {"MIMEｺｰﾄﾞ(&3)", ""},   {"UTF-8(&8)", "Ctrl+U"},    {"不正ﾃﾞｰﾀ補正(&9)", "Ctrl+H"},
    };
    for (std::size_t i = 0; i < OptionsMenuItems::DisplayCodes.size(); ++i) {
        // The name carries the display code and not the position i, so an item is found by the
        // same number through its name and through DisplayCodeItem.
        const std::string name = "Menu_Disp_Nippon_" + std::to_string(OptionsMenuItems::DisplayCodes[i]);
        // Only the first row starts with a check mark, which makes 標準 the display code shown at
        // the start.
        options_.displayCodes[i] =
            build.Check(options_.displayCodeMenu, name.c_str(), codes[i].caption, i == 0, QKeySequence(codes[i].key));
    }
    // The item is hidden but still exists, so displayCodes has no gap and a lookup of code 3
    // succeeds. The result is used without a null check: this must come after the loop, and 3 must
    // stay in DisplayCodes.
    options_.DisplayCodeItem(3)->setVisible(false);
    build.Separator(options_.menu, "Menu_Disp_C");
    options_.autoScroll = build.Item(options_.menu, "Menu_Disp_Nashi", "自動ｽｸﾛｰﾙ(&S)", QKeySequence(Qt::Key_F5));
    options_.follow = build.Check(options_.menu, "Menu_Opt_Follow", "追跡(&F)", false, QKeySequence(Qt::Key_F11));
}

void MainActions::BuildConvert(MenuBuilder& build) {
    convert_.menu = build.Menu("Menu_Trans", "変換(&T)");
    convert_.boardCleanUp = build.Item(convert_.menu, "Menu_Trans_Muf", "マフィン(&M)");
    // This item and the MIME item below both use the letter M; while this one is hidden, the
    // letter reaches the MIME item alone.
    convert_.boardCleanUp->setVisible(false);
    convert_.runDeleteLines = build.Item(convert_.menu, "Menu_Trans_Nif", "削除行実行(&E)...");
    convert_.deleteLineList = build.Item(convert_.menu, "Menu_Trans_Eye", "削除行設定(&S)...");
    build.Separator(convert_.menu, "Menu_Trans_A");
    convert_.twoByteNewline = build.Item(convert_.menu, "Menu_Trans_Bb", "2ﾊﾞｲﾄ改行(&K)...");
    convert_.japanese = build.Item(convert_.menu, "Menu_Trans_Nippon", "日本語変換(&N)...");
    convert_.mimeDecode = build.Item(convert_.menu, "Menu_Trans_Mm", "MIMEｺｰﾄﾞをｴﾝｺｰﾄﾞ(&M)...");
    convert_.wordWrap = build.Item(convert_.menu, "Menu_Trans_By", "ﾜｰﾄﾞﾗｯﾌﾟ変換(&W)...");
    build.Separator(convert_.menu, "Menu_Trans_B");
    convert_.oneByteNewline = build.Item(convert_.menu, "Menu_Trans_B1", "1ﾊﾞｲﾄ改行(&L)...");
    build.Separator(convert_.menu, "Menu_Trans_C");
    // The object name begins with Menu_Disp although the item sits in the 変換 menu, so a name's
    // prefix does not tell which menu holds the item.
    convert_.binaryDisplay = build.Item(convert_.menu, "Menu_Disp_Hx", "ﾊﾞｲﾅﾘ表示(&D)...");
    convert_.restore = build.Item(convert_.menu, "Menu_Trans_Kak", "ﾊﾞｲﾅﾘﾌｧｲﾙの復元(&B)...");
    build.Separator(convert_.menu, "Menu_Trans_D");
    convert_.utf8Copy = build.Item(convert_.menu, "Menu_Trans_Utf8", "UTF-8で書き出し(&U)...");
}

void MainActions::BuildHelp(MenuBuilder& build) {
    help_.menu = build.Menu("Menu_Help", "ﾍﾙﾌﾟ(&H)");
    help_.menuBar = build.Item(help_.menu, "Menu_H_M_1", "ﾒﾆｭｰﾊﾞｰの説明(&M)...");
    help_.limitations = build.Item(help_.menu, "Menu_H_M_2", "制限事項(&S)...");
    help_.version = build.Item(help_.menu, "Menu_H_V", "ﾊﾞｰｼﾞｮﾝ情報(&V)...");
}

// Finds the position of code in DisplayCodes and returns the item at the same position of
// displayCodes. A code that is not in the table gives null, which callers have to expect.
QAction* OptionsMenuItems::DisplayCodeItem(int code) const {
    for (std::size_t i = 0; i < DisplayCodes.size(); ++i) {
        if (DisplayCodes[i] == code) return displayCodes[i];
    }
    return nullptr;
}

// The single items that make sense only with a file open. Items of the 編集 menu and the display
// codes are left out because FollowingFile passes their menus whole. A new command on the open
// file belongs here, and in LockedWhilePrinting too if it must not run during a print.
std::vector<QAction*> MainActions::FileCommands() const {
    return {file_.close,
            file_.reload,
            file_.saveAs,
            file_.print,
            file_.remove,
            options_.lineNumbers,
            options_.oneByteNewlineView,
            options_.autoScroll,
            options_.follow,
            convert_.binaryDisplay,
            convert_.twoByteNewline,
            convert_.japanese,
            convert_.mimeDecode,
            convert_.wordWrap,
            convert_.oneByteNewline,
            convert_.restore,
            convert_.utf8Copy};
}

FileStateItems MainActions::FollowingFile() const {
    return {file_.open, FileCommands(), {edit_.menu, options_.displayCodeMenu}};
}

// Covers what could replace, change or close the file under a running print, or start another one.
// Copying, searching, moving to a line and the help items are not in the list and stay usable.
// Hidden items are included, so a recent file that becomes visible later is covered as well.
std::vector<QAction*> MainActions::LockedWhilePrinting() const {
    std::vector<QAction*> locked = {file_.newFile,
                                    file_.open,
                                    file_.close,
                                    file_.reload,
                                    file_.saveAs,
                                    file_.print,
                                    file_.remove,
                                    file_.quit,
                                    edit_.lineDelete,
                                    edit_.editor,
                                    convert_.binaryDisplay,
                                    convert_.restore,
                                    convert_.boardCleanUp,
                                    convert_.runDeleteLines,
                                    convert_.twoByteNewline,
                                    convert_.japanese,
                                    convert_.mimeDecode,
                                    convert_.wordWrap,
                                    convert_.oneByteNewline,
                                    convert_.deleteLineList,
                                    convert_.utf8Copy};
    // The display code changes the lines the print reads.
    for (QAction* code : options_.displayCodes) locked.push_back(code);
    // A recent file opens as ファイルを開く does.
    for (QAction* recent : file_.recent) locked.push_back(recent);
    // The 変換 menu's own check would enable its items again when it opens.
    locked.push_back(convert_.menu->menuAction());
    return locked;
}

QAction* MainActions::ToolbarItem(ToolbarCommand command) const {
    // There is no default case, so a compiler that checks enum switches can point out a new
    // toolbar command without an item here.
    switch (command) {
        case ToolbarCommand::None: return nullptr;
        case ToolbarCommand::Open: return file_.open;
        case ToolbarCommand::Close: return file_.close;
        case ToolbarCommand::Print: return file_.print;
        case ToolbarCommand::Delete: return file_.remove;
        case ToolbarCommand::Quit: return file_.quit;
        case ToolbarCommand::Copy: return edit_.copy;
        case ToolbarCommand::DeleteLines: return edit_.lineDelete;
        case ToolbarCommand::Search: return edit_.search;
        case ToolbarCommand::SearchDown: return edit_.searchDown;
        case ToolbarCommand::SearchUp: return edit_.searchUp;
        case ToolbarCommand::Attributes: return options_.attributes;
        case ToolbarCommand::AutoScroll: return options_.autoScroll;
        case ToolbarCommand::Editor: return edit_.editor;
        case ToolbarCommand::Version: return help_.version;
    }
    // Reached only by a value that matches none of the cases; the caller gets null, as for None.
    return nullptr;
}

std::vector<QAction*> MainActions::Commands() const {
    std::vector<QAction*> all;
    // The display code submenu is named separately because the loop does not go down into
    // submenus. A further submenu has to be added to this list, or its items will be missing from
    // the result.
    for (QMenu* menu : {file_.menu, edit_.menu, options_.menu, options_.displayCodeMenu, convert_.menu, help_.menu}) {
        for (QAction* a : menu->actions()) {
            // The entry that opens a submenu is itself an action of the parent menu; it runs no
            // command, so it is skipped like a separator. Hidden items are kept.
            if (!a->isSeparator() && a->menu() == nullptr) all.push_back(a);
        }
    }
    return all;
}

}  // namespace soramit
