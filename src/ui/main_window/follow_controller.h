// The file shown as other programs change it: the notice in the status bar
// when the file changed on disk, 再読込 (the file opened again, the page at
// its top line where that still exists), and 追跡, which follows a log as it
// grows: the lines appended are indexed as they come and the page stays at
// the end of the file.  Scrolling up leaves the end and pauses the follow;
// End, or the item again, resumes it.  A file cut short or put in the
// place of the one shown is opened again from its start, as tail -F does.
//
// The file is only ever read: the viewer's descriptor is read-only and
// holds no lease while it follows, so a logger is never held up.
#pragma once

#include <QObject>
#include <QString>

#include "core/document/file_change.h"
#include "ui/main_window/file_change_watch.h"

#include <cstdint>
#include <functional>

class QAction;
class QWidget;

namespace soramit {

struct AppState;
class FileController;
class PageView;
class StatusPanel;

class FollowController final : public QObject {
    Q_OBJECT
public:
    enum class Mode {
        Off,
        AtEnd,   // the page shows the end and stays there
        Paused,  // scrolled up: lines are indexed, the page stays
    };

    // busy: true while nothing may open the file anew or read it (a print
    // runs).  follow is the menu item, checked while the follow is on.
    FollowController(AppState& app, FileController& files, PageView& page, StatusPanel& status, QAction* follow,
                     std::function<bool()> busy, QWidget* window);

    // 再読込: the file opened anew, the page at the top line it had where
    // that line still exists.
    void CommandReload();
    // 追跡: on, resumed when paused, or off.
    void ToggleFollow();
    // Compares the file with what is shown and does what follows from it.
    void LookNow();

    Mode FollowMode() const { return mode_; }
    // The notice of a change on disk is shown.
    bool ChangeShown() const { return noticeShown_; }
    FileChangeWatch& Watch() { return watch_; }

    static const char* ChangedText() { return "ファイルが更新されました (Ctrl+R: 再読込)"; }
    static const char* FollowingText() { return "追跡中"; }
    static const char* PausedText() { return "追跡一時停止 (End: 再開)"; }

signals:
    // The file was read again after it was cut short, written again or
    // replaced: line numbers taken from it before no longer hold.
    void LinesReplaced();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void FileShown();
    void FileClosed();
    void SetMode(Mode mode);
    // Lines appended: indexed, the status bar's count and size, the page at
    // the end unless paused.
    void TakeAppended();
    // The file cut short or replaced: opened again from its start.
    void ReopenFromStart();
    void ShowEnd();
    void OnScrollValue(int value);
    void ShowNotice(bool shown);
    // What the description panel shows when nothing else does.
    void ShowState();

    AppState& app_;
    FileController& files_;
    PageView& page_;
    StatusPanel& status_;
    QAction* follow_;
    std::function<bool()> busy_;
    FileChangeWatch watch_;
    Mode mode_ = Mode::Off;
    bool noticeShown_ = false;
    bool movingPage_ = false;
    // The description panel shows one of the texts above.
    bool stateShown_ = false;
};

}  // namespace soramit
