#include "ui/dialogs/result_list.h"

#include "ui/common/byte_text.h"
#include "ui/common/clipboard.h"
#include "ui/common/dialog_setup.h"
#include "ui/common/fonts.h"
#include "ui/common/utf8.h"
#include "ui/common/wait_cursor.h"
#include "ui/common/window_placement.h"
#include "ui/dialogs/line_range_dialog.h"
#include "ui/dialogs/search_page.h"

#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QStringList>
#include <QStyle>
#include <QStyledItemDelegate>

#include <algorithm>

namespace soramit {

namespace {

constexpr const char* Caption = "検索結果一覧";
constexpr const char* PositionText = "選択された結果の位置：";
constexpr const char* LineUnitText = "行目";
constexpr const char* ShowCaption = "表示(&A)";
constexpr const char* CopyCaption = "結果一覧をｸﾘｯﾌﾟﾎﾞｰﾄﾞへｺﾋﾟｰ(&C)";
constexpr const char* CloseCaption = "終了(&X)";
constexpr const char* OverflowText = "701行以上は扱えません。";

// Twips to the right of the screen's middle and above its bottom.
constexpr int OffsetTwips = 150;

constexpr int Margin = 8;
constexpr int Gap = 6;
constexpr int ListColumns = 80;
constexpr int ListRows = 12;
constexpr int MinButtonWidth = 96;

// The part of an entry's text that a row `width` pixels wide can show, and
// enough beyond it to still overflow the row: a line may run to 1,024 bytes,
// and laying all of it out for each row painted is most of the list's
// painting.  A text that would no longer overflow once cut (one of many
// characters without width) is kept whole, so the row looks the same.
QString ShownPart(const QString& text, const QFontMetrics& metrics, int width) {
    // The list's font is fixed-pitch: no character is narrower than a digit
    // but those without width, and for them the check below keeps it all.
    const int narrowest = std::max(1, metrics.horizontalAdvance(QChar(u'0')));
    qsizetype keep = width / narrowest + 8;
    if (text.size() <= keep) return text;
    if (text.at(keep - 1).isHighSurrogate()) ++keep;
    QString cut = text.left(keep);
    return metrics.horizontalAdvance(cut) > width ? cut : text;
}

// Paints an entry as the list always has (elided at the row's end), from
// the part of its text the row can show.
class EntryDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyleOptionViewItem item = option;
        initStyleOption(&item, index);
        item.text = ShownPart(item.text, item.fontMetrics, item.rect.width());
        const QStyle* style = item.widget != nullptr ? item.widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &item, painter, item.widget);
    }
};

}  // namespace

ResultList::ResultList(AppState& app, SearchPage& page, QWidget* parent) : QDialog(parent), app_(app), page_(page) {
    SetUpDialog(this, "KenIchi", Q(Caption), false);
    BuildControls();
    LayOut();
    Collect();
}

void ResultList::BuildControls() {
    setFont(WindowFont(10));

    summaryLabel_ = ControlLabel(this, "Label4", QString());
    positionCaption_ = ControlLabel(this, "Label1", Q(PositionText));
    lineNumberLabel_ = ControlLabel(this, "Label2", QString());
    lineNumberLabel_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lineNumberLabel_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    lineUnitCaption_ = ControlLabel(this, "Label3", Q(LineUnitText));

    entryList_ = new QListWidget(this);
    entryList_->setObjectName(QStringLiteral("List1"));
    QFont listFont(PageFontName, 10);
    listFont.setStyleHint(QFont::TypeWriter);
    listFont.setFixedPitch(true);
    entryList_->setFont(listFont);
    entryList_->setSelectionMode(QAbstractItemView::SingleSelection);
    entryList_->setUniformItemSizes(true);
    entryList_->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    entryList_->setItemDelegate(new EntryDelegate(entryList_));
    // A click (or a key) that selects an entry; the focus alone makes an
    // entry current without selecting it.
    connect(entryList_, &QListWidget::itemSelectionChanged, this, [this] { SelectEntry(SelectedRow()); });
    connect(entryList_, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { JumpToResult(entryList_->row(item)); });

    showButton_ = ControlButton(this, "Command2", Q(ShowCaption));
    copyButton_ = ControlButton(this, "Command3", Q(CopyCaption));
    closeButton_ = ControlButton(this, "Command1", Q(CloseCaption));
    connect(showButton_, &QPushButton::clicked, this, &ResultList::ShowSelected);
    connect(copyButton_, &QPushButton::clicked, this, &ResultList::CopyToClipboard);
    connect(closeButton_, &QPushButton::clicked, this, &QDialog::close);
}

