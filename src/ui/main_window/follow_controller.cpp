/*
 * Keeps the page in step with a file that other programs write: it compares the open file with the
 * disk and answers with a notice, with indexing of the appended lines or with a reopen. The change
 * watch, the end of the index and the follow command all lead to LookNow, where mode_ decides what
 * a change brings about. Scrolling moves mode_ between AtEnd and Paused. Code here that moves the
 * page holds movingPage_ set meanwhile, so that its own scrolling is not taken for the user's.
 */
#include "ui/main_window/follow_controller.h"

#include "ui/common/app_state.h"
#include "ui/common/utf8.h"
#include "ui/main_window/file_controller.h"
#include "ui/main_window/page_view.h"
#include "ui/main_window/status_panel.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QScrollBar>

#include <utility>

namespace soramit {

FollowController::FollowController(AppState& app, FileController& files, PageView& page, StatusPanel& status,
                                   QAction* follow, std::function<bool()> busy, QWidget* window)
    : app_(app), files_(files), page_(page), status_(status), follow_(follow), busy_(std::move(busy)), watch_(window) {
    connect(&files_, &FileController::FileShown, this, &FollowController::FileShown);
    connect(&files_, &FileController::FileClosed, this, &FollowController::FileClosed);
    // LookNow gives up while the index is incomplete and a follow is on, so the end of the index
    // has to ask again.
    connect(&files_.Index(), &IndexWatch::Completed, this, &FollowController::LookNow);
    connect(&watch_, &FileChangeWatch::Look, this, &FollowController::LookNow);
    connect(page_.ScrollBar(), &QScrollBar::valueChanged, this, &FollowController::OnScrollValue);
    page_.PageText()->installEventFilter(this);
    page_.ScrollBar()->installEventFilter(this);
}

// mode_ is left as it is, so a follow goes on over a reopen; FileClosed is what ends it.
void FollowController::FileShown() {
    watch_.Watch(QString::fromStdString(app_.file.OpenFileName()));
    ShowNotice(false);
}

void FollowController::FileClosed() {
    watch_.Stop();
    noticeShown_ = false;
    SetMode(Mode::Off);
}

void FollowController::LookNow() {
    // A print reads the file, and a modal window works on the lines it was
    // shown: they are looked at again once it is over.
    if (!app_.FileOpen() || busy_() || QApplication::activeModalWidget() != nullptr) return;
    const FileChange change = app_.file.ChangeOnDisk();
    // With the follow off even appended lines bring just the notice; the page and the index stay
    // as they are.
    if (mode_ == Mode::Off) {
        if (change != FileChange::None) ShowNotice(true);
        return;
    }
    // While the index is still being built its watch shows the lines as
    // they come; a look follows its end.
    if (!app_.file.IndexComplete()) return;
    switch (change) {
        case FileChange::None:
            if (mode_ == Mode::AtEnd && page_.TopLine() != page_.LargestTopLine()) ShowEnd();
            return;
        case FileChange::Appended: TakeAppended(); return;
        // Until the name holds a file again.
        case FileChange::Removed: ShowNotice(true); return;
        case FileChange::Truncated:
        case FileChange::Rewritten:
        case FileChange::Replaced: ReopenFromStart(); return;
    }
}

void FollowController::TakeAppended() {
    const std::int32_t before = app_.file.LineCount();
    if (const int error = app_.file.ExtendIndex(); error != 0) {
        app_.file.Close();
        files_.ShowReopened(FileError::FromErrno(error, app_.file.OpenFileName(), "を読み込めません"));
        return;
    }
    status_.ShowFile(app_.file.LineCount(), app_.file.OpenFileLength());
    if (app_.file.LineCount() == before) return;
    // Without the flag, a scroll signal sent while the range grows would find the value below the
    // new maximum, and OnScrollValue would pause the follow.
    movingPage_ = true;
    page_.ShowMoreLines(before);
    movingPage_ = false;
    if (mode_ == Mode::AtEnd) ShowEnd();
}

void FollowController::ReopenFromStart() {
    movingPage_ = true;
    const bool shown = files_.ReopenFile();
    if (shown) page_.Refresh();
    movingPage_ = false;
    emit LinesReplaced();
    if (shown && mode_ == Mode::AtEnd) ShowEnd();
}

void FollowController::ShowEnd() {
    if (!app_.FileOpen()) return;
    movingPage_ = true;
    page_.ShowTopLine(page_.LargestTopLine());
    movingPage_ = false;
}

void FollowController::CommandReload() {
    if (!app_.FileOpen()) return;
    const LineNumber top = page_.TopLine();
    const FileChange change = app_.file.ChangeOnDisk();
    movingPage_ = true;
    const bool shown = files_.ReopenFile();
    // Appended lines leave the earlier line numbers valid, so the signal is kept for the other
    // changes. The change was read before the reopen, which takes the file as it is now.
    if (change != FileChange::None && change != FileChange::Appended) emit LinesReplaced();
    if (shown) {
        // A top line past what the first part of the index holds waits for
        // the rest (the wait can be cancelled: the page then goes as far as
        // the index has got).
        if (top.Value() > app_.file.LineCount() && !app_.file.IndexComplete()) {
            static_cast<void>(files_.Index().WaitForWholeFile());
        }
        if (app_.FileOpen()) page_.ShowTopLine(top);
    }
    movingPage_ = false;
    // After movingPage_ is cleared, because ShowEnd sets and clears the flag itself.
    if (mode_ == Mode::AtEnd) ShowEnd();
}

// Off and Paused both go to AtEnd, and AtEnd goes to Off. Without a file the mode is set to Off
// too, which takes back the check mark Qt put on the item when it was chosen.
void FollowController::ToggleFollow() {
    if (!app_.FileOpen() || mode_ == Mode::AtEnd) {
        SetMode(Mode::Off);
        return;
    }
    SetMode(Mode::AtEnd);
    // What was appended meanwhile first.
    LookNow();
    if (mode_ == Mode::AtEnd) ShowEnd();
}

void FollowController::SetMode(Mode mode) {
    mode_ = mode;
    follow_->setChecked(mode != Mode::Off);
    ShowState();
}

void FollowController::OnScrollValue(int value) {
    if (movingPage_ || mode_ == Mode::Off) return;
    // With a maximum of 981, the value 980 pauses the follow and 981 resumes it.
    const Mode now = value >= page_.ScrollBar()->maximum() ? Mode::AtEnd : Mode::Paused;
    if (now != mode_) SetMode(now);
}

bool FollowController::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::KeyPress && mode_ == Mode::Paused && static_cast<QKeyEvent*>(e)->key() == Qt::Key_End) {
        SetMode(Mode::AtEnd);
        ShowEnd();
    }
    return QObject::eventFilter(watched, e);
}

void FollowController::ShowNotice(bool shown) {
    noticeShown_ = shown;
    ShowState();
}

// The notice goes before the follow's texts. With none to show, the display code's name is put
// back once, and stateShown_ keeps later calls from overwriting a description that others have
// set.
void FollowController::ShowState() {
    const char* text = noticeShown_            ? ChangedText()
                       : mode_ == Mode::AtEnd  ? FollowingText()
                       : mode_ == Mode::Paused ? PausedText()
                                               : nullptr;
    if (text != nullptr) {
        status_.ShowDescription(Q(text));
        stateShown_ = true;
    } else if (stateShown_) {
        status_.ShowDescription(app_.displayCode.StatusName());
        stateShown_ = false;
    }
}

}  // namespace soramit
