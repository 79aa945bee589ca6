#include "core/files/cleanup_on_signal.h"

#include "core/files/work_file.h"
#include "support/faulty_file_system.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>
#include <functional>

namespace soramit {
namespace {

using test::FaultyFileSystem;
using test::TempDir;

// Runs `body` in a child process with the handlers of the programs
// installed; returns its wait status.
int InChild(const std::function<void()>& body) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        RemoveWorkNamesOnSignal();
        body();
        ::_exit(0);
    }
    int status = 0;
    EXPECT_EQ(::waitpid(pid, &status, 0), pid);
    return status;
}

// A run ended by a signal removes its named work files, a finished one and
// one still written, and the names registered for it, and ends by that
// same signal; a name forgotten again (renamed into place) is left alone.
TEST(RemovedOnSignal, ASignalRemovesTheWorkFilesAndEndsTheRun) {
    for (const int sig : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(sig);
        TempDir dir;
        const std::string target = dir.Write("OUT", "before");
        const std::string placed = dir.Write("placed", "in place");
        const std::string staged = dir.Write(".OUT.bak.soramit-abcdef", "staged");
        const int status = InChild([&] {
            FaultyFileSystem fs;
            // A file system without unnamed files: the work file has a name.
            fs.FailOpens(OpenMode::CreateUnnamed, EOPNOTSUPP);
            WorkFile spool(fs, Unnamed{dir.Path(), "soramit-stdin", "-"});
            WorkFile finished(fs, Beside{target, "OUT"});
            WorkFile written(fs, Beside{target, "OUT"});
            if (spool.Create() || finished.Create() || written.Create()) return;
            if (finished.Write("done", 4) || finished.Finish(0644) || written.Write("half", 4)) return;
            RemovedOnSignal stagedName;
            stagedName.Register(staged);
            RemovedOnSignal forgotten;
            forgotten.Register(placed);
            forgotten.Forget();
            static_cast<void>(::raise(sig));
        });
        ASSERT_TRUE(WIFSIGNALED(status)) << status;
        EXPECT_EQ(WTERMSIG(status), sig);
        EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"OUT", "placed"}));
        EXPECT_EQ(test::ReadFile(target), "before");
    }
}

// A relative name is removed where it was, after a change of directory.
TEST(RemovedOnSignal, ARelativeNameIsTheOneRegistered) {
    TempDir dir;
    const std::string work = dir.Write(".OUT.soramit-abcdef", "work");
    const int status = InChild([&] {
        if (::chdir(dir.Path().c_str()) != 0) return;
        RemovedOnSignal name;
        name.Register(".OUT.soramit-abcdef");
        if (::chdir("/") != 0) return;
        static_cast<void>(::raise(SIGTERM));
    });
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_FALSE(test::FileExists(work));
}

// A signal that the program was started with ignored (nohup, a background
// job of a script) stays ignored: the run goes on and keeps its files.
TEST(RemovedOnSignal, AnIgnoredSignalStaysIgnored) {
    TempDir dir;
    const std::string work = dir.Write(".OUT.soramit-abcdef", "work");
    const pid_t pid = ::fork();
    if (pid == 0) {
        std::signal(SIGHUP, SIG_IGN);
        RemoveWorkNamesOnSignal();
        RemovedOnSignal name;
        name.Register(work);
        static_cast<void>(::raise(SIGHUP));
        ::_exit(7);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 7);
    EXPECT_TRUE(test::FileExists(work));
}

// A signal held back while a work file is created and registered comes
// once the hold ends, and finds the file registered.
TEST(RemovedOnSignal, AHeldSignalComesAfterTheRegistration) {
    TempDir dir;
    const std::string work = dir.File(".OUT.soramit-abcdef");
    const int status = InChild([&] {
        RemovedOnSignal name;
        {
            const SignalsHeld held;
            test::WriteFile(work, "work");
            static_cast<void>(::raise(SIGINT));
            name.Register(work);
        }
        ::_exit(3);
    });
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), SIGINT);
    EXPECT_FALSE(test::FileExists(work));
}

}  // namespace
}  // namespace soramit
