/*
 * File and folder events and window activation start a short one-shot timer, while a slower
 * repeating one runs from Watch to Stop; both end in OnLook, which emits Look. The running slow
 * timer is also what marks a watch as active.
 */
#include "ui/main_window/file_change_watch.h"

#include <QEvent>
#include <QFileInfo>
#include <QWidget>

namespace soramit {

FileChangeWatch::FileChangeWatch(QWidget* window) {
    gather_.setSingleShot(true);
    gather_.setInterval(GatherMilliseconds);
    poll_.setInterval(PollMilliseconds);
    connect(&gather_, &QTimer::timeout, this, &FileChangeWatch::OnLook);
    connect(&poll_, &QTimer::timeout, this, &FileChangeWatch::OnLook);
    connect(&watcher_, &QFileSystemWatcher::fileChanged, this, &FileChangeWatch::LookSoon);
    connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, &FileChangeWatch::LookSoon);
    if (window != nullptr) window->installEventFilter(this);
}

void FileChangeWatch::Watch(const QString& path) {
    Stop();
    const QFileInfo info(path);
    path_ = info.absoluteFilePath();
    folder_ = info.absolutePath();
    watcher_.addPath(folder_);
    RenewWatch();
    poll_.start();
}

void FileChangeWatch::Stop() {
    gather_.stop();
    poll_.stop();
    const QStringList watched = watcher_.files() + watcher_.directories();
    if (!watched.isEmpty()) watcher_.removePaths(watched);
    path_.clear();
    folder_.clear();
}

void FileChangeWatch::LookSoon() {
    // A running timer is not restarted, or steady events would put the look off forever: events at
    // 0, 5 and 10 ms give one look at about 15 ms.
    if (Watching() && !gather_.isActive()) gather_.start();
}

void FileChangeWatch::RenewWatch() {
    if (!path_.isEmpty() && !watcher_.files().contains(path_) && QFileInfo::exists(path_)) watcher_.addPath(path_);
}

void FileChangeWatch::OnLook() {
    if (!Watching()) return;
    // Renewed before the signal, so that a change made during the look can still raise an event.
    RenewWatch();
    emit Look();
}

bool FileChangeWatch::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::WindowActivate) LookSoon();
    return QObject::eventFilter(watched, e);
}

}  // namespace soramit
