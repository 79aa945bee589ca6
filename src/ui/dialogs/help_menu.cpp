#include "ui/dialogs/help_menu.h"

#include "ui/common/dialog_setup.h"
#include "ui/common/window_placement.h"

#include "ui/common/fonts.h"
#include "ui/common/utf8.h"

#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

#include <algorithm>
#include <span>

namespace soramit {

namespace {

// ---------------------------------------------------------------- texts
// The texts are laid out for a fixed-pitch face in which a double-byte
// character takes two columns: in every line of a tab the availability mark
// (○ always, △ with a file open, ▲ once a search text is set) stands in the
// same column.  Ideographic spaces, half-width katakana and ASCII blanks are
// part of that layout; keep them exactly as they are.

// The File menu.
constexpr const char* FileTab[] = {
    "ファイル(F)　　　　　　　　　　○",
    "├─新規作成(N)...　　　       ○ ｢新規ファイル名｣画面を開く",
    "├─ファイルを開く(O)...       ○ ｢ﾌｧｲﾙを開く｣画面を開く",
    "├─ファイルを閉じる(C)        △ ﾌｧｲﾙをｸﾛｰｽﾞする",
    "├─名前を付けて保存(A)...     △ ｢名前を付けて保存｣画面を開く",
    "├─印刷(P)...                 △ ｢印刷｣画面を開く",
    "├─ファイル削除(D)...         △ ｵｰﾌﾟﾝ中のﾌｧｲﾙを削除する",
    "└─終了(X)                    ○ ｢Soramit｣を終了する",
};

// The Edit menu.
constexpr const char* EditTab[] = {
    "編集(E)                        △",
    "├─コピー(C)                  △ ｸﾘｯﾌﾟﾎﾞｰﾄﾞへｺﾋﾟｰする",
    "├─行コピー(G)...             △ ｢行指定コピー｣画面を開く",
    "├─行削除(L)...               △ ｢行削除｣画面を開く",
    "├─簡易エディタ(E)...         △ 簡易ｴﾃﾞｨﾀを開く",
    "├─検索(K)...                 △ ｢検索｣画面を開く",
    "├─下方向に検索(D)            ▲ 下方向に検索を１回する",
    "└─上方向に検索(U)            ▲ 上方向に検索を１回する",
};

// The Option menu.
constexpr const char* OptionTab[] = {
    "オプション(O)                  ○",
    "├─ツールバー(B)              ○ ﾂｰﾙﾊﾞｰの表示／非表示",
    "├─目盛(M)                    ○ 目盛の表示／非表示",
    "├─ステータスバー(U)          ○ ｽﾃｰﾀｽﾊﾞｰの表示／非表示",
    "├─属性(H)...                 ○ ｢属性｣画面を開く",
    "├─行番号あり(A)              △ 行番号の表示／非表示",
    "├─1ﾊﾞｲﾄ改行を2ﾊﾞｲﾄ改行へ(K)  △ 2ﾊﾞｲﾄ改行へする／しない(表示上)",
    "├─日本語変換(N)　            △ 日本語コードの変換を行う",
    "├─自動ｽｸﾛｰﾙ(S)               △ 自動ｽｸﾛｰﾙを開始する",
};

// The Convert menu.
constexpr const char* ConvertTab[] = {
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
};

// The Help menu.
constexpr const char* HelpTab[] = {
    "ﾍﾙﾌﾟ(H)                        ○",
    "├─ﾒﾆｭｰﾊﾞｰの説明(M)...        ○ この画面",
    "├─制限事項(S)...             ○ 制限事項を表示する",
    "└─ﾊﾞｰｼﾞｮﾝ情報(V)...          ○ ｢ﾊﾞｰｼﾞｮﾝ情報｣を表示する",
};

constexpr std::span<const char* const> Tabs[HelpMenu::TabCount] = {
    FileTab, EditTab, OptionTab, ConvertTab, HelpTab,
};

constexpr const char* TabCaptions[HelpMenu::TabCount] = {
    "ﾌｧｲﾙ(&F)", "編集(&E)", "ｵﾌﾟｼｮﾝ(&O)", "変換(&T)", "ﾍﾙﾌﾟ(&H)",
};

// The limitations; an entry of one ideographic space is a blank separator.
constexpr const char* LimitationEntries[] = {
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

constexpr const char* MenuCaption = "ﾒﾆｭｰﾊﾞｰの説明";
constexpr const char* LimitationsCaption = "制限事項";
constexpr const char* Legend = "○:ﾌｧｲﾙｸﾛｰｽﾞ時も有効, △:ﾌｧｲﾙｵｰﾌﾟﾝ時に有効, ▲:検索文字設定後に有効";
constexpr const char* CloseCaption = "終了(&X)";

// Pixel spacing of the window.
constexpr int Margin = 8;
constexpr int Gap = 6;
constexpr int MinTabButtonWidth = 88;
constexpr int MinCloseButtonWidth = 96;

QStringList ToStringList(std::span<const char* const> lines) {
    QStringList list;
    list.reserve(static_cast<qsizetype>(lines.size()));
    for (const char* line : lines) list.append(Q(line));
    return list;
}

QFont TextFont() { return WindowFont(12); }

}  // namespace

QStringList HelpMenu::TabLines(int tab) {
    if (tab < 0 || tab >= TabCount) return {};
    return ToStringList(Tabs[tab]);
}

QStringList HelpMenu::Limitations() { return ToStringList(LimitationEntries); }

HelpMenu::HelpMenu(int mode, QWidget* parent) : QDialog(parent) {
    SetUpDialog(this, "HelpMenu", Q(MenuCaption), true);
    BuildControls();
    LayOut();

    if (mode == LimitationsMode) {
        setWindowTitle(Q(LimitationsCaption));
        tabText_->hide();
        legendLabel_->hide();
        for (QPushButton* button : tabButtons_) button->hide();
        limitationsList_->setGeometry(tabText_->geometry());
        limitationsList_->addItems(Limitations());
        limitationsList_->show();
    } else {
        setWindowTitle(Q(MenuCaption));
        ShowTab(0);
    }
}

void HelpMenu::ShowTab(int tab) {
    if (tab < 0 || tab >= TabCount) return;
    tabText_->setText(TabLines(tab).join(QLatin1Char('\n')));
}

void HelpMenu::BuildControls() {
    for (int i = 0; i < TabCount; ++i) {
        auto* button = new QPushButton(Q(TabCaptions[i]), this);
        button->setObjectName(QStringLiteral("Command1_%1").arg(i));
        connect(button, &QPushButton::clicked, this, [this, i] { ShowTab(i); });
        tabButtons_[i] = button;
    }

    tabText_ = new QLabel(this);
    tabText_->setObjectName(QStringLiteral("Label1"));
    tabText_->setFont(TextFont());
    tabText_->setTextFormat(Qt::PlainText);
    tabText_->setWordWrap(false);
    tabText_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    tabText_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    tabText_->setMargin(4);

    legendLabel_ = ControlLabel(this, "Label2", Q(Legend));

    limitationsList_ = new QListWidget(this);
    limitationsList_->setObjectName(QStringLiteral("List1"));
    limitationsList_->setFont(TextFont());
    limitationsList_->hide();

    closeButton_ = new QPushButton(Q(CloseCaption), this);
    closeButton_->setObjectName(QStringLiteral("Command2"));
    connect(closeButton_, &QPushButton::clicked, this, &QDialog::close);
}

// Places the controls by hand, as the window was designed: the tab buttons
// in a row, the description below them, then the legend and the close
// button.  The description is made large enough for the widest and the
// longest tab without wrapping, and also for the limitations, which the
// list shows in the same place.
void HelpMenu::LayOut() {
    QSize text(0, 0);
    for (int i = 0; i < TabCount; ++i) {
        ShowTab(i);
        text = text.expandedTo(tabText_->sizeHint());
    }
    // A little slack, so that rounding of glyph advances can never push the
    // last character of a line out of the label.
    text += QSize(4, 2);

    const QFontMetrics listMetrics(limitationsList_->font());
    int listWidth = 0;
    for (const QString& entry : Limitations()) listWidth = std::max(listWidth, listMetrics.horizontalAdvance(entry));
    listWidth += 2 * limitationsList_->frameWidth() +
                 limitationsList_->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, limitationsList_) +
                 4 * Margin;
    text.setWidth(std::max(text.width(), listWidth));

