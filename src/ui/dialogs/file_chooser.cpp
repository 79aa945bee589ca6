/*
 * Runs a modal dialog that picks a file name, then opens, creates or copies the file before it
 * closes. The file column supplies the pattern and the name, the folder column reports folders and
 * drives, and FileChooser lists directory_ for both through FillLists. Browsing moves the
 * process's current folder along with directory_, while startDirectory_ keeps the folder the open
 * file's name belongs to. Confirm checks the name and passes it to OpenNamed or SaveAs. They leave
 * their outcome through CloseWith, and Run returns it once done has put the folder back where that
 * is needed.
 */
#include "ui/dialogs/file_chooser.h"

#include "core/document/chooser_files.h"
#include "core/document/chosen_file.h"
#include "core/document/exclusive_use.h"
#include "core/dump/dump_files.h"
#include "core/files/file_checks.h"
#include "core/files/folder_listing.h"
#include "core/text/ascii.h"
#include "ui/common/dialog_setup.h"
#include "ui/common/palette.h"
#include "ui/common/utf8.h"
#include "ui/common/wait_cursor.h"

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

// Set while the dialog is being built; ApplyMode replaces it with the caption of the mode.
constexpr const char* DesignCaption = "ファイル名入力";
constexpr const char* OpenCaption = "ファイルを開く";
constexpr const char* NewCaption = "新規ファイル名";
constexpr const char* SaveAsCaption = "ファイル名を付けて保存";

// Pixel sizes of the columns and lists.
constexpr int ColumnChars = 22;
// Counted in text lines; ChooserFileColumn::SetSizes turns it into pixels, and the folder tree
// takes the same height.
constexpr int ListRows = 10;
constexpr int Spacing = 6;

// The items of a directory list keep their full paths here.
constexpr int PathRole = Qt::UserRole;

// Turns the bytes of a file name into text for display. Bytes that do not decode are lost in the
// text, so code that needs the real name must keep the bytes as well.
QString ShownName(const std::string& bytes) {
    return QFile::decodeName(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

std::string NameBytes(const QString& text) { return QFile::encodeName(text).toStdString(); }

}  // namespace

// The order matters: an index into this list is the row of the type box and also the value
// remembered in FileTypeChoice. The first entry is the pattern a new file column starts with.
const std::vector<std::string>& FileChooser::FileTypes() {
    static const std::vector<std::string> types = {"*.log", "*.txt", "*.htm", "*.*"};
    return types;
}

// The folder and the volumes must be known before BuildControls, which fills the drive list from
// them. The modes and the layout come last, when every control exists and its visibility is
// settled.
FileChooser::FileChooser(AppState& app, ChooserMode mode, ShowDump showDump, QWidget* parent)
    : QDialog(parent), app_(app), mode_(mode), showDump_(std::move(showDump)) {
    SetUpDialog(this, "FileIN", Q(DesignCaption), true);
    // Stays fixed while the user browses. The open file's name is resolved against it, and done
    // returns to it after a cancel.
    startDirectory_ = CurrentFolder();
    directory_ = startDirectory_;
    volumes_ = MountedVolumes();
    BuildControls();

    // The open file's name first; the file type then puts its pattern there.
    fileColumn_->ShowName(app_.file.OpenFileName());
    // Needs the label's final width, which BuildControls has set, because the path is shortened to
    // fit it.
    folderColumn_->ShowPath(directory_);
    // A remembered value outside the list is brought to the nearest end: with four types, 7
    // becomes 3 (*.*) and -1 becomes 0 (*.log).
    const int remembered = std::clamp(app_.view.FileTypeChoice, 0, static_cast<int>(FileTypes().size()) - 1);
    // Also makes the first listing, as choosing a type fills both lists.
    ChooseFileType(remembered);
    // The pattern is selected as a whole, so the first key typed replaces it.
    fileColumn_->FocusName();
    ApplyMode();
    LayOut();
}

// Qt's default tab order follows the order in which widgets are created, so moving a line here can
// change how the Tab key walks through the dialog.
void FileChooser::BuildControls() {
    const QFont windowFont = WindowFont(10);
    setFont(windowFont);

    detailsLabel_ = ControlLabel(this, "Label6", QString());
    // A long details line is cut at the window's edge rather than widening it.
    detailsLabel_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);

    fileColumn_ = new ChooserFileColumn(this);
    connect(fileColumn_, &ChooserFileColumn::PatternEntered, this, &FileChooser::ApplyPattern);
    connect(fileColumn_, &ChooserFileColumn::FileClicked, this, &FileChooser::ShowDetails);
    connect(fileColumn_, &ChooserFileColumn::Confirmed, this, &FileChooser::Confirm);

    folderColumn_ = new ChooserFolderColumn(this, windowFont);
    // Passing the member itself is fine: UseVolumes takes its parameter by value, so it moves from
    // a copy back into volumes_.
    UseVolumes(volumes_);
    connect(folderColumn_, &ChooserFolderColumn::FolderActivated, this,
            [this](const std::string& dir) { ChangeDirectory(dir); });
    connect(folderColumn_, &ChooserFolderColumn::DriveChosen, this, &FileChooser::ChangeDrive);

    // The type box is made after the folder column and so follows it in the tab order. It must
    // exist before the sizes are set below and before the constructor calls ChooseFileType.
    fileColumn_->BuildTypeBox();
    connect(fileColumn_, &ChooserFileColumn::FileTypeChosen, this, &FileChooser::ChooseFileType);

    BuildOptionsAndButtons(windowFont);
}

