#include "ui/dialogs/delete_entries_dialog.h"

#include "ui/common/dialog_setup.h"
#include "ui/common/window_placement.h"

#include "core/convert/delete_entries.h"
#include "core/text/ascii.h"
#include "ui/common/fonts.h"
#include "ui/common/typed_text.h"
#include "ui/common/utf8.h"

#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <limits>

namespace soramit {

namespace {

constexpr const char* Caption = "削除行の設定";
constexpr const char* Label1Text = "登録文字列（最大48ﾊﾞｲﾄ）";
constexpr const char* Label2Text = "削除行数(1～20)";
constexpr const char* Label4Text =
    "☆登録文字列で始まる行から削除行数分削除されます。\n"
    "☆一覧から１行削除するには、削除したい行をﾀﾞﾌﾞﾙｸﾘｯｸする。";
constexpr const char* AddCaption = "設定";
constexpr const char* ClearCaption = "全削除";
constexpr const char* StoreCaption = "登録";
constexpr const char* CloseCaption = "終了(&X)";
constexpr const char* StoredText = "登録しました。";

constexpr const char* ListFontName = "標準ゴシック";
constexpr double TextPoints = 12;

// A list item: the 48-byte field, then the count behind blanks.  Items made
// here put three blanks before the count; items read from the file two
// blanks and the count with one leading blank (a minus sign in its place).
constexpr const char* AddedGap = "   ";
constexpr const char* LoadedGap = "  ";

// Pixel spacing of the window.
constexpr int Margin = 8;
constexpr int Gap = 6;
constexpr int MinButtonWidth = 96;
constexpr int ScrollBarWidth = 96;
constexpr int ListRows = 10;
// Columns the list shows without scrolling: an item of the widest count.
constexpr int ListColumns = DeleteTextWidth + 8;

QString FromBytes(const std::string& bytes) { return ByteText(bytes).Text(); }

QByteArray ToByteArray(const std::string& s) { return QByteArray(s.data(), static_cast<qsizetype>(s.size())); }

std::string ToStd(const QByteArray& b) { return std::string(b.constData(), static_cast<std::size_t>(b.size())); }

bool IsBlank(const std::string& s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return c == ' '; });
}

// Encodes text to Shift-JIS (code page 932) one character at a time and
// stops before the first character that would take the bytes past
// maxBytes; *unitsKept receives the UTF-16 units encoded.  A character that
// code page 932 cannot write becomes "?".
std::string EncodeShiftJis(const QString& text, int maxBytes, qsizetype* unitsKept) {
    std::string bytes;
    qsizetype i = 0;
    while (i < text.size()) {
        qsizetype units = 1;
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) units = 2;
        const TypedText typed = EncodeTypedText(text.mid(i, units));
        const std::string one = typed.ok ? typed.bytes : std::string("?");
        if (static_cast<qsizetype>(bytes.size()) + static_cast<qsizetype>(one.size()) > maxBytes) break;
        bytes += one;
        i += units;
    }
    if (unitsKept != nullptr) *unitsKept = i;
    return bytes;
}

// The count as the list shows a loaded one: one leading blank, or the sign.
std::string LoadedCount(std::int16_t count) {
    return (count < 0 ? std::string() : std::string(" ")) + std::to_string(count);
}

std::string ErrorMessage(const FileError& error) {
    return error.text.empty() ? ErrorText(error.code != 0 ? error.code : EIO) : error.text;
}

}  // namespace

DeleteEntriesDialog::DeleteEntriesDialog(AppState& app, QWidget* parent) : QDialog(parent), app_(app) {
    SetUpDialog(this, "LineSea", Q(Caption), true);
    BuildControls();
    LayOut();
    Load();
}

void DeleteEntriesDialog::BuildControls() {
    setFont(WindowFont(10));

    auto label = [this](const char* name, const QString& text) { return ControlLabel(this, name, text); };
    label1_ = label("Label1", Q(Label1Text));
    label2_ = label("Label2", Q(Label2Text));
    label3_ = label("Label3", QString::number(MinLineCount));
    label3_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label3_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    label4_ = label("Label4", QString());

    text1_ = new QLineEdit(this);
    text1_->setObjectName(QStringLiteral("Text1"));
    text1_->setFont(FixedPitchFont(PageFontName, TextPoints));
    connect(text1_, &QLineEdit::textChanged, this, &DeleteEntriesDialog::OnText1Changed);

    hscroll1_ = new QScrollBar(Qt::Horizontal, this);
    hscroll1_->setObjectName(QStringLiteral("HScroll1"));
    hscroll1_->setRange(MinLineCount, MaxLineCount);
    hscroll1_->setSingleStep(1);
    hscroll1_->setPageStep(1);
    hscroll1_->setValue(MinLineCount);
    connect(hscroll1_, &QScrollBar::valueChanged, this, &DeleteEntriesDialog::OnScrollValueChanged);

    list1_ = new QListWidget(this);
    list1_->setObjectName(QStringLiteral("List1"));
    list1_->setFont(FixedPitchFont(Q(ListFontName), TextPoints));
    list1_->setSelectionMode(QAbstractItemView::SingleSelection);
    connect(list1_, &QListWidget::itemClicked, this, &DeleteEntriesDialog::OnItemClicked);
    connect(list1_, &QListWidget::itemDoubleClicked, this, &DeleteEntriesDialog::OnItemDoubleClicked);

    auto button = [this](const char* name, const char* caption) { return ControlButton(this, name, Q(caption)); };
    command1_ = button("Command1", AddCaption);
    command1_->setDefault(true);
    command3_ = button("Command3", ClearCaption);
    command4_ = button("Command4", StoreCaption);
    command2_ = button("Command2", CloseCaption);
    connect(command1_, &QPushButton::clicked, this, &DeleteEntriesDialog::Add);
    connect(command3_, &QPushButton::clicked, this, &DeleteEntriesDialog::ClearAll);
    connect(command4_, &QPushButton::clicked, this, &DeleteEntriesDialog::Store);
    connect(command2_, &QPushButton::clicked, this, &QDialog::close);
}

