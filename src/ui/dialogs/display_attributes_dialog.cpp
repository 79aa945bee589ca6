/*
 * Runs a modal-style settings window of three stacked pages, with labels acting as tabs. Each page
 * has a helper object that builds its controls, loads them through Show and reads them back
 * through Take. The constructor builds everything, then Fill turns the settings and view state
 * into one AttributeValues and hands it to the pages. Store goes the other way: it gathers a fresh
 * AttributeValues from the pages and writes it to the application state, so leaving by the cancel
 * button changes nothing there. Lists work by entry number, so their order must match the arrays
 * behind them.
 */
#include "ui/dialogs/display_attributes_dialog.h"

#include "core/document/display_attributes.h"
#include "ui/common/dialog_setup.h"
#include "ui/common/fonts.h"
#include "ui/common/palette.h"
#include "ui/common/utf8.h"
#include "ui/common/window_placement.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontInfo>
#include <QFontMetrics>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace soramit {

// The order is part of the logic: Show adds the names to the face list in this order and Face()
// uses the list's index to look the name up here again.
const std::array<QString, 4> DisplayAttributesDialog::FaceNames = {
    QStringLiteral("ＭＳ 明朝"),
    QStringLiteral("ＭＳ ゴシック"),
    QStringLiteral("標準明朝"),
    QStringLiteral("標準ゴシック"),
};

namespace {

constexpr const char* Caption = "属  性";
// One caption for each page, in page order: a click on label i chooses page i.
constexpr std::array<const char*, 3> TabCaptions = {"表示属性", "検索/更新", "自動ｽｸﾛｰﾙ/ﾜｰﾄﾞﾗｯﾌﾟ"};
// The sample's text while no file is open; otherwise the sample shows the file's name.
constexpr const char* SampleWithoutFile = "ABC123";

// The window's own font, as the other dialogs have it.
constexpr int DialogPoints = 10;
// Pixels between neighbouring controls. Wider breaks are multiples of it: Gap * 2 = 12 between
// groups, Gap * 4 = 24 between two radio buttons.
constexpr int Gap = 6;
constexpr int ScrollBarWidth = 160;

QLabel* NewLabel(QWidget* parent, const char* text, const char* name = nullptr) {
    auto* label = new QLabel(Q(text), parent);
    // Keeps Qt from reading a text as rich text. The sample label is made here and later shows a
    // file name, which may contain characters such as "<".
    label->setTextFormat(Qt::PlainText);
    if (name != nullptr) label->setObjectName(QString::fromLatin1(name));
    return label;
}

// A caption whose mnemonic moves the focus to buddy.
QLabel* BuddyLabel(QWidget* parent, const char* text, QWidget* buddy) {
    auto* label = new QLabel(Q(text), parent);
    label->setBuddy(buddy);
    return label;
}

// The value shown beside a scroll bar, in a sunken box wide enough for three
// digits.
QLabel* ValueLabel(QWidget* parent, const char* name) {
    QLabel* label = NewLabel(parent, "", name);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // Measured with four zeros plus 8 pixels, so the box keeps its width while the value goes from
    // one digit to three and the scroll bar beside it does not shift.
    label->setMinimumWidth(QFontMetrics(label->font()).horizontalAdvance(QStringLiteral("0000")) + 8);
    return label;
}

// The range is set before a caller connects valueChanged or sets a value; QScrollBar then holds
// later values within minimum and maximum, which the Show methods rely on.
QScrollBar* HScroll(QWidget* parent, const char* name, int minimum, int maximum, int small, int large) {
    auto* bar = new QScrollBar(Qt::Horizontal, parent);
    bar->setObjectName(QString::fromLatin1(name));
    bar->setRange(minimum, maximum);
    bar->setSingleStep(small);
    bar->setPageStep(large);
    // A QScrollBar takes no focus by default. Without this neither the Tab key nor the mnemonic of
    // its buddy label could reach it.
    bar->setFocusPolicy(Qt::StrongFocus);
    bar->setMinimumWidth(ScrollBarWidth);
    return bar;
}

QComboBox* DropDownList(QWidget* parent, const char* name) {
    auto* combo = new QComboBox(parent);
    combo->setObjectName(QString::fromLatin1(name));
    combo->setEditable(false);
    // The list is still empty here and is filled by Show, so the width has to follow the items as
    // they are added.
    combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    return combo;
}

}  // namespace