void FileChooser::BuildOptionsAndButtons(const QFont& windowFont) {
    options_ = new ChooserOptions(this);

    // Enter belongs to the name box, which makes its text the pattern.
    auto button = [this](const char* name, const char* caption) { return ControlButton(this, name, Q(caption)); };
    okButton_ = button("Command1", "了  解");
    cancelButton_ = button("Command2", "取  消(&X)");
    binaryButton_ = button("Command3", "ﾊﾞｲﾅﾘ表示");
    // Hidden until ApplyMode shows it for opening.
    binaryButton_->setVisible(false);

    // The two columns of lists have one width; the path label takes it too.
    const QFontMetrics metrics(windowFont);
    // Room for 22 digits and a margin on both sides: with digits 8 pixels wide, 8 * 22 + 2 * 6 =
    // 188.
    const int columnWidth = metrics.horizontalAdvance(QLatin1Char('0')) * ColumnChars + 2 * Spacing;
    // The file column works out the list height and returns it, so that the folder tree can be
    // given the same one.
    const int listHeight = fileColumn_->SetSizes(columnWidth, metrics, ListRows);
    folderColumn_->SetSizes(columnWidth, listHeight, fileColumn_->NameHeight());
    connect(okButton_, &QPushButton::clicked, this, &FileChooser::Confirm);
    connect(cancelButton_, &QPushButton::clicked, this, &QDialog::reject);
    connect(binaryButton_, &QPushButton::clicked, this, &FileChooser::ShowBinary);
}

// Three columns as the classic chooser has them: the name and the file list
// with the file type below; the folder and its tree with the drive below;
// the buttons, the line-end frame and the check box.  The details line runs
// along the bottom.
void FileChooser::LayOut() {
    const QFontMetrics metrics(font());

    auto* left = new QVBoxLayout;
    fileColumn_->AddTo(left);
    auto* middle = new QVBoxLayout;
    folderColumn_->AddTo(middle);
    auto* right = new QVBoxLayout;
    // Lowers the first button by the height of the name label, which starts it about level with
    // the name box.
    right->addSpacing(fileColumn_->LabelHeight());
    right->addWidget(okButton_);
    right->addWidget(cancelButton_);
    right->addWidget(binaryButton_);
    right->addSpacing(Spacing);
    options_->AddTo(right);
    right->addStretch(1);
    auto* columns = new QHBoxLayout;
    columns->setSpacing(2 * Spacing);
    columns->addLayout(left);
    columns->addLayout(middle);
    columns->addLayout(right);
    auto* all = new QVBoxLayout(this);
    // The window keeps to the size its layout asks for, so the user cannot resize it, and it
    // follows when a control is shown or hidden.
    all->setSizeConstraint(QLayout::SetFixedSize);
    all->addLayout(columns);
    // The label starts out empty; the minimum height reserves its line, so the window does not
    // jump when details appear.
    detailsLabel_->setMinimumHeight(metrics.lineSpacing() + 4);
    all->addWidget(detailsLabel_);

    // Fixed border, centred on the screen.
    adjustSize();
    // primaryScreen is null when no screen is present; the window then stays where it is.
    if (QScreen* screen = QApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        // The area's own origin is added because panels or other screens can shift it from 0: an
        // area 1920 wide starting at 0 puts a window 600 wide at 660.
        move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
    }
}

