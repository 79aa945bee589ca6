// A FileSystem that passes every call to the real one but holds the reads
// at or past a chosen offset until the test lets them go: a file whose
// index is still being built, without a huge file.  Reads may come from any
// thread.
#pragma once

#include "core/files/file_system.h"

#include <condition_variable>
#include <cstdint>
#include <limits>
#include <mutex>

namespace soramit::test {

class PausingFileSystem final : public FileSystem {
public:
    // Reads at offset or beyond wait until Release.
    void HoldFrom(std::int64_t offset) {
        const std::lock_guard lock(mutex_);
        holdFrom_ = offset;
    }
    // Lets every held read and every later one go.
    void Release() {
        {
            const std::lock_guard lock(mutex_);
            holdFrom_ = std::numeric_limits<std::int64_t>::max();
        }
        changed_.notify_all();
    }
    // Waits until a read is being held.
    void WaitUntilHeld() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return held_ > 0; });
    }

protected:
    int DoOpen(const std::string& path, OpenMode mode, Handle* out) override { return real_.Open(path, mode, out); }
    int DoReadAt(Handle h, std::int64_t offset, void* buf, std::size_t n, std::size_t* got) override {
        {
            std::unique_lock lock(mutex_);
            if (offset >= holdFrom_) {
                ++held_;
                changed_.notify_all();
                changed_.wait(lock, [this, offset] { return offset < holdFrom_; });
                --held_;
            }
        }
        return real_.ReadAt(h, offset, buf, n, got);
    }
    int DoWrite(Handle h, const void* buf, std::size_t n) override { return real_.Write(h, buf, n); }
    int DoWriteAt(Handle h, std::int64_t offset, const void* buf, std::size_t n) override {
        return real_.WriteAt(h, offset, buf, n);
    }
    int DoTruncate(Handle h, std::int64_t size) override { return real_.Truncate(h, size); }
    int DoFlush(Handle h) override { return real_.Flush(h); }
    int DoClose(Handle h) override { return real_.Close(h); }
    int DoLock(Handle h, LockMode mode) override { return real_.Lock(h, mode); }
    int DoSetPermissions(Handle h, unsigned mode) override { return real_.SetPermissions(h, mode); }
    int DoStatHandle(Handle h, FileInfo* info) override { return real_.StatHandle(h, info); }
    int DoStat(const std::string& path, FileInfo* info) override { return real_.Stat(path, info); }
    int DoRename(const std::string& from, const std::string& to) override { return real_.Rename(from, to); }
    int DoLink(const std::string& from, const std::string& to) override { return real_.Link(from, to); }
    int DoRemove(const std::string& path) override { return real_.Remove(path); }
    int DoMakeDirectory(const std::string& path, unsigned mode) override { return real_.MakeDirectory(path, mode); }
    int DoSyncDirectory(const std::string& dir) override { return real_.SyncDirectory(dir); }
    std::string DoRealPath(const std::string& path) override { return real_.RealPath(path); }
    bool DoDirectoryWritable(const std::string& dir) override { return real_.DirectoryWritable(dir); }
    bool DoFileWritable(const std::string& path) override { return real_.FileWritable(path); }
    std::uint32_t DoUserId() override { return real_.UserId(); }

private:
    FileSystem& real_ = SystemFileSystem();
    std::mutex mutex_;
    std::condition_variable changed_;
    std::int64_t holdFrom_ = std::numeric_limits<std::int64_t>::max();
    int held_ = 0;
};

}  // namespace soramit::test
