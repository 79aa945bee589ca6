// A FileSystem that keeps its files in memory, for the fuzz targets: no
// system call per operation, and a whole file system made new for every
// input.  Reads can be served in short pieces and made to fail from a
// chosen offset on, so that the callers' loops over partial reads and
// their read errors are exercised too.
#pragma once

#include "core/files/file_system.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>

namespace soramit::fuzz {

class MemoryFileSystem final : public FileSystem {
public:
    MemoryFileSystem();

    // Removes every file and directory made, and every fault set up.
    void Clear();
    // Puts a regular file of these bytes under path (replacing any other).
    void Put(const std::string& path, std::string bytes, unsigned mode = 0644);
    // The bytes of the file under path, or none.
    const std::string* Contents(const std::string& path) const;
    // Every name that holds a file, in order.
    std::set<std::string> Names() const;
    void AddDirectory(const std::string& path) { directories_.insert(path); }

    // At most this many bytes per read (0: no limit); given the offset and
    // the count asked for, returns the count granted (at least 1).
    void SetReadPieces(std::function<std::size_t(std::int64_t offset, std::size_t n)> pieces) {
        pieces_ = std::move(pieces);
    }
    // Every read that reaches offset or beyond fails with EIO (-1: none).
    void FailReadsFrom(std::int64_t offset) { failReadsFrom_ = offset; }
    // Opens for writing fail with EACCES, and no file or folder is writable.
    void SetReadOnly(bool readOnly) { readOnly_ = readOnly; }
    // Handles still open.
    std::size_t OpenHandles() const { return handles_.size(); }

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
    int DoStatHandle(Handle h, FileInfo* info) override;
    int DoStat(const std::string& path, FileInfo* info) override;
    int DoRename(const std::string& from, const std::string& to) override;
    int DoLink(const std::string& from, const std::string& to) override;
    int DoRemove(const std::string& path) override;
    int DoMakeDirectory(const std::string& path, unsigned mode) override;
    int DoSyncDirectory(const std::string& dir) override;
    std::string DoRealPath(const std::string& path) override { return path; }
    bool DoDirectoryWritable(const std::string& dir) override;
    bool DoFileWritable(const std::string& path) override;
    // Every file belongs to the one user there is.
    std::uint32_t DoUserId() override { return 0; }

private:
    struct Node {
        std::string bytes;
        unsigned mode = 0644;
        std::uint64_t inode = 0;
        std::time_t mtime = 0;
    };
    struct OpenNode {
        std::shared_ptr<Node> node;
        std::int64_t position = 0;
        bool writable = false;
    };
    OpenNode* Find(Handle h);
    void Describe(const Node& node, FileInfo* info) const;
    int WriteInto(OpenNode& open, std::int64_t offset, const void* buf, std::size_t n);

    std::map<std::string, std::shared_ptr<Node>> files_;
    std::set<std::string> directories_;
    std::map<Handle, OpenNode> handles_;
    Handle nextHandle_ = 3;
    std::uint64_t nextInode_ = 1;
    std::time_t clock_ = 1'000'000'000;
    std::function<std::size_t(std::int64_t, std::size_t)> pieces_;
    std::int64_t failReadsFrom_ = -1;
    bool readOnly_ = false;
};

}  // namespace soramit::fuzz
