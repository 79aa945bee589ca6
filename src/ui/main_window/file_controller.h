// The main window's file commands: open, new, save as, close, delete, quit,
// the file named on the command line and files dropped on the window; and
// the window's side of opening a file anew.
//
// When it shows a file or closes one it says so (FileShown, FileClosed):
// the other commands close their own windows then.
#pragma once

// Qt's headers come first: moc reads the standard <compare> only after them.
#include <QList>
#include <QObject>

#include "core/files/file_error.h"
#include "ui/main_window/index_watch.h"
#include "ui/main_window/main_actions.h"

#include <string>
#include <vector>

class QUrl;
class QWidget;

namespace soramit {

struct AppState;
struct DumpOutcome;
class PageView;
class StatusPanel;

// What the other commands need of the file shown.
class FileShower {
public:
    // Opens OpenFileName anew; on failure reports it and returns false.
    virtual bool ReopenFile() = 0;
    // After the open file was opened anew (err: it failed): reports a
    // failure and leaves the window without a file, or shows the file.
    virtual bool ShowReopened(const FileError& err) = 0;
    // Closes the open file; the window shows none.
    virtual void CommandClose() = 0;

protected:
    ~FileShower() = default;
};

class FileController final : public QObject, public FileShower {
    Q_OBJECT
public:
    // window is the main window: its caption, and the parent of the dialogs.
    // items are the menu items that follow whether a file is open.
    FileController(AppState& app, FileStateItems items, PageView& page, StatusPanel& status, QWidget* window);

    bool ReopenFile() override;
    bool ShowReopened(const FileError& err) override;
    void CommandClose() override;
    // The window shows the file just opened, or no file.
    void FileOpenedRefresh();
    void ResetWindow();
    // The file named on the command line (a path, or a file:// URI).
    void OpenCommandLineFile(const std::string& commandLinePath);

    // The open file's index while it is built.
    IndexWatch& Index() { return index_; }

    void CommandDelete();
    void CommandQuit();
    // The file chooser's commands.
    void CommandOpen();
    void CommandNew();
    void CommandSaveAs();

    // Dropped files: the first opens as the chooser opens a file; false
    // when it was refused or failed to open.
    void OpenDroppedFiles(const std::vector<std::string>& paths);
    bool OpenDroppedFile(const std::string& path);

signals:
    void FileShown();
    void FileClosed();
    // 新規作成 made a file and shows it: the editor opens on it.
    void NewFileShown();
    // The chooser closed after its binary display asked for its dump file.
    void DumpAsked(const soramit::DumpOutcome& outcome);

private:
    // After the chooser put another file (or, after a failed open, no file)
    // in the open file's place.
    void ShowChosenFile();
    void SetFileCommandsEnabled(bool enabled);
    void ShowCaption();
    // A file longer than the index can hold says so once its index is
    // complete.

    // The index could not be read to its end: the file is closed, as when
    // it cannot be opened.
    void IndexFailed(int error);

    AppState& app_;
    const FileStateItems items_;
    PageView& page_;
    StatusPanel& status_;
    QWidget* window_;
    IndexWatch index_;
};

// A command-line argument as a file name: a file:// URI (as a desktop
// names a file) becomes its local path; anything else stays.
std::string LocalPathOfArgument(const std::string& argument);

// The local files among the URLs of a drop, as names of the file system.
std::vector<std::string> LocalFiles(const QList<QUrl>& urls);

}  // namespace soramit
