// The help window: its texts byte for byte, their column layout, and the
// two modes.
#include "ui/dialogs/help_menu.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QFont>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QStringEncoder>

#include <vector>

namespace {

using soramit::HelpMenu;

// ---------------------------------------------------------------- oracle
// Every text of the window as the program shows it.

struct TabText {
    // Zero-based tab number, used as the argument of HelpMenu::TabLines and as the index into the
    // expected line counts.
    int tab;
    // UTF-8 text without newlines; the first entry is the menu's own heading line and the rest are
    // its items.
    std::vector<const char*> lines;
};

// Keep the entries in ascending tab order with no gaps: the dialog tests look up Tabs[0] and
// Tabs[tab] by position and ignore the tab field, while the text test goes by the field.
const TabText Tabs[] = {
    {0,
     {
         "ファイル(F)　　　　　　　　　　○",
         "├─新規作成(N)...　　　       ○ ｢新規ファイル名｣画面を開く",
         "├─ファイルを開く(O)...       ○ ｢ﾌｧｲﾙを開く｣画面を開く",
         "├─ファイルを閉じる(C)        △ ﾌｧｲﾙをｸﾛｰｽﾞする",
         "├─名前を付けて保存(A)...     △ ｢名前を付けて保存｣画面を開く",
         "├─印刷(P)...                 △ ｢印刷｣画面を開く",
         "├─ファイル削除(D)...         △ ｵｰﾌﾟﾝ中のﾌｧｲﾙを削除する",
         "└─終了(X)                    ○ ｢Soramit｣を終了する",
     }},
    {1,
     {
         "編集(E)                        △",
         "├─コピー(C)                  △ ｸﾘｯﾌﾟﾎﾞｰﾄﾞへｺﾋﾟｰする",
         "├─行コピー(G)...             △ ｢行指定コピー｣画面を開く",
         "├─行削除(L)...               △ ｢行削除｣画面を開く",
         "├─簡易エディタ(E)...         △ 簡易ｴﾃﾞｨﾀを開く",
         "├─検索(K)...                 △ ｢検索｣画面を開く",
         "├─下方向に検索(D)            ▲ 下方向に検索を１回する",
         "└─上方向に検索(U)            ▲ 上方向に検索を１回する",
     }},
    {2,
     {
         "オプション(O)                  ○",
         "├─ツールバー(B)              ○ ﾂｰﾙﾊﾞｰの表示／非表示",
         "├─目盛(M)                    ○ 目盛の表示／非表示",
         "├─ステータスバー(U)          ○ ｽﾃｰﾀｽﾊﾞｰの表示／非表示",
         "├─属性(H)...                 ○ ｢属性｣画面を開く",
         "├─行番号あり(A)              △ 行番号の表示／非表示",
         "├─1ﾊﾞｲﾄ改行を2ﾊﾞｲﾄ改行へ(K)  △ 2ﾊﾞｲﾄ改行へする／しない(表示上)",
         "├─日本語変換(N)　            △ 日本語コードの変換を行う",
         "├─自動ｽｸﾛｰﾙ(S)               △ 自動ｽｸﾛｰﾙを開始する",
     }},
    {3,
     {
         "変換(T)                        ○",
         "├─削除行実行(E)...           △ 削除行処理を実行する(ﾌｧｲﾙを更新)",
         "├─削除行設定(S)...           ○ ｢削除行設定｣画面を開く",
         "├─2ﾊﾞｲﾄ改行(K)...            △ 2ﾊﾞｲﾄ改行にする(ﾌｧｲﾙを更新)",
         "├─日本語変換(N)...           △ 日本語コードを変換する(ﾌｧｲﾙを更新)",
         "├─MIMEｺｰﾄﾞをｴﾝｺｰﾄﾞ(M)...     △ ＭＩＭＥｺｰﾄﾞをｴﾝｺｰﾄﾞする(ﾌｧｲﾙを更新)",
         "├─ﾜｰﾄﾞﾗｯﾌﾟ変換(W)...         △ 自動改行変換する(ﾌｧｲﾙを更新)",
         "├─1ﾊﾞｲﾄ改行(L)...            △ 1ﾊﾞｲﾄ改行にする(ﾌｧｲﾙを更新)",
         "├─ﾊﾞｲﾅﾘ表示(D)...            △ ｢ﾊﾞｲﾅﾘ表示｣画面を開く",
         "└─ﾊﾞｲﾅﾘﾌｧｲﾙの復元(B)...      △ ﾊﾞｲﾅﾘ表示ﾌｧｲﾙを復元する",
     }},
    {4,
     {
         "ﾍﾙﾌﾟ(H)                        ○",
         "├─ﾒﾆｭｰﾊﾞｰの説明(M)...        ○ この画面",
         "├─制限事項(S)...             ○ 制限事項を表示する",
         "└─ﾊﾞｰｼﾞｮﾝ情報(V)...          ○ ｢ﾊﾞｰｼﾞｮﾝ情報｣を表示する",
     }},
};

// One element per list row, so a sentence that runs over two rows takes two elements. The spacer
// rows hold one full-width space rather than an empty string, and the byte comparison tells the
// two apart.
const char* const Limitations[] = {
    "1)２，１４７，４８３，６４６行までのテキストファイルが参照できます。",
    "  ２，１４７，４８３，６４７件以上のテキストファイルは参照できません。",
    "　",
    "2)管理情報ファイルSORAMIT.DATは、設定ディレクトリ（~/.config/soramit）上に",
    "  自動的に作成されます。",
    "　",
    "3)１行の文字数が、１０２４バイト以上のテキストファイルは、正しく参照",
    "  できません。（改行文字を含んで１０２４バイト以内）",
    "　",
    "4)一画面に表示できるのは、２２～３２行までです。",
    "　（22,24,26,28,30,32行の何れかを選択出来ます。）",
    "　",
    "5)検索文字列中に改行文字を含んだ文字列は、検索できません。",
    "　",
    "6)表示のフォント名が、「ＭＳ 明朝」「ＭＳ ゴシック」の場合に目盛表示",
    "  のカーソル位置が表示上のカーソルとずれてしまう場合があります。",
    "  目盛の値およびステータスバーの値は、正しい値を示します。",
    "　",
    "7)日本語変換機能は、まだ不十分かもしれません。不都合を見つけたら、",
    "　メール等で連絡をお願いします。",
    "　",
    "★ 詳細については、取り扱い説明書(SORAMIT.TXT)をお読み下さい。",
};

// Indexed by tab. The ampersand marks the shortcut letter, and QPushButton::text() returns it
// unchanged, so it belongs in the expected string.
const char* const TabCaptions[] = {"ﾌｧｲﾙ(&F)", "編集(&E)", "ｵﾌﾟｼｮﾝ(&O)", "変換(&T)", "ﾍﾙﾌﾟ(&H)"};

// ---------------------------------------------------------------- helpers

QString U(const char* text) { return QString::fromUtf8(text); }

// Builds the label text expected for a tab: newlines go between lines only, with none after the
// last.
QString Joined(const std::vector<const char*>& lines) {
    QStringList list;
    for (const char* line : lines) list.append(U(line));
    return list.join(QLatin1Char('\n'));
}

// The position of the line's availability mark, or -1.
qsizetype MarkIndex(const QString& line) {
    // The first mark wins, so a mark character later in the description would not matter. Each of
    // the three marks is a single UTF-16 unit, which makes the result usable directly as a length
    // for left().
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        if (c == QChar(0x25CB) || c == QChar(0x25B3) || c == QChar(0x25B2)) return i;  // ○ △ ▲
    }
    return -1;
}

