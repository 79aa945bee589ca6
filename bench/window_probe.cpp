// Time from a user's action to the painted window it opens, measured from
// outside as a user sees it.
//
//   window_probe [--min WxH] [--title TEXT] -- COMMAND [ARG...]
//
// Runs COMMAND (the action: `xdotool key alt+l`, say), waits for the first
// top-level window mapped after it that is at least WxH (default 100x40)
// and, with --title, whose own or whose client's name holds TEXT.  Then it
// takes a small grey-scale thumbnail of that window every half millisecond
// or so until the picture has stayed the same for a second; the first
// thumbnail close to that final one is the painted window.  Prints
//   mapped MS painted MS
// in milliseconds from the start of COMMAND, and exits 1 when no window came
// within ten seconds.  The time COMMAND takes to start is inside the figure;
// it is the same for every program measured.
#include "window_shot.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using window_shot::Difference;
using window_shot::Thumbnail;

using Clock = std::chrono::steady_clock;

constexpr double StableMs = 1000;
constexpr double GiveUpMs = 10000;

double Ms(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

bool NameHolds(Display* d, Window w, const std::string& text) {
    // The name as UTF-8 (_NET_WM_NAME); WM_NAME may be compound text.
    const Atom netName = XInternAtom(d, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
    Atom type = 0;
    int format = 0;
    unsigned long n = 0;
    unsigned long after = 0;
    unsigned char* value = nullptr;
    bool holds = false;
    if (XGetWindowProperty(d, w, netName, 0, 1024, False, utf8, &type, &format, &n, &after, &value) == Success &&
        value != nullptr) {
        holds = std::string(reinterpret_cast<const char*>(value), n).find(text) != std::string::npos;
        XFree(value);
    }
    if (holds) return true;
    // Under a window manager the mapped window is the frame; the client is
    // one of its children.
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(d, w, &root, &parent, &children, &count)) return false;
    for (unsigned i = 0; i < count && !holds; ++i) holds = NameHolds(d, children[i], text);
    if (children != nullptr) XFree(children);
    return holds;
}

struct Wanted {
    int minW = 100;
    int minH = 40;
    std::string title;
};

Window WaitForWindow(Display* d, const Wanted& want, Clock::time_point start) {
    while (Ms(start, Clock::now()) < GiveUpMs) {
        while (XPending(d) > 0) {
            XEvent e;
            XNextEvent(d, &e);
            if (e.type != MapNotify) continue;
            XWindowAttributes a;
            if (!XGetWindowAttributes(d, e.xmap.window, &a) || a.width < want.minW || a.height < want.minH) continue;
            if (!want.title.empty() && !NameHolds(d, e.xmap.window, want.title)) continue;
            return e.xmap.window;
        }
        usleep(100);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    Wanted want;
    int i = 1;
    for (; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
        if (std::strcmp(argv[i], "--min") == 0 && i + 1 < argc) {
            std::sscanf(argv[++i], "%dx%d", &want.minW, &want.minH);
        } else if (std::strcmp(argv[i], "--title") == 0 && i + 1 < argc) {
            want.title = argv[++i];
        } else {
            std::fprintf(stderr, "usage: %s [--min WxH] [--title TEXT] -- COMMAND [ARG...]\n", argv[0]);
            return 2;
        }
    }
    if (i + 1 >= argc) {
        std::fprintf(stderr, "usage: %s [--min WxH] [--title TEXT] -- COMMAND [ARG...]\n", argv[0]);
        return 2;
    }
    Display* d = XOpenDisplay(nullptr);
    if (d == nullptr) {
        std::fprintf(stderr, "no X display\n");
        return 2;
    }
    XSelectInput(d, DefaultRootWindow(d), SubstructureNotifyMask);
    XSync(d, True);
    const Clock::time_point start = Clock::now();
    const pid_t child = fork();
    if (child == 0) {
        execvp(argv[i + 1], argv + i + 1);
        _exit(127);
    }
    const Window w = WaitForWindow(d, want, start);
    const double mapped = Ms(start, Clock::now());
    waitpid(child, nullptr, 0);
    if (w == 0) {
        std::fprintf(stderr, "no window\n");
        return 1;
    }
    std::vector<std::vector<int>> thumbs;
    std::vector<double> times;
    Clock::time_point stableSince = Clock::now();
    while (Ms(stableSince, Clock::now()) < StableMs && Ms(start, Clock::now()) < GiveUpMs) {
        std::vector<int> thumb;
        if (Thumbnail(d, w, &thumb)) {
            if (!thumbs.empty() && Difference(thumb, thumbs.back()) > 0.5) stableSince = Clock::now();
            times.push_back(Ms(start, Clock::now()));
            thumbs.push_back(std::move(thumb));
        } else if (!thumbs.empty()) {
            break;  // unmapped: the last picture is the final one
        }
        usleep(500);
    }
    XCloseDisplay(d);
    if (thumbs.empty()) return 1;
    double painted = -1;
    for (std::size_t k = 0; k < thumbs.size(); ++k) {
        if (Difference(thumbs[k], thumbs.back()) <= 0.5) {
            painted = times[k];
            break;
        }
    }
    std::printf("mapped %.1f painted %.1f\n", mapped, painted);
    return 0;
}
