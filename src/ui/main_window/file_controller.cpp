// The file commands.  The chooser leaves the open file as it should be; the
// window then shows what changed.
//
// A dropped file opens as ファイルを開く opens a file: looked at and checked
// first, so that a refusal leaves the file shown as it was, with the
// chooser's texts; then the folder it is in becomes the current one and the
// file is opened by its name there, as the command line opens one.  Of
// several files the first opens and the status line says so.
#include "ui/main_window/file_controller.h"

#include "core/document/chooser_files.h"
#include "core/document/exclusive_use.h"
#include "core/files/folder_listing.h"
#include "core/page/page_text.h"
#include "core/page/start_path.h"
#include "core/text/ascii.h"
#include "ui/common/app_state.h"
#include "ui/common/utf8.h"
#include "ui/common/wait_cursor.h"
#include "ui/dialogs/file_chooser.h"
#include "ui/dump/dump_window.h"
#include "ui/main_window/main_actions.h"
#include "ui/main_window/page_view.h"
#include "ui/main_window/status_panel.h"

#include <QAction>
#include <QByteArray>
#include <QFile>
#include <QMenu>
#include <QUrl>
#include <QWidget>

#include <unistd.h>
#include <utility>

namespace soramit {

namespace {

// Runs the chooser in mode.  Its binary display is the main window's Dump
// window on the named file, shown as the open file while it is up (the open
// file keeps its own name afterwards); what that window asked for is left in
// dumped, and the chooser closes when it asked for its dump file.
ChooserResult RunChooser(AppState& app, QWidget* window, ChooserMode mode, DumpOutcome* dumped) {
    const auto showDump = [&app, window, dumped](const std::string& name) {
        const std::string kept = app.file.OpenFileName();
        app.file.SetOpenFileName(name);
        {
            DumpWindow dump(app, window);
            dump.exec();
            *dumped = dump.Outcome();
        }
        app.file.SetOpenFileName(kept);
        return dumped->request != DumpRequest::None;
    };
    FileChooser chooser(app, mode, showDump, window);
    return chooser.Run();
}

}  // namespace

FileController::FileController(AppState& app, FileStateItems items, PageView& page, StatusPanel& status,
                               QWidget* window)
    : app_(app),
      items_(std::move(items)),
      page_(page),
      status_(status),
      window_(window),
      index_(app, page, status, window) {
    connect(&index_, &IndexWatch::Failed, this, &FileController::IndexFailed);
}

// ---------------------------------------------------------------------
// The open file

bool FileController::ReopenFile() {
    WaitCursor hourglass;
    const FileError err = app_.file.ReopenFile();
    hourglass.End();
    return ShowReopened(err);
}

bool FileController::ShowReopened(const FileError& err) {
    if (err) {
        FileInUseReport(app_.prompter, app_.file, ReportMode::Reference, err);
        ResetWindow();
        return false;
    }
    FileOpenedRefresh();
    page_.Caret().Timer()->start();
    return true;
}

void FileController::FileOpenedRefresh() {
    status_.ShowFile(app_.file.LineCount(), app_.file.OpenFileLength());
    ShowCaption();
    SetFileCommandsEnabled(true);
    // A print window set up for the file shown before has nothing to print.
    emit FileShown();
    page_.ShowNewFile();
    app_.displayCode.HintFromFile();
    index_.Follow();
}

void FileController::IndexFailed(int error) {
    app_.file.Close();
    ShowReopened(FileError::FromErrno(error, app_.file.OpenFileName(), "を読み込めません"));
}

void FileController::ResetWindow() {
    index_.Stop();
    status_.ClearValues();
    SetFileCommandsEnabled(false);
    items_.open->setEnabled(true);
    page_.Clear();
    window_->setWindowTitle("Soramit");
    app_.displayCode.ClearHint();
    emit FileClosed();
}

void FileController::ShowCaption() {
    window_->setWindowTitle(Q(app_.file.ShownName() + " (" + FormatStamp(app_.file.OpenFileStamp()) + ")"));
}

void FileController::SetFileCommandsEnabled(bool enabled) {
    for (QAction* a : items_.commands) a->setEnabled(enabled);
    // A disabled menu also keeps the shortcuts of its items from running.
    for (QMenu* menu : items_.menus) {
        menu->menuAction()->setEnabled(enabled);
        for (QAction* a : menu->actions()) a->setEnabled(enabled);
    }
    page_.SetEnabled(enabled);
    status_.SetCaptionsEnabled(enabled);
}

void FileController::OpenCommandLineFile(const std::string& commandLinePath) {
    const StartPath start = SplitStartPath(LocalPathOfArgument(commandLinePath));
    std::string name = start.name;
    if (!start.directory.empty() && ::chdir(start.directory.c_str()) != 0) {
        // The directory is not there: keep the whole text, so that the
        // report names what the user typed.
        name = commandLinePath;
    }
    app_.file.SetOpenFileName(name);
    if (ReopenFile()) page_.Refresh();
}

// ---------------------------------------------------------------------
// Close, delete, quit

void FileController::CommandClose() {
    page_.AutoScroll().Timer()->stop();
    app_.file.Close();
    page_.Caret().Timer()->stop();
    ResetWindow();
}

void FileController::CommandDelete() {
    if (!app_.FileOpen() || app_.RefuseChangeOfStandardInput()) return;
    const std::string name = app_.file.OpenFileName();
    const std::string shown = app_.file.ShownName();
    if (app_.prompter.Message(shown + "を削除します！", Icon::None, Buttons::OkCancel) != Answer::Ok) return;
    if (app_.prompter.Message("本当に良いですか？!", Icon::None, Buttons::OkCancel) != Answer::Ok) return;
    CommandClose();
    if (int err = app_.fs.Remove(name); err != 0) {
        FileInUseReport(app_.prompter, app_.file, ReportMode::Update,
                        FileError::FromErrno(err, name, "を削除できません"));
        // Nothing was deleted: show the file again.
        app_.file.SetOpenFileName(name);
        if (ReopenFile()) page_.Refresh();
        return;
    }
    app_.prompter.Message(shown + "を削除した。", Icon::Information, Buttons::Ok);
}

void FileController::CommandQuit() {
    app_.file.Close();
    window_->close();
}

// ---------------------------------------------------------------------
// The file chooser

void FileController::ShowChosenFile() {
    const bool open = app_.FileOpen();
    page_.AutoScroll().Timer()->stop();
    page_.Caret().Timer()->stop();
    ResetWindow();
    if (open && ShowReopened({})) page_.Refresh();
}

void FileController::CommandOpen() {
    DumpOutcome dumped;
    if (RunChooser(app_, window_, ChooserMode::Open, &dumped).reindexed) ShowChosenFile();
    emit DumpAsked(dumped);
}

// The file shown stays until a new one is made: the chooser gives it up only
// then, and brings it back should the new file fail to open.
void FileController::CommandNew() {
    DumpOutcome dumped;
    const ChooserResult chosen = RunChooser(app_, window_, ChooserMode::New, &dumped);
    if (chosen.reindexed) ShowChosenFile();
    if (chosen.outcome == ChooserOutcome::Created && app_.FileOpen()) emit NewFileShown();
}

void FileController::CommandSaveAs() {
    if (!app_.FileOpen()) return;
    DumpOutcome dumped;
    const ChooserResult chosen = RunChooser(app_, window_, ChooserMode::SaveAs, &dumped);
    if (chosen.reindexed) {
        ShowChosenFile();
    } else if (chosen.outcome == ChooserOutcome::Copied || chosen.outcome == ChooserOutcome::CopyOpened) {
        // The page stays; the caption names the file now shown.
        ShowCaption();
    }
}

// ---------------------------------------------------------------------
// Dropped files

namespace {

// The local path of a file:// URL, as bytes of the file system.
std::string LocalPathBytes(const QUrl& url) {
    // A file on another host keeps the form the system gives it ("//host/…").
    if (!url.host().isEmpty()) return QFile::encodeName(url.toLocalFile()).toStdString();
    // The path's bytes are those its percent-encoding names, whatever their
    // code: a name in Shift-JIS is no UTF-8, and decoding it as text would
    // lose it.
    return QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()).toStdString();
}

}  // namespace