// The first page: the page's face, size, rows and colours with a sample in
// them, and the toolbar's descriptions.
class AttributesDisplayPage final : public QObject {
public:
    // The object is a child of the page frame and is deleted with it, so the dialog's pointers to
    // the page objects need no delete of their own.
    explicit AttributesDisplayPage(QFrame* page);

    // Fills the lists: the faces with `face`, the sizes granted for it, the
    // rows and colours of `values`, and the sample's text.
    void Show(const QString& face, const std::array<float, 6>& granted, int sizeEntry, const AttributeValues& values,
              const QString& sample);
    // The face chosen (the page's own when the list shows none) and the size's entry.
    QString Face() const;
    // An index of -1, from a list that is empty or has no choice, becomes 0, so the result can
    // index RequestedFontSizes directly. ShowSample depends on this while the lists are still
    // being filled.
    int SizeEntry() const { return std::max(0, sizeList_->currentIndex()); }
    // The rows, the colours (the stored ones where none is chosen) and the tips.
    void Take(AttributeValues* values, const SettingsRecord& settings) const;

private:
    void ShowSample();

    // The face the dialog was opened with. It may be one that FaceNames does not hold, and is then
    // kept unless the user picks another.
    QString currentFace_;
    QComboBox* faceList_ = nullptr;
    QComboBox* sizeList_ = nullptr;
    QComboBox* rowsList_ = nullptr;
    QComboBox* backColourList_ = nullptr;
    QComboBox* textColourList_ = nullptr;
    QLabel* sampleLabel_ = nullptr;
    QCheckBox* toolbarTipsBox_ = nullptr;
};

// The second page: the row of a found line and the backup on rewrites.
class AttributesSearchPage final : public QObject {
public:
    explicit AttributesSearchPage(QFrame* page);
    void Show(const AttributeValues& values);
    void Take(AttributeValues* values) const;

private:
    QScrollBar* resultRowBar_ = nullptr;
    QLabel* resultRowLabel_ = nullptr;
    // Entry 1 makes a backup and entry 0 does not, the reverse of AttributeValues::noBackup.
    std::array<QRadioButton*, 2> backupChoice_{};
};

// The third page: the automatic scroll's direction and speed, and the
// word-wrap width.
class AttributesScrollPage final : public QObject {
public:
    explicit AttributesScrollPage(QFrame* page);
    void Show(const AttributeValues& values);
    void Take(AttributeValues* values) const;

private:
    QRadioButton* scrollDownButton_ = nullptr;
    QRadioButton* scrollUpButton_ = nullptr;
    QScrollBar* speedBar_ = nullptr;
    QScrollBar* wrapBytesBar_ = nullptr;
    QLabel* wrapBytesLabel_ = nullptr;
};

