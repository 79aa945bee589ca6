// Start to first painted page, measured from outside as a user sees it:
// the time from starting the viewer to the first moment its window on the X
// display shows the page it settles on.
//
//   bench_first_page RUNS VIEWER FILE
//
// Each run starts VIEWER FILE, waits for its window to be mapped, and takes
// a small grey-scale thumbnail of the window every millisecond or so; once
// the window has shown the same picture for a second, the first thumbnail
// whose page (the window less its status line and scroll bar, which follow
// the index of a long file as it grows) is close to that final one marks the
// first painted page.  Prints one line per
// run (milliseconds), the median and the spread.  The viewer gets SORAMIT_NO_ANIMATION,
// so the opening animation is left out of the measurement, and a settings
// file of its own.
#include "window_shot.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using window_shot::Difference;
using window_shot::ThumbH;
using window_shot::Thumbnail;
using window_shot::ThumbW;

using Clock = std::chrono::steady_clock;

double Ms(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

struct Shot {
    double ms;
    std::vector<int> thumb;
};

// The difference in the page alone: the window less its last rows and
// columns of cells, where the status line and the scroll bar's thumb go on
// changing while the index of a long file grows behind the page.
constexpr int StatusRows = 3;
constexpr int ScrollColumns = 3;
double PageDifference(const std::vector<int>& a, const std::vector<int>& b) {
    double sum = 0;
    for (int y = 0; y < ThumbH - StatusRows; ++y) {
        for (int x = 0; x < ThumbW - ScrollColumns; ++x) sum += std::abs(a[y * ThumbW + x] - b[y * ThumbW + x]);
    }
    return sum / static_cast<double>((ThumbH - StatusRows) * (ThumbW - ScrollColumns));
}

// The viewer's top-level window: the first one mapped after the start that
// is larger than a menu.
Window WaitForWindow(Display* d, pid_t child) {
    for (;;) {
        while (XPending(d) > 0) {
            XEvent e;
            XNextEvent(d, &e);
            if (e.type != MapNotify) continue;
            XWindowAttributes a;
            if (XGetWindowAttributes(d, e.xmap.window, &a) && a.width > 200 && a.height > 100) return e.xmap.window;
        }
        int status = 0;
        if (waitpid(child, &status, WNOHANG) == child) return 0;
        usleep(200);
    }
}

double OneRun(Display* d, const char* viewer, const char* file, const std::string& settings) {
    XSelectInput(d, DefaultRootWindow(d), SubstructureNotifyMask);
    XSync(d, True);
    const Clock::time_point start = Clock::now();
    const pid_t child = fork();
    if (child == 0) {
        setenv("SORAMIT_NO_ANIMATION", "1", 1);
        setenv("SORAMIT_DAT", settings.c_str(), 1);
        if (std::freopen("/dev/null", "w", stderr) == nullptr) _exit(127);
        execl(viewer, viewer, file, static_cast<char*>(nullptr));
        _exit(127);
    }
    const Window w = WaitForWindow(d, child);
    std::vector<Shot> shots;
    if (w != 0) {
        Clock::time_point stableSince = Clock::now();
        for (;;) {
            Shot shot;
            if (Thumbnail(d, w, &shot.thumb)) {
                shot.ms = Ms(start, Clock::now());
                if (!shots.empty() && Difference(shot.thumb, shots.back().thumb) > 0.5) stableSince = Clock::now();
                shots.push_back(std::move(shot));
            }
            if (Ms(stableSince, Clock::now()) > 1000 || Ms(start, Clock::now()) > 10000) break;
            usleep(500);
        }
    }
    kill(child, SIGTERM);
    waitpid(child, nullptr, 0);
    if (shots.empty()) return -1;
    const std::vector<int>& last = shots.back().thumb;
    for (const Shot& s : shots) {
        if (PageDifference(s.thumb, last) <= 0.5) return s.ms;
    }
    return -1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s RUNS VIEWER FILE\n", argv[0]);
        return 2;
    }
    const int runs = std::atoi(argv[1]);
    Display* d = XOpenDisplay(nullptr);
    if (d == nullptr) {
        std::fprintf(stderr, "no X display\n");
        return 2;
    }
    // The settings file of the runs, in a directory of its own below
    // $TMPDIR (default /tmp).
    const char* tmp = std::getenv("TMPDIR");
    std::string dir = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/soramit-first-page-XXXXXX";
    if (mkdtemp(dir.data()) == nullptr) {
        std::fprintf(stderr, "cannot make a directory in %s\n", dir.c_str());
        return 2;
    }
    const std::string settings = dir + "/SORAMIT.DAT";
    std::vector<double> times;
    for (int r = 0; r < runs; ++r) {
        const double ms = OneRun(d, argv[2], argv[3], settings);
        if (ms < 0) {
            std::fprintf(stderr, "run %d: no window\n", r + 1);
            continue;
        }
        std::printf("run %2d: %7.1f ms\n", r + 1, ms);
        times.push_back(ms);
    }
    std::remove(settings.c_str());
    rmdir(dir.c_str());
    XCloseDisplay(d);
    if (times.empty()) return 1;
    std::sort(times.begin(), times.end());
    const std::size_t n = times.size();
    std::printf("median: %.1f ms\n", times[n / 2]);
    // The spread: the lowest, the quartiles and the highest.
    std::printf("spread: %.1f %.1f %.1f %.1f ms (min, first quartile, third quartile, max)\n", times.front(),
                times[n / 4], times[(3 * n) / 4 < n ? (3 * n) / 4 : n - 1], times.back());
    return 0;
}
