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

const std::array<QString, 4> DisplayAttributesDialog::FaceNames = {
    QStringLiteral("ＭＳ 明朝"),
    QStringLiteral("ＭＳ ゴシック"),
    QStringLiteral("標準明朝"),
    QStringLiteral("標準ゴシック"),
};

namespace {

constexpr const char* Caption = "属  性";
constexpr std::array<const char*, 3> TabCaptions = {"表示属性", "検索/更新", "自動ｽｸﾛｰﾙ/ﾜｰﾄﾞﾗｯﾌﾟ"};
constexpr const char* SampleWithoutFile = "ABC123";

// The window's own font, as the other dialogs have it.
constexpr int DialogPoints = 10;
constexpr int Gap = 6;
constexpr int ScrollBarWidth = 160;

QLabel* NewLabel(QWidget* parent, const char* text, const char* name = nullptr) {
    auto* label = new QLabel(Q(text), parent);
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
    label->setMinimumWidth(QFontMetrics(label->font()).horizontalAdvance(QStringLiteral("0000")) + 8);
    return label;
}

QScrollBar* HScroll(QWidget* parent, const char* name, int minimum, int maximum, int small, int large) {
    auto* bar = new QScrollBar(Qt::Horizontal, parent);
    bar->setObjectName(QString::fromLatin1(name));
    bar->setRange(minimum, maximum);
    bar->setSingleStep(small);
    bar->setPageStep(large);
    bar->setFocusPolicy(Qt::StrongFocus);
    bar->setMinimumWidth(ScrollBarWidth);
    return bar;
}

QComboBox* DropDownList(QWidget* parent, const char* name) {
    auto* combo = new QComboBox(parent);
    combo->setObjectName(QString::fromLatin1(name));
    combo->setEditable(false);
    combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    return combo;
}

}  // namespace

DisplayAttributesDialog::DisplayAttributesDialog(AppState& app, QWidget* parent) : QDialog(parent), app_(app) {
    SetUpDialog(this, "Hyouji", Q(Caption), true);
    setFont(WindowFont(DialogPoints));

    auto* root = new QVBoxLayout(this);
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
        page->setFocusPolicy(Qt::StrongFocus);
        page->installEventFilter(this);
        pages_[i] = page;
        stack_->addWidget(page);
    }
    BuildDisplayPage(pages_[0]);
    BuildSearchPage(pages_[1]);
    BuildScrollPage(pages_[2]);
    root->addWidget(stack_);

    okButton_ = new QPushButton(Q("了　解"), this);
    okButton_->setObjectName(QStringLiteral("Command1"));
    okButton_->setDefault(true);
    cancelButton_ = new QPushButton(Q("取 消(&X)"), this);
    cancelButton_->setObjectName(QStringLiteral("Command2"));
    cancelButton_->setAutoDefault(false);
    connect(okButton_, &QPushButton::clicked, this, &DisplayAttributesDialog::Store);
    connect(cancelButton_, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(okButton_);
    buttons->addSpacing(Gap);
    buttons->addWidget(cancelButton_);
    root->addSpacing(Gap * 2);
    root->addLayout(buttons);

    Fill();
    loading_ = false;
}

float DisplayAttributesDialog::GrantedSize(const QString& face, float points) {
    return static_cast<float>(QFontInfo(FixedPitchFont(face, points)).pointSizeF());
}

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
        tab->installEventFilter(this);
        tabLabels_[i] = tab;
    }
}

void DisplayAttributesDialog::BuildDisplayPage(QFrame* page) {
    faceList_ = DropDownList(page, "Combo1");
    sizeList_ = DropDownList(page, "Combo2");
    rowsList_ = DropDownList(page, "Combo3");
    backColourList_ = DropDownList(page, "Combo4");
    textColourList_ = DropDownList(page, "Combo5");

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
    grid->setColumnStretch(2, 1);

    // The sample keeps its size whatever face and size it shows: as high as
    // a line of the largest size in the highest face.
    auto* sample = new QGroupBox(Q("ｻﾝﾌﾟﾙ"), page);
    sample->setObjectName(QStringLiteral("Frame1"));
    sampleLabel_ = NewLabel(sample, "", "Label2");
    sampleLabel_->setAutoFillBackground(true);
    sampleLabel_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    sampleLabel_->setMargin(4);
    int sampleHeight = 0;
    for (const QString& face : FaceNames) {
        sampleHeight = std::max(sampleHeight, QFontMetrics(FixedPitchFont(face, RequestedFontSizes.back())).height());
    }
    sampleLabel_->setFixedHeight(sampleHeight + 12);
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

    for (QComboBox* c : {faceList_, sizeList_, backColourList_, textColourList_})
        connect(c, &QComboBox::currentIndexChanged, this, &DisplayAttributesDialog::ShowSample);
}

