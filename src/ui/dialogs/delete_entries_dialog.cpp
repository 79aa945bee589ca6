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
constexpr const char* TextCaptionText = "登録文字列（最大48ﾊﾞｲﾄ）";
constexpr const char* CountCaptionText = "削除行数(1～20)";
constexpr const char* HintText =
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

    textCaption_ = ControlLabel(this, "Label1", Q(TextCaptionText));
    countCaption_ = ControlLabel(this, "Label2", Q(CountCaptionText));
    lineCountLabel_ = ControlLabel(this, "Label3", QString::number(MinLineCount));
    lineCountLabel_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lineCountLabel_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    hintLabel_ = ControlLabel(this, "Label4", QString());

    entryText_ = new QLineEdit(this);
    entryText_->setObjectName(QStringLiteral("Text1"));
    entryText_->setFont(FixedPitchFont(PageFontName, TextPoints));
    connect(entryText_, &QLineEdit::textChanged, this, &DeleteEntriesDialog::OnEntryTextChanged);

    lineCountBar_ = new QScrollBar(Qt::Horizontal, this);
    lineCountBar_->setObjectName(QStringLiteral("HScroll1"));
    lineCountBar_->setRange(MinLineCount, MaxLineCount);
    lineCountBar_->setSingleStep(1);
    lineCountBar_->setPageStep(1);
    lineCountBar_->setValue(MinLineCount);
    connect(lineCountBar_, &QScrollBar::valueChanged, this, &DeleteEntriesDialog::OnScrollValueChanged);

    entryList_ = new QListWidget(this);
    entryList_->setObjectName(QStringLiteral("List1"));
    entryList_->setFont(FixedPitchFont(Q(ListFontName), TextPoints));
    entryList_->setSelectionMode(QAbstractItemView::SingleSelection);
    connect(entryList_, &QListWidget::itemClicked, this, &DeleteEntriesDialog::OnItemClicked);
    connect(entryList_, &QListWidget::itemDoubleClicked, this, &DeleteEntriesDialog::OnItemDoubleClicked);

    addButton_ = ControlButton(this, "Command1", Q(AddCaption));
    addButton_->setDefault(true);
    clearButton_ = ControlButton(this, "Command3", Q(ClearCaption));
    storeButton_ = ControlButton(this, "Command4", Q(StoreCaption));
    closeButton_ = ControlButton(this, "Command2", Q(CloseCaption));
    connect(addButton_, &QPushButton::clicked, this, &DeleteEntriesDialog::Add);
    connect(clearButton_, &QPushButton::clicked, this, &DeleteEntriesDialog::ClearAll);
    connect(storeButton_, &QPushButton::clicked, this, &DeleteEntriesDialog::Store);
    connect(closeButton_, &QPushButton::clicked, this, &QDialog::close);
}

// Places the controls by hand: the text box and the list on the left, wide
// enough for the 48-byte field and an item; the line count at the top
// right, the buttons below it beside the list; the hint across the bottom.
void DeleteEntriesDialog::LayOut() {
    const int halfWidth = QFontMetrics(entryText_->font()).horizontalAdvance(QLatin1Char('0'));
    const int entryTextWidth = DeleteTextWidth * halfWidth + 2 * Gap + 4;
    const int listCharWidth = QFontMetrics(entryList_->font()).horizontalAdvance(QLatin1Char('0'));
    const int listWidth = ListColumns * listCharWidth + 2 * entryList_->frameWidth() +
                          entryList_->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, entryList_) + 8;
    const int listHeight = ListRows * QFontMetrics(entryList_->font()).lineSpacing() + 2 * entryList_->frameWidth() + 4;
    const int leftWidth = std::max({entryTextWidth, listWidth, textCaption_->sizeHint().width()});

    QSize buttonSize(MinButtonWidth, 0);
    for (QPushButton* b : {addButton_, clearButton_, storeButton_, closeButton_})
        buttonSize = buttonSize.expandedTo(b->sizeHint());
    const QSize count = lineCountLabel_->sizeHint().expandedTo(
        QSize(QFontMetrics(lineCountLabel_->font()).horizontalAdvance("000") + 8, 0));
    const int rightWidth =
        std::max({buttonSize.width(), countCaption_->sizeHint().width(), count.width() + Gap + ScrollBarWidth});

    const int left = Margin;
    const int right = Margin + leftWidth + Gap;
    int y = Margin;
    const int labelHeight = std::max(textCaption_->sizeHint().height(), countCaption_->sizeHint().height());
    textCaption_->setGeometry(left, y, leftWidth, labelHeight);
    countCaption_->setGeometry(right, y, rightWidth, labelHeight);
    y += labelHeight + 2;

    const int rowHeight =
        std::max({entryText_->sizeHint().height(), count.height(), lineCountBar_->sizeHint().height()});
    entryText_->setGeometry(left, y, entryTextWidth, rowHeight);
    lineCountLabel_->setGeometry(right, y, count.width(), rowHeight);
    lineCountBar_->setGeometry(right + count.width() + Gap, y, rightWidth - count.width() - Gap, rowHeight);
    y += rowHeight + Gap;

    entryList_->setGeometry(left, y, listWidth, listHeight);
    int by = y;
    for (QPushButton* b : {addButton_, clearButton_, storeButton_, closeButton_}) {
        b->setGeometry(right, by, rightWidth, buttonSize.height());
        by += buttonSize.height() + Gap;
    }
    y += std::max(listHeight, by - y - Gap) + Gap;

    hintLabel_->setText(Q(HintText));
    const int width = leftWidth + Gap + rightWidth;
    const QSize hint = hintLabel_->sizeHint();
    hintLabel_->setGeometry(left, y, std::max(width, hint.width()), hint.height());
    y += hint.height() + Margin;

    setFixedSize(Margin + std::max(width, hint.width()) + Margin, y);
}

