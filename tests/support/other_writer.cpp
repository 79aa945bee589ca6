/*
 * A forked child keeps the file open and copies into it what arrives on one pipe, answering on the
 * other with a single byte. The constructor waits for the first answer and Append for the next, so
 * parent and child run in step. Closing the command pipe is what ends the child.
 */
#include "support/other_writer.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>

namespace soramit::test {

namespace {

// The child calls only what is safe after a fork in a threaded process.
[[noreturn]] void Serve(const char* path, int commands, int answers) {
    const int fd = ::open(path, O_WRONLY | O_APPEND | O_CLOEXEC);
    char ok = fd >= 0 ? '+' : '-';
    if (::write(answers, &ok, 1) != 1 || fd < 0) ::_exit(1);
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(commands, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        // Zero means that the parent has closed its end: the normal way out.
        if (got <= 0) break;
        if (::write(fd, buffer, static_cast<size_t>(got)) != got) ::_exit(1);
        if (::write(answers, &ok, 1) != 1) ::_exit(1);
    }
    ::close(fd);
    ::_exit(0);
}

bool ReadAnswer(int fd) {
    char answer = 0;
    ssize_t got;
    do {
        got = ::read(fd, &answer, 1);
    } while (got < 0 && errno == EINTR);
    return got == 1 && answer == '+';
}

}  // namespace

OtherWriter::OtherWriter(const std::string& path) {
    int down[2];
    int up[2];
    if (::pipe2(down, O_CLOEXEC) != 0) return;
    if (::pipe2(up, O_CLOEXEC) != 0) {
        ::close(down[0]);
        ::close(down[1]);
        return;
    }
    const pid_t pid = ::fork();
    // The child must drop its copy of the command pipe's writing end, or its read would never see
    // the end. Serve does not return, so the parent's code below never runs in the child.
    if (pid == 0) {
        ::close(down[1]);
        ::close(up[0]);
        Serve(path.c_str(), down[0], up[1]);
    }
    ::close(down[0]);
    ::close(up[1]);
    toChild_ = down[1];
    fromChild_ = up[0];
    pid_ = pid;
    // A '-' answer, or none, turns pid_ back to -1, which Started() reports as false.
    if (pid > 0 && !ReadAnswer(fromChild_)) pid_ = -1;
}

OtherWriter::~OtherWriter() {
    ::close(toChild_);
    ::close(fromChild_);
    // The wait comes after the pipes are closed; the other way round the child would still be
    // reading and both would hang.
    if (pid_ > 0) {
        int status = 0;
        ::waitpid(pid_, &status, 0);
    }
}

void OtherWriter::Append(const std::string& bytes) {
    if (::write(toChild_, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) return;
    static_cast<void>(ReadAnswer(fromChild_));
}

void AppendFromAnotherProcess(const std::string& path, const std::string& bytes) {
    OtherWriter writer(path);
    writer.Append(bytes);
}

}  // namespace soramit::test