// Fits the one set of controls to opening, creating or saving a copy. The line-end frame and the
// binary button belong to opening, the check box to saving.
void FileChooser::ApplyMode() {
    const bool open = mode_ == ChooserMode::Open;
    setWindowTitle(Q(open ? OpenCaption : mode_ == ChooserMode::New ? NewCaption : SaveAsCaption));
    binaryButton_->setVisible(open);
    options_->ShowLineEnd(open);
    if (!open) fileColumn_->GreyList();
    // The check box was created hidden, so the other modes need no step for it.
    if (mode_ == ChooserMode::SaveAs) {
        options_->ShowOpenSaved(app_.settings.OpenSavedCopy == 1);
    }
}

// ---------------------------------------------------------------------
// Browsing

bool FileChooser::FillLists() {
    // Lists directory_ under the current pattern. On an error the report is shown and both lists
    // keep their former contents, which ChangeDirectory relies on when it goes back.
    FolderListing listing;
    if (FileError err = ListFolder(directory_, fileColumn_->Pattern(), &listing)) {
        FileInUseReport(app_.prompter, directory_, ReportMode::Reference, err);
        return false;
    }
    fileColumn_->ShowFiles(std::move(listing.files));
    folderColumn_->ShowFolders(directory_, listing.folders);
    return true;
}

// Shows the size and time of the clicked file. If the file has gone since the folder was listed,
// the line is emptied rather than left with the details of another file.
void FileChooser::ShowDetails(const std::string& name) {
    FileInfo info;
    if (app_.fs.Stat(PathIn(directory_, name), &info) == 0 && info.exists) {
        detailsLabel_->setText(Q(SelectionDetails(name, info.size, info.mtime)));
    } else {
        detailsLabel_->clear();
    }
}

// Moves the process and the dialog together. False means that the folder could not be entered or
// listed; the error has been shown by then, so callers need not report it.
bool FileChooser::ChangeDirectory(const std::string& dir) {
    // Taken as a copy, since directory_ is overwritten before the listing shows whether the new
    // folder can be used.
    const std::string previous = directory_;
    if (::chdir(dir.c_str()) != 0) {
        // errno is read straight after chdir, before another call can change it.
        const FileError err = FileError::FromErrno(errno, dir, "を開けません");
        FileInUseReport(app_.prompter, dir, ReportMode::Reference, err);
        return false;
    }
    directory_ = CurrentFolder();
    // With no answer from CurrentFolder, the requested path serves as the folder.
    if (directory_.empty()) directory_ = dir;
    if (!FillLists()) {
        // The folder cannot be listed: back to the one that was shown.
        if (::chdir(previous.c_str()) == 0) directory_ = previous;
        return false;
    }
    // The path and the drive follow only after a successful listing, so a failed change leaves
    // them as they were.
    folderColumn_->ShowPath(directory_);
    folderColumn_->ChooseVolume(VolumeOf(volumes_, directory_));
    return true;
}

void FileChooser::ChangeDrive(int index) {
    // An index outside the list, such as -1 for no choice, is ignored.
    if (index < 0 || index >= static_cast<int>(volumes_.size())) return;
    if (ChangeDirectory(volumes_[static_cast<std::size_t>(index)])) return;
    // The volume cannot be entered: the drive list goes back to the folder's.
    folderColumn_->ChooseVolume(VolumeOf(volumes_, directory_));
}

// Replaces the drive list and selects the volume that holds directory_, which must therefore be
// set first.
void FileChooser::UseVolumes(std::vector<std::string> volumes) {
    volumes_ = std::move(volumes);
    folderColumn_->ShowVolumes(volumes_, VolumeOf(volumes_, directory_));
}

// Serves the remembered type at the start as well as a choice in the type box. An index the column
// turns down changes nothing, and no listing is made.
void FileChooser::ChooseFileType(int index) {
    if (!fileColumn_->ChooseFileType(index)) return;
    // The result can be dropped because FillLists has already reported a failure.
    FillLists();
    detailsLabel_->clear();
}

// Enter in the name box ends up here: the text becomes the filter for the lists and is not
// confirmed as a file name.
void FileChooser::ApplyPattern() {
    fileColumn_->UseTypedPattern();
    FillLists();
}

// ---------------------------------------------------------------------
// "了  解", "ﾊﾞｲﾅﾘ表示" and closing

void FileChooser::Report(const std::string& typed, const FileError& error) {
    FileInUseReport(app_.prompter, UpperCaseName(typed), ReportMode::Reference,
                    NamedAs(error, typed, UpperCaseName(typed)));
}