std::vector<std::string> LocalFiles(const QList<QUrl>& urls) {
    std::vector<std::string> paths;
    for (const QUrl& url : urls) {
        if (url.isLocalFile()) paths.push_back(LocalPathBytes(url));
    }
    return paths;
}

std::string LocalPathOfArgument(const std::string& argument) {
    if (argument.rfind("file:", 0) != 0) return argument;
    // A URI holds printable ASCII only; the bytes of a name typed into one
    // raw (a blank, a byte of a Japanese name) are escaped first.
    QByteArray encoded;
    for (const char c : argument) {
        const auto b = static_cast<unsigned char>(c);
        if (b > 0x20 && b < 0x7F) {
            encoded += c;
        } else {
            encoded += '%' + QByteArray::number(b, 16).rightJustified(2, '0').toUpper();
        }
    }
    const QUrl url = QUrl::fromEncoded(encoded);
    return url.isLocalFile() ? LocalPathBytes(url) : argument;
}

void FileController::OpenDroppedFiles(const std::vector<std::string>& paths) {
    if (paths.empty()) return;
    if (OpenDroppedFile(paths.front()) && paths.size() > 1) {
        // Short enough for the status line; the tool tip says it in full.
        const std::string count = std::to_string(paths.size());
        const std::string name = app_.file.ShownName();
        status_.ShowNotice(Q(count + "個のうち最初の「"), Q(name), Q("」を開きました。"),
                           Q("ドロップされた" + count + "個のファイルのうち、最初の「" + name + "」を開きました。"));
    }
}

