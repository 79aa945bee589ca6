#include "ui/dialogs/file_chooser.h"

#include "core/document/chooser_files.h"
#include "core/document/chosen_file.h"
#include "core/document/exclusive_use.h"
#include "core/dump/dump_files.h"
#include "core/files/folder_listing.h"
#include "core/text/ascii.h"
#include "ui/common/fonts.h"
#include "ui/common/palette.h"
#include "ui/common/utf8.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <unistd.h>
#include <algorithm>
#include <cerrno>

namespace soramit {

namespace {

constexpr const char* DesignCaption = "ファイル名入力";
constexpr const char* OpenCaption = "ファイルを開く";
constexpr const char* NewCaption = "新規ファイル名";
constexpr const char* SaveAsCaption = "ファイル名を付けて保存";

// Pixel sizes of the columns and lists.
constexpr int ColumnChars = 22;
constexpr int ListRows = 10;
constexpr int Spacing = 6;

// The items of a directory list keep their full paths here.
constexpr int PathRole = Qt::UserRole;

QString ShownName(const std::string& bytes) {
    return QFile::decodeName(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

std::string NameBytes(const QString& text) { return QFile::encodeName(text).toStdString(); }

std::string CurrentDirectoryNow() {
    char buf[PATH_MAX];
    return ::getcwd(buf, sizeof buf) != nullptr ? std::string(buf) : std::string();
}

// The error as the chooser shows it: the typed name in capitals.
FileError InCapitals(FileError error, const std::string& typed) {
    const std::string asTyped = "「" + typed + "」";
    if (const auto at = error.text.find(asTyped); at != std::string::npos) {
        error.text.replace(at, asTyped.size(), "「" + UpperCaseName(typed) + "」");
    }
    return error;
}

}  // namespace

const std::vector<std::string>& FileChooser::FileTypes() {
    static const std::vector<std::string> types = {"*.log", "*.txt", "*.htm", "*.*"};
    return types;
}

FileChooser::FileChooser(AppState& app, ChooserMode mode, ShowDump showDump, QWidget* parent)
    : QDialog(parent), app_(app), mode_(mode), showDump_(std::move(showDump)) {
    setObjectName(QStringLiteral("FileIN"));
    setWindowTitle(Q(DesignCaption));
    setModal(true);
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint, true);
    startDirectory_ = CurrentDirectoryNow();
    directory_ = startDirectory_;
    volumes_ = MountedVolumes();
    pattern_ = FileTypes().front();
    BuildControls();

    // The open file's name first; the file type then puts its pattern there.
    selFile_->setText(ShownName(app_.file.OpenFileName()));
    ShowDirectory();
    const int remembered = std::clamp(app_.view.FileTypeChoice, 0, static_cast<int>(FileTypes().size()) - 1);
    combo1_->setCurrentIndex(remembered);
    ChooseFileType(remembered);
    selFile_->selectAll();
    selFile_->setFocus();
    ApplyMode();
    LayOut();
}

void FileChooser::BuildControls() {
    QFont windowFont(WindowFontName, 10);
    windowFont.setStyleHint(QFont::TypeWriter);
    setFont(windowFont);

    auto label = [this](const char* name, const char* text) {
        auto* l = new QLabel(Q(text), this);
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };
    label1_ = label("Label1", "ファイル名(&N)");
    label2_ = label("Label2", "ディレクトリ名(&D)");
    label3_ = label("Label3", "ドライブ名(&V)");
    label5_ = label("Label5", "ﾌｧｲﾙの種類(&T)");
    label4_ = label("Label4", "");
    label4_->setTextFormat(Qt::PlainText);
    label6_ = label("Label6", "");
    label6_->setTextFormat(Qt::PlainText);
    // A long details line is cut at the window's edge rather than widening it.
    label6_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);

    selFile_ = new QLineEdit(this);
    selFile_->setObjectName(QStringLiteral("SelFile"));
    label1_->setBuddy(selFile_);
    connect(selFile_, &QLineEdit::returnPressed, this, &FileChooser::ApplyPattern);

