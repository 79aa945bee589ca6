// One command over several FILEs: each file is run on its own, several at a
// time where the machine has processors to spare, and what each run writes
// reaches standard output and standard error in the order the files were
// given, as if they had been run one after the other.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace soramit::cli {

// What one file's run writes.  For a single file it goes straight to the
// standard streams; otherwise it is kept until the files before it are
// written: in memory up to a limit, past it in a temporary file without a
// name, so that memory stays small however much a file's run writes.
class RunOutput {
public:
    // `name`, when given, is the file's as the user named it: a line for
    // standard error that does not name the file starts with "NAME: ".
    explicit RunOutput(bool direct, std::string name = {}) : direct_(direct), name_(std::move(name)) {}
    ~RunOutput();
    RunOutput(const RunOutput&) = delete;
    RunOutput& operator=(const RunOutput&) = delete;

    // Standard output's bytes; false when they could not be written or kept
    // (WriteFailure() then reports why).
    [[nodiscard]] bool Append(const void* bytes, std::size_t n);
    [[nodiscard]] bool Append(const std::string& text) { return Append(text.data(), text.size()); }
    // The decimal number n and the byte after it.
    [[nodiscard]] bool AppendNumber(std::int64_t n, char after);
    // Hands what is buffered on (to standard output when direct).
    [[nodiscard]] bool Flush();
    // The line "soramit-batch: MESSAGE" on standard error; returns 2.
    int Fail(const std::string& message);
    // The same line, for a note that is no failure.
    void Note(const std::string& message);
    // Fail with "cannot write the output: REASON" for the failed Append or Flush.
    int WriteFailure();

    // Writes what was kept to the standard streams: the output, then the
    // lines for standard error.  False when standard output failed; *reason
    // says why.
    [[nodiscard]] bool WriteKept(std::string* reason);

private:
    [[nodiscard]] bool Spill();

    bool direct_;
    std::string name_;
    std::string buffer_;
    std::string errors_;
    int spool_ = -1;  // the kept output past the buffer's limit
    std::int64_t spooled_ = 0;
    int writeErrno_ = 0;
};

// Runs `run` on each path (with its position in paths), and returns each one's exit status in the order
// of paths (-1 for a file not run).  A run returning `stopOn` (when it is
// not -1) starts no more files: those after it are not run.  When the
// standard output fails, no more files are started either, and the failure
// is reported once as the last file's.
using FileRun = std::function<int(std::size_t index, const std::string& path, RunOutput& out)>;
std::vector<int> ForEachFile(const std::vector<std::string>& paths, const FileRun& run, int stopOn = -1);

// The exit status of several runs: the worst of them.
int WorstStatus(const std::vector<int>& statuses);

// How many files run at once: the processors this process may use, at most
// `files`, at least 1.
std::size_t ParallelRuns(std::size_t files);

}  // namespace soramit::cli
