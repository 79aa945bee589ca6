// Work files that a run ended by a signal does not leave behind.
//
// A named work file exists from its creation until it is renamed into place
// or removed.  A run ended by Ctrl-C (SIGINT), SIGTERM or SIGHUP removes
// every such name first, then ends by that same signal, so that whoever
// started it sees the usual status (130, 143 and 129 in a shell).  A run
// killed outright (SIGKILL, a crash) cannot remove anything; what it may
// leave are names of the work-file pattern only.
//
// The names are kept in a table of fixed slots that the signal handler reads
// without allocating or locking.  A name that finds no slot (the table full,
// a path longer than a slot) is only not removed by a signal.
#pragma once

#include <signal.h>

#include <string>

namespace soramit {

// Removes the registered names on SIGINT, SIGTERM and SIGHUP, then ends the
// process by that signal.  A signal that the program was started with
// ignored (under nohup, or in a script's background job) stays ignored.
void RemoveWorkNamesOnSignal();

// A name that a signal ending the run removes, from Register until Forget
// or the object's end.  A relative path is kept as the path from the current
// directory at Register.
class RemovedOnSignal {
public:
    RemovedOnSignal() = default;
    ~RemovedOnSignal() { Forget(); }
    RemovedOnSignal(const RemovedOnSignal&) = delete;
    RemovedOnSignal& operator=(const RemovedOnSignal&) = delete;

    // Registers path (a former name of this object is forgotten first).
    void Register(const std::string& path);
    void Forget();

private:
    int slot_ = -1;
};

// SIGINT, SIGTERM and SIGHUP held back for the life of the object, so that
// none of them falls between a file's creation and the registration of its
// name; one that came meanwhile is handled when the object ends.
class SignalsHeld {
public:
    SignalsHeld();
    ~SignalsHeld();
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;

private:
    sigset_t before_;
};

}  // namespace soramit