void DeleteEntriesDialog::Load() {
    hintLabel_->setText(Q(HintText));
    entryTextSource_ = ByteText();
    entryText_->clear();
    entryList_->clear();
    listed_.clear();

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
    for (const DeleteEntry& e : entries)
        AppendItem(e.text + LoadedGap + LoadedCount(e.lineCount), e.spare, e.lineCount);
    count = static_cast<std::int16_t>(entries.size());
}

void DeleteEntriesDialog::AppendItem(const std::string& bytes, const std::string& spare, std::int16_t lineCount) {
    listed_.push_back({bytes, spare, lineCount});
    entryList_->addItem(FromBytes(bytes));
}

std::string DeleteEntriesDialog::EntryTextBytes() const {
    const QString text = entryText_->text();
    if (!entryTextSource_.Bytes().empty() && text == entryTextSource_.Text()) return entryTextSource_.Bytes();
    return EncodeShiftJis(text, INT_MAX, nullptr);
}

std::string DeleteEntriesDialog::ItemBytes(int row) const {
    return row < 0 || row >= static_cast<int>(listed_.size()) ? std::string()
                                                              : listed_[static_cast<std::size_t>(row)].bytes;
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
void DeleteEntriesDialog::OnEntryTextChanged() {
    const QString text = entryText_->text();
    if (!entryTextSource_.Bytes().empty() && text == entryTextSource_.Text()) return;
    qsizetype kept = 0;
    EncodeShiftJis(text, DeleteTextWidth, &kept);
    if (kept >= text.size()) return;
    const int caret = std::min<int>(entryText_->cursorPosition(), static_cast<int>(kept));
    entryText_->setText(text.left(kept));  // comes back here once, and then fits
    entryText_->setCursorPosition(caret);
}

void DeleteEntriesDialog::OnScrollValueChanged(int value) { ShowLineCount(value); }

void DeleteEntriesDialog::ShowLineCount(int count) {
    lineCount_ = count;
    lineCountLabel_->setText(QString::number(count));
}

void DeleteEntriesDialog::Add() {
    const std::string field = DeleteField(EntryTextBytes());
    // A blank string would match, and so delete, every line.
    if (IsBlank(field)) return;
    if (listed_.size() >= static_cast<std::size_t>(std::numeric_limits<std::int16_t>::max())) return;
    AppendItem(field + AddedGap + std::to_string(lineCount_), std::string(DeleteSpareWidth, ' '),
               static_cast<std::int16_t>(lineCount_));
}

void DeleteEntriesDialog::ClearAll() {
    entryList_->clear();
    listed_.clear();
}

void DeleteEntriesDialog::Store() {
    std::vector<DeleteEntry> entries;
    entries.reserve(listed_.size());
    for (const ListedEntry& listed : listed_) {
        DeleteEntry e;
        e.text = DeleteField(TrimTrailingBlanks(listed.bytes.substr(0, DeleteTextWidth)));
        e.spare = listed.spare;
        e.spare.resize(DeleteSpareWidth, ' ');
        e.lineCount = listed.lineCount;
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
    const int row = item == nullptr ? -1 : entryList_->row(item);
    if (row < 0 || row >= static_cast<int>(listed_.size())) return;
    const ListedEntry& listed = listed_[static_cast<std::size_t>(row)];
    entryTextSource_ = ByteText(TrimTrailingBlanks(listed.bytes.substr(0, DeleteTextWidth)));
    entryText_->setText(entryTextSource_.Text());
    // The scroll bar cannot show a count outside 1..20; the label always
    // shows what the scroll bar holds, so that "設定" adds what is shown.
    const int count = std::clamp<int>(listed.lineCount, MinLineCount, MaxLineCount);
    lineCountBar_->setValue(count);
    ShowLineCount(count);
}

void DeleteEntriesDialog::OnItemDoubleClicked(QListWidgetItem* item) {
    const int row = item == nullptr ? -1 : entryList_->row(item);
    if (row < 0 || row >= static_cast<int>(listed_.size())) return;
    listed_.erase(listed_.begin() + row);
    delete entryList_->takeItem(row);
}

void DeleteEntriesDialog::showEvent(QShowEvent* event) {
    // QDialog places the window first (over its parent, or in the middle of
    // the screen); keep that height and centre it across the screen.
    QDialog::showEvent(event);
    CentreHorizontallyOnScreen(this);
}

}  // namespace soramit
