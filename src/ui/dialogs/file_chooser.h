// FileChooser, the file chooser: the one dialog through which the user names a
// file — to open it (ChooserMode::Open), to create it empty (New) or to save
// a copy of the open file under it (SaveAs).
//
// It lists the current folder's files that match the pattern, the folder
// tree above and below the current folder, and the mounted volumes that
// stand for drives.  Browsing changes the current folder, as it always has;
// a dialog that ends without a new open file (cancelled, refused, a copy
// that keeps the old name) puts the folder back, so that the open file's
// name still leads to it.  The listing, the pattern match, the details line,
// the check of a typed name and the file operations are the core's
// (folder_listing.h, chooser_files.h, chosen_file.h); the dialog asks,
// shows the errors they return and hands over.
//
// It is opened with its mode and returns what it did as a ChooserResult;
// the open file and the settings' flag are left as they now are.
#pragma once

#include "core/document/chooser_files.h"
#include "ui/common/app_state.h"

#include <QDialog>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QFont;
class QFontMetrics;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QRadioButton;
class QTreeWidget;
class QTreeWidgetItem;
class QVBoxLayout;

namespace soramit {

// What the file chooser is opened for.
enum class ChooserMode { Open, New, SaveAs };

// What the file chooser did.
enum class ChooserOutcome {
    Cancelled,      // nothing changed: cancelled, or every name given was refused
    Opened,         // the file named is the open file
    Created,        // the file named was made, new and empty, and is the open file
    NotOpened,      // the open file was given up for the file named (made first in New), which failed
                    // to open: the previous file is open again, or none is
    Copied,         // a copy of the open file was saved under the name; the open file keeps its own
                    // (after a failed switch to the copy it was opened anew, or none is open)
    CopyOpened,     // a copy was saved under the name and is the open file now
    BinaryDisplay,  // the binary display of the file named left a dump file to open
};

struct ChooserResult {
    ChooserOutcome outcome = ChooserOutcome::Cancelled;
    // The name given, as typed or as listed, and the folder it was given in
    // (empty when cancelled).
    std::string name;
    std::string folder;
    // The open file was closed and opened anew (another file, the same one
    // indexed afresh because it changed since it was opened, or none after a
    // failure): the window shows it from the start.
    bool reindexed = false;
};

// The chooser's options: the line end a file is opened with (Frame1,
// Option1 and Option2; for ファイルを開く), and whether a saved copy becomes
// the open file (Check1; for "save as").
class ChooserOptions final : public QObject {
    Q_OBJECT
public:
    explicit ChooserOptions(QWidget* chooser);

    void ShowLineEnd(bool shown);
    // Shows the check box, checked or not.
    void ShowOpenSaved(bool checked);
    void HideOpenSaved();
    std::uint8_t LineEnd() const;
    bool OpenSaved() const;
    void AddTo(QVBoxLayout* column) const;

private:
    QGroupBox* lineEndFrame_ = nullptr;
    QRadioButton* lineFeedOption_ = nullptr;
    QRadioButton* carriageReturnOption_ = nullptr;
    QCheckBox* openSavedBox_ = nullptr;
};

// The middle column of the chooser (Label2, Label4, SelectDir, Label3,
// SelectDrive): the current folder's path, the folder tree from the root
// down to it with its subfolders below, and the volumes that stand for
// drives.  It shows what the chooser gives it and tells which folder or
// drive was chosen.
class ChooserFolderColumn final : public QObject {
    Q_OBJECT
public:
    ChooserFolderColumn(QWidget* chooser, const QFont& windowFont);

    void ShowPath(const std::string& dir);
    void ShowFolders(const std::string& dir, const std::vector<std::string>& folders);
    // The volumes listed, with `current` chosen.
    void ShowVolumes(const std::vector<std::string>& volumes, std::size_t current);
    void ChooseVolume(std::size_t index);
    // The column's width, the tree's height and the path's.
    void SetSizes(int width, int listHeight, int pathHeight);
    void AddTo(QVBoxLayout* column) const;

signals:
    void FolderActivated(const std::string& dir);
    void DriveChosen(int index);

private:
    QWidget* chooser_;
    QLabel* folderLabel_ = nullptr;
    QLabel* pathLabel_ = nullptr;
    QTreeWidget* tree_ = nullptr;
    QLabel* driveLabel_ = nullptr;
    QComboBox* driveBox_ = nullptr;
};

// The left column of the chooser (Label1, SelFile, FileSelect, Label5,
// Combo1): the name box, the list of the files that match the pattern, and
// the file-type box that chooses the pattern.  It keeps the names listed,
// the name a click put into the name box, the pattern and the file type, and
// tells when a file was clicked or the pattern changed.
class ChooserFileColumn final : public QObject {
    Q_OBJECT
public:
    explicit ChooserFileColumn(QWidget* chooser);
    // The file-type box is made after the folder column, so that Tab reaches
    // it after the drive box.
    void BuildTypeBox();

