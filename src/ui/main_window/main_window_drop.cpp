// Files dropped on the window, and files named by the desktop as URIs.
//
// A dropped file opens as ファイルを開く opens a file: looked at and checked
// first, so that a refusal leaves the file shown as it was, with the
// chooser's texts; then the folder it is in becomes the current one and the
// file is opened by its name there, as the command line opens one.  Of
// several files the first opens and the status line says so.
#include "ui/main_window/main_window.h"

#include "core/document/chooser_files.h"
#include "core/document/exclusive_use.h"
#include "core/page/start_path.h"
#include "core/text/ascii.h"
#include "ui/common/utf8.h"
#include "ui/main_window/status_panel.h"

#include <QAction>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QUrl>

#include <unistd.h>
#include <climits>

namespace soramit {

namespace {

// The local files among urls, as names of the file system.
std::vector<std::string> LocalFiles(const QList<QUrl>& urls) {
    std::vector<std::string> paths;
    for (const QUrl& url : urls) {
        if (url.isLocalFile()) paths.push_back(QFile::encodeName(url.toLocalFile()).toStdString());
    }
    return paths;
}

// The error as the chooser shows it: the file by its name, in capitals.
FileError ShownAs(FileError error, const std::string& path, const std::string& name) {
    const std::string given = "「" + path + "」";
    if (const auto at = error.text.find(given); at != std::string::npos) {
        error.text.replace(at, given.size(), "「" + UpperCaseName(name) + "」");
    }
    return error;
}

std::string CurrentFolder() {
    char buffer[PATH_MAX];
    return ::getcwd(buffer, sizeof buffer) != nullptr ? std::string(buffer) : std::string();
}

}  // namespace

std::string LocalPathOfArgument(const std::string& argument) {
    if (argument.rfind("file:", 0) != 0) return argument;
    const QUrl url(Q(argument));
    return url.isLocalFile() ? QFile::encodeName(url.toLocalFile()).toStdString() : argument;
}

void MainWindow::dragEnterEvent(QDragEnterEvent* e) {
    if (e->mimeData()->hasUrls() && !LocalFiles(e->mimeData()->urls()).empty() && actions_->fileOpen->isEnabled()) {
        e->acceptProposedAction();
    }
}

void MainWindow::dropEvent(QDropEvent* e) {
    const std::vector<std::string> paths = LocalFiles(e->mimeData()->urls());
    if (paths.empty() || !actions_->fileOpen->isEnabled()) return;
    e->acceptProposedAction();
    OpenDroppedFiles(paths);
}

void MainWindow::OpenDroppedFiles(const std::vector<std::string>& paths) {
    if (paths.empty()) return;
    HideFloatingText();
    if (OpenDroppedFile(paths.front()) && paths.size() > 1) {
        const std::string name = SplitStartPath(paths.front()).name;
        status_->ShowDescription(Q("ドロップされた" + std::to_string(paths.size()) + "個のファイルのうち、最初の「" +
                                   UpperCaseName(name) + "」を開きました。"));
    }
}

bool MainWindow::OpenDroppedFile(const std::string& path) {
    const StartPath start = SplitStartPath(path);
    const std::string& name = start.name;
    const auto report = [this, &path, &name](const FileError& err) {
        FileInUseReport(app_.prompter, UpperCaseName(name), ReportMode::Reference, ShownAs(err, path, name));
    };
    // Checked before the open file is given up, so that a refusal leaves it shown.
    FileInfo info;
    if (int err = app_.fs.Stat(path, &info); err != 0) {
        report(FileError::FromErrno(err, path, "を調べられません"));
        return false;
    }
    if (!info.exists) {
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
        if (!oldFolder.empty()) static_cast<void>(::chdir(oldFolder.c_str()));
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
