// A FileSystem that passes every call to the real one, counts the calls of
// each kind, and fails the chosen ones: "the 2nd rename fails with EIO".
#pragma once

#include "core/files/file_system.h"

#include <array>
#include <cerrno>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>

namespace soramit::test {

enum class Op {
    Open,
    Create,
    Read,
    Write,
    Truncate,
    Flush,
    Close,
    Lock,
    Rename,
    Link,
    Remove,
    Stat,
    SetPermissions,
    SyncDirectory,
    MakeDirectory,
    SetOwner,
    CopyAttributes,
    Lease,
    FindWriters,
    Map,
    Count
};

const char* OpName(Op op);

class FaultyFileSystem : public FileSystem {
public:
    // Fails the nth call (1-based) of op with err.
    void FailAt(Op op, int nth, int err = EIO) { faults_.insert({{op, nth}, err}); }
    // Fails every call of op with err.
    void FailAll(Op op, int err = EIO) { failAll_[static_cast<std::size_t>(op)] = err; }
    // Fails every open in mode with err; opens in the other modes go through.
    void FailOpens(OpenMode mode, int err = EIO) { failOpens_[static_cast<std::size_t>(mode)] = err; }
    void ClearFaults();
    int Calls(Op op) const { return counts_[static_cast<std::size_t>(op)]; }
    // How many opens the real file system granted, to hold against Calls(Op::Close).
    int Opened() const { return opened_; }
    void ResetCounts();
    // How many injected faults actually fired.
    int Fired() const { return fired_; }
    // Answers DirectoryWritable(dir) with writable instead of asking the real file system.
    void SetDirectoryWritable(const std::string& dir, bool writable) { writable_[dir] = writable; }
    // The same for FileWritable(path).
    void SetFileWritable(const std::string& path, bool writable) { writable_[path] = writable; }
    // Answers UserId() with uid instead of the real user.
    void SetUserId(std::uint32_t uid) { userId_ = uid; }
    // Runs what just before the nth call (1-based) of op goes through: what
    // another program does at that very moment.
    void Before(Op op, int nth, std::function<void()> what) { before_[{op, nth}] = std::move(what); }
    // Maps files as the real file system does (Op::Map); without, no file
    // is mapped and every byte goes through the counted reads.
    void AllowMaps() { maps_ = true; }

protected:
    int DoOpen(const std::string& path, OpenMode mode, Handle* out) override;
    int DoReadAt(Handle h, std::int64_t offset, void* buf, std::size_t n, std::size_t* got) override;
    int DoWrite(Handle h, const void* buf, std::size_t n) override;
    int DoWriteAt(Handle h, std::int64_t offset, const void* buf, std::size_t n) override;
    int DoTruncate(Handle h, std::int64_t size) override;
    int DoFlush(Handle h) override;
    int DoClose(Handle h) override;
    int DoLock(Handle h, LockMode mode) override;
    int DoSetPermissions(Handle h, unsigned mode) override;
    int DoStatHandle(Handle h, FileInfo* info) override { return real_.StatHandle(h, info); }
    const std::uint8_t* DoMapForReading(Handle h, std::int64_t offset, std::size_t n) override {
        if (!maps_ || Hit(Op::Map) != 0) return nullptr;
        return real_.MapForReading(h, offset, n);
    }
    void DoUnmap(const std::uint8_t* at, std::size_t n) override { real_.Unmap(at, n); }
    int DoStat(const std::string& path, FileInfo* info) override;
    int DoRename(const std::string& from, const std::string& to) override;
    int DoLink(const std::string& from, const std::string& to) override;
    int DoRemove(const std::string& path) override;
    int DoMakeDirectory(const std::string& path, unsigned mode) override;
    int DoSyncDirectory(const std::string& dir) override;
    std::string DoRealPath(const std::string& path) override { return real_.RealPath(path); }
    bool DoDirectoryWritable(const std::string& dir) override;
    bool DoFileWritable(const std::string& path) override;
    std::uint32_t DoUserId() override { return userId_ ? *userId_ : real_.UserId(); }
    bool DoMayKeepOwner(std::uint32_t owner, std::uint32_t group) override { return real_.MayKeepOwner(owner, group); }
    // An exchange counts as a rename: the tests that fail the file's
    // replacement fail it alike.
    int DoExchange(const std::string& a, const std::string& b) override;
    int DoSetOwner(Handle h, std::uint32_t owner, std::uint32_t group) override;
    int DoCopyAttributes(Handle from, Handle to, std::string* failed) override;
    int DoTakeWriterLease(Handle h) override;
    bool DoWriterLeaseBroken() override { return real_.WriterLeaseBroken(); }
    void DoDropWriterLease(Handle h) override { real_.DropWriterLease(h); }
    int DoFindOtherWriters(const FileInfo& file, bool* found) override;

private:
    // Counts the call; returns the errno to fail it with, or 0.
    int Hit(Op op);
    // Counts err as fired when it is a fault; returns it.
    int Fire(int err);

    PosixFileSystem real_;
    bool maps_ = false;
    std::array<int, static_cast<std::size_t>(Op::Count)> counts_{};
    std::set<std::pair<std::pair<Op, int>, int>> faults_;
    std::array<int, static_cast<std::size_t>(Op::Count)> failAll_{};
    std::array<int, 4> failOpens_{};  // by OpenMode
    std::map<std::string, bool> writable_;
    std::optional<std::uint32_t> userId_;
    std::map<std::pair<Op, int>, std::function<void()>> before_;
    int opened_ = 0;
    int fired_ = 0;
};

}  // namespace soramit::test