// The typed name checked for use: a refusal is shown, a name that is taken
// is offered for replacing.  False when nothing is to be done with it.
bool FileChooser::Accepts(const std::string& typed, NameUse use) {
    const NameCheck check = CheckTypedName(app_.fs, typed, use);
    switch (check.verdict) {
        // A pattern is turned down without a message; the dialog stays open.
        case NameVerdict::Pattern: return false;
        case NameVerdict::Refused: Report(typed, check.error); return false;
        case NameVerdict::Missing: app_.prompter.Message(NoSuchFileText(typed), Icon::Stop, Buttons::Ok); return false;
        case NameVerdict::Exists:
            app_.prompter.Message(AlreadyExistsText(typed), Icon::Stop, Buttons::Ok);
            return false;
        case NameVerdict::Empty: app_.prompter.Message(EmptyFileText, Icon::Exclamation, Buttons::Ok); return false;
        case NameVerdict::AskFirst:
            // Any answer but Yes leaves the existing file alone and keeps the dialog open.
            return app_.prompter.Message(OverwriteQuestion(typed), Icon::Question, Buttons::YesNo) == Answer::Yes;
        case NameVerdict::Usable: return true;
    }
    // Reached only if the verdict is none of the values handled above.
    return false;
}

// Each name is joined to its own folder, as browsing may have separated them. With x.log open from
// /a and x.log typed in /b, the comparison is between /a/x.log and /b/x.log, not between two equal
// names.
bool FileChooser::NamesOpenFile(const std::string& typed) const {
    return SameFile(app_.fs, PathIn(startDirectory_, app_.file.OpenFileName()), PathIn(directory_, typed));
}

void FileChooser::Confirm() {
    const std::string typed = fileColumn_->TypedName();
    // The mode decides how strictly the name is checked: the same existing file can suit opening
    // and be a clash for creating.
    const NameUse use = mode_ == ChooserMode::Open  ? NameUse::Open
                        : mode_ == ChooserMode::New ? NameUse::Create
                                                    : NameUse::Copy;
    // A copy onto the open file itself is refused before any question about
    // replacing it.
    if (mode_ == ChooserMode::SaveAs && app_.FileOpen() && NamesOpenFile(typed)) {
        app_.prompter.Message(SameFileText, Icon::Stop, Buttons::Ok);
        return;
    }
    if (!Accepts(typed, use)) return;
    // The hourglass stays while the messages of the work are shown.
    const WaitCursor hourglass;
    if (mode_ == ChooserMode::SaveAs) {
        SaveAs(typed);
    } else {
        OpenNamed(typed);
    }
}

// Puts another writer in place of the usual saving. Call it after construction, which shows the
// check box in the SaveAs mode, and before Run. The box is hidden because a copy written this way
// is never opened from here.
void FileChooser::WriteCopyWith(CopyWriter write) {
    writeCopy_ = std::move(write);
    options_->HideOpenSaved();
}

void FileChooser::SaveAs(const std::string& typed) {
    if (!app_.FileOpen()) return;
    if (writeCopy_) {
        WriteCopy(typed);
        return;
    }
    const bool openCopy = options_->OpenSaved();
    // Stored before the copy is tried, so the choice is remembered even when saving fails.
    app_.settings.OpenSavedCopy = openCopy ? 1 : 0;
    const std::string oldName = app_.file.OpenFileName();
    // Kept apart because directory_ may be set back to the start folder below, while the result
    // must name the folder the copy went to.
    const std::string folder = directory_;
    const SaveAsResult saved = SaveOpenFileAs(app_.file, {typed, folder, startDirectory_, openCopy});
    // This refusal and the copy error below return without CloseWith, so the dialog stays open and
    // another name can be tried.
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
        // The last argument is false because the open file was not touched and its index still
        // holds.
        CloseWith(ChooserOutcome::Copied, typed, folder, false);
        return;
    }
    if (saved.failed) {
        // The copy is saved; the viewer went back to the file it showed.
        if (saved.backInOpenFolder) directory_ = startDirectory_;
        // The failure of the new file is reported first, then that of the old one if it could not
        // be brought back either. The outcome is still Copied, since the copy itself exists.
        Report(typed, saved.failed);
        if (saved.back) Report(oldName, saved.back);
        CloseWith(ChooserOutcome::Copied, typed, folder, true);
        return;
    }
    CloseWith(ChooserOutcome::CopyOpened, typed, folder, saved.reindexed);
}

