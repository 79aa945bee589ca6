/*
 * Puts a layer of counting and chosen failures in front of a real file system. The operations here
 * that return an error code first ask Hit, which numbers the call, runs an action prepared for it
 * and picks an error. Zero lets the call through to real_; anything else is returned to the
 * caller, mostly without touching the disk. The two questions about writability bypass this and
 * are neither counted nor failed.
 */
#include "support/faulty_file_system.h"

#include <iterator>

namespace soramit::test {

// The names stand in the order of Op. The assertion catches a missing name but not two swapped
// ones, and Op::Count itself has no name.
const char* OpName(Op op) {
    static const char* const names[] = {"open",
                                        "create",
                                        "read",
                                        "write",
                                        "truncate",
                                        "flush",
                                        "close",
                                        "lock",
                                        "rename",
                                        "link",
                                        "remove",
                                        "stat",
                                        "set permissions",
                                        "sync directory",
                                        "make directory",
                                        "set owner",
                                        "copy attributes",
                                        "lease",
                                        "find writers",
                                        "map"};
    static_assert(std::size(names) == static_cast<std::size_t>(Op::Count));
    return names[static_cast<int>(op)];
}

// Prepared actions, fixed writability answers, the user id and the counts all stay.
void FaultyFileSystem::ClearFaults() {
    faults_.clear();
    failAll_.fill(0);
    failOpens_.fill(0);
}

// Faults stay and are held against the new numbering: one set for the 2nd rename fires again on
// the 2nd rename after this. The number of fired faults is kept.
void FaultyFileSystem::ResetCounts() {
    counts_.fill(0);
    opened_ = 0;
}

int FaultyFileSystem::Fire(int err) {
    if (err != 0) ++fired_;
    return err;
}

int FaultyFileSystem::Hit(Op op) {
    // Counted first, so that the first call is number 1 and calls made by the action below get
    // later numbers.
    const int n = ++counts_[static_cast<std::size_t>(op)];
    // The action runs before the faults are looked up, so it can still set a fault for this very
    // call; it also runs when the call is going to fail.
    if (const auto what = before_.find({op, n}); what != before_.end()) what->second();
    // A fault for this exact call wins over FailAll. Set with err 0, it lets that one call
    // through: FailAll(Write) with FailAt(Write, 3, 0) spares the third write.
    for (const auto& fault : faults_) {
        if (fault.first.first == op && fault.first.second == n) return Fire(fault.second);
    }
    return Fire(failAll_[static_cast<std::size_t>(op)]);
}

int FaultyFileSystem::DoOpen(const std::string& path, OpenMode mode, Handle* out) {
    const bool creates = mode == OpenMode::CreateNew || mode == OpenMode::CreateUnnamed;
    if (int err = Hit(creates ? Op::Create : Op::Open)) return err;
    // Checked after Hit, so an open failed by its mode has still been counted, and an open never
    // fires two faults.
    if (int err = Fire(failOpens_[static_cast<std::size_t>(mode)])) return err;
    const int err = real_.Open(path, mode, out);
    if (err == 0) ++opened_;
    return err;
}

int FaultyFileSystem::DoReadAt(Handle h, std::int64_t offset, void* buf, std::size_t n, std::size_t* got) {
    if (int err = Hit(Op::Read)) {
        *got = 0;
        return err;
    }
    return real_.ReadAt(h, offset, buf, n, got);
}

int FaultyFileSystem::DoWrite(Handle h, const void* buf, std::size_t n) {
    // With n = 9, the first 4 bytes are written before the error is returned; with n = 1, nothing
    // is. The result of this partial write is ignored, as the injected error is the one to report.
    if (int err = Hit(Op::Write)) {
        // A failing write may still have put part of its bytes on the disk.
        if (n > 1) static_cast<void>(real_.Write(h, buf, n / 2));
        return err;
    }
    return real_.Write(h, buf, n);
}

// Shares its numbering with DoWrite, so the nth write may be of either kind. A failure here leaves
// the file untouched.
int FaultyFileSystem::DoWriteAt(Handle h, std::int64_t offset, const void* buf, std::size_t n) {
    if (int err = Hit(Op::Write)) return err;
    return real_.WriteAt(h, offset, buf, n);
}

int FaultyFileSystem::DoTruncate(Handle h, std::int64_t size) {
    if (int err = Hit(Op::Truncate)) return err;
    return real_.Truncate(h, size);
}

int FaultyFileSystem::DoFlush(Handle h) {
    if (int err = Hit(Op::Flush)) return err;
    return real_.Flush(h);
}

int FaultyFileSystem::DoClose(Handle h) {
    // The handle is released in both cases, so a caller must not close it again after an error.
    if (int err = Hit(Op::Close)) {
        static_cast<void>(real_.Close(h));  // the descriptor is gone even when close fails
        return err;
    }
    return real_.Close(h);
}

int FaultyFileSystem::DoLock(Handle h, LockMode mode) {
    if (int err = Hit(Op::Lock)) return err;
    return real_.Lock(h, mode);
}

int FaultyFileSystem::DoRename(const std::string& from, const std::string& to) {
    if (int err = Hit(Op::Rename)) return err;
    return real_.Rename(from, to);
}

int FaultyFileSystem::DoExchange(const std::string& a, const std::string& b) {
    if (int err = Hit(Op::Rename)) return err;
    return real_.Exchange(a, b);
}

int FaultyFileSystem::DoLink(const std::string& from, const std::string& to) {
    if (int err = Hit(Op::Link)) return err;
    return real_.Link(from, to);
}

int FaultyFileSystem::DoRemove(const std::string& path) {
    if (int err = Hit(Op::Remove)) return err;
    return real_.Remove(path);
}

int FaultyFileSystem::DoSetPermissions(Handle h, unsigned mode) {
    if (int err = Hit(Op::SetPermissions)) return err;
    return real_.SetPermissions(h, mode);
}

int FaultyFileSystem::DoStat(const std::string& path, FileInfo* info) {
    // The result is emptied, so that a caller never sees details left from an earlier call.
    if (int err = Hit(Op::Stat)) {
        *info = FileInfo{};
        return err;
    }
    return real_.Stat(path, info);
}

int FaultyFileSystem::DoMakeDirectory(const std::string& path, unsigned mode) {
    if (int err = Hit(Op::MakeDirectory)) return err;
    return real_.MakeDirectory(path, mode);
}

int FaultyFileSystem::DoSyncDirectory(const std::string& dir) {
    if (int err = Hit(Op::SyncDirectory)) return err;
    return real_.SyncDirectory(dir);
}

bool FaultyFileSystem::DoDirectoryWritable(const std::string& dir) {
    // Paths are matched as exact strings, in one map for directories and files: an answer set for
    // "a" does not hold for "a/".
    const auto it = writable_.find(dir);
    return it != writable_.end() ? it->second : real_.DirectoryWritable(dir);
}

bool FaultyFileSystem::DoFileWritable(const std::string& path) {
    const auto it = writable_.find(path);
    return it != writable_.end() ? it->second : real_.FileWritable(path);
}

int FaultyFileSystem::DoSetOwner(Handle h, std::uint32_t owner, std::uint32_t group) {
    if (int err = Hit(Op::SetOwner)) return err;
    return real_.SetOwner(h, owner, group);
}

int FaultyFileSystem::DoCopyAttributes(Handle from, Handle to, std::string* failed) {
    // An injected failure also needs the name of an attribute to blame, so a fixed one is given.
    if (int err = Hit(Op::CopyAttributes)) {
        *failed = "user.test";
        return err;
    }
    return real_.CopyAttributes(from, to, failed);
}

int FaultyFileSystem::DoTakeWriterLease(Handle h) {
    if (int err = Hit(Op::Lease)) return err;
    return real_.TakeWriterLease(h);
}

int FaultyFileSystem::DoFindOtherWriters(const FileInfo& file, bool* found) {
    // Here false comes with an error and does not mean that there are no other writers; the return
    // value has to be looked at first.
    if (int err = Hit(Op::FindWriters)) {
        *found = false;
        return err;
    }
    return real_.FindOtherWriters(file, found);
}

}  // namespace soramit::test