    fileSelect_ = new QListWidget(this);
    fileSelect_->setObjectName(QStringLiteral("FileSelect"));
    fileSelect_->setSelectionMode(QAbstractItemView::SingleSelection);
    fileSelect_->setUniformItemSizes(true);
    connect(fileSelect_, &QListWidget::itemClicked, this, &FileChooser::OnFileSelected);
    connect(fileSelect_, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* item) {
        if (!filling_ && item != nullptr) OnFileSelected(item);
    });
    connect(fileSelect_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        OnFileSelected(item);
        Confirm();
    });

    BuildFolderControls(windowFont);
    BuildOptionsAndButtons(windowFont);
}

void FileChooser::BuildFolderControls(const QFont& windowFont) {
    selectDir_ = new QTreeWidget(this);
    selectDir_->setObjectName(QStringLiteral("SelectDir"));
    selectDir_->setHeaderHidden(true);
    selectDir_->setRootIsDecorated(false);
    selectDir_->setItemsExpandable(false);
    // Every folder shown is open; there is nothing to fold.
    selectDir_->setStyleSheet(QStringLiteral("QTreeView::branch { image: none; border-image: none; }"));
    selectDir_->setIndentation(QFontMetrics(windowFont).horizontalAdvance(QLatin1Char('0')) * 2);
    selectDir_->setUniformRowHeights(true);
    label2_->setBuddy(selectDir_);
    connect(selectDir_, &QTreeWidget::itemActivated, this, &FileChooser::OnDirectoryActivated);

    selectDrive_ = new QComboBox(this);
    selectDrive_->setObjectName(QStringLiteral("SelectDrive"));
    UseVolumes(volumes_);
    label3_->setBuddy(selectDrive_);
    connect(selectDrive_, &QComboBox::activated, this, &FileChooser::ChangeDrive);

    combo1_ = new QComboBox(this);
    combo1_->setObjectName(QStringLiteral("Combo1"));
    for (const std::string& type : FileTypes()) combo1_->addItem(Q(type));
    label5_->setBuddy(combo1_);
    connect(combo1_, &QComboBox::activated, this, &FileChooser::ChooseFileType);
}

void FileChooser::BuildOptionsAndButtons(const QFont& windowFont) {
    frame1_ = new QGroupBox(Q("改行コード"), this);
    frame1_->setObjectName(QStringLiteral("Frame1"));
    option1_ = new QRadioButton(Q("'0A'x(標準)"), frame1_);
    option1_->setObjectName(QStringLiteral("Option1"));
    option2_ = new QRadioButton(Q("'0D'x"), frame1_);
    option2_->setObjectName(QStringLiteral("Option2"));
    option1_->setChecked(true);
    auto* frameLayout = new QVBoxLayout(frame1_);
    frameLayout->addWidget(option1_);
    frameLayout->addWidget(option2_);

    check1_ = new QCheckBox(Q("保存したﾌｧｲﾙを開く"), this);
    check1_->setObjectName(QStringLiteral("Check1"));
    check1_->setVisible(false);

    auto button = [this](const char* name, const char* caption) {
        auto* b = new QPushButton(Q(caption), this);
        b->setObjectName(QString::fromLatin1(name));
        // Enter belongs to the name box, which makes its text the pattern.
        b->setAutoDefault(false);
        return b;
    };
    command1_ = button("Command1", "了  解");
    command2_ = button("Command2", "取  消(&X)");
    command3_ = button("Command3", "ﾊﾞｲﾅﾘ表示");
    command3_->setVisible(false);

    // The two columns of lists have one width; the path label takes it too.
    const QFontMetrics metrics(windowFont);
    const int columnWidth = metrics.horizontalAdvance(QLatin1Char('0')) * ColumnChars + 2 * Spacing;
    const int listHeight = metrics.lineSpacing() * ListRows + 2 * fileSelect_->frameWidth() + 4;
    for (QWidget* w :
         std::initializer_list<QWidget*>{selFile_, fileSelect_, combo1_, label4_, selectDir_, selectDrive_}) {
        w->setFixedWidth(columnWidth);
    }
    fileSelect_->setFixedHeight(listHeight);
    selectDir_->setFixedHeight(listHeight);
    label4_->setFixedHeight(selFile_->sizeHint().height());
    connect(command1_, &QPushButton::clicked, this, &FileChooser::Confirm);
    connect(command2_, &QPushButton::clicked, this, &QDialog::reject);
    connect(command3_, &QPushButton::clicked, this, &FileChooser::ShowBinary);
}

