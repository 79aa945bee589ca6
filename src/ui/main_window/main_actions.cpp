#include "ui/main_window/main_actions.h"

#include "ui/common/action_builder.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include <string>

namespace soramit {

MainActions::MainActions(QMenuBar* bar) {
    MenuBuilder build(bar, "_item");
    BuildFile(build);
    BuildEdit(build);
    BuildOptions(build);
    BuildConvert(build);
    BuildHelp(build);
}

void MainActions::BuildFile(MenuBuilder& build) {
    fileMenu = build.Menu("Menu_File", "ファイル(&F)");
    fileNew = build.Item(fileMenu, "Menu_File_New", "新規作成(&N)...");
    fileOpen = build.Item(fileMenu, "Menu_File_Open", "ファイルを開く(&O)...", QKeySequence("Ctrl+O"));
    fileClose = build.Item(fileMenu, "Menu_File_Close", "ファイルを閉じる(&C)");
    fileSave = build.Item(fileMenu, "Menu_File_Save", "名前を付けて保存(&A)...");
    build.Separator(fileMenu, "Menu_File_A");
    filePrint = build.Item(fileMenu, "Menu_File_Print", "印刷(&P)...", QKeySequence("Ctrl+P"));
    build.Separator(fileMenu, "Menu_File_B");
    fileDelete = build.Item(fileMenu, "Menu_File_Del", "ファイル削除(&D)", QKeySequence("Ctrl+D"));
    build.Separator(fileMenu, "Menu_File_C");
    fileQuit = build.Item(fileMenu, "Menu_File_Quit", "終了(&X)", QKeySequence(Qt::Key_F9));
}

void MainActions::BuildEdit(MenuBuilder& build) {
    editMenu = build.Menu("Menu_Edit", "編集(&E)");
    copy = build.Item(editMenu, "Menu_Edit_Copy", "コピー(&C)", QKeySequence("Ctrl+C"));
    lineCopy = build.Item(editMenu, "Menu_Edit_Line_0", "行コピー(&G)...", QKeySequence("Ctrl+G"));
    lineDelete = build.Item(editMenu, "Menu_Edit_Line_1", "行削除(&L)...", QKeySequence(Qt::Key_Delete));
    build.Separator(editMenu, "Menu_Edit_A");
    editor = build.Item(editMenu, "Menu_Edit_Edit", "簡易エディタ(&E)", QKeySequence("Ctrl+E"));
    build.Separator(editMenu, "Menu_Sea");
    search = build.Item(editMenu, "Menu_Sea_Sea", "検索(&K)...", QKeySequence(Qt::Key_F2));
    searchDown = build.Item(editMenu, "Menu_Sea_Down", "下方向に検索(&D)", QKeySequence(Qt::Key_F3));
    searchUp = build.Item(editMenu, "Menu_Sea_Up", "上方向に検索(&U)", QKeySequence(Qt::Key_F4));
}

void MainActions::BuildOptions(MenuBuilder& build) {
    optionsMenu = build.Menu("Menu_Disp", "オプション(&O)");
    toolbar = build.Check(optionsMenu, "Menu_Disp_Tool", "ツールバー(&B)", false, QKeySequence(Qt::Key_F8));
    ruler = build.Check(optionsMenu, "Menu_Disp_Memo", "目盛(&M)", false, QKeySequence(Qt::Key_F1));
    statusBar = build.Check(optionsMenu, "Menu_Disp_Stat", "ステータスバー(&U)", true);
    build.Separator(optionsMenu, "Menu_Disp_A");
    attributes = build.Item(optionsMenu, "Menu_Disp_Hyoji", "属性(&H)...");
    build.Separator(optionsMenu, "Menu_Disp_b");
    lineNumbers = build.Check(optionsMenu, "Menu_Disp_Ari", "行番号あり(&A)", false, QKeySequence(Qt::Key_F6));
    oneByteNewlineView =
        build.Check(optionsMenu, "Menu_Disp_byte", "1ﾊﾞｲﾄ改行を2ﾊﾞｲﾄ改行へ(&K)", false, QKeySequence(Qt::Key_F7));
    displayCodeMenu = build.Submenu(optionsMenu, "Menu_Disp_Nippon0", "日本語変換(&N)");
    const struct {
        const char* caption;
        const char* key;
    } codes[DisplayCodes.size()] = {
        {"標準(&0)", "Ctrl+B"}, {"日本語１(&1)", "Ctrl+N"},     {"日本語２(&2)", "Ctrl+M"},
        {"MIMEｺｰﾄﾞ(&3)", ""},   {"不正ﾃﾞｰﾀ補正(&9)", "Ctrl+H"},
    };
    for (std::size_t i = 0; i < DisplayCodes.size(); ++i) {
        const std::string name = "Menu_Disp_Nippon_" + std::to_string(DisplayCodes[i]);
        displayCodes[i] =
            build.Check(displayCodeMenu, name.c_str(), codes[i].caption, i == 0, QKeySequence(codes[i].key));
    }
    DisplayCodeItem(3)->setVisible(false);
    build.Separator(optionsMenu, "Menu_Disp_C");
    autoScroll = build.Item(optionsMenu, "Menu_Disp_Nashi", "自動ｽｸﾛｰﾙ(&S)", QKeySequence(Qt::Key_F5));
}

void MainActions::BuildConvert(MenuBuilder& build) {
    convertMenu = build.Menu("Menu_Trans", "変換(&T)");
    boardCleanUp = build.Item(convertMenu, "Menu_Trans_Muf", "マフィン(&M)");
    boardCleanUp->setVisible(false);
    runDeleteLines = build.Item(convertMenu, "Menu_Trans_Nif", "削除行実行(&E)...");
    deleteLineList = build.Item(convertMenu, "Menu_Trans_Eye", "削除行設定(&S)...");
    build.Separator(convertMenu, "Menu_Trans_A");
    twoByteNewline = build.Item(convertMenu, "Menu_Trans_Bb", "2ﾊﾞｲﾄ改行(&K)...");
    japanese = build.Item(convertMenu, "Menu_Trans_Nippon", "日本語変換(&N)...");
    mimeDecode = build.Item(convertMenu, "Menu_Trans_Mm", "MIMEｺｰﾄﾞをｴﾝｺｰﾄﾞ(&M)...");
    wordWrap = build.Item(convertMenu, "Menu_Trans_By", "ﾜｰﾄﾞﾗｯﾌﾟ変換(&W)...");
    build.Separator(convertMenu, "Menu_Trans_B");
    oneByteNewline = build.Item(convertMenu, "Menu_Trans_B1", "1ﾊﾞｲﾄ改行(&L)...");
    build.Separator(convertMenu, "Menu_Trans_C");
    binaryDisplay = build.Item(convertMenu, "Menu_Disp_Hx", "ﾊﾞｲﾅﾘ表示(&D)...");
    restore = build.Item(convertMenu, "Menu_Trans_Kak", "ﾊﾞｲﾅﾘﾌｧｲﾙの復元(&B)...");
}

void MainActions::BuildHelp(MenuBuilder& build) {
    helpMenu = build.Menu("Menu_Help", "ﾍﾙﾌﾟ(&H)");
    helpMenuBar = build.Item(helpMenu, "Menu_H_M_1", "ﾒﾆｭｰﾊﾞｰの説明(&M)...");
    helpLimitations = build.Item(helpMenu, "Menu_H_M_2", "制限事項(&S)...");
    version = build.Item(helpMenu, "Menu_H_V", "ﾊﾞｰｼﾞｮﾝ情報(&V)...");
}

QAction* MainActions::DisplayCodeItem(int code) const {
    for (std::size_t i = 0; i < DisplayCodes.size(); ++i) {
        if (DisplayCodes[i] == code) return displayCodes[i];
    }
    return nullptr;
}

std::vector<QAction*> MainActions::FileCommands() const {
    return {fileClose,     fileSave,       filePrint, fileDelete, lineNumbers, oneByteNewlineView, autoScroll,
            binaryDisplay, twoByteNewline, japanese,  mimeDecode, wordWrap,    oneByteNewline,     restore};
}

std::vector<QAction*> MainActions::Commands() const {
    std::vector<QAction*> all;
    for (QMenu* menu : {fileMenu, editMenu, optionsMenu, displayCodeMenu, convertMenu, helpMenu}) {
        for (QAction* a : menu->actions()) {
            if (!a->isSeparator() && a->menu() == nullptr) all.push_back(a);
        }
    }
    return all;
}

}  // namespace soramit