void DisplayAttributesDialog::BuildSearchPage(QFrame* page) {
    resultRowBar_ = HScroll(page, "HScroll1", ResultRowMin, ResultRowMax, 1, 1);
    resultRowLabel_ = ValueLabel(page, "Label9");
    connect(resultRowBar_, &QScrollBar::valueChanged, resultRowLabel_, qOverload<int>(&QLabel::setNum));

    auto* rowLine = new QHBoxLayout;
    rowLine->setSpacing(Gap);
    rowLine->addWidget(BuddyLabel(page, "検索結果の表示位置(&K):", resultRowBar_));
    rowLine->addWidget(resultRowBar_);
    rowLine->addWidget(resultRowLabel_);
    rowLine->addStretch();

    auto* backup = new QGroupBox(Q("ﾌｧｲﾙ更新時にﾊﾞｯｸｱｯﾌﾟﾌｧｲﾙを作成(&A)"), page);
    backup->setObjectName(QStringLiteral("Frame2"));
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

void DisplayAttributesDialog::BuildScrollPage(QFrame* page) {
    auto* direction = new QGroupBox(Q("ｽｸﾛｰﾙ方向(&C)"), page);
    direction->setObjectName(QStringLiteral("Frame3"));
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
    const AttributeValues values =
        OpenAttributes(settings, {app_.view.AutoScrollDown, app_.view.AutoScrollInterval}, app_.view.AttributesPage);

    const QString face = CurrentFace();
    for (const QString& name : FaceNames) faceList_->addItem(name);
    const auto* const known = std::find(FaceNames.begin(), FaceNames.end(), face);
    faceList_->setCurrentIndex(known == FaceNames.end() ? -1 : static_cast<int>(known - FaceNames.begin()));

    for (std::size_t i = 0; i < RequestedFontSizes.size(); ++i) {
        granted_[i] = GrantedSize(face, RequestedFontSizes[i]);
        sizeList_->addItem(Q(FontSizeText(granted_[i])));
    }
    sizeList_->setCurrentIndex(FontSizeEntry(granted_, GrantedSize(face, settings.PageFontSize)));

    for (int entry = 0; entry < RowChoiceCount; ++entry) rowsList_->addItem(QString::number(RowsOfEntry(entry)));
    rowsList_->setCurrentIndex(values.rowsEntry.value_or(-1));

    for (const char* name : ColourNames) {
        backColourList_->addItem(Q(name));
        textColourList_->addItem(Q(name));
    }
    backColourList_->setCurrentIndex(values.backColor);
    textColourList_->setCurrentIndex(values.textColor);
    sampleLabel_->setText(app_.file.OpenFileName().empty() ? Q(SampleWithoutFile) : Q(app_.file.OpenFileName()));
    ShowSample();

    toolbarTipsBox_->setChecked(values.toolbarTips);
    resultRowBar_->setValue(values.resultRow);
    resultRowLabel_->setNum(resultRowBar_->value());
    backupChoice_[values.noBackup ? 0 : 1]->setChecked(true);
    (values.scrollDown ? scrollDownButton_ : scrollUpButton_)->setChecked(true);
    speedBar_->setValue(values.speedBar);
    ChoosePage(values.page);
    wrapBytesBar_->setValue(values.wrapBytes);
    wrapBytesLabel_->setNum(wrapBytesBar_->value());
}

void DisplayAttributesDialog::ShowSample() {
    if (sampleLabel_ == nullptr) return;
    const int faceEntry = faceList_->currentIndex();
    const QString face = faceEntry >= 0 ? FaceNames[static_cast<std::size_t>(faceEntry)] : CurrentFace();
    const int sizeEntry = std::max(0, sizeList_->currentIndex());
    sampleLabel_->setFont(FixedPitchFont(face, RequestedFontSizes[static_cast<std::size_t>(sizeEntry)]));
    QPalette p = sampleLabel_->palette();
    if (backColourList_->currentIndex() >= 0)
        p.setColor(QPalette::Window, PaletteColour(backColourList_->currentIndex()));
    if (textColourList_->currentIndex() >= 0)
        p.setColor(QPalette::WindowText, PaletteColour(textColourList_->currentIndex()));
    sampleLabel_->setPalette(p);
}

void DisplayAttributesDialog::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    CentreHorizontallyOnScreen(this);
}

// ---------------------------------------------------------------------
// The tabs

void DisplayAttributesDialog::ChoosePage(int page) {
    if (page < 0 || page >= AttributePageCount) return;
    stack_->setCurrentIndex(page);
    for (std::size_t i = 0; i < pages_.size(); ++i) {
        const bool chosen = static_cast<int>(i) == page;
        pages_[i]->setEnabled(chosen);
        QFont f = tabLabels_[i]->font();
        f.setBold(chosen);
        tabLabels_[i]->setFont(f);
    }
    if (!loading_) pages_[static_cast<std::size_t>(page)]->setFocus();
    page_ = page;
}

bool DisplayAttributesDialog::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::MouseButtonPress) {
        for (std::size_t i = 0; i < tabLabels_.size(); ++i) {
            if (watched == tabLabels_[i]) {
                ChoosePage(static_cast<int>(i));
                return true;
            }
        }
    }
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
    const int faceEntry = faceList_->currentIndex();
    const QString face = faceEntry >= 0 ? FaceNames[static_cast<std::size_t>(faceEntry)] : CurrentFace();
    const int sizeEntry = std::max(0, sizeList_->currentIndex());
    const float granted = GrantedSize(face, RequestedFontSizes[static_cast<std::size_t>(sizeEntry)]);

    AttributeValues values;
    if (rowsList_->currentIndex() >= 0) values.rowsEntry = rowsList_->currentIndex();
    values.backColor = backColourList_->currentIndex() >= 0 ? backColourList_->currentIndex() : app_.settings.BackColor;
    values.textColor = textColourList_->currentIndex() >= 0 ? textColourList_->currentIndex() : app_.settings.TextColor;
    values.toolbarTips = toolbarTipsBox_->isChecked();
    values.resultRow = resultRowBar_->value();
    values.noBackup = backupChoice_[0]->isChecked();
    values.scrollDown = scrollDownButton_->isChecked();
    values.speedBar = speedBar_->value();
    values.wrapBytes = wrapBytesBar_->value();
    values.page = page_;

    AutoScrollSetting scroll{app_.view.AutoScrollDown, app_.view.AutoScrollInterval};
    StoreAttributes(values, granted, &app_.settings, &scroll, &app_.view.AttributesPage);
    app_.view.AutoScrollDown = scroll.down;
    app_.view.AutoScrollInterval = scroll.intervalMs;
    app_.view.PageFontFace = face.toStdString();
    accept();
}

}  // namespace soramit