// Columns of `text` in the fixed-pitch layout: a character that is
// double-byte in Shift-JIS takes two, a single-byte one takes one.
int Columns(const QString& text) {
    // Whether this encoding can be looked up by name depends on how Qt was built. If it can't,
    // encoding yields no bytes and the expectations below fail instead of a wrong width being
    // returned quietly.
    QStringEncoder encoder("Shift_JIS");
    int columns = 0;
    // Encoding one UTF-16 unit at a time gives each character its own width, but it limits the
    // texts to characters outside the surrogate range. Half-width katakana count as one column,
    // and a voicing mark is a separate character with a column of its own, so ﾍﾙﾌﾟ takes four.
    for (const QChar c : text) {
        const QByteArray bytes = encoder.encode(QString(c));
        EXPECT_FALSE(encoder.hasError()) << "no Shift-JIS code for U+" << std::hex << static_cast<int>(c.unicode());
        EXPECT_TRUE(bytes.size() == 1 || bytes.size() == 2) << "U+" << std::hex << static_cast<int>(c.unicode());
        columns += static_cast<int>(bytes.size());
    }
    return columns;
}

// Looks the widget up by both object name and type, so a widget of another class under the same
// name counts as missing. EXPECT is used because the ASSERT macros return without a value and
// can't be used in a function that returns one.
template <typename T>
T* Child(const HelpMenu& dialog, const char* name) {
    T* child = dialog.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(child, nullptr) << name;
    return child;
}

