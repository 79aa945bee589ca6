/*
 * Moves bytes between the standard streams and a temporary file, in chunks of 64 KiB. An object
 * gets its path in one of two ways: CreateWork, writing, then FinishWork, as the spooling of
 * standard input does in one call; or ChooseName, which only picks a name and makes no work file.
 * Until then the path is empty, and the destructor and Shown do nothing.
 */
#include "cli/std_streams.h"

#include "cli/cli_common.h"
#include "core/files/work_file.h"

#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace soramit::cli {

namespace {

constexpr std::size_t CopyChunk = 64 * 1024;

}  // namespace

std::string InPlaceRefusal(const char* command, const char* instead) {
    return std::string(command) + " cannot rewrite standard input in place; " + instead;
}

// A TMPDIR that is set but empty counts as unset.
std::string TemporaryFolder() {
    const char* dir = std::getenv("TMPDIR");
    return dir != nullptr && *dir != '\0' ? dir : "/tmp";
}

TemporaryFile::~TemporaryFile() {
    // A leftover temporary file is all a failing removal can cause.  A work
    // file without a name goes with the work file itself.
    if (!path_.empty() && (!work_ || work_->HasName())) static_cast<void>(SystemFileSystem().Remove(path_));
}

FileError TemporaryFile::SpoolStandardInput() {
    if (FileError err = CreateWork("soramit-stdin")) return err;
    std::vector<char> chunk(CopyChunk);
    for (;;) {
        const ssize_t got = ::read(STDIN_FILENO, chunk.data(), chunk.size());
        // A signal can interrupt the read before any byte arrives; that is neither an error nor
        // the end of input.
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return work_->AbandonAfter(FileError::FromErrno(errno, "-", "を読み込めません"));
        if (got == 0) break;
        if (FileError err = work_->Write(chunk.data(), static_cast<std::size_t>(got))) {
            return work_->AbandonAfter(err);
        }
    }
    return FinishWork();
}

FileError TemporaryFile::CreateWork(const char* what) {
    work_ = std::make_unique<WorkFile>(SystemFileSystem(), Unnamed{TemporaryFolder(), what, "-"});
    return work_->Create();
}

FileError TemporaryFile::FinishWork() {
    if (FileError err = work_->Finish(0600)) return work_->AbandonAfter(err);
    // Set only once Finish has succeeded, so an abandoned work file leaves no path for the
    // destructor to remove.
    path_ = work_->Path();
    return {};
}

void TemporaryFile::ChooseName(const char* what) {
    path_ = WorkPathBeside(JoinPath(TemporaryFolder(), what), RandomWorkSuffix());
    chosen_.Register(path_);
}

FileError TemporaryFile::CopyToStandardOutput() const {
    FileSystem& fs = SystemFileSystem();
    Handle h = -1;
    if (int err = fs.Open(path_, OpenMode::Read, &h); err != 0) return FileError::FromErrno(err, "-", "を開けません");
    std::vector<char> chunk(CopyChunk);
    FileError result;
    for (std::int64_t offset = 0;;) {
        std::size_t got = 0;
        if (int err = ReadFully(fs, h, offset, chunk.data(), chunk.size(), &got); err != 0) {
            result = FileError::FromErrno(err, "-", "を読み込めません");
            break;
        }
        if (got > 0 && !WriteOut(chunk.data(), got)) {
            result = FileError::Message(std::string("cannot write the output: ") + std::strerror(errno));
            break;
        }
        // A short chunk is the end: 150000 bytes come as 65536, 65536 and 18928. A file of exactly
        // 65536 takes a second read, which gets 0.
        if (got < chunk.size()) break;
        offset += static_cast<std::int64_t>(got);
    }
    CloseReadOnly(fs, h);
    // Buffered bytes may fail to go out only here; an earlier failure keeps its own message.
    if (!result && std::fflush(stdout) != 0) {
        result = FileError::Message(std::string("cannot write the output: ") + std::strerror(errno));
    }
    return result;
}

std::string TemporaryFile::Shown(std::string text) const {
    // An empty path would be found at every position, and the loop below would insert "-" without
    // end.
    if (path_.empty()) return text;
    for (std::size_t at = text.find(path_); at != std::string::npos; at = text.find(path_, at + 1)) {
        text.replace(at, path_.size(), "-");
    }
    return text;
}

}  // namespace soramit::cli
