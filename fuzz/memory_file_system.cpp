/*
 * Keeps a whole file system in memory for the fuzz targets, with reads that can be made to come in
 * pieces or to fail. Paths map to shared nodes that hold bytes and attributes, and each open
 * handle holds its node together with a write position. Renaming, removing or replacing a path
 * therefore changes only the name table, and open handles go on using the node they were opened
 * on. Directories are a plain set of names, against which new paths are checked. The Do methods
 * that can fail return 0 or an errno value.
 */
#include "memory_file_system.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace soramit::fuzz {

// Opening, renaming, linking and making directories all require the parent to be in this set, so
// it has to start with the roots.
MemoryFileSystem::MemoryFileSystem() : directories_{".", "/"} {}

// Open handles stay valid and keep their nodes. The handle, inode and clock counters run on too,
// so a new file never gets the number of an earlier one.
void MemoryFileSystem::Clear() {
    files_.clear();
    directories_ = {".", "/"};
    pieces_ = nullptr;
    failReadsFrom_ = -1;
    readOnly_ = false;
}

// Makes a new node even if the path exists, so handles on the old file still see the old bytes,
// and the inode tells the two apart. The time is the current clock, which only writes advance.
// Neither the parent directory nor the read-only switch is checked here.
void MemoryFileSystem::Put(const std::string& path, std::string bytes, unsigned mode) {
    auto node = std::make_shared<Node>();
    node->bytes = std::move(bytes);
    node->mode = mode;
    node->inode = nextInode_++;
    node->mtime = clock_;
    files_[path] = std::move(node);
}

// Points at the node's own string, so later writes show through it. It must not be used after the
// node is gone, for example once Put has replaced the path and no handle or link holds the old
// node.
const std::string* MemoryFileSystem::Contents(const std::string& path) const {
    const auto it = files_.find(path);
    return it == files_.end() ? nullptr : &it->second->bytes;
}

std::set<std::string> MemoryFileSystem::Names() const {
    std::set<std::string> names;
    for (const auto& [name, node] : files_) names.insert(name);
    return names;
}

MemoryFileSystem::OpenNode* MemoryFileSystem::Find(Handle h) {
    const auto it = handles_.find(h);
    return it == handles_.end() ? nullptr : &it->second;
}

// The device is the same for all files, so the inode alone identifies a node; linked names report
// the same one.
void MemoryFileSystem::Describe(const Node& node, FileInfo* info) const {
    *info = FileInfo{};
    info->exists = true;
    info->isRegular = true;
    info->size = static_cast<std::int64_t>(node.bytes.size());
    info->mtime = node.mtime;
    info->mode = node.mode;
    info->device = 1;
    info->inode = node.inode;
}

// The order of the checks decides which error is given when several apply: on a read-only system,
// CreateNew on an existing file reports EACCES, not EEXIST. An existing file keeps its bytes in
// every mode.
int MemoryFileSystem::DoOpen(const std::string& path, OpenMode mode, Handle* out) {
    // No unnamed files here: their users fall back to a named work file.
    if (mode == OpenMode::CreateUnnamed) return EOPNOTSUPP;
    if (directories_.count(path) != 0) return mode == OpenMode::CreateNew ? EEXIST : EISDIR;
    if (directories_.count(DirectoryOf(path)) == 0) return ENOENT;
    auto it = files_.find(path);
    const bool writing = mode != OpenMode::Read;
    if (writing && readOnly_) return EACCES;
    if (it != files_.end() && mode == OpenMode::CreateNew) return EEXIST;
    if (it == files_.end()) {
        if (!writing) return ENOENT;
        Put(path, {}, mode == OpenMode::CreateNew ? 0600 : 0644);
        // Put adds the entry but returns no iterator, and the old one still stands at the end of
        // the map.
        it = files_.find(path);
    }
    const Handle h = nextHandle_++;
    handles_[h] = OpenNode{it->second, 0, writing};
    *out = h;
    return 0;
}

// Leaves the handle's position alone. At or past the end it returns 0 with *got at 0, even when
// reads are set to fail from an earlier offset.
int MemoryFileSystem::DoReadAt(Handle h, std::int64_t offset, void* buf, std::size_t n, std::size_t* got) {
    *got = 0;
    OpenNode* open = Find(h);
    if (open == nullptr || offset < 0) return EBADF;
    const std::string& bytes = open->node->bytes;
    if (offset >= static_cast<std::int64_t>(bytes.size()) || n == 0) return 0;
    // With failures from 100 on, 20 bytes at 90 are cut to 10, the next read at 100 gives EIO, and
    // a read that ends exactly at 100 is not touched.
    if (failReadsFrom_ >= 0 && offset + static_cast<std::int64_t>(n) > failReadsFrom_) {
        // The bytes before the failing offset still come, as a read that
        // stops short of a bad sector would give them.
        if (offset >= failReadsFrom_) return EIO;
        n = static_cast<std::size_t>(failReadsFrom_ - offset);
    }
    std::size_t take = std::min(n, bytes.size() - static_cast<std::size_t>(offset));
    // At least one byte is delivered, since 0 would look like the end of the file; take is never 0
    // here, so the clamp's range is valid.
    if (pieces_) take = std::clamp<std::size_t>(pieces_(offset, take), 1, take);
    std::memcpy(buf, bytes.data() + offset, take);
    *got = take;
    return 0;
}

