#include "core/files/cleanup_on_signal.h"

#include <unistd.h>
#include <atomic>
#include <climits>
#include <cstring>

namespace soramit {

namespace {

constexpr int EndingSignals[] = {SIGINT, SIGTERM, SIGHUP};

// A slot is Free, being Filled (by Register, so the handler skips it), or
// Held (its path is complete and is removed by a signal).
enum SlotState : int { Free, Filling, Held };

struct Slot {
    std::atomic<int> state{Free};
    char path[PATH_MAX] = {};
};

constexpr int SlotCount = 32;

// The one piece of process-wide state here: a signal handler can reach
// nothing else.  The atomics are lock-free, so the handler may read them.
// Initialised as the program is loaded (all zero), not by code at start:
// 128 KiB that a start-up initialiser would touch page by page.
constinit Slot slots[SlotCount];

static_assert(std::atomic<int>::is_always_lock_free);

extern "C" void RemoveWorkNamesAndEnd(int sig) {
    for (Slot& slot : slots) {
        if (slot.state.load(std::memory_order_acquire) == Held) static_cast<void>(::unlink(slot.path));
    }
    // The handler was reset to the default on entry (SA_RESETHAND): the
    // signal, raised again and let through, ends the process as it would
    // have without a handler.
    static_cast<void>(::raise(sig));
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, sig);
    static_cast<void>(::pthread_sigmask(SIG_UNBLOCK, &set, nullptr));
}

// The absolute form of path when it is relative and the current directory
// is known, so that a later change of directory does not misdirect the
// removal; empty when it does not fit a slot.
std::string AbsoluteForSlot(const std::string& path) {
    std::string full = path;
    if (!path.empty() && path[0] != '/') {
        char cwd[PATH_MAX];
        if (::getcwd(cwd, sizeof cwd) != nullptr) full = std::string(cwd) + "/" + path;
    }
    return full.size() < PATH_MAX ? full : std::string();
}

}  // namespace

void RemoveWorkNamesOnSignal() {
    for (int sig : EndingSignals) {
        struct sigaction before {};
        if (::sigaction(sig, nullptr, &before) != 0 || before.sa_handler == SIG_IGN) continue;
        struct sigaction action {};
        action.sa_handler = RemoveWorkNamesAndEnd;
        sigemptyset(&action.sa_mask);
        for (int other : EndingSignals) sigaddset(&action.sa_mask, other);
        action.sa_flags = SA_RESETHAND;
        static_cast<void>(::sigaction(sig, &action, nullptr));
    }
}

void RemovedOnSignal::Register(const std::string& path) {
    Forget();
    const std::string full = AbsoluteForSlot(path);
    if (full.empty()) return;
    for (int i = 0; i < SlotCount; ++i) {
        int expected = Free;
        if (!slots[i].state.compare_exchange_strong(expected, Filling, std::memory_order_acq_rel)) continue;
        std::memcpy(slots[i].path, full.c_str(), full.size() + 1);
        slots[i].state.store(Held, std::memory_order_release);
        slot_ = i;
        return;
    }
}

void RemovedOnSignal::Forget() {
    if (slot_ < 0) return;
    slots[slot_].state.store(Free, std::memory_order_release);
    slot_ = -1;
}

SignalsHeld::SignalsHeld() {
    sigset_t set;
    sigemptyset(&set);
    for (int sig : EndingSignals) sigaddset(&set, sig);
    static_cast<void>(::pthread_sigmask(SIG_BLOCK, &set, &before_));
}

SignalsHeld::~SignalsHeld() { static_cast<void>(::pthread_sigmask(SIG_SETMASK, &before_, nullptr)); }

}  // namespace soramit