// The summary across the top, the list under it, and below the list the
// selected line's number on the left and the three buttons on the right;
// the window is as wide as the list or that row, whichever is wider.
void ResultList::LayOut() {
    const QFontMetrics listMetrics(entryList_->font());
    const int minListWidth = ListColumns * listMetrics.horizontalAdvance(QChar(u'0')) + 2 * entryList_->frameWidth() +
                             entryList_->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, entryList_) + 8;
    // Whole rows: the height of one entry as the list draws it.
    entryList_->addItem(QStringLiteral("0"));
    const int rowHeight1 = std::max(entryList_->sizeHintForRow(0), listMetrics.lineSpacing());
    entryList_->clear();
    const int listHeight = ListRows * rowHeight1 + 2 * entryList_->frameWidth();

    int rowHeight = 0;
    int buttonsWidth = 0;
    for (QPushButton* b : {showButton_, copyButton_, closeButton_}) {
        rowHeight = std::max(rowHeight, b->sizeHint().height());
        buttonsWidth += std::max(MinButtonWidth, b->sizeHint().width()) + Gap;
    }
    const int numberWidth = QFontMetrics(lineNumberLabel_->font()).horizontalAdvance(QStringLiteral("000000")) + 8;
    const int labelsWidth =
        positionCaption_->sizeHint().width() + 2 + numberWidth + 2 + lineUnitCaption_->sizeHint().width();
    const int width = std::max({minListWidth, labelsWidth + 2 * Gap + buttonsWidth, summaryLabel_->sizeHint().width()});

    int y = Margin;
    const int summaryHeight = summaryLabel_->fontMetrics().height() + 4;
    summaryLabel_->setGeometry(Margin, y, width, summaryHeight);
    y += summaryHeight + Gap / 2;
    entryList_->setGeometry(Margin, y, width, listHeight);
    y += listHeight + Gap;

    int x = Margin;
    positionCaption_->setGeometry(x, y, positionCaption_->sizeHint().width(), rowHeight);
    x += positionCaption_->sizeHint().width() + 2;
    lineNumberLabel_->setGeometry(x, y, numberWidth, rowHeight);
    x += numberWidth + 2;
    lineUnitCaption_->setGeometry(x, y, lineUnitCaption_->sizeHint().width(), rowHeight);

    // The buttons keep to the list's right edge; each as wide as its caption.
    int bx = Margin + width;
    for (QPushButton* b : {closeButton_, copyButton_, showButton_}) {
        const int w = std::max(MinButtonWidth, b->sizeHint().width());
        bx -= w;
        b->setGeometry(bx, y, w, rowHeight);
        bx -= Gap;
    }
    y += rowHeight + Margin;
    setFixedSize(Margin + width + Margin, y);
}

QString ResultList::EntryText(const std::string& bytes) {
    std::string line = bytes;
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    QString text = ByteText(line).Text();
    text.replace(QChar(u'\n'), QChar(u' '));
    return text;
}

void ResultList::Collect() {
    if (page_.Minimized()) return;
    PlaceOnScreen();
    WaitCursor busy;
    CollectedResults found = CollectResults(page_.Lines(), app_.search);
    busy.End();
    if (found.Overflowed) app_.prompter.Message(OverflowText, Icon::None, Buttons::Ok);

    resultLines_ = std::move(found.ResultLines);
    entries_ = std::move(found.Entries);
    // All entries in one insertion: the list lays itself out once.
    QStringList texts;
    texts.reserve(static_cast<qsizetype>(entries_.size()));
    for (const std::string& entry : entries_) texts.append(EntryText(entry));
    entryList_->addItems(texts);
    summaryLabel_->setText(Q("「" + QuotedSearchText(app_.search) + "」の検索結果は " +
                             std::to_string(entries_.size()) + "行発見しました。"));
}

// A little right of the screen's middle, near its bottom.
void ResultList::PlaceOnScreen() {
    const QScreen* screen = this->screen() != nullptr ? this->screen() : QApplication::primaryScreen();
    if (screen == nullptr) return;
    const QRect area = screen->geometry();
    const int offset = TwipsToPixels(this, OffsetTwips);
    move(area.x() + (area.width() - width()) / 2 + offset, area.y() + area.height() - height() - offset);
}

int ResultList::SelectedRow() const {
    const QList<QListWidgetItem*> selected = entryList_->selectedItems();
    return selected.isEmpty() ? -1 : entryList_->row(selected.front());
}

void ResultList::SelectEntry(int i) {
    if (i < 0 || i >= static_cast<int>(resultLines_.size())) return;
    lineNumberLabel_->setText(QString::number(resultLines_[static_cast<std::size_t>(i)].Value()));
}

void ResultList::JumpToResult(int i) {
    if (i < 0 || i >= static_cast<int>(resultLines_.size())) return;
    const LineNumber f = resultLines_[static_cast<std::size_t>(i)];
    page_.ShowTopLine(TopLineForResult(f, app_.settings.ResultRow, app_.settings.RowsPerPage, page_.LineCount()));
    SelectMatchOnLine(page_, app_.search, f);
}

void ResultList::ShowSelected() {
    entryList_->setFocus();
    JumpToResult(SelectedRow());
}

void ResultList::CopyToClipboard() {
    const WaitCursor busy;
    std::string all;
    for (const std::string& entry : entries_) all += entry;
    // Each entry keeps its own line end, as a copy of lines does; the
    // entries' own bytes go beside the text, so that a byte without a
    // character survives a paste into the editor.
    QString text = LineRangeDialog::ClipboardText(ByteText(all));
    // Under UTF-8 the entries are the lines as the page shows them in
    // Shift-JIS; other programs get the characters the file holds.
    if (app_.file.DisplayCode() == DisplayCode::Utf8) text = Utf8SourceOfEntries();
    PutOnClipboardWithBytes(text, all);
}

QString ResultList::Utf8SourceOfEntries() {
    std::string source;
    for (const LineNumber n : resultLines_) {
        const FilePosition start = app_.file.LineStart(n);
        std::string line(static_cast<std::size_t>(app_.file.LineStart(n + 1) - start), '\0');
        std::size_t got = 0;
        if (app_.file.ReadAt(start, line.data(), line.size(), &got) != 0) got = 0;
        source.append(line, 0, got);
    }
    // Each line with its own line end.
    return Q(source);
}

}  // namespace soramit
