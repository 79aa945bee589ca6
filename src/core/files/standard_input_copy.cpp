/*
 * Reads a descriptor to its end into a work file, and lets a chosen name stand for a file on
 * another file system. Make has to succeed before Path is of use; the path it then gives can serve
 * as the target of an AliasFileSystem. That class compares the paths it is given with two
 * spellings of the name, opens the target for reading in its place and answers changes to the name
 * with EROFS.
 */
#include "core/files/standard_input_copy.h"

#include <unistd.h>
#include <cerrno>
#include <cstdlib>
#include <vector>

namespace soramit {

FileError StreamCopy::Make(FileSystem& fs, int fd, const std::string& folder, const std::string& shown) {
    work_ = std::make_unique<WorkFile>(fs, Unnamed{folder, "soramit-stdin", shown});
    if (FileError err = work_->Create()) return err;
    std::vector<char> chunk(64 * 1024);
    for (;;) {
        const ssize_t got = ::read(fd, chunk.data(), chunk.size());
        // A signal that arrives before any byte was read is no failure; the read is made again.
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return work_->AbandonAfter(FileError::FromErrno(errno, shown, "を読み込めません"));
        if (got == 0) break;
        if (FileError err = work_->Write(chunk.data(), static_cast<std::size_t>(got))) return work_->AbandonAfter(err);
    }
    // Read only from here on: nothing may change the copy.
    if (FileError err = work_->Finish(0400)) return work_->AbandonAfter(err);
    return {};
}

const std::string& StreamCopy::Path() const {
    static const std::string none;
    return work_ ? work_->Path() : none;
}

std::string TemporaryFolderOfRun() {
    const char* dir = std::getenv("TMPDIR");
    // An empty TMPDIR counts as unset.
    return dir != nullptr && *dir != '\0' ? dir : "/tmp";
}

AliasFileSystem::AliasFileSystem(FileSystem& base, std::string name, std::string target)
    : base_(base), name_(std::move(name)), target_(std::move(target)) {
    std::vector<char> cwd(4096);
    // Fixed here, so a later change of directory does not alter what the name matches. When getcwd
    // fails, absolute_ stays empty and the full path is not recognised.
    if (::getcwd(cwd.data(), cwd.size()) != nullptr) absolute_ = JoinPath(cwd.data(), name_);
}

int AliasFileSystem::DoOpen(const std::string& path, OpenMode mode, Handle* out) {
    if (!Is(path)) return base_.Open(path, mode, out);
    if (mode != OpenMode::Read) return EROFS;
    return base_.Open(target_, mode, out);
}

int AliasFileSystem::DoRename(const std::string& from, const std::string& to) {
    return Is(from) || Is(to) ? EROFS : base_.Rename(from, to);
}

int AliasFileSystem::DoLink(const std::string& from, const std::string& to) {
    // Here `from` may be the name: the link is then made to the target.
    return Is(to) ? EROFS : base_.Link(Mapped(from), to);
}

int AliasFileSystem::DoRemove(const std::string& path) { return Is(path) ? EROFS : base_.Remove(path); }

int AliasFileSystem::DoMakeDirectory(const std::string& path, unsigned mode) {
    return Is(path) ? EROFS : base_.MakeDirectory(path, mode);
}

std::string AliasFileSystem::DoRealPath(const std::string& path) { return Is(path) ? path : base_.RealPath(path); }

int AliasFileSystem::DoExchange(const std::string& a, const std::string& b) {
    return Is(a) || Is(b) ? EROFS : base_.Exchange(a, b);
}

}  // namespace soramit