// Three columns as the classic chooser has them: the name and the file list
// with the file type below; the folder and its tree with the drive below;
// the buttons, the line-end frame and the check box.  The details line runs
// along the bottom.
void FileChooser::LayOut() {
    const QFontMetrics metrics(font());

    auto* left = new QVBoxLayout;
    left->addWidget(label1_);
    left->addWidget(selFile_);
    left->addWidget(fileSelect_);
    left->addWidget(label5_);
    left->addWidget(combo1_);
    auto* middle = new QVBoxLayout;
    middle->addWidget(label2_);
    middle->addWidget(label4_);
    middle->addWidget(selectDir_);
    middle->addWidget(label3_);
    middle->addWidget(selectDrive_);
    auto* right = new QVBoxLayout;
    right->addSpacing(label1_->sizeHint().height());
    right->addWidget(command1_);
    right->addWidget(command2_);
    right->addWidget(command3_);
    right->addSpacing(Spacing);
    right->addWidget(frame1_);
    right->addWidget(check1_);
    right->addStretch(1);
    auto* columns = new QHBoxLayout;
    columns->setSpacing(2 * Spacing);
    columns->addLayout(left);
    columns->addLayout(middle);
    columns->addLayout(right);
    auto* all = new QVBoxLayout(this);
    all->setSizeConstraint(QLayout::SetFixedSize);
    all->addLayout(columns);
    label6_->setMinimumHeight(metrics.lineSpacing() + 4);
    all->addWidget(label6_);

    // Fixed border, centred on the screen.
    adjustSize();
    if (QScreen* screen = QApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
    }
}

void FileChooser::ApplyMode() {
    const bool open = mode_ == ChooserMode::Open;
    setWindowTitle(Q(open ? OpenCaption : mode_ == ChooserMode::New ? NewCaption : SaveAsCaption));
    command3_->setVisible(open);
    frame1_->setVisible(open);
    if (!open) {
        QPalette grey = fileSelect_->palette();
        grey.setColor(QPalette::Base, WindowGrey());
        fileSelect_->setPalette(grey);
    }
    if (mode_ == ChooserMode::SaveAs) {
        check1_->setVisible(true);
        check1_->setChecked(app_.settings.OpenSavedCopy == 1);
    }
}

// ---------------------------------------------------------------------
// Browsing

void FileChooser::ShowDirectory() {
    const QString path = ShownName(directory_);
    // A long path shows its end, the whole of it as the tip.
    label4_->setToolTip(path);
    label4_->setText(QFontMetrics(label4_->font()).elidedText(path, Qt::ElideLeft, label4_->width()));
}

bool FileChooser::FillLists() {
    FolderListing listing;
    if (FileError err = ListFolder(directory_, pattern_, &listing)) {
        FileInUseReport(app_.prompter, directory_, ReportMode::Reference, err);
        return false;
    }
    files_ = std::move(listing.files);
    folders_ = std::move(listing.folders);

    filling_ = true;
    fileSelect_->clear();
    QStringList names;
    names.reserve(static_cast<qsizetype>(files_.size()));
    for (const std::string& name : files_) names.push_back(ShownName(name));
    fileSelect_->addItems(names);
    filling_ = false;

    // The tree: every folder from the root down to the current one, open,
    // and the current one's subfolders below it.
    selectDir_->clear();
    QStyle* style = this->style();
    const QIcon openIcon = style->standardIcon(QStyle::SP_DirOpenIcon);
    const QIcon closedIcon = style->standardIcon(QStyle::SP_DirClosedIcon);
    auto* item = new QTreeWidgetItem(selectDir_, QStringList(QStringLiteral("/")));
    item->setIcon(0, openIcon);
    item->setData(0, PathRole, QByteArray("/"));
    std::string path;
    std::size_t from = 1;
    while (from < directory_.size()) {
        std::size_t to = directory_.find('/', from);
        if (to == std::string::npos) to = directory_.size();
        const std::string part = directory_.substr(from, to - from);
        from = to + 1;
        if (part.empty()) continue;
        path += "/" + part;
        item = new QTreeWidgetItem(item, QStringList(ShownName(part)));
        item->setIcon(0, openIcon);
        item->setData(0, PathRole, QByteArray::fromStdString(path));
    }
    QTreeWidgetItem* current = item;
    for (const std::string& folder : folders_) {
        auto* child = new QTreeWidgetItem(current, QStringList(ShownName(folder)));
        child->setIcon(0, closedIcon);
        child->setData(0, PathRole, QByteArray::fromStdString(PathIn(directory_, folder)));
    }
    selectDir_->expandAll();
    selectDir_->setCurrentItem(current);
    selectDir_->scrollToItem(current, QAbstractItemView::PositionAtTop);
    return true;
}

