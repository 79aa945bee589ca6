/*
 * Runs the search dialog: it fills its controls from the shared app_.search, writes what the user
 * types back there, and starts searches on the page. ShowWithSearchText loads the controls and
 * brings the window up. The search and list buttons pass through TakeText, which stores the text
 * as bytes before Find or MakeList uses it; an empty text goes to EmptyText instead. Closing also
 * stores the text, in done, so a text typed but not searched for is kept while the page is
 * enabled.
 */
#include "ui/dialogs/search_dialog.h"

#include "ui/common/dialog_setup.h"
#include "ui/common/fonts.h"
#include "ui/common/typed_text.h"
#include "ui/common/utf8.h"
#include "ui/common/window_placement.h"
#include "ui/dialogs/search_page.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QEvent>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QShortcutEvent>

#include <algorithm>

namespace soramit {

namespace {

constexpr const char* Caption = "検索";
constexpr const char* PromptText = "検索する文字列を入力してください";
constexpr const char* MatchCaseText = "大文字と小文字を区別する(&C)";
constexpr const char* DownCaption = "下方向に検索(&D)";
constexpr const char* UpCaption = "上方向に検索(&U)";
constexpr const char* ListCaption = "一覧作成(&L)";
constexpr const char* QuitCaption = "終了(&X)";
// Find puts the opening bracket and the quoted search text in front of these two, so each starts
// with the closing bracket.
constexpr const char* NotFoundDown = "」見つかりませんでした。";
constexpr const char* NotFoundUp = "」は見つかりませんでした。";
constexpr const char* Refused = "は Shift-JIS で表せない文字なので、検索できません。";

constexpr const char* SearchTextFontName = "ＭＳ 明朝";
constexpr int SearchTextFontSize = 12;
// Characters of the text box's font that Text1 shows without scrolling.
constexpr int SearchTextColumns = 30;

// Twips between the dialog's right edge and the screen's.
constexpr int RightGapTwips = 10;

constexpr int Margin = 10;
constexpr int Gap = 6;
constexpr int MinButtonWidth = 110;

// A button's Alt+key acts at once, as a click does: Qt would first show the
// button pressed for a tenth of a second, and the user waits that long for
// the search or the list.
class ClickOnShortcut final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // An ambiguous shortcut, one that several widgets claim, is left to Qt, which then does
        // not press a button. Returning true for the others keeps the button from handling the
        // same key again.
        if (event->type() != QEvent::Shortcut || static_cast<QShortcutEvent*>(event)->isAmbiguous()) return false;
        auto* button = qobject_cast<QAbstractButton*>(watched);
        if (button == nullptr) return false;
        button->click();
        return true;
    }
};

}  // namespace

// The controls must exist before LayOut, which takes its sizes from their fonts and size hints.
SearchDialog::SearchDialog(AppState& app, SearchPage& page, QWidget* parent) : QDialog(parent), app_(app), page_(page) {
    SetUpDialog(this, "Kensaku", Q(Caption), false);
    BuildControls();
    LayOut();
}

void SearchDialog::BuildControls() {
    setFont(WindowFont(10));

    promptLabel_ = ControlLabel(this, "Label1", Q(PromptText));

    searchText_ = new QLineEdit(this);
    searchText_->setObjectName(QStringLiteral("Text1"));
    QFont textFont(Q(SearchTextFontName), SearchTextFontSize);
    textFont.setStyleHint(QFont::Serif);
    searchText_->setFont(textFont);

    matchCaseBox_ = new QCheckBox(Q(MatchCaseText), this);
    matchCaseBox_->setObjectName(QStringLiteral("Check1"));
    connect(matchCaseBox_, &QCheckBox::toggled, this, [this](bool on) { app_.search.MatchCase = on ? 1 : 0; });

    downButton_ = ControlButton(this, "Command1", Q(DownCaption));
    // As the default button, this one also answers Enter in the text box, so Enter searches
    // downward.
    downButton_->setDefault(true);
    upButton_ = ControlButton(this, "Command2", Q(UpCaption));
    listButton_ = ControlButton(this, "Command4", Q(ListCaption));
    quitButton_ = ControlButton(this, "Command3", Q(QuitCaption));
    connect(downButton_, &QPushButton::clicked, this, &SearchDialog::FindDown);
    connect(upButton_, &QPushButton::clicked, this, &SearchDialog::FindUp);
    connect(listButton_, &QPushButton::clicked, this, &SearchDialog::MakeList);
    connect(quitButton_, &QPushButton::clicked, this, &SearchDialog::Quit);
    auto* atOnce = new ClickOnShortcut(this);
    for (QPushButton* b : {downButton_, upButton_, listButton_, quitButton_}) b->installEventFilter(atOnce);
}