// The callers see to it that offset is not negative. A write past the end fills the gap with
// zeros: 4 bytes at offset 10 of a 6-byte file make it 14 bytes long, with 6 to 9 zero.
int MemoryFileSystem::WriteInto(OpenNode& open, std::int64_t offset, const void* buf, std::size_t n) {
    if (!open.writable) return EBADF;
    std::string& bytes = open.node->bytes;
    const std::size_t end = static_cast<std::size_t>(offset) + n;
    if (bytes.size() < end) bytes.resize(end, '\0');
    if (n > 0) std::memcpy(bytes.data() + offset, buf, n);
    open.node->mtime = ++clock_;
    return 0;
}

int MemoryFileSystem::DoWrite(Handle h, const void* buf, std::size_t n) {
    OpenNode* open = Find(h);
    if (open == nullptr) return EBADF;
    if (int err = WriteInto(*open, open->position, buf, n); err != 0) return err;
    // Moves only after a successful write, so a failed one can be repeated at the same place.
    open->position += static_cast<std::int64_t>(n);
    return 0;
}

int MemoryFileSystem::DoWriteAt(Handle h, std::int64_t offset, const void* buf, std::size_t n) {
    OpenNode* open = Find(h);
    if (open == nullptr || offset < 0) return EBADF;
    return WriteInto(*open, offset, buf, n);
}

int MemoryFileSystem::DoTruncate(Handle h, std::int64_t size) {
    OpenNode* open = Find(h);
    if (open == nullptr || !open->writable || size < 0) return EBADF;
    open->node->bytes.resize(static_cast<std::size_t>(size), '\0');
    // The next DoWrite goes on at the new end, also when the file has just been made longer.
    open->position = size;
    return 0;
}

int MemoryFileSystem::DoFlush(Handle h) { return Find(h) == nullptr ? EBADF : 0; }

// Gives up the handle's share of the node; a file already removed by name disappears with its last
// handle.
int MemoryFileSystem::DoClose(Handle h) { return handles_.erase(h) == 0 ? EBADF : 0; }

// Every lock is granted at once, whatever its mode and whoever else has the file open.
int MemoryFileSystem::DoLock(Handle h, LockMode) { return Find(h) == nullptr ? EBADF : 0; }

int MemoryFileSystem::DoSetPermissions(Handle h, unsigned mode) {
    OpenNode* open = Find(h);
    if (open == nullptr) return EBADF;
    // Keeps the permission bits with set-user-ID, set-group-ID and sticky, and drops any file type
    // bits.
    open->node->mode = mode & 07777;
    return 0;
}

int MemoryFileSystem::DoStatHandle(Handle h, FileInfo* info) {
    OpenNode* open = Find(h);
    if (open == nullptr) {
        *info = FileInfo{};
        return EBADF;
    }
    Describe(*open->node, info);
    return 0;
}

// A missing path is no error: the result is 0 and info stays at its defaults, so callers must look
// at exists.
int MemoryFileSystem::DoStat(const std::string& path, FileInfo* info) {
    *info = FileInfo{};
    if (directories_.count(path) != 0) {
        info->exists = true;
        info->isDirectory = true;
        info->mode = 0755;
        return 0;
    }
    const auto it = files_.find(path);
    if (it != files_.end()) Describe(*it->second, info);
    return 0;
}

int MemoryFileSystem::DoRename(const std::string& from, const std::string& to) {
    const auto it = files_.find(from);
    if (it == files_.end()) return ENOENT;
    if (directories_.count(to) != 0) return EISDIR;
    if (directories_.count(DirectoryOf(to)) == 0) return ENOENT;
    // Without this the assignment below would change nothing and the erase would then delete the
    // file.
    if (from == to) return 0;
    // An existing target is replaced, as POSIX rename does; handles open on it keep the old node.
    files_[to] = it->second;
    files_.erase(from);
    return 0;
}

int MemoryFileSystem::DoLink(const std::string& from, const std::string& to) {
    const auto it = files_.find(from);
    if (it == files_.end()) return ENOENT;
    if (files_.count(to) != 0 || directories_.count(to) != 0) return EEXIST;
    if (directories_.count(DirectoryOf(to)) == 0) return ENOENT;
    // Both names now share one node, so a write through either is seen through both, until Put
    // gives one of them a node of its own.
    files_[to] = it->second;
    return 0;
}

int MemoryFileSystem::DoRemove(const std::string& path) {
    if (directories_.count(path) != 0) return EISDIR;
    return files_.erase(path) == 0 ? ENOENT : 0;
}

int MemoryFileSystem::DoMakeDirectory(const std::string& path, unsigned) {
    if (directories_.count(path) != 0 || files_.count(path) != 0) return EEXIST;
    if (directories_.count(DirectoryOf(path)) == 0) return ENOENT;
    directories_.insert(path);
    return 0;
}

int MemoryFileSystem::DoSyncDirectory(const std::string& dir) { return directories_.count(dir) != 0 ? 0 : ENOENT; }

// Only the switch and the file's existence count; the node's mode bits are not looked at.
bool MemoryFileSystem::DoFileWritable(const std::string& path) { return !readOnly_ && files_.count(path) != 0; }

bool MemoryFileSystem::DoDirectoryWritable(const std::string& dir) {
    return !readOnly_ && directories_.count(dir) != 0;
}

}  // namespace soramit::fuzz