void FileChooser::OnFileSelected(QListWidgetItem* item) {
    const int row = fileSelect_->row(item);
    if (row < 0 || row >= static_cast<int>(files_.size())) return;
    const std::string& name = files_[static_cast<std::size_t>(row)];
    clickedName_ = name;
    clickedText_ = item->text();
    selFile_->setText(clickedText_);
    FileInfo info;
    if (app_.fs.Stat(PathIn(directory_, name), &info) == 0 && info.exists) {
        label6_->setText(Q(SelectionDetails(name, info.size, info.mtime)));
    } else {
        label6_->clear();
    }
}

void FileChooser::OnDirectoryActivated(QTreeWidgetItem* item) {
    if (item == nullptr) return;
    const QByteArray path = item->data(0, PathRole).toByteArray();
    if (!path.isEmpty()) ChangeDirectory(path.toStdString());
}

bool FileChooser::ChangeDirectory(const std::string& dir) {
    const std::string previous = directory_;
    if (::chdir(dir.c_str()) != 0) {
        const FileError err = FileError::FromErrno(errno, dir, "を開けません");
        FileInUseReport(app_.prompter, dir, ReportMode::Reference, err);
        return false;
    }
    directory_ = CurrentDirectoryNow();
    if (directory_.empty()) directory_ = dir;
    if (!FillLists()) {
        // The folder cannot be listed: back to the one that was shown.
        if (::chdir(previous.c_str()) == 0) directory_ = previous;
        return false;
    }
    ShowDirectory();
    const QSignalBlocker quiet(selectDrive_);
    selectDrive_->setCurrentIndex(static_cast<int>(VolumeOf(volumes_, directory_)));
    return true;
}

void FileChooser::ChangeDrive(int index) {
    if (index < 0 || index >= static_cast<int>(volumes_.size())) return;
    if (ChangeDirectory(volumes_[static_cast<std::size_t>(index)])) return;
    // The volume cannot be entered: the drive list goes back to the folder's.
    const QSignalBlocker quiet(selectDrive_);
    selectDrive_->setCurrentIndex(static_cast<int>(VolumeOf(volumes_, directory_)));
}

void FileChooser::UseVolumes(std::vector<std::string> volumes) {
    volumes_ = std::move(volumes);
    const QSignalBlocker quiet(selectDrive_);
    selectDrive_->clear();
    for (const std::string& volume : volumes_) selectDrive_->addItem(ShownName(volume));
    selectDrive_->setCurrentIndex(static_cast<int>(VolumeOf(volumes_, directory_)));
}

void FileChooser::ChooseFileType(int index) {
    if (index < 0 || index >= static_cast<int>(FileTypes().size())) return;
    pattern_ = FileTypes()[static_cast<std::size_t>(index)];
    selFile_->setText(Q(pattern_));
    clickedName_.clear();
    FillLists();
    label6_->clear();
}

void FileChooser::ApplyPattern() {
    pattern_ = TypedName();
    FillLists();
}

std::string FileChooser::TypedName() const {
    const QString text = selFile_->text();
    if (!clickedName_.empty() && text == clickedText_) return clickedName_;
    return NameBytes(text);
}

// ---------------------------------------------------------------------
// "了  解", "ﾊﾞｲﾅﾘ表示" and closing

void FileChooser::Report(const std::string& typed, const FileError& error) {
    FileInUseReport(app_.prompter, UpperCaseName(typed), ReportMode::Reference, InCapitals(error, typed));
}

// The typed name checked for use: a refusal is shown, a name that is taken
// is offered for replacing.  False when nothing is to be done with it.
bool FileChooser::Accepts(const std::string& typed, NameUse use) {
    const NameCheck check = CheckTypedName(app_.fs, typed, use);
    switch (check.verdict) {
        case NameVerdict::Pattern: return false;
        case NameVerdict::Refused: Report(typed, check.error); return false;
        case NameVerdict::Missing: app_.prompter.Message(NoSuchFileText(typed), Icon::Stop, Buttons::Ok); return false;
        case NameVerdict::Exists:
            app_.prompter.Message(AlreadyExistsText(typed), Icon::Stop, Buttons::Ok);
            return false;
        case NameVerdict::Empty: app_.prompter.Message(EmptyFileText, Icon::Exclamation, Buttons::Ok); return false;
        case NameVerdict::AskFirst:
            return app_.prompter.Message(OverwriteQuestion(typed), Icon::Question, Buttons::YesNo) == Answer::Yes;
        case NameVerdict::Usable: return true;
    }
    return false;
}

