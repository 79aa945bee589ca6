#include "ui/dialogs/result_list.h"

#include "ui/common/byte_text.h"
#include "ui/common/clipboard.h"
#include "ui/common/dialog_setup.h"
#include "ui/common/fonts.h"
#include "ui/common/utf8.h"
#include "ui/common/window_placement.h"
#include "ui/dialogs/search_page.h"

#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

#include <algorithm>

namespace soramit {

namespace {

constexpr const char* Caption = "検索結果一覧";
constexpr const char* Label1Text = "選択された結果の位置：";
constexpr const char* Label3Text = "行目";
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

}  // namespace

ResultList::ResultList(AppState& app, SearchPage& page, QWidget* parent) : QDialog(parent), app_(app), page_(page) {
    SetUpDialog(this, "KenIchi", Q(Caption), false);
    BuildControls();
    LayOut();
    Collect();
}

void ResultList::BuildControls() {
    setFont(WindowFont(10));

    auto label = [this](const char* name, const QString& text) { return ControlLabel(this, name, text); };
    label4_ = label("Label4", QString());
    label1_ = label("Label1", Q(Label1Text));
    label2_ = label("Label2", QString());
    label2_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label2_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    label3_ = label("Label3", Q(Label3Text));

    list1_ = new QListWidget(this);
    list1_->setObjectName(QStringLiteral("List1"));
    QFont listFont(PageFontName, 10);
    listFont.setStyleHint(QFont::TypeWriter);
    listFont.setFixedPitch(true);
    list1_->setFont(listFont);
    list1_->setSelectionMode(QAbstractItemView::SingleSelection);
    list1_->setUniformItemSizes(true);
    list1_->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    // A click (or a key) that selects an entry; the focus alone makes an
    // entry current without selecting it.
    connect(list1_, &QListWidget::itemSelectionChanged, this, [this] { SelectEntry(SelectedRow()); });
    connect(list1_, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { JumpToResult(list1_->row(item)); });

    auto button = [this](const char* name, const char* caption) { return ControlButton(this, name, Q(caption)); };
    command2_ = button("Command2", ShowCaption);
    command3_ = button("Command3", CopyCaption);
    command1_ = button("Command1", CloseCaption);
    connect(command2_, &QPushButton::clicked, this, &ResultList::ShowSelected);
    connect(command3_, &QPushButton::clicked, this, &ResultList::CopyToClipboard);
    connect(command1_, &QPushButton::clicked, this, &QDialog::close);
}

// The summary across the top, the list under it, and below the list the
// selected line's number on the left and the three buttons on the right;
// the window is as wide as the list or that row, whichever is wider.
void ResultList::LayOut() {
    const QFontMetrics listMetrics(list1_->font());
    const int minListWidth = ListColumns * listMetrics.horizontalAdvance(QChar(u'0')) + 2 * list1_->frameWidth() +
                             list1_->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list1_) + 8;
    // Whole rows: the height of one entry as the list draws it.
    list1_->addItem(QStringLiteral("0"));
    const int rowHeight1 = std::max(list1_->sizeHintForRow(0), listMetrics.lineSpacing());
    list1_->clear();
    const int listHeight = ListRows * rowHeight1 + 2 * list1_->frameWidth();

    int rowHeight = 0;
    int buttonsWidth = 0;
    for (QPushButton* b : {command2_, command3_, command1_}) {
        rowHeight = std::max(rowHeight, b->sizeHint().height());
        buttonsWidth += std::max(MinButtonWidth, b->sizeHint().width()) + Gap;
    }
    const int numberWidth = QFontMetrics(label2_->font()).horizontalAdvance(QStringLiteral("000000")) + 8;
    const int labelsWidth = label1_->sizeHint().width() + 2 + numberWidth + 2 + label3_->sizeHint().width();
    const int width = std::max({minListWidth, labelsWidth + 2 * Gap + buttonsWidth, label4_->sizeHint().width()});

    int y = Margin;
    const int summaryHeight = label4_->fontMetrics().height() + 4;
    label4_->setGeometry(Margin, y, width, summaryHeight);
    y += summaryHeight + Gap / 2;
    list1_->setGeometry(Margin, y, width, listHeight);
    y += listHeight + Gap;

    int x = Margin;
    label1_->setGeometry(x, y, label1_->sizeHint().width(), rowHeight);
    x += label1_->sizeHint().width() + 2;
    label2_->setGeometry(x, y, numberWidth, rowHeight);
    x += numberWidth + 2;
    label3_->setGeometry(x, y, label3_->sizeHint().width(), rowHeight);

    // The buttons keep to the list's right edge; each as wide as its caption.
    int bx = Margin + width;
    for (QPushButton* b : {command1_, command3_, command2_}) {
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
    QApplication::setOverrideCursor(Qt::WaitCursor);
    CollectedResults found = CollectResults(page_.Lines(), app_.search);
    QApplication::restoreOverrideCursor();
    if (found.Overflowed) app_.prompter.Message(OverflowText, Icon::None, Buttons::Ok);

    resultLines_ = std::move(found.ResultLines);
    entries_ = std::move(found.Entries);
    list1_->setUpdatesEnabled(false);
    for (const std::string& entry : entries_) list1_->addItem(EntryText(entry));
    list1_->setUpdatesEnabled(true);
    label4_->setText(Q("「" + QuotedSearchText(app_.search) + "」の検索結果は " + std::to_string(entries_.size()) +
                       "行発見しました。"));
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
    const QList<QListWidgetItem*> selected = list1_->selectedItems();
    return selected.isEmpty() ? -1 : list1_->row(selected.front());
}

void ResultList::SelectEntry(int i) {
    if (i < 0 || i >= static_cast<int>(resultLines_.size())) return;
    label2_->setText(QString::number(resultLines_[static_cast<std::size_t>(i)].Value()));
}

void ResultList::JumpToResult(int i) {
    if (i < 0 || i >= static_cast<int>(resultLines_.size())) return;
    const LineNumber f = resultLines_[static_cast<std::size_t>(i)];
    page_.ShowTopLine(TopLineForResult(f, app_.settings.ResultRow, app_.settings.RowsPerPage, page_.LineCount()));
    SelectMatchOnLine(page_, app_.search, f);
}

void ResultList::ShowSelected() {
    list1_->setFocus();
    JumpToResult(SelectedRow());
}

void ResultList::CopyToClipboard() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    std::string all;
    for (const std::string& entry : entries_) all += entry;
    // The entries' own bytes go beside the text, so that a byte without a
    // character survives a paste into the editor.
    const ByteText shown(all);
    PutOnClipboardWithBytes(shown.TextOfWidgetRange(0, static_cast<int>(shown.Text().size())), all);
    QApplication::restoreOverrideCursor();
}

}  // namespace soramit