// The copy of WriteCopyWith: the open file stays, and so does the folder its
// name is in.
void FileChooser::WriteCopy(const std::string& typed) {
    // As in SaveAs, the target folder is remembered before directory_ goes back to the start.
    const std::string folder = directory_;
    const std::string path = PathIn(folder, typed);
    if (NamesOpenFile(typed)) {
        app_.prompter.Message(SameFileText, Icon::Stop, Buttons::Ok);
        return;
    }
    // The writer gets the full path. If it returns an error, the dialog stays open and the folder
    // is left as the user chose it.
    if (FileError err = writeCopy_(path)) {
        Report(typed, err);
        return;
    }
    if (::chdir(startDirectory_.c_str()) == 0) directory_ = startDirectory_;
    CloseWith(ChooserOutcome::Copied, typed, folder, false);
}

void FileChooser::OpenNamed(const std::string& typed) {
    const bool create = mode_ == ChooserMode::New;
    const std::string folder = directory_;
    // Read before the call, because app_.file may carry another name afterwards and the old one is
    // needed for the second report.
    const std::string oldName = app_.file.OpenFileName();
    // In the New mode the frame is hidden, so this gives the line feed that was checked when the
    // options were built.
    const std::uint8_t lineEnd = options_->LineEnd();
    const OpenChoiceResult opened = OpenChosenFile(app_.file, {typed, lineEnd, create, startDirectory_});
    // A refusal keeps the dialog open, whereas a failure further down closes it, because the open
    // file has been through a change by then.
    if (opened.refused) {
        Report(typed, opened.refused);
        return;
    }
    if (opened.failed) {
        // The file that was open came back, from its own folder.
        if (opened.backInOpenFolder) directory_ = startDirectory_;
        Report(typed, opened.failed);
        if (opened.back) Report(oldName, opened.back);
        // Reindexed is true although the chosen file was not opened, which tells the caller that
        // the file shown went through a reload.
        CloseWith(ChooserOutcome::NotOpened, typed, folder, true);
        return;
    }
    CloseWith(create ? ChooserOutcome::Created : ChooserOutcome::Opened, typed, folder, true);
}

void FileChooser::ShowBinary() {
    const std::string typed = fileColumn_->TypedName();
    if (!Accepts(typed, NameUse::Dump)) return;
    // Without a dump callback this is false, and the dialog just stays open.
    const bool dumpFileLeft = showDump_ && showDump_(typed);
    // The dump window may have written files here.
    FillLists();
    // The outcome is not Cancelled, so done leaves the process in this folder, where the dump file
    // can be opened by its name.
    if (dumpFileLeft) CloseWith(ChooserOutcome::BinaryDisplay, typed, directory_, false);
}

void FileChooser::CloseWith(ChooserOutcome outcome, const std::string& name, const std::string& folder,
                            bool reindexed) {
    // Must be filled before accept, which calls done, and done reads the outcome to decide whether
    // the folder goes back.
    result_ = {outcome, name, folder, reindexed};
    accept();
}

// Blocks until the dialog closes. If it closes without CloseWith, the result is still the one it
// was created with.
ChooserResult FileChooser::Run() {
    exec();
    return result_;
}

// Both accept and reject pass through here, so the file type is remembered after a cancel too.
void FileChooser::done(int result) {
    app_.view.FileTypeChoice = fileColumn_->FileType();
    // Browsing moved the current folder; without a new open file (or a dump
    // file to open from it) it goes back, so the open file's name still
    // leads to the file.
    if (result_.outcome == ChooserOutcome::Cancelled && directory_ != startDirectory_ && !startDirectory_.empty()) {
        // directory_ changes only if the process really moved, which keeps the two in step.
        if (::chdir(startDirectory_.c_str()) == 0) directory_ = startDirectory_;
    }
    QDialog::done(result);
}

// ---------------------------------------------------------------------
// The name column