// The prompt, the text box and the check box on the left; the four buttons
// one under another on the right.
void SearchDialog::LayOut() {
    const QFontMetrics textMetrics(searchText_->font());
    const int textWidth = std::max(SearchTextColumns * textMetrics.horizontalAdvance(QChar(u'0')) + 2 * Gap,
                                   promptLabel_->sizeHint().width());
    const int leftWidth = std::max({textWidth, promptLabel_->sizeHint().width(), matchCaseBox_->sizeHint().width()});
    // All four buttons get one size, the widest and the tallest hint among them, and never less
    // than MinButtonWidth wide.
    QSize buttonSize(MinButtonWidth, 0);
    for (QPushButton* b : {downButton_, upButton_, listButton_, quitButton_})
        buttonSize = buttonSize.expandedTo(b->sizeHint());

    int y = Margin;
    promptLabel_->setGeometry(Margin, y, leftWidth, promptLabel_->sizeHint().height());
    y += promptLabel_->sizeHint().height() + Gap / 2;
    const int textHeight = std::max(searchText_->sizeHint().height(), buttonSize.height());
    searchText_->setGeometry(Margin, y, leftWidth, textHeight);
    y += textHeight + Gap;
    matchCaseBox_->setGeometry(Margin, y, leftWidth, matchCaseBox_->sizeHint().height());
    y += matchCaseBox_->sizeHint().height();

    const int right = Margin + leftWidth + 2 * Gap;
    int by = Margin;
    for (QPushButton* b : {downButton_, upButton_, listButton_, quitButton_}) {
        b->setGeometry(right, by, buttonSize.width(), buttonSize.height());
        by += buttonSize.height() + Gap;
    }
    // After the loop, by lies one Gap below the last button, so that Gap is taken off. With
    // buttons 24 high, by ends at 10 + 4 * 30 = 130 and the column at 124; the window is then 134
    // high unless the left column reaches lower.
    setFixedSize(right + buttonSize.width() + Margin, std::max(y, by - Gap) + Margin);
}

void SearchDialog::ShowWithSearchText() {
    // The stored bytes are kept beside the text made from them, so that SearchTextBytes can hand
    // them back unchanged if the user leaves the text alone.
    searchTextSource_ = ByteText(app_.search.SearchText);
    searchText_->setText(searchTextSource_.Text());
    searchText_->selectAll();
    matchCaseBox_->setChecked(app_.search.MatchCase == 1);
    // Showing a hidden window places it through showEvent; one already visible gets no such event
    // and is placed here.
    if (!isVisible()) {
        show();
    } else {
        PlaceOnScreen();
    }
    raise();
    activateWindow();
    searchText_->setFocus();
}

void SearchDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    PlaceOnScreen();
}

// The right edge 10 twips from the screen's right edge, the height centred.
void SearchDialog::PlaceOnScreen() {
    const QScreen* screen = this->screen() != nullptr ? this->screen() : QGuiApplication::primaryScreen();
    if (screen == nullptr) return;
    const QRect area = screen->geometry();
    const QRect frame = frameGeometry();
    const int frameWidth = std::max(frame.width(), width());
    const int frameHeight = std::max(frame.height(), height());
    move(area.x() + area.width() - TwipsToPixels(this, RightGapTwips) - frameWidth,
         area.y() + (area.height() - frameHeight) / 2);
}

// Text equal to what was loaded gives the loaded bytes, not a new encoding, which might differ for
// bytes without a character. Other text is encoded, and a character that cannot be gives nullopt,
// with a message only if report is set.
std::optional<std::string> SearchDialog::SearchTextBytes(bool report) const {
    const QString text = searchText_->text();
    if (text == searchTextSource_.Text()) return searchTextSource_.Bytes();
    const TypedText typed = EncodeTypedText(text);
    if (typed.ok) return typed.bytes;
    if (report) app_.prompter.Message(NameOfCharacter(typed.refused) + Refused, Icon::Exclamation, Buttons::Ok);
    return std::nullopt;
}

// On false the stored search text is unchanged and the caller must stop; the message has already
// been shown.
bool SearchDialog::TakeText() {
    const std::optional<std::string> bytes = SearchTextBytes(true);
    if (!bytes) {
        searchText_->setFocus();
        return false;
    }
    app_.search.SearchText = *bytes;
    page_.SearchTextChanged();
    return true;
}

// An empty text closes the dialog only when SearchResult holds the -1 that Quit sets, and resets
// it to 1, so the next empty search keeps the dialog open.
void SearchDialog::EmptyText() {
    if (app_.search.SearchResult == -1) {
        app_.search.SearchResult = 1;
        close();
    } else {
        searchText_->setFocus();
    }
}

void SearchDialog::Find(bool down) {
    const LineNumber current = page_.CurrentLine();
    if (!down && current.Value() == 1) return;
    if (!TakeText()) return;
    if (app_.search.SearchText.empty()) {
        EmptyText();
        return;
    }
    const std::optional<LineNumber> found = RunSearch(page_, app_.search, down ? current + 1 : current - 1, down);
    if (!found) {
        searchText_->setFocus();
        app_.prompter.Message("「" + QuotedSearchText(app_.search) + (down ? NotFoundDown : NotFoundUp), Icon::None,
                              Buttons::Ok);
        return;
    }
    ShowFoundLine(page_, app_, *found, down);
}

void SearchDialog::FindDown() { Find(true); }

void SearchDialog::FindUp() { Find(false); }

void SearchDialog::MakeList() {
    if (!TakeText()) return;
    if (app_.search.SearchText.empty()) {
        EmptyText();
        return;
    }
    // Closing comes first because done moves the focus to the page and stores the text again; both
    // are over before the list opens.
    close();
    page_.OpenResultList();
}

void SearchDialog::Quit() {
    app_.search.SearchResult = -1;
    close();
}

void SearchDialog::done(int result) {
    // Visibility is tested before QDialog::done hides the window, so a call on a hidden dialog
    // stores nothing. Escape comes through here too and keeps the typed text. Text that cannot be
    // encoded is dropped without a message, leaving the previous search text in place.
    if (isVisible() && page_.PageEnabled()) {
        page_.FocusPage();
        if (const std::optional<std::string> bytes = SearchTextBytes(false)) app_.search.SearchText = *bytes;
        page_.SearchTextChanged();
    }
    QDialog::done(result);
}

}  // namespace soramit
