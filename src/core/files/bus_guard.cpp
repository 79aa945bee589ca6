#include "core/files/bus_guard.h"

#include <csetjmp>
#include <csignal>
#include <mutex>

namespace soramit {

namespace {

// The place to go back to while this thread runs guarded work.
thread_local sigjmp_buf* guard = nullptr;

void OnBusError(int signal) {
    if (guard != nullptr) siglongjmp(*guard, 1);
    // Not ours: the default action, once the faulting read runs again.
    std::signal(signal, SIG_DFL);
}

void InstallHandler() {
    struct sigaction action {};
    action.sa_handler = OnBusError;
    sigemptyset(&action.sa_mask);
    // The handler leaves by siglongjmp: SIGBUS must not stay blocked.
    action.sa_flags = SA_NODEFER;
    sigaction(SIGBUS, &action, nullptr);
}

}  // namespace

bool GuardAgainstBusError(void (*work)(void*), void* context) {
    static std::once_flag installed;
    std::call_once(installed, InstallHandler);
    sigjmp_buf here;
    sigjmp_buf* const outer = guard;
    // The signal mask need not be kept: the handler runs with SIGBUS
    // unblocked, so the jump back leaves it as it was, without a system
    // call for each piece of work.
    if (sigsetjmp(here, 0) != 0) {
        guard = outer;
        return false;
    }
    guard = &here;
    work(context);
    guard = outer;
    return true;
}

}  // namespace soramit
