/*
 * Runs one command over a list of paths and keeps the output in the order of the list. ForEachFile
 * starts threads that take paths in turn, while the calling thread waits for each result by
 * position and writes it out. A thread fills its own RunOutput without the lock, then hands it
 * over in Shared with the exit status. How many results are written limits how far the threads may
 * run ahead. A single path skips all this and writes straight to the standard streams.
 */
#include "cli/file_runner.h"

#include "cli/cli_common.h"
#include "cli/std_streams.h"

#include <fcntl.h>
#include <sched.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>

namespace soramit::cli {

namespace {

// Standard output is written in blocks of this size; kept output is held in
// memory up to KeptInMemory bytes, then goes to the spool.
constexpr std::size_t Block = 64 * 1024;
constexpr std::size_t KeptInMemory = 256 * 1024;

// A file of this run without a name in the temporary folder (a named one,
// removed at once, where the file system has none); -1 and errno on failure.
int OpenSpool() {
    const std::string folder = TemporaryFolder();
    const int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    // These three errors lead to the named file below; another one, such as too many open files,
    // goes back as -1 with errno intact for Spill.
    if (fd >= 0 || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)) return fd;
    std::string name = JoinPath(folder, "soramit-output-XXXXXX");
    const int named = ::mkostemp(name.data(), O_CLOEXEC);
    if (named >= 0) static_cast<void>(::unlink(name.c_str()));
    return named;
}

bool WriteAllTo(int fd, const char* p, std::size_t n) {
    // write may take fewer bytes than asked, so the rest is offered again until n is 0.
    while (n > 0) {
        const ssize_t w = ::write(fd, p, n);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return false;
        p += w;
        n -= static_cast<std::size_t>(w);
    }
    return true;
}

}  // namespace

RunOutput::~RunOutput() {
    if (spool_ >= 0) ::close(spool_);
}

bool RunOutput::Append(const void* bytes, std::size_t n) {
    // The first failure sticks: later calls are refused, so no bytes follow a gap.
    if (writeErrno_ != 0) return false;
    buffer_.append(static_cast<const char*>(bytes), n);
    if (direct_) return buffer_.size() < Block || Flush();
    return buffer_.size() < KeptInMemory || Spill();
}

bool RunOutput::AppendNumber(std::int64_t n, char after) {
    // The longest number, -9223372036854775808, has 20 characters; with `after` and the final zero
    // byte that makes 22.
    char text[24];
    const int len = std::snprintf(text, sizeof text, "%lld%c", static_cast<long long>(n), after);
    return Append(text, static_cast<std::size_t>(len));
}

bool RunOutput::Flush() {
    if (writeErrno_ != 0) return false;
    if (!direct_) return true;
    const bool ok = WriteOut(buffer_.data(), buffer_.size()) && std::fflush(stdout) == 0;
    buffer_.clear();
    // writeErrno_ of 0 means no failure, so a failed write with no errno is stored as EIO.
    if (!ok) writeErrno_ = errno != 0 ? errno : EIO;
    return ok;
}

bool RunOutput::Spill() {
    if (spool_ < 0 && (spool_ = OpenSpool()) < 0) {
        writeErrno_ = errno;
        return false;
    }
    if (!WriteAllTo(spool_, buffer_.data(), buffer_.size())) {
        writeErrno_ = errno != 0 ? errno : ENOSPC;
        return false;
    }
    // What is in the buffer from here on follows the spooled bytes, which is the order WriteKept
    // writes them in.
    spooled_ += static_cast<std::int64_t>(buffer_.size());
    buffer_.clear();
    return true;
}

int RunOutput::Fail(const std::string& message) {
    Note(message);
    return ExitBad;
}

void RunOutput::Note(const std::string& message) {
    const std::string line =
        ErrorLine(name_.empty() || message.find(name_) != std::string::npos ? message : name_ + ": " + message);
    if (direct_) {
        std::fputs(line.c_str(), stderr);
    } else {
        errors_ += line;
    }
}

int RunOutput::WriteFailure() { return Fail(std::string("cannot write the output: ") + std::strerror(writeErrno_)); }