ChooserFileColumn::ChooserFileColumn(QWidget* chooser)
    : QObject(chooser), chooser_(chooser), pattern_(FileChooser::FileTypes().front()) {
    nameLabel_ = ControlLabel(chooser, "Label1", Q("ファイル名(&N)"));
    fileTypeLabel_ = ControlLabel(chooser, "Label5", Q("ﾌｧｲﾙの種類(&T)"));

    nameBox_ = new QLineEdit(chooser);
    nameBox_->setObjectName(QStringLiteral("SelFile"));
    // The buddy lets Alt+N on the label put the focus in the name box.
    nameLabel_->setBuddy(nameBox_);
    connect(nameBox_, &QLineEdit::returnPressed, this, &ChooserFileColumn::PatternEntered);

    fileList_ = new QListWidget(chooser);
    fileList_->setObjectName(QStringLiteral("FileSelect"));
    fileList_->setSelectionMode(QAbstractItemView::SingleSelection);
    fileList_->setUniformItemSizes(true);
    // A click on the row that is already current does not count as a change of row, so this signal
    // is needed to bring its name back after the box was edited. The one below covers the arrow
    // keys.
    connect(fileList_, &QListWidget::itemClicked, this, &ChooserFileColumn::Select);
    connect(fileList_, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* item) {
        if (!filling_ && item != nullptr) Select(item);
    });
    // The name is put in the box first, because whoever handles Confirmed reads it from there.
    connect(fileList_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        Select(item);
        emit Confirmed();
    });
}

void ChooserFileColumn::BuildTypeBox() {
    fileTypeBox_ = new QComboBox(chooser_);
    fileTypeBox_->setObjectName(QStringLiteral("Combo1"));
    for (const std::string& type : FileChooser::FileTypes()) fileTypeBox_->addItem(Q(type));
    fileTypeLabel_->setBuddy(fileTypeBox_);
    // activated comes from the user's choice and not from setCurrentIndex, so ChooseFileType can
    // set the row without calling itself again.
    connect(fileTypeBox_, &QComboBox::activated, this, &ChooserFileColumn::FileTypeChosen);
    // The type shown is the one remembered, however the box came to show it.
    connect(fileTypeBox_, &QComboBox::currentIndexChanged, this, [this](int index) { fileType_ = index; });
}

void ChooserFileColumn::ShowName(const std::string& name) { nameBox_->setText(ShownName(name)); }

void ChooserFileColumn::FocusName() {
    nameBox_->selectAll();
    nameBox_->setFocus();
}

// Changes the background colour only; the list stays enabled, and a click still puts a name in the
// box.
void ChooserFileColumn::GreyList() {
    QPalette grey = fileList_->palette();
    grey.setColor(QPalette::Base, WindowGrey());
    fileList_->setPalette(grey);
}

// Row n of the list must stay entry n of files_, since Select looks the name up by row. Sorting
// the widget on its own would break that.
void ChooserFileColumn::ShowFiles(std::vector<std::string> files) {
    files_ = std::move(files);
    // While files_ is new and the rows are still old, a change of the current row would pick the
    // wrong name, so such signals are ignored until the list is filled.
    filling_ = true;
    fileList_->clear();
    QStringList names;
    names.reserve(static_cast<qsizetype>(files_.size()));
    for (const std::string& name : files_) names.push_back(ShownName(name));
    fileList_->addItems(names);
    filling_ = false;
}

void ChooserFileColumn::Select(QListWidgetItem* item) {
    const int row = fileList_->row(item);
    if (row < 0 || row >= static_cast<int>(files_.size())) return;
    const std::string& name = files_[static_cast<std::size_t>(row)];
    // Both the bytes and the text shown for them are kept; TypedName compares the text to see
    // whether the user has edited it.
    clickedName_ = name;
    clickedText_ = ShownName(name);
    nameBox_->setText(clickedText_);
    // The name refers into files_, so a receiver must not refill the list while it still uses it.
    emit FileClicked(name);
}

// Sets the row, the pattern and the name box together. False means a bad index, with nothing
// changed.
bool ChooserFileColumn::ChooseFileType(int index) {
    const std::vector<std::string>& types = FileChooser::FileTypes();
    if (index < 0 || index >= static_cast<int>(types.size())) return false;
    fileType_ = index;
    fileTypeBox_->setCurrentIndex(index);
    pattern_ = types[static_cast<std::size_t>(index)];
    nameBox_->setText(Q(pattern_));
    // The box now holds a pattern, so the last clicked file must no longer be taken for the typed
    // name.
    clickedName_.clear();
    return true;
}

void ChooserFileColumn::UseTypedPattern() { pattern_ = TypedName(); }

// Text unchanged since the click gives back the file's exact bytes; edited text is encoded anew. A
// name holding a byte that cannot be decoded thus still opens when clicked, though its text alone
// would not lead back to it.
std::string ChooserFileColumn::TypedName() const {
    const QString text = nameBox_->text();
    if (!clickedName_.empty() && text == clickedText_) return clickedName_;
    return NameBytes(text);
}