// Tab buttons are named Command1_0 to Command1_4. The temporary byte array holding the name lives
// until the end of the full expression, so the pointer stays valid throughout the lookup.
QPushButton* TabButton(const HelpMenu& dialog, int tab) {
    return Child<QPushButton>(dialog, QStringLiteral("Command1_%1").arg(tab).toLatin1().constData());
}

// ---------------------------------------------------------------- texts

TEST(HelpMenuTexts, EveryTabLineIsExact) {
    // Line counts written out separately from Tabs, so dropping the same line from both the table
    // and the program still fails.
    const int counts[] = {8, 8, 9, 10, 4};
    ASSERT_EQ(std::size(Tabs), static_cast<std::size_t>(HelpMenu::TabCount));
    for (const TabText& expected : Tabs) {
        SCOPED_TRACE(expected.tab);
        const QStringList lines = HelpMenu::TabLines(expected.tab);
        ASSERT_EQ(lines.size(), counts[expected.tab]);
        // Must be an ASSERT: the loop below indexes both lists with the same counter.
        ASSERT_EQ(lines.size(), static_cast<qsizetype>(expected.lines.size()));
        for (qsizetype i = 0; i < lines.size(); ++i) {
            // Comparing UTF-8 bytes keeps half-width and full-width forms, and the two kinds of
            // space, distinct.
            EXPECT_EQ(lines[i].toUtf8(), QByteArray(expected.lines[i])) << "line " << i;
        }
    }
    // The numbers just outside the range on either side must give an empty list.
    EXPECT_TRUE(HelpMenu::TabLines(-1).isEmpty());
    EXPECT_TRUE(HelpMenu::TabLines(HelpMenu::TabCount).isEmpty());
}

TEST(HelpMenuTexts, EveryLimitationIsExactAndInOrder) {
    const QStringList entries = HelpMenu::Limitations();
    // Stops the test before the loop could read past the 22 entries of the expected array.
    ASSERT_EQ(entries.size(), 22);
    for (qsizetype i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(entries[i].toUtf8(), QByteArray(Limitations[i])) << "entry " << i + 1;
    }
}

// ---------------------------------------------------------------- layout

TEST(HelpMenuLayout, MarksShareOneShiftJisColumnWithinEachTab) {
    for (int tab = 0; tab < HelpMenu::TabCount; ++tab) {
        SCOPED_TRACE(tab);
        const QStringList lines = HelpMenu::TabLines(tab);
        // The heading line sets the column for its tab. For the file tab that is 14 double-byte
        // characters and 3 single-byte ones before the mark, 14 * 2 + 3 = 31 columns. If the
        // heading had no mark, the ASSERT in the first pass of the loop would report it.
        const int first = Columns(lines[0].left(MarkIndex(lines[0])));
        for (const QString& line : lines) {
            const qsizetype mark = MarkIndex(line);
            ASSERT_GE(mark, 0) << line.toStdString();
            EXPECT_EQ(Columns(line.left(mark)), first) << line.toStdString();
        }
    }
}

