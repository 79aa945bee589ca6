// Watches the file shown for changes by other programs: inotify on the file
// and on its folder (a file put in its place by a rename shows only there),
// a look whenever the window becomes active, and a slow look on a timer for
// file systems that send no events.  However many events come, they make
// one look at the next turn of the event loop (Look), so that a logger
// writing thousands of lines a second costs one look a tick.
#pragma once

#include <QFileSystemWatcher>
#include <QObject>
#include <QString>
#include <QTimer>

class QWidget;

namespace soramit {

class FileChangeWatch final : public QObject {
    Q_OBJECT
public:
    // The least time between two looks, and the time between the looks of
    // the timer.
    static constexpr int GatherMilliseconds = 15;
    static constexpr int PollMilliseconds = 1000;

    // window: its activation makes a look.
    explicit FileChangeWatch(QWidget* window);

    // Watches path (the open file's name, as the program opens it).
    void Watch(const QString& path);
    void Stop();
    bool Watching() const { return poll_.isActive(); }
    // A look soon, as an event would make.
    void LookSoon();

signals:
    // Time to compare the file with what is shown.
    void Look();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    // A watch on the file is gone with the file that was renamed or removed:
    // the name is watched again when it holds a file.
    void RenewWatch();
    void OnLook();

    QFileSystemWatcher watcher_;
    QTimer gather_;
    QTimer poll_;
    QString path_;
    QString folder_;
};

}  // namespace soramit