int ChooserFileColumn::SetSizes(int width, const QFontMetrics& metrics, int rows) {
    // Ten rows with a line spacing of 16 and a frame of 1 give 160 + 2 + 4 = 166 pixels.
    const int listHeight = metrics.lineSpacing() * rows + 2 * fileList_->frameWidth() + 4;
    for (QWidget* w : std::initializer_list<QWidget*>{nameBox_, fileList_, fileTypeBox_}) w->setFixedWidth(width);
    fileList_->setFixedHeight(listHeight);
    return listHeight;
}

int ChooserFileColumn::NameHeight() const { return nameBox_->sizeHint().height(); }

int ChooserFileColumn::LabelHeight() const { return nameLabel_->sizeHint().height(); }

void ChooserFileColumn::AddTo(QVBoxLayout* column) const {
    for (QWidget* w : std::initializer_list<QWidget*>{nameLabel_, nameBox_, fileList_, fileTypeLabel_, fileTypeBox_}) {
        column->addWidget(w);
    }
}

// ---------------------------------------------------------------------
// The folder column

ChooserFolderColumn::ChooserFolderColumn(QWidget* chooser, const QFont& windowFont)
    : QObject(chooser), chooser_(chooser) {
    folderLabel_ = ControlLabel(chooser, "Label2", Q("ディレクトリ名(&D)"));
    driveLabel_ = ControlLabel(chooser, "Label3", Q("ドライブ名(&V)"));
    pathLabel_ = ControlLabel(chooser, "Label4", QString());

    tree_ = new QTreeWidget(chooser);
    tree_->setObjectName(QStringLiteral("SelectDir"));
    tree_->setHeaderHidden(true);
    tree_->setRootIsDecorated(false);
    // The user can neither open nor close a branch; ShowFolders expands them all itself.
    tree_->setItemsExpandable(false);
    // Every folder shown is open; there is nothing to fold.
    tree_->setStyleSheet(QStringLiteral("QTreeView::branch { image: none; border-image: none; }"));
    tree_->setIndentation(QFontMetrics(windowFont).horizontalAdvance(QLatin1Char('0')) * 2);
    tree_->setUniformRowHeights(true);
    folderLabel_->setBuddy(tree_);
    connect(tree_, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* item) {
        if (item == nullptr) return;
        // The path is copied out before the signal, because the receiver rebuilds the tree and
        // thereby deletes this item.
        const QByteArray path = item->data(0, PathRole).toByteArray();
        if (!path.isEmpty()) emit FolderActivated(path.toStdString());
    });

    driveBox_ = new QComboBox(chooser);
    driveBox_->setObjectName(QStringLiteral("SelectDrive"));
    driveLabel_->setBuddy(driveBox_);
    connect(driveBox_, &QComboBox::activated, this, &ChooserFolderColumn::DriveChosen);
}

void ChooserFolderColumn::ShowPath(const std::string& dir) {
    const QString path = ShownName(dir);
    // A long path shows its end, the whole of it as the tip.
    pathLabel_->setToolTip(path);
    // Uses the label's width at this moment, so SetSizes has to come first.
    pathLabel_->setText(QFontMetrics(pathLabel_->font()).elidedText(path, Qt::ElideLeft, pathLabel_->width()));
}

void ChooserFolderColumn::ShowFolders(const std::string& dir, const std::vector<std::string>& folders) {
    // The tree: every folder from the root down to the current one, open,
    // and the current one's subfolders below it.
    tree_->clear();
    QStyle* style = chooser_->style();
    const QIcon openIcon = style->standardIcon(QStyle::SP_DirOpenIcon);
    const QIcon closedIcon = style->standardIcon(QStyle::SP_DirClosedIcon);
    auto* item = new QTreeWidgetItem(tree_, QStringList(QStringLiteral("/")));
    item->setIcon(0, openIcon);
    // The path is kept as bytes, so a folder whose name does not decode can still be entered.
    item->setData(0, PathRole, QByteArray("/"));
    std::string path;
    // Starts behind the leading slash. For /var/log the loop takes var (1 to 4), then log (5 to
    // 8), giving the items /var and /var/log. For / it does not run, and the root is the current
    // folder.
    std::size_t from = 1;
    while (from < dir.size()) {
        std::size_t to = dir.find('/', from);
        if (to == std::string::npos) to = dir.size();
        const std::string part = dir.substr(from, to - from);
        from = to + 1;
        // Doubled or trailing slashes give empty parts, which get no item.
        if (part.empty()) continue;
        path += "/" + part;
        item = new QTreeWidgetItem(item, QStringList(ShownName(part)));
        item->setIcon(0, openIcon);
        item->setData(0, PathRole, QByteArray::fromStdString(path));
    }
    QTreeWidgetItem* current = item;
    for (const std::string& folder : folders) {
        auto* child = new QTreeWidgetItem(current, QStringList(ShownName(folder)));
        child->setIcon(0, closedIcon);
        child->setData(0, PathRole, QByteArray::fromStdString(PathIn(dir, folder)));
    }
    tree_->expandAll();
    // Selecting the item does not activate it, so no further change of folder follows.
    tree_->setCurrentItem(current);
    // With the current folder at the top, as many of its subfolders as possible are in view.
    tree_->scrollToItem(current, QAbstractItemView::PositionAtTop);
}