TEST(HelpMenuLayout, MarksShareOneRenderedColumnWithinEachTab) {
    const HelpMenu dialog(HelpMenu::MenuMode);
    const QFont font = Child<QLabel>(dialog, "Label1")->font();
    // QFontInfo describes the font actually matched, whereas QFont only repeats the family that
    // was requested.
    const QFontInfo info(font);
    // Pixel alignment depends on the glyph widths of the installed font, so the check runs with
    // this family only. The proportional IPAPGothic does not contain this substring and is skipped
    // too.
    if (!info.family().contains(QLatin1String("IPAGothic"))) {
        GTEST_SKIP() << "IPAGothic is not installed (got " << info.family().toStdString()
                     << "); rendered columns not checked";
    }
    const QFontMetrics metrics(font);
    for (int tab = 0; tab < HelpMenu::TabCount; ++tab) {
        SCOPED_TRACE(tab);
        const QStringList lines = HelpMenu::TabLines(tab);
        const int first = metrics.horizontalAdvance(lines[0].left(MarkIndex(lines[0])));
        for (const QString& line : lines) {
            EXPECT_EQ(metrics.horizontalAdvance(line.left(MarkIndex(line))), first) << line.toStdString();
        }
    }
}

TEST(HelpMenuLayout, EveryTabFitsTheDescriptionUnwrapped) {
    const HelpMenu dialog(HelpMenu::MenuMode);
    QLabel* label = Child<QLabel>(dialog, "Label1");
    // With wrapping off, the size hint is the full extent of the text, so comparing it with the
    // label's size shows whether anything would be cut off.
    EXPECT_FALSE(label->wordWrap());
    const QFontMetrics metrics(label->font());
    for (int tab = 0; tab < HelpMenu::TabCount; ++tab) {
        SCOPED_TRACE(tab);
        // click() runs the connected slots before returning, even though this dialog is never
        // shown, so the label already holds the new text when it is measured.
        TabButton(dialog, tab)->click();
        const QSize needed = label->sizeHint();
        EXPECT_LE(needed.width(), label->width());
        EXPECT_LE(needed.height(), label->height());
        for (const QString& line : HelpMenu::TabLines(tab)) {
            // Repeats the width check line by line, so a failure names the line that is too long;
            // contentsRect leaves out the label's frame and margins.
            EXPECT_LE(metrics.horizontalAdvance(line), label->contentsRect().width()) << line.toStdString();
        }
    }
}

// ---------------------------------------------------------------- window

TEST(HelpMenuDialog, MenuModeOpensOnTheFileTab) {
    HelpMenu dialog(HelpMenu::MenuMode);
    // show() returns at once even for a modal dialog, unlike exec(), and the isVisible() checks
    // below need the window to be shown.
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), U("ﾒﾆｭｰﾊﾞｰの説明"));
    EXPECT_TRUE(dialog.isModal());
    // Equal minimum and maximum sizes mean that the window can't be resized.
    EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize());

    QLabel* label1 = Child<QLabel>(dialog, "Label1");
    EXPECT_TRUE(label1->isVisible());
    EXPECT_EQ(label1->text(), Joined(Tabs[0].lines));
    // This is the requested family, so the check holds whether or not that font is installed.
    EXPECT_EQ(label1->font().family(), U("ＭＳ ゴシック"));
    EXPECT_EQ(label1->font().pointSize(), 12);

    QLabel* label2 = Child<QLabel>(dialog, "Label2");
    EXPECT_TRUE(label2->isVisible());
    EXPECT_EQ(label2->text(), U("○:ﾌｧｲﾙｸﾛｰｽﾞ時も有効, △:ﾌｧｲﾙｵｰﾌﾟﾝ時に有効, ▲:検索文字設定後に有効"));

    QListWidget* list1 = Child<QListWidget>(dialog, "List1");
    // The list exists in this mode too, but hidden.
    EXPECT_FALSE(list1->isVisible());
    EXPECT_EQ(list1->font().family(), U("ＭＳ ゴシック"));
    EXPECT_EQ(list1->font().pointSize(), 12);

    for (int tab = 0; tab < HelpMenu::TabCount; ++tab) {
        QPushButton* button = TabButton(dialog, tab);
        EXPECT_EQ(button->text(), U(TabCaptions[tab]));
        EXPECT_TRUE(button->isVisible());
        // The buttons act as plain push buttons and don't stay pressed to mark the current tab.
        EXPECT_FALSE(button->isCheckable());
    }
    EXPECT_EQ(Child<QPushButton>(dialog, "Command2")->text(), U("終了(&X)"));
}