bool RunOutput::WriteKept(std::string* reason) {
    bool ok = true;
    std::vector<char> chunk(Block);
    for (std::int64_t at = 0; ok && at < spooled_;) {
        // pread takes its own offset, so the spool's file position, left at the end by the writes,
        // needs no rewind.
        const ssize_t got = ::pread(spool_, chunk.data(), chunk.size(), at);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            *reason = got < 0 ? std::strerror(errno) : "the kept output is shorter than written";
            ok = false;
            break;
        }
        at += got;
        if (!WriteOut(chunk.data(), static_cast<std::size_t>(got))) ok = false;
    }
    if (ok && !(WriteOut(buffer_.data(), buffer_.size()) && std::fflush(stdout) == 0)) ok = false;
    if (!ok && reason->empty()) *reason = std::strerror(errno);
    // The error lines are printed even when standard output failed, so a run's messages are not
    // lost with its output.
    std::fputs(errors_.c_str(), stderr);
    return ok;
}

std::size_t ParallelRuns(std::size_t files) {
    cpu_set_t set;
    std::size_t processors = 1;
    // The affinity mask counts the processors this process may use, which can be fewer than the
    // machine has. With 8 of them, 3 files give 3 runs and 20 files give 8.
    if (::sched_getaffinity(0, sizeof set, &set) == 0) {
        processors = static_cast<std::size_t>(CPU_COUNT(&set));
    } else if (const unsigned n = std::thread::hardware_concurrency(); n > 0) {
        processors = n;
    }
    return std::max<std::size_t>(1, std::min(files, processors));
}

int WorstStatus(const std::vector<int>& statuses) {
    // Starting at 0 keeps the -1 of a file not run from counting: 0, -1, 2 gives 2.
    int worst = 0;
    for (const int s : statuses) worst = std::max(worst, s);
    return worst;
}

namespace {

// The state the runs share, under one lock: which file is next, which are
// done, how far the output is written.
struct Shared {
    std::mutex lock;
    std::condition_variable changed;
    std::size_t next = 0;
    std::size_t written = 0;
    bool stop = false;
    std::vector<std::unique_ptr<RunOutput>> outputs;
    std::vector<int> statuses;
};

// A run takes the next file while fewer than `ahead` files wait for their
// output to be written, so that kept output stays bounded.
void RunFiles(Shared& s, const std::vector<std::string>& paths, const FileRun& run, int stopOn, std::size_t ahead) {
    std::unique_lock held(s.lock);
    for (;;) {
        // With `ahead` 16, files 0 to 15 may start before any output is written; file 16 waits
        // until `written` is 1.
        s.changed.wait(held, [&] { return s.stop || s.next >= paths.size() || s.next < s.written + ahead; });
        if (s.stop || s.next >= paths.size()) return;
        const std::size_t i = s.next++;
        held.unlock();
        auto out = std::make_unique<RunOutput>(false, paths[i]);
        const int status = run(i, paths[i], *out);
        held.lock();
        s.outputs[i] = std::move(out);
        s.statuses[i] = status;
        if (stopOn != -1 && status == stopOn) s.stop = true;
        s.changed.notify_all();
    }
}

}  // namespace

std::vector<int> ForEachFile(const std::vector<std::string>& paths, const FileRun& run, int stopOn) {
    if (paths.size() == 1) {
        RunOutput out(true);
        return {run(0, paths[0], out)};
    }
    Shared s;
    s.outputs.resize(paths.size());
    s.statuses.assign(paths.size(), -1);
    const std::size_t jobs = ParallelRuns(paths.size());
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < jobs; ++t) threads.emplace_back([&] { RunFiles(s, paths, run, stopOn, jobs * 4); });
    bool outputFailed = false;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        std::unique_lock held(s.lock);
        // After a stop, a file already taken is still waited for, as its run will deliver an
        // output; one at or past `next` never will, and ends the loop.
        s.changed.wait(held, [&] { return s.outputs[i] != nullptr || (s.stop && i >= s.next); });
        if (s.outputs[i] == nullptr) break;
        const std::unique_ptr<RunOutput> out = std::move(s.outputs[i]);
        held.unlock();
        std::string reason;
        const bool ok = out->WriteKept(&reason);
        held.lock();
        s.written = i + 1;
        if (!ok && !outputFailed) {
            outputFailed = true;
            s.stop = true;
            s.statuses[i] = Fail("cannot write the output: " + reason);
        }
        s.changed.notify_all();
    }
    // The threads hold references to s, so they must end before it goes out of scope.
    for (auto& t : threads) t.join();
    return std::move(s.statuses);
}

}  // namespace soramit::cli