// Places the controls by hand: the text box and the list on the left, wide
// enough for the 48-byte field and an item; the line count at the top
// right, the buttons below it beside the list; the hint across the bottom.
void DeleteEntriesDialog::LayOut() {
    const int halfWidth = QFontMetrics(text1_->font()).horizontalAdvance(QLatin1Char('0'));
    const int text1Width = DeleteTextWidth * halfWidth + 2 * Gap + 4;
    const int listCharWidth = QFontMetrics(list1_->font()).horizontalAdvance(QLatin1Char('0'));
    const int listWidth = ListColumns * listCharWidth + 2 * list1_->frameWidth() +
                          list1_->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list1_) + 8;
    const int listHeight = ListRows * QFontMetrics(list1_->font()).lineSpacing() + 2 * list1_->frameWidth() + 4;
    const int leftWidth = std::max({text1Width, listWidth, label1_->sizeHint().width()});

    QSize buttonSize(MinButtonWidth, 0);
    for (QPushButton* b : {command1_, command3_, command4_, command2_})
        buttonSize = buttonSize.expandedTo(b->sizeHint());
    const QSize count =
        label3_->sizeHint().expandedTo(QSize(QFontMetrics(label3_->font()).horizontalAdvance("000") + 8, 0));
    const int rightWidth =
        std::max({buttonSize.width(), label2_->sizeHint().width(), count.width() + Gap + ScrollBarWidth});

    const int left = Margin;
    const int right = Margin + leftWidth + Gap;
    int y = Margin;
    const int labelHeight = std::max(label1_->sizeHint().height(), label2_->sizeHint().height());
    label1_->setGeometry(left, y, leftWidth, labelHeight);
    label2_->setGeometry(right, y, rightWidth, labelHeight);
    y += labelHeight + 2;

    const int rowHeight = std::max({text1_->sizeHint().height(), count.height(), hscroll1_->sizeHint().height()});
    text1_->setGeometry(left, y, text1Width, rowHeight);
    label3_->setGeometry(right, y, count.width(), rowHeight);
    hscroll1_->setGeometry(right + count.width() + Gap, y, rightWidth - count.width() - Gap, rowHeight);
    y += rowHeight + Gap;

    list1_->setGeometry(left, y, listWidth, listHeight);
    int by = y;
    for (QPushButton* b : {command1_, command3_, command4_, command2_}) {
        b->setGeometry(right, by, rightWidth, buttonSize.height());
        by += buttonSize.height() + Gap;
    }
    y += std::max(listHeight, by - y - Gap) + Gap;

    label4_->setText(Q(Label4Text));
    const int width = leftWidth + Gap + rightWidth;
    const QSize hint = label4_->sizeHint();
    label4_->setGeometry(left, y, std::max(width, hint.width()), hint.height());
    y += hint.height() + Margin;

    setFixedSize(Margin + std::max(width, hint.width()) + Margin, y);
}

void DeleteEntriesDialog::Load() {
    label4_->setText(Q(Label4Text));
    text1Source_ = ByteText();
    text1_->clear();
    list1_->clear();

    std::int16_t& count = app_.settings.DeleteEntryCount;
    if (count <= 0) {
        count = 0;
        return;
    }
    std::vector<DeleteEntry> entries;
    if (const FileError error = ReadDeleteEntries(app_.fs, app_.settingsPath, count, &entries); error) {
        // No settings file holds no records.  Any other failure keeps the
        // count: the records may well be there once the file can be read.
        if (error.code == ENOENT) {
            count = 0;
        } else {
            app_.prompter.Message(ErrorMessage(error), Icon::Exclamation, Buttons::Ok);
        }
        return;
    }
    for (const DeleteEntry& e : entries) AppendItem(e.text + LoadedGap + LoadedCount(e.lineCount), e.spare);
    count = static_cast<std::int16_t>(entries.size());
}

void DeleteEntriesDialog::AppendItem(const std::string& bytes, const std::string& spare) {
    auto* item = new QListWidgetItem(FromBytes(bytes));
    item->setData(ItemBytesRole, ToByteArray(bytes));
    item->setData(ItemSpareRole, ToByteArray(spare));
    list1_->addItem(item);
}