// The order matters: Fill ends in ChoosePage, which touches the stack, the pages and the tab
// labels, and it calls Show on the page objects, so all of these must exist before it runs.
DisplayAttributesDialog::DisplayAttributesDialog(AppState& app, QWidget* parent) : QDialog(parent), app_(app) {
    SetUpDialog(this, "Hyouji", Q(Caption), true);
    setFont(WindowFont(DialogPoints));

    auto* root = new QVBoxLayout(this);
    // The layout holds the dialog at its size hint, so the user cannot resize it and it follows
    // its contents.
    root->setSizeConstraint(QLayout::SetFixedSize);
    root->setSpacing(0);
    BuildTabs();
    auto* tabs = new QHBoxLayout;
    tabs->setSpacing(2);
    for (QLabel* tab : tabLabels_) tabs->addWidget(tab);
    tabs->addStretch();
    root->addLayout(tabs);

    stack_ = new QStackedWidget(this);
    for (std::size_t i = 0; i < pages_.size(); ++i) {
        auto* page = new QFrame(stack_);
        page->setObjectName(QStringLiteral("Picture1_%1").arg(i));
        page->setFrameStyle(QFrame::Box | QFrame::Plain);
        // The frame itself must be able to hold the focus, because the arrow keys that change the
        // page are caught from events sent to the frame.
        page->setFocusPolicy(Qt::StrongFocus);
        page->installEventFilter(this);
        pages_[i] = page;
        stack_->addWidget(page);
    }
    displayPage_ = new AttributesDisplayPage(pages_[0]);
    searchPage_ = new AttributesSearchPage(pages_[1]);
    scrollPage_ = new AttributesScrollPage(pages_[2]);
    root->addWidget(stack_);

    okButton_ = new QPushButton(Q("了　解"), this);
    okButton_->setObjectName(QStringLiteral("Command1"));
    okButton_->setDefault(true);
    cancelButton_ = new QPushButton(Q("取 消(&X)"), this);
    cancelButton_->setObjectName(QStringLiteral("Command2"));
    // Without autoDefault this button does not take over the default role when it gets the focus,
    // so okButton_ remains the default.
    cancelButton_->setAutoDefault(false);
    connect(okButton_, &QPushButton::clicked, this, &DisplayAttributesDialog::Store);
    // The choices reach app_ in Store, so rejecting needs no undoing.
    connect(cancelButton_, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(okButton_);
    buttons->addSpacing(Gap);
    buttons->addWidget(cancelButton_);
    root->addSpacing(Gap * 2);
    root->addLayout(buttons);

    Fill();
    // From here on ChoosePage also moves the focus to the chosen page. The call made by Fill comes
    // earlier and leaves the focus alone.
    loading_ = false;
}

// Asks which size the font system really supplies for a requested one; the two can differ when the
// matched font lacks that size. Fill and Store both work with this result, so sizes are compared
// like with like.
float DisplayAttributesDialog::GrantedSize(const QString& face, float points) {
    return static_cast<float>(QFontInfo(FixedPitchFont(face, points)).pointSizeF());
}

// An empty PageFontFace stands for the default face.
QString DisplayAttributesDialog::CurrentFace() const {
    return app_.view.PageFontFace.empty() ? PageFontName : QString::fromStdString(app_.view.PageFontFace);
}

// ---------------------------------------------------------------------
// The controls

void DisplayAttributesDialog::BuildTabs() {
    for (std::size_t i = 0; i < tabLabels_.size(); ++i) {
        QLabel* tab = NewLabel(this, TabCaptions[i]);
        tab->setObjectName(QStringLiteral("Label5_%1").arg(i));
        tab->setFrameStyle(QFrame::Panel | QFrame::Raised);
        tab->setMargin(4);
        tab->setAlignment(Qt::AlignCenter);
        // A QLabel has no clicked signal, so presses on the tabs are picked up in eventFilter.
        tab->installEventFilter(this);
        tabLabels_[i] = tab;
    }
}

AttributesDisplayPage::AttributesDisplayPage(QFrame* page) : QObject(page) {
    faceList_ = DropDownList(page, "Combo1");
    sizeList_ = DropDownList(page, "Combo2");
    rowsList_ = DropDownList(page, "Combo3");
    backColourList_ = DropDownList(page, "Combo4");
    textColourList_ = DropDownList(page, "Combo5");

    // Made without a parent; addLayout below gives it to the page's layout. The controls already
    // have the page as their parent.
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(Gap);
    grid->setVerticalSpacing(Gap);
    const std::pair<const char*, QComboBox*> rows[] = {
        {"ﾌｫﾝﾄ名(&F)：", faceList_},      {"フォントサイズ(&S)：", sizeList_}, {"表示する行数(&N)：", rowsList_},
        {"背景色(&B):", backColourList_}, {"文字色(&R):", textColourList_},
    };
    int row = 0;
    for (const auto& [text, combo] : rows) {
        grid->addWidget(BuddyLabel(page, text, combo), row, 0);
        grid->addWidget(combo, row, 1, Qt::AlignLeft);
        ++row;
    }
    // Column 2 holds no control and takes the spare width, which keeps captions and lists together
    // at the left.
    grid->setColumnStretch(2, 1);

    // The sample keeps its size whatever face and size it shows: as high as
    // a line of the largest size in the highest face.
    auto* sample = new QGroupBox(Q("ｻﾝﾌﾟﾙ"), page);
    sample->setObjectName(QStringLiteral("Frame1"));
    sampleLabel_ = NewLabel(sample, "", "Label2");
    // Without this the label would not paint the Window colour that ShowSample puts in its
    // palette.
    sampleLabel_->setAutoFillBackground(true);
    sampleLabel_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    sampleLabel_->setMargin(4);
    int sampleHeight = 0;
    for (const QString& face : DisplayAttributesDialog::FaceNames) {
        sampleHeight = std::max(sampleHeight, QFontMetrics(FixedPitchFont(face, RequestedFontSizes.back())).height());
    }
    // The label's margin of 4 above and below uses 8 of the 12 extra pixels. A highest face of 30
    // pixels gives 42.
    sampleLabel_->setFixedHeight(sampleHeight + 12);
    // Ignoring the width hint keeps a long file name from widening the dialog, whose size follows
    // its layout.
    sampleLabel_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    auto* sampleLayout = new QVBoxLayout(sample);
    sampleLayout->addWidget(sampleLabel_);

    toolbarTipsBox_ = new QCheckBox(Q("ﾂｰﾙﾊﾞｰの説明表示"), page);
    toolbarTipsBox_->setObjectName(QStringLiteral("Check1"));

    auto* layout = new QVBoxLayout(page);
    layout->setSpacing(Gap * 2);
    layout->addLayout(grid);
    layout->addWidget(sample);
    layout->addWidget(toolbarTipsBox_);
    layout->addStretch();

    // The rows list is left out because the sample does not depend on it. The signals also fire
    // while Show fills the lists, so ShowSample must cope with lists that are empty or have no
    // choice.
    for (QComboBox* c : {faceList_, sizeList_, backColourList_, textColourList_})
        connect(c, &QComboBox::currentIndexChanged, this, [this] { ShowSample(); });
}

AttributesSearchPage::AttributesSearchPage(QFrame* page) : QObject(page) {
    resultRowBar_ = HScroll(page, "HScroll1", ResultRowMin, ResultRowMax, 1, 1);
    resultRowLabel_ = ValueLabel(page, "Label9");
    // setNum has int and double overloads, so the one matching valueChanged has to be named.
    connect(resultRowBar_, &QScrollBar::valueChanged, resultRowLabel_, qOverload<int>(&QLabel::setNum));

    auto* rowLine = new QHBoxLayout;
    rowLine->setSpacing(Gap);
    rowLine->addWidget(BuddyLabel(page, "検索結果の表示位置(&K):", resultRowBar_));
    rowLine->addWidget(resultRowBar_);
    rowLine->addWidget(resultRowLabel_);
    rowLine->addStretch();

    auto* backup = new QGroupBox(Q("ﾌｧｲﾙ更新時にﾊﾞｯｸｱｯﾌﾟﾌｧｲﾙを作成(&A)"), page);
    backup->setObjectName(QStringLiteral("Frame2"));
    // The "する" button is made first although it is entry 1, so that the tab order agrees with the
    // layout, which also puts it first.
    backupChoice_[1] = new QRadioButton(Q("する"), backup);
    backupChoice_[1]->setObjectName(QStringLiteral("Option3_1"));
    backupChoice_[0] = new QRadioButton(Q("しない"), backup);
    backupChoice_[0]->setObjectName(QStringLiteral("Option3_0"));
    auto* backupLayout = new QVBoxLayout(backup);
    auto* choices = new QHBoxLayout;
    choices->addWidget(backupChoice_[1]);
    choices->addSpacing(Gap * 4);
    choices->addWidget(backupChoice_[0]);
    choices->addStretch();
    backupLayout->addLayout(choices);
    backupLayout->addWidget(NewLabel(backup, "ﾊﾞｯｸｱｯﾌﾟﾌｧｲﾙ名：ﾌｧｲﾙ名.BAK"));

    auto* layout = new QVBoxLayout(page);
    layout->setSpacing(Gap);
    layout->addLayout(rowLine);
    layout->addWidget(NewLabel(page, "1～20の範囲で指定できます。"));
    layout->addSpacing(Gap * 2);
    layout->addWidget(backup);
    layout->addStretch();
}

AttributesScrollPage::AttributesScrollPage(QFrame* page) : QObject(page) {
    auto* direction = new QGroupBox(Q("ｽｸﾛｰﾙ方向(&C)"), page);
    direction->setObjectName(QStringLiteral("Frame3"));
    // Both direction buttons have the same group box as parent, and Qt makes such radio buttons
    // exclusive, so checking one clears the other.
    scrollDownButton_ = new QRadioButton(Q("↓(上から下)"), direction);
    scrollDownButton_->setObjectName(QStringLiteral("Option1"));
    scrollUpButton_ = new QRadioButton(Q("↑(下から上)"), direction);
    scrollUpButton_->setObjectName(QStringLiteral("Option2"));
    speedBar_ = HScroll(direction, "HScroll2", SpeedBarMin, SpeedBarMax, SpeedBarSmallStep, SpeedBarLargeStep);
    auto* directions = new QHBoxLayout;
    directions->addWidget(scrollDownButton_);
    directions->addSpacing(Gap * 4);
    directions->addWidget(scrollUpButton_);
    directions->addStretch();
    auto* speed = new QHBoxLayout;
    speed->setSpacing(Gap);
    speed->addWidget(NewLabel(direction, "遅く"));
    speed->addWidget(speedBar_, 1);
    speed->addWidget(NewLabel(direction, "速く"));
    auto* directionLayout = new QVBoxLayout(direction);
    directionLayout->addLayout(directions);
    directionLayout->addLayout(speed);

    auto* wrap = new QGroupBox(Q("ﾜｰﾄﾞﾗｯﾌﾟ(&W)"), page);
    wrap->setObjectName(QStringLiteral("Frame4"));
    wrapBytesBar_ = HScroll(wrap, "HScroll3", WrapBytesMin, WrapBytesMax, 1, 1);
    wrapBytesLabel_ = ValueLabel(wrap, "Label11");
    connect(wrapBytesBar_, &QScrollBar::valueChanged, wrapBytesLabel_, qOverload<int>(&QLabel::setNum));
    auto* bytes = new QHBoxLayout;
    bytes->setSpacing(Gap);
    bytes->addWidget(BuddyLabel(wrap, "１行の自動改行ﾊﾞｲﾄ(&P):", wrapBytesBar_));
    bytes->addWidget(wrapBytesBar_, 1);
    bytes->addWidget(wrapBytesLabel_);
    auto* wrapLayout = new QVBoxLayout(wrap);
    wrapLayout->addLayout(bytes);
    wrapLayout->addWidget(NewLabel(wrap, "2～256の範囲で指定できます。"));

    auto* layout = new QVBoxLayout(page);
    layout->setSpacing(Gap * 2);
    layout->addWidget(direction);
    layout->addWidget(wrap);
    layout->addStretch();
}

// ---------------------------------------------------------------------
// Opening

void DisplayAttributesDialog::Fill() {
    const SettingsRecord& settings = app_.settings;
    // Translates the stored settings, the automatic scroll state and the last page into the values
    // the controls take. StoreAttributes is the counterpart in Store.
    const AttributeValues values =
        OpenAttributes(settings, {app_.view.AutoScrollDown, app_.view.AutoScrollInterval}, app_.view.AttributesPage);

    const QString face = CurrentFace();
    // Entry i belongs to RequestedFontSizes[i] but holds the size granted for the current face;
    // the size list shows these granted sizes.
    for (std::size_t i = 0; i < RequestedFontSizes.size(); ++i) granted_[i] = GrantedSize(face, RequestedFontSizes[i]);
    // The stored size goes through the same font lookup as the entries, so both sides of the
    // comparison are granted sizes of the same face.
    const int sizeEntry = FontSizeEntry(granted_, GrantedSize(face, settings.PageFontSize));
    const QString sample = app_.file.OpenFileName().empty() ? Q(SampleWithoutFile) : Q(app_.file.ShownName());
    displayPage_->Show(face, granted_, sizeEntry, values, sample);
    searchPage_->Show(values);
    scrollPage_->Show(values);
    ChoosePage(values.page);
}

void AttributesDisplayPage::Show(const QString& face, const std::array<float, 6>& granted, int sizeEntry,
                                 const AttributeValues& values, const QString& sample) {
    // Set before the lists are touched: choosing index -1 below can call ShowSample, whose Face()
    // then returns this name. Show appends items, so it must run once for each page object; a
    // second call would double every list.
    currentFace_ = face;
    for (const QString& name : DisplayAttributesDialog::FaceNames) faceList_->addItem(name);
    const auto& names = DisplayAttributesDialog::FaceNames;
    const auto* const known = std::find(names.begin(), names.end(), face);
    // A face outside FaceNames gives -1, no choice; the third name gives 2.
    faceList_->setCurrentIndex(known == names.end() ? -1 : static_cast<int>(known - names.begin()));
    // Two requested sizes may be granted as the same size. Both are still added, so that an entry
    // number remains valid for RequestedFontSizes.
    for (const float size : granted) sizeList_->addItem(Q(FontSizeText(size)));
    sizeList_->setCurrentIndex(sizeEntry);

    for (int entry = 0; entry < RowChoiceCount; ++entry) rowsList_->addItem(QString::number(RowsOfEntry(entry)));
    // An empty rowsEntry leaves the list without a choice, and Take then leaves it empty again.
    rowsList_->setCurrentIndex(values.rowsEntry.value_or(-1));

    for (const char* name : ColourNames) {
        backColourList_->addItem(Q(name));
        textColourList_->addItem(Q(name));
    }
    // The colour number is the entry number. One outside the list leaves no choice, and Take then
    // falls back on the stored colour.
    backColourList_->setCurrentIndex(values.backColor);
    textColourList_->setCurrentIndex(values.textColor);
    sampleLabel_->setText(sample);
    // Setting an index a list already has sends no signal, so the sample is drawn here whatever
    // the steps above sent.
    ShowSample();
    toolbarTipsBox_->setChecked(values.toolbarTips);
}

void AttributesSearchPage::Show(const AttributeValues& values) {
    resultRowBar_->setValue(values.resultRow);
    // The label starts out empty, and valueChanged is not sent when the bar already stands at the
    // value, so the number is written here. Reading it from the bar shows the value after the bar
    // has limited it to its range.
    resultRowLabel_->setNum(resultRowBar_->value());
    backupChoice_[values.noBackup ? 0 : 1]->setChecked(true);
}

void AttributesScrollPage::Show(const AttributeValues& values) {
    (values.scrollDown ? scrollDownButton_ : scrollUpButton_)->setChecked(true);
    // The bar limits the value to its range. It has no number beside it, only the captions for
    // slow and fast.
    speedBar_->setValue(values.speedBar);
    wrapBytesBar_->setValue(values.wrapBytes);
    wrapBytesLabel_->setNum(wrapBytesBar_->value());
}

// Turns the list index back into a name; -1 yields the face given to Show.
QString AttributesDisplayPage::Face() const {
    const int faceEntry = faceList_->currentIndex();
    return faceEntry >= 0 ? DisplayAttributesDialog::FaceNames[static_cast<std::size_t>(faceEntry)] : currentFace_;
}

void AttributesDisplayPage::ShowSample() {
    if (sampleLabel_ == nullptr) return;
    // Uses the requested size, not the text of the size list, so the sample is made from the same
    // request that Store passes to GrantedSize.
    sampleLabel_->setFont(FixedPitchFont(Face(), RequestedFontSizes[static_cast<std::size_t>(SizeEntry())]));
    // Works on a copy of the label's palette, so a colour without a choice stays as the label last
    // had it.
    QPalette p = sampleLabel_->palette();
    if (backColourList_->currentIndex() >= 0)
        p.setColor(QPalette::Window, PaletteColour(backColourList_->currentIndex()));
    if (textColourList_->currentIndex() >= 0)
        p.setColor(QPalette::WindowText, PaletteColour(textColourList_->currentIndex()));
    sampleLabel_->setPalette(p);
}

void DisplayAttributesDialog::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Runs after the base handler, which may place the window itself; this changes the horizontal
    // position only.
    CentreHorizontallyOnScreen(this);
}

