// Display code 8 on the UTF-8 sample capture: the page, search and the
// clipboard under UTF-8(&8).
#include "ui/dialogs/search_dialog.h"
#include "ui/main_window/main_window.h"

#include "support/viewer_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPushButton>
#include <QTextBlock>

namespace soramit {
namespace {

using test::ReadFile;
using Window = test::ViewerWindow;

std::string Utf8Sample() { return ReadFile(std::string(SORAMIT_SOURCE_DIR) + "/samples/capture-utf8.log"); }

QString Row(const Window& win, int row) { return win.w->Page().PageText()->document()->findBlockByNumber(row).text(); }

// Selects `count` characters of the page's row from `column` on.
void Select(Window& win, int row, int column, int count) {
    QTextCursor c = win.w->Page().PageText()->textCursor();
    const int start = win.w->Page().PageText()->document()->findBlockByNumber(row).position() + column;
    c.setPosition(start);
    c.setPosition(start + count, QTextCursor::KeepAnchor);
    win.w->Page().PageText()->setTextCursor(c);
}

TEST(Utf8Display, TheMenuItemShowsTheSampleAsShiftJis) {
    Window win(Utf8Sample());
    QAction* item = win.Action("Menu_Disp_Nippon_8");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text(), QString::fromUtf8("UTF-8(&8)"));
    EXPECT_EQ(item->shortcut(), QKeySequence("Ctrl+U"));
    item->trigger();
    EXPECT_TRUE(win.Checked(8));
    EXPECT_FALSE(win.Checked(0));
    EXPECT_EQ(win.Label("Label6"), "UTF-8");
    EXPECT_EQ(Row(win, 0), QString::fromUtf8("=== ｿﾗﾐｯﾄ BBS ログ (UTF-8) ==="));
    EXPECT_EQ(Row(win, 2), QString::fromUtf8("ようこそ、ゲストさん！ 半角ｶﾅもあります。"));
    // No Shift-JIS form: the pair placeholder; no UTF-8 at all: the byte
    // placeholder, once for the byte.
    EXPECT_EQ(Row(win, 3), QString::fromUtf8("会費は 5〓 です。"));
    EXPECT_EQ(Row(win, 4), QString::fromUtf8("今日の気分: 〓 上々"));
    EXPECT_EQ(Row(win, 5), QString::fromUtf8("〓〓〓〓〓 (Hangul)"));
    EXPECT_EQ(Row(win, 6), QString::fromUtf8("壊れたバイト: [¿] ここまで"));
    EXPECT_EQ(Row(win, 8), QString::fromUtf8("終了します。"));
    // The invalid byte never switches the code off.
    EXPECT_EQ(win.app.file.DisplayCode(), DisplayCode::Utf8);
    EXPECT_TRUE(win.Checked(8));
}

TEST(Utf8Display, TypedTextFindsUtf8Lines) {
    Window win(Utf8Sample());
    win.Action("Menu_Disp_Nippon_8")->trigger();
    win.Action("Menu_Sea_Sea")->trigger();
    SearchDialog* dialog = win.w->Search().FindSearchDialog();
    ASSERT_NE(dialog, nullptr);
    dialog->findChild<QLineEdit*>("Text1")->setText(QString::fromUtf8("受信"));
    dialog->findChild<QPushButton*>("Command1")->click();
    EXPECT_EQ(win.w->Page().PageText()->textCursor().selectedText(), QString::fromUtf8("受信"));
    EXPECT_EQ(win.w->Page().CurrentLine(), LineNumber(8));
    EXPECT_EQ(win.app.file.DisplayCode(), DisplayCode::Utf8);
}

TEST(Utf8Display, CopyGivesTheFilesOwnCharacters) {
    Window win(Utf8Sample());
    win.Action("Menu_Disp_Nippon_8")->trigger();
    const struct {
        int row;
        int column;
        int count;
        const char* text;
    } cases[] = {
        {3, 4, 3, "5€ "},
        {4, 6, 4, " 😀 上"},
        {5, 0, 5, "안녕하세요"},
        {2, 0, 4, "ようこそ"},
        // Across a line break: the text box's one break.
        {7, 9, 6, "テスト\n終了"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.text);
        Select(win, k.row, k.column, k.count);
        win.w->View().CommandCopy();
        EXPECT_EQ(QApplication::clipboard()->text(), QString::fromUtf8(k.text));
    }
    // The search text stays the page's Shift-JIS bytes.
    EXPECT_EQ(win.app.search.SearchText, "\x83\x65\x83\x58\x83\x67\r\n\x8F\x49\x97\xB9");
}

}  // namespace
}  // namespace soramit
