/*
 * Polls the growing line index of the open file by timer and passes new lines to the status bar
 * and the page. Follow starts the polling, and each Update shows the lines added since
 * shownLines_. When the index is complete, Update stops the timer and emits Completed or Failed.
 * WaitForWholeFile ends in the same Update, so a waiting command sees the final count.
 */
#include "ui/main_window/index_watch.h"

#include "ui/common/app_state.h"
#include "ui/dialogs/index_wait.h"
#include "ui/main_window/page_view.h"
#include "ui/main_window/status_panel.h"

#include <algorithm>

namespace soramit {

IndexWatch::IndexWatch(AppState& app, PageView& page, StatusPanel& status, QWidget* window)
    : app_(app), page_(page), status_(status), window_(window) {
    timer_.setInterval(IntervalMilliseconds);
    connect(&timer_, &QTimer::timeout, this, &IndexWatch::Update);
}

void IndexWatch::Follow() {
    // What the page was opened with: lines the index found since then are
    // still to be shown, by the first Update.
    shownLines_ = page_.KnownLines();
    if (app_.file.IndexComplete()) {
        Stop();
        return;
    }
    status_.ShowIndexProgress(Percent());
    timer_.start();
}

void IndexWatch::Stop() {
    timer_.stop();
    status_.ShowIndexProgress(-1);
}

int IndexWatch::Percent() const {
    const std::int64_t length = app_.file.OpenFileLength();
    if (length <= 0) return 100;
    // 50 bytes indexed of 200 give 25; an empty file has returned 100 above, before the division.
    return static_cast<int>(std::clamp<std::int64_t>(app_.file.IndexedBytes() * 100 / length, 0, 100));
}

void IndexWatch::Update() {
    if (!timer_.isActive()) return;
    // Whether it is complete first: the count read after it is the last.
    const bool complete = app_.file.IndexComplete();
    const std::int32_t lines = app_.file.LineCount();
    if (lines != shownLines_) {
        status_.ShowFile(lines, app_.file.OpenFileLength());
        page_.ShowMoreLines(shownLines_);
        shownLines_ = lines;
    }
    if (!complete) {
        status_.ShowIndexProgress(Percent());
        return;
    }
    // Before the signals, so that a slot which follows another file does not have its timer
    // stopped here.
    Stop();
    if (const int error = app_.file.FinishIndex(); error != 0) {
        emit Failed(error);
    } else {
        emit Completed();
    }
}

bool IndexWatch::WaitForWholeFile() {
    if (!app_.file.IndexComplete()) {
        IndexWait wait([this] { return Percent(); }, [this] { return app_.file.IndexComplete(); }, window_);
        if (!wait.Run()) return false;
    }
    Update();
    // Update may have emitted Failed, and its receiver may have closed the file.
    return app_.FileOpen();
}

}  // namespace soramit