void ChooserFolderColumn::ShowVolumes(const std::vector<std::string>& volumes, std::size_t current) {
    // The box's signals are off until the end of the function, so filling it is not mistaken for a
    // choice of drive.
    const QSignalBlocker quiet(driveBox_);
    driveBox_->clear();
    for (const std::string& volume : volumes) driveBox_->addItem(ShownName(volume));
    driveBox_->setCurrentIndex(static_cast<int>(current));
}

// Only moves the selection, also silently; ChangeDirectory calls it after the folder has changed,
// and a signal here could start another change.
void ChooserFolderColumn::ChooseVolume(std::size_t index) {
    const QSignalBlocker quiet(driveBox_);
    driveBox_->setCurrentIndex(static_cast<int>(index));
}

void ChooserFolderColumn::SetSizes(int width, int listHeight, int pathHeight) {
    for (QWidget* w : std::initializer_list<QWidget*>{pathLabel_, tree_, driveBox_}) w->setFixedWidth(width);
    tree_->setFixedHeight(listHeight);
    pathLabel_->setFixedHeight(pathHeight);
}

void ChooserFolderColumn::AddTo(QVBoxLayout* column) const {
    for (QWidget* w : std::initializer_list<QWidget*>{folderLabel_, pathLabel_, tree_, driveLabel_, driveBox_}) {
        column->addWidget(w);
    }
}

// ---------------------------------------------------------------------
// The options

ChooserOptions::ChooserOptions(QWidget* chooser) : QObject(chooser) {
    lineEndFrame_ = new QGroupBox(Q("改行コード"), chooser);
    lineEndFrame_->setObjectName(QStringLiteral("Frame1"));
    lineFeedOption_ = new QRadioButton(Q("'0A'x(標準)"), lineEndFrame_);
    lineFeedOption_->setObjectName(QStringLiteral("Option1"));
    carriageReturnOption_ = new QRadioButton(Q("'0D'x"), lineEndFrame_);
    carriageReturnOption_->setObjectName(QStringLiteral("Option2"));
    // The two buttons share a parent, so checking one clears the other. This default also holds
    // wherever the frame is never shown.
    lineFeedOption_->setChecked(true);
    auto* frameLayout = new QVBoxLayout(lineEndFrame_);
    frameLayout->addWidget(lineFeedOption_);
    frameLayout->addWidget(carriageReturnOption_);

    openSavedBox_ = new QCheckBox(Q("保存したﾌｧｲﾙを開く"), chooser);
    openSavedBox_->setObjectName(QStringLiteral("Check1"));
    openSavedBox_->setVisible(false);
}

void ChooserOptions::ShowLineEnd(bool shown) { lineEndFrame_->setVisible(shown); }

// Sets the remembered choice and makes the box visible; HideOpenSaved takes it away again without
// changing the check mark.
void ChooserOptions::ShowOpenSaved(bool checked) {
    openSavedBox_->setVisible(true);
    openSavedBox_->setChecked(checked);
}

std::uint8_t ChooserOptions::LineEnd() const { return carriageReturnOption_->isChecked() ? CarriageReturn : LineFeed; }

void ChooserOptions::HideOpenSaved() { openSavedBox_->setVisible(false); }

bool ChooserOptions::OpenSaved() const { return openSavedBox_->isChecked(); }

void ChooserOptions::AddTo(QVBoxLayout* column) const {
    column->addWidget(lineEndFrame_);
    column->addWidget(openSavedBox_);
}

}  // namespace soramit