// ---------------------------------------------------------------------
// The tabs

void DisplayAttributesDialog::ChoosePage(int page) {
    // A number outside 0 to AttributePageCount - 1 changes nothing, so page_ remains usable as an
    // index into pages_.
    if (page < 0 || page >= AttributePageCount) return;
    stack_->setCurrentIndex(page);
    for (std::size_t i = 0; i < pages_.size(); ++i) {
        const bool chosen = static_cast<int>(i) == page;
        pages_[i]->setEnabled(chosen);
        QFont f = tabLabels_[i]->font();
        f.setBold(chosen);
        tabLabels_[i]->setFont(f);
    }
    // The focus goes to the frame, not to a control in it, so that the next arrow key changes the
    // page again. It must follow the loop, as a disabled widget cannot take the focus.
    if (!loading_) pages_[static_cast<std::size_t>(page)]->setFocus();
    page_ = page;
}

// Sees the events of the tab labels and page frames, where the constructor and BuildTabs installed
// it. Returning true ends the handling of an event; the others go on to QDialog.
bool DisplayAttributesDialog::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::MouseButtonPress) {
        for (std::size_t i = 0; i < tabLabels_.size(); ++i) {
            if (watched == tabLabels_[i]) {
                ChoosePage(static_cast<int>(i));
                return true;
            }
        }
    }
    // The frame gets a key when it has the focus or when a focused control inside ignores the key
    // and Qt passes it up. A scroll bar uses Left and Right itself, so there they move the bar.
    if (e->type() == QEvent::KeyPress && watched == pages_[static_cast<std::size_t>(page_)]) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Right || key == Qt::Key_Left) {
            ChoosePage(key == Qt::Key_Right ? NextAttributePage(page_) : PreviousAttributePage(page_));
            return true;
        }
    }
    return QDialog::eventFilter(watched, e);
}