bool FileController::OpenDroppedFile(const std::string& path) {
    const StartPath start = SplitStartPath(path);
    const std::string& name = start.name;
    // The error as the chooser shows it: the file by its name, in capitals.
    const auto report = [this, &path, &name](const FileError& err) {
        FileInUseReport(app_.prompter, UpperCaseName(name), ReportMode::Reference,
                        NamedAs(err, path, UpperCaseName(name)));
    };
    // Checked before the open file is given up, so that a refusal leaves it shown.
    const NameCheck check = CheckFileName(app_.fs, path, NameUse::Open);
    if (check.verdict == NameVerdict::Refused) {
        report(check.error);
        return false;
    }
    if (check.verdict == NameVerdict::Missing) {
        app_.prompter.Message(NoSuchFileText(name), Icon::Stop, Buttons::Ok);
        return false;
    }
    if (FileError err = CheckOpenable(app_.fs, path)) {
        report(err);
        return false;
    }
    const bool wasOpen = app_.FileOpen();
    const std::string oldName = app_.file.OpenFileName();
    const std::string oldFolder = CurrentFolder();
    app_.file.Close();
    bool opened = false;
    if (!start.directory.empty() && ::chdir(start.directory.c_str()) != 0) {
        report(FileError::FromErrno(errno, path, "を開けません"));
    } else {
        app_.file.SetOpenFileName(name);
        if (FileError err = app_.file.ReopenFile()) {
            report(err);
        } else {
            opened = true;
        }
    }
    if (!opened) {
        // The file that was open comes back, from its own folder.
        if (!oldFolder.empty() && ::chdir(oldFolder.c_str()) != 0) {
            // The folder has gone: reopening the file below reports it.
        }
        app_.file.SetOpenFileName(oldName);
        if (wasOpen) {
            if (FileError back = app_.file.ReopenFile()) {
                FileInUseReport(app_.prompter, oldName, ReportMode::Reference, back);
            }
        }
    }
    ShowChosenFile();
    return opened;
}

}  // namespace soramit