void FileChooser::Confirm() {
    const std::string typed = TypedName();
    const NameUse use = mode_ == ChooserMode::Open  ? NameUse::Open
                        : mode_ == ChooserMode::New ? NameUse::Create
                                                    : NameUse::Copy;
    if (!Accepts(typed, use)) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (mode_ == ChooserMode::SaveAs) {
        SaveAs(typed);
    } else {
        OpenNamed(typed);
    }
    QApplication::restoreOverrideCursor();
}

void FileChooser::SaveAs(const std::string& typed) {
    if (!app_.FileOpen()) return;
    const bool openCopy = check1_->isChecked();
    app_.settings.OpenSavedCopy = openCopy ? 1 : 0;
    const std::string oldName = app_.file.OpenFileName();
    const std::string folder = directory_;
    const SaveAsResult saved = SaveOpenFileAs(app_.file, {typed, folder, startDirectory_, openCopy});
    if (saved.sameFile) {
        app_.prompter.Message(SameFileText, Icon::Stop, Buttons::Ok);
        return;
    }
    if (saved.copyError) {
        Report(typed, saved.copyError);
        return;
    }
    if (!openCopy) {
        // The open file stays, and so does the folder its name is in.
        if (::chdir(startDirectory_.c_str()) == 0) directory_ = startDirectory_;
        CloseWith(ChooserOutcome::Copied, typed, folder, false);
        return;
    }
    if (saved.failed) {
        // The copy is saved; the viewer went back to the file it showed.
        if (saved.backInOpenFolder) directory_ = startDirectory_;
        Report(typed, saved.failed);
        if (saved.back) Report(oldName, saved.back);
        CloseWith(ChooserOutcome::Copied, typed, folder, true);
        return;
    }
    CloseWith(ChooserOutcome::CopyOpened, typed, folder, saved.reindexed);
}

void FileChooser::OpenNamed(const std::string& typed) {
    const bool create = mode_ == ChooserMode::New;
    const std::string folder = directory_;
    const std::string oldName = app_.file.OpenFileName();
    const std::uint8_t lineEnd = option2_->isChecked() ? CarriageReturn : LineFeed;
    const OpenChoiceResult opened = OpenChosenFile(app_.file, {typed, lineEnd, create, startDirectory_});
    if (opened.refused) {
        Report(typed, opened.refused);
        return;
    }
    if (opened.failed) {
        // The file that was open came back, from its own folder.
        if (opened.backInOpenFolder) directory_ = startDirectory_;
        Report(typed, opened.failed);
        if (opened.back) Report(oldName, opened.back);
        CloseWith(ChooserOutcome::NotOpened, typed, folder, true);
        return;
    }
    CloseWith(create ? ChooserOutcome::Created : ChooserOutcome::Opened, typed, folder, true);
}

void FileChooser::ShowBinary() {
    const std::string typed = TypedName();
    if (!Accepts(typed, NameUse::Dump)) return;
    const bool dumpFileLeft = showDump_ && showDump_(typed);
    // The dump window may have written files here.
    FillLists();
    if (dumpFileLeft) CloseWith(ChooserOutcome::BinaryDisplay, typed, directory_, false);
}

void FileChooser::CloseWith(ChooserOutcome outcome, const std::string& name, const std::string& folder,
                            bool reindexed) {
    result_ = {outcome, name, folder, reindexed};
    accept();
}

ChooserResult FileChooser::Run() {
    exec();
    return result_;
}

void FileChooser::done(int result) {
    app_.view.FileTypeChoice = combo1_->currentIndex();
    // Browsing moved the current folder; without a new open file (or a dump
    // file to open from it) it goes back, so the open file's name still
    // leads to the file.
    if (result_.outcome == ChooserOutcome::Cancelled && directory_ != startDirectory_ && !startDirectory_.empty()) {
        if (::chdir(startDirectory_.c_str()) == 0) directory_ = startDirectory_;
    }
    QDialog::done(result);
}

}  // namespace soramit