// ---------------------------------------------------------------------
// "了　解"

void DisplayAttributesDialog::Store() {
    const QString face = displayPage_->Face();
    // Looked up afresh because granted_ belongs to the face the dialog was opened with, and the
    // user may have chosen another since.
    const float granted = GrantedSize(face, RequestedFontSizes[static_cast<std::size_t>(displayPage_->SizeEntry())]);

    // Starts from defaults; each Take fills in its own page's fields and the page number is added
    // last, so the order of the three calls does not matter.
    AttributeValues values;
    displayPage_->Take(&values, app_.settings);
    searchPage_->Take(&values);
    scrollPage_->Take(&values);
    values.page = page_;

    // A local copy carries the current scroll state into StoreAttributes and the result back out,
    // since the view keeps the two parts as separate fields.
    AutoScrollSetting scroll{app_.view.AutoScrollDown, app_.view.AutoScrollInterval};
    StoreAttributes(values, granted, &app_.settings, &scroll, &app_.view.AttributesPage);
    app_.view.AutoScrollDown = scroll.down;
    app_.view.AutoScrollInterval = scroll.intervalMs;
    // Written as UTF-8, which is how CurrentFace reads it the next time the dialog opens.
    app_.view.PageFontFace = face.toStdString();
    accept();
}

void AttributesDisplayPage::Take(AttributeValues* values, const SettingsRecord& settings) const {
    // With no choice rowsEntry is left as the caller made it, which in Store is empty, so
    // StoreAttributes can tell that no row count was picked.
    if (rowsList_->currentIndex() >= 0) values->rowsEntry = rowsList_->currentIndex();
    values->backColor = backColourList_->currentIndex() >= 0 ? backColourList_->currentIndex() : settings.BackColor;
    values->textColor = textColourList_->currentIndex() >= 0 ? textColourList_->currentIndex() : settings.TextColor;
    values->toolbarTips = toolbarTipsBox_->isChecked();
}

void AttributesSearchPage::Take(AttributeValues* values) const {
    values->resultRow = resultRowBar_->value();
    // Entry 0 is "しない", so its checked state is the flag without inversion.
    values->noBackup = backupChoice_[0]->isChecked();
}

void AttributesScrollPage::Take(AttributeValues* values) const {
    // Reading one button is enough: Show checks one of the two and the group keeps them exclusive.
    values->scrollDown = scrollDownButton_->isChecked();
    values->speedBar = speedBar_->value();
    values->wrapBytes = wrapBytesBar_->value();
}

}  // namespace soramit
