// The open file's line index while its thread builds it: the status bar's
// line count grows and says that the count still runs, the page's scroll
// bar takes the lines as they come, and a command that needs every line
// waits for the rest in a window that can be cancelled.
#pragma once

#include <QObject>
#include <QTimer>

#include <cstdint>

class QWidget;

namespace soramit {

struct AppState;
class PageView;
class StatusPanel;

class IndexWatch final : public QObject {
    Q_OBJECT
public:
    static constexpr int IntervalMilliseconds = 100;

    IndexWatch(AppState& app, PageView& page, StatusPanel& status, QWidget* window);

    // A file was just shown: follows its index until it is complete.
    void Follow();
    // No file is shown any more.
    void Stop();
    // Shows what the index holds now; at its end, the line count alone.
    void Update();
    // True when the index is complete, at once or after the wait window;
    // false when the wait was cancelled (nothing has changed) or no file is
    // shown any more.
    bool WaitForWholeFile();
    // How much of the file is indexed, 0 … 100.
    int Percent() const;
    bool Following() const { return timer_.isActive(); }

signals:
    // The index could not be read to its end (errno error).
    void Failed(int error);
    // The index is complete.
    void Completed();

private:
    AppState& app_;
    PageView& page_;
    StatusPanel& status_;
    QWidget* window_;
    QTimer timer_;
    std::int32_t shownLines_ = 0;
};

}  // namespace soramit