std::string DeleteEntriesDialog::Text1Bytes() const {
    const QString text = text1_->text();
    if (!text1Source_.Bytes().empty() && text == text1Source_.Text()) return text1Source_.Bytes();
    return EncodeShiftJis(text, INT_MAX, nullptr);
}

std::string DeleteEntriesDialog::ItemBytes(int row) const {
    const QListWidgetItem* item = list1_->item(row);
    return item == nullptr ? std::string() : ToStd(item->data(ItemBytesRole).toByteArray());
}

std::int16_t DeleteEntriesDialog::ItemLineCount(const std::string& itemBytes) {
    std::size_t i = DeleteTextWidth;
    while (i < itemBytes.size() && itemBytes[i] == ' ') ++i;
    bool negative = false;
    if (i < itemBytes.size() && (itemBytes[i] == '-' || itemBytes[i] == '+')) negative = itemBytes[i++] == '-';
    std::int32_t value = 0;
    for (; i < itemBytes.size() && itemBytes[i] >= '0' && itemBytes[i] <= '9'; ++i) {
        value = std::min<std::int32_t>(value * 10 + (itemBytes[i] - '0'), 1 << 16);
    }
    if (negative) value = -value;
    return static_cast<std::int16_t>(std::clamp<std::int32_t>(value, std::numeric_limits<std::int16_t>::min(),
                                                              std::numeric_limits<std::int16_t>::max()));
}

// Keeps Text1 within the 48-byte field: a text whose Shift-JIS bytes would
// be longer is cut after its last whole character that fits.
void DeleteEntriesDialog::OnText1Changed() {
    const QString text = text1_->text();
    if (!text1Source_.Bytes().empty() && text == text1Source_.Text()) return;
    qsizetype kept = 0;
    EncodeShiftJis(text, DeleteTextWidth, &kept);
    if (kept >= text.size()) return;
    const int caret = std::min<int>(text1_->cursorPosition(), static_cast<int>(kept));
    text1_->setText(text.left(kept));  // comes back here once, and then fits
    text1_->setCursorPosition(caret);
}

void DeleteEntriesDialog::OnScrollValueChanged(int value) { label3_->setText(QString::number(value)); }

void DeleteEntriesDialog::Add() {
    const std::string field = DeleteField(Text1Bytes());
    // A blank string would match, and so delete, every line.
    if (IsBlank(field)) return;
    if (list1_->count() >= std::numeric_limits<std::int16_t>::max()) return;
    const std::string count = label3_->text().toStdString();
    AppendItem(field + AddedGap + count, std::string(DeleteSpareWidth, ' '));
}

void DeleteEntriesDialog::ClearAll() { list1_->clear(); }

void DeleteEntriesDialog::Store() {
    std::vector<DeleteEntry> entries;
    entries.reserve(static_cast<std::size_t>(list1_->count()));
    for (int row = 0; row < list1_->count(); ++row) {
        const std::string bytes = ItemBytes(row);
        DeleteEntry e;
        e.text = DeleteField(TrimTrailingBlanks(bytes.substr(0, DeleteTextWidth)));
        e.spare = ToStd(list1_->item(row)->data(ItemSpareRole).toByteArray());
        e.spare.resize(DeleteSpareWidth, ' ');
        e.lineCount = ItemLineCount(bytes);
        entries.push_back(std::move(e));
    }
    if (const FileError error = WriteDeleteEntries(app_.fs, app_.settingsPath, entries); error) {
        app_.prompter.Message(ErrorMessage(error), Icon::Exclamation, Buttons::Ok);
        return;
    }
    app_.settings.DeleteEntryCount = static_cast<std::int16_t>(entries.size());
    app_.prompter.Message(StoredText, Icon::None, Buttons::Ok);
}

void DeleteEntriesDialog::OnItemClicked(QListWidgetItem* item) {
    if (item == nullptr) return;
    const std::string bytes = ToStd(item->data(ItemBytesRole).toByteArray());
    text1Source_ = ByteText(TrimTrailingBlanks(bytes.substr(0, DeleteTextWidth)));
    text1_->setText(text1Source_.Text());
    // The scroll bar cannot show a count outside 1..20; the label always
    // shows what the scroll bar holds, so that "設定" adds what is shown.
    hscroll1_->setValue(std::clamp<int>(ItemLineCount(bytes), MinLineCount, MaxLineCount));
    label3_->setText(QString::number(hscroll1_->value()));
}

void DeleteEntriesDialog::OnItemDoubleClicked(QListWidgetItem* item) {
    if (item == nullptr) return;
    delete list1_->takeItem(list1_->row(item));
}

void DeleteEntriesDialog::showEvent(QShowEvent* event) {
    // QDialog places the window first (over its parent, or in the middle of
    // the screen); keep that height and centre it across the screen.
    QDialog::showEvent(event);
    CentreHorizontallyOnScreen(this);
}

}  // namespace soramit