TEST(HelpMenuDialog, EachTabButtonShowsItsText) {
    const HelpMenu dialog(HelpMenu::MenuMode);
    QLabel* label1 = Child<QLabel>(dialog, "Label1");
    // Backwards first, so that every click changes the text, then tab 0 again.
    for (const int tab : {4, 3, 2, 1, 0, 3}) {
        SCOPED_TRACE(tab);
        TabButton(dialog, tab)->click();
        EXPECT_EQ(label1->text(), Joined(Tabs[tab].lines));
    }
}

TEST(HelpMenuDialog, LimitationsModeShowsTheListInPlaceOfTheDescription) {
    HelpMenu dialog(HelpMenu::LimitationsMode);
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), U("制限事項"));

    QLabel* label1 = Child<QLabel>(dialog, "Label1");
    // The description is hidden, not removed, so its geometry can still be compared with the
    // list's below.
    EXPECT_FALSE(label1->isVisible());
    EXPECT_FALSE(Child<QLabel>(dialog, "Label2")->isVisible());
    for (int tab = 0; tab < HelpMenu::TabCount; ++tab) EXPECT_FALSE(TabButton(dialog, tab)->isVisible()) << tab;
    EXPECT_TRUE(Child<QPushButton>(dialog, "Command2")->isVisible());

    QListWidget* list1 = Child<QListWidget>(dialog, "List1");
    EXPECT_TRUE(list1->isVisible());
    EXPECT_EQ(list1->geometry(), label1->geometry());
    ASSERT_EQ(list1->count(), 22);
    for (int i = 0; i < list1->count(); ++i) EXPECT_EQ(list1->item(i)->text(), U(Limitations[i])) << "entry " << i + 1;
}

TEST(HelpMenuDialog, OpensCentredAcrossTheScreen) {
    for (const int mode : {HelpMenu::MenuMode, HelpMenu::LimitationsMode}) {
        SCOPED_TRACE(mode);
        HelpMenu dialog(mode);
        dialog.show();
        const QRect area = dialog.screen()->availableGeometry();
        const QRect frame = dialog.frameGeometry();
        if (frame.width() <= area.width()) {
            // QRect::right() is left + width - 1 for both rectangles, so the offset cancels out.
            // The tolerance of 1 covers an odd number of spare pixels: a frame 801 wide on an area
            // 1920 wide leaves 1119, split into 559 and 560.
            EXPECT_LE(std::abs((frame.left() - area.left()) - (area.right() - frame.right())), 1);
        } else {
            // A window wider than the screen must start at the left edge instead of running off
            // both sides. Only the horizontal position is checked.
            EXPECT_EQ(frame.left(), area.left());
        }
    }
}

TEST(HelpMenuDialog, CloseButtonClosesTheWindow) {
    for (const int mode : {HelpMenu::MenuMode, HelpMenu::LimitationsMode}) {
        SCOPED_TRACE(mode);
        HelpMenu dialog(mode);
        dialog.show();
        // Confirms that the window was open, so that the check after the click proves the button
        // closed it.
        ASSERT_TRUE(dialog.isVisible());
        Child<QPushButton>(dialog, "Command2")->click();
        EXPECT_FALSE(dialog.isVisible());
    }
}

}  // namespace