    void ShowName(const std::string& name);
    void FocusName();
    void GreyList();
    void ShowFiles(std::vector<std::string> files);
    const std::vector<std::string>& Files() const { return files_; }
    const std::string& Pattern() const { return pattern_; }
    int FileType() const { return fileType_; }
    // The file type's pattern becomes the pattern and the name box's text;
    // false for an index that is not a file type.
    bool ChooseFileType(int index);
    // The name box's text becomes the pattern.
    void UseTypedPattern();
    // The name box's text as the name to use: the listed name when the box
    // still shows what a click put there, else the text typed.
    std::string TypedName() const;
    // The column's width and the list's height of `rows` lines; returns that height.
    int SetSizes(int width, const QFontMetrics& metrics, int rows);
    int NameHeight() const;
    int LabelHeight() const;
    void AddTo(QVBoxLayout* column) const;

signals:
    void FileClicked(const std::string& name);
    void Confirmed();  // a double click in the list
    void PatternEntered();
    void FileTypeChosen(int index);

private:
    void Select(QListWidgetItem* item);

    QWidget* chooser_;
    std::string pattern_;
    // The file type chosen (an index of FileChooser::FileTypes), remembered for the next opening.
    int fileType_ = 0;
    std::vector<std::string> files_;
    // The name a click on the file list put into the name box, and how it showed.
    std::string clickedName_;
    QString clickedText_;
    bool filling_ = false;
    QLabel* nameLabel_ = nullptr;
    QLineEdit* nameBox_ = nullptr;
    QListWidget* fileList_ = nullptr;
    QLabel* fileTypeLabel_ = nullptr;
    QComboBox* fileTypeBox_ = nullptr;
};

class FileChooser : public QDialog {
    Q_OBJECT

public:
    // The file types of the file-type box, in their order.
    static const std::vector<std::string>& FileTypes();

    // Shows the binary display of the named file modally (the main window's
    // dump window, which this layer cannot reach itself); true when it left a
    // dump file to open.
    using ShowDump = std::function<bool(const std::string& name)>;

    FileChooser(AppState& app, ChooserMode mode, ShowDump showDump, QWidget* parent = nullptr);

    // Makes the save mode write its copy with `write` instead of copying the
    // open file byte for byte (the UTF-8 copy): write gets the path of the
    // name given and returns the error of a copy that failed, which is
    // reported while the dialog stays.  The copy never becomes the open file,
    // so the check box that would open it is hidden.
    using CopyWriter = std::function<FileError(const std::string& path)>;
    void WriteCopyWith(CopyWriter write);

    // Shows the dialog modally and returns what it did.
    ChooserResult Run();
    const ChooserResult& Result() const { return result_; }

    // ---- the handlers (the controls call these) --------------------------
    void Confirm();                                // "了  解", a double click in the file list
    void ShowBinary();                             // "ﾊﾞｲﾅﾘ表示"
    void ApplyPattern();                           // Enter in the name box
    void ChooseFileType(int index);                // the file-type box
    bool ChangeDirectory(const std::string& dir);  // the folder tree
    void ChangeDrive(int index);                   // the drive box

    // ---- access for tests ----------------------------------------------
    const std::string& CurrentDirectory() const { return directory_; }
    const std::vector<std::string>& ListedFiles() const { return fileColumn_->Files(); }
    const std::vector<std::string>& Volumes() const { return volumes_; }
    // Puts other volumes into the drive list (the system's are taken at start).
    void UseVolumes(std::vector<std::string> volumes);

    void done(int result) override;

private:
    void BuildControls();
    void BuildOptionsAndButtons(const QFont& windowFont);
    void LayOut();
    void ApplyMode();
    // Lists the current folder anew (after a change of folder or pattern, or
    // after the dump window may have written files).
    bool FillLists();
    void ShowDetails(const std::string& name);
    bool Accepts(const std::string& typed, NameUse use);
    // Whether typed, in the folder shown, is the open file itself.
    bool NamesOpenFile(const std::string& typed) const;
    void SaveAs(const std::string& typed);
    void WriteCopy(const std::string& typed);
    void OpenNamed(const std::string& typed);
    void Report(const std::string& typed, const FileError& error);
    void CloseWith(ChooserOutcome outcome, const std::string& name, const std::string& folder, bool reindexed);

    AppState& app_;
    const ChooserMode mode_;
    ShowDump showDump_;
    CopyWriter writeCopy_;
    ChooserResult result_;
    // The folder that was current when the dialog opened, and the one now.
    std::string startDirectory_;
    std::string directory_;
    std::vector<std::string> volumes_;

    ChooserFileColumn* fileColumn_ = nullptr;
    ChooserFolderColumn* folderColumn_ = nullptr;
    QLabel* detailsLabel_ = nullptr;
    ChooserOptions* options_ = nullptr;
    QPushButton* okButton_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
    QPushButton* binaryButton_ = nullptr;
};

}  // namespace soramit