    int tabWidth = MinTabButtonWidth;
    int tabHeight = 0;
    for (QPushButton* button : tabButtons_) {
        tabWidth = std::max(tabWidth, button->sizeHint().width());
        tabHeight = std::max(tabHeight, button->sizeHint().height());
    }
    const QSize legend = legendLabel_->sizeHint();
    const int width = std::max({text.width(), TabCount * tabWidth, legend.width()});

    int y = Margin;
    for (int i = 0; i < TabCount; ++i) tabButtons_[i]->setGeometry(Margin + i * tabWidth, y, tabWidth, tabHeight);
    y += tabHeight;
    tabText_->setGeometry(Margin, y, width, text.height());
    y += text.height() + Gap;
    legendLabel_->setGeometry(Margin, y, width, legend.height());
    y += legend.height() + Gap;
    const QSize close = closeButton_->sizeHint().expandedTo(QSize(MinCloseButtonWidth, 0));
    closeButton_->setGeometry(Margin + width - close.width(), y, close.width(), close.height());
    y += close.height() + Margin;

    setFixedSize(Margin + width + Margin, y);
}

void HelpMenu::showEvent(QShowEvent* event) {
    // QDialog places the window first (over its parent, or in the middle of
    // the screen); keep that height and centre it across the screen.
    QDialog::showEvent(event);
    CentreHorizontallyOnScreen(this);
}

}  // namespace soramit
