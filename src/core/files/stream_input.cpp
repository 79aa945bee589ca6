/*
 * Serves a forward-only descriptor as a file read at offsets, by keeping a sliding window of its
 * bytes in held_. A read of the stream first settles where it began (anchor_), has DropBefore cut
 * the front of the window and FillTo extend its end, and then copies from it. The window and the
 * end-of-stream flag belong to the object, not to one open, so closing and opening again does not
 * rewind. Calls for other names and handles go to base_.
 */
#include "core/files/stream_input.h"

#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstring>

namespace soramit {

namespace {

// Bytes asked of the stream at a time.
constexpr std::size_t StreamChunk = 64 * 1024;

}  // namespace

StreamFileSystem::StreamFileSystem(FileSystem& base, int fd, std::string name)
    : base_(base), fd_(fd), name_(std::move(name)) {}

// The descriptor itself is not asked, so the answer is the same before the first open, while
// reading and after the stream has ended.
void StreamFileSystem::FillInfo(FileInfo* info) {
    *info = FileInfo{};
    info->exists = true;
    info->isRegular = true;
    info->size = StreamSize;
    info->mode = 0600;
}

int StreamFileSystem::DoOpen(const std::string& path, OpenMode mode, Handle* out) {
    if (path != name_) return base_.Open(path, mode, out);
    if (mode != OpenMode::Read) return EACCES;
    open_ = true;
    *out = fd_;
    return 0;
}

// Example with line end \n: held_ is "ab\ncd\nef" from offset 0 and the read began at 7. The last
// line end before 7 is at 5, so lineStart_ becomes 6, six of the eight bytes go and heldStart_
// becomes 6.
void StreamFileSystem::DropBefore(std::int64_t offset) {
    std::int64_t keep = offset;
    if (lineEnd_) {
        // The line that `offset` is in starts after the last line end before it.
        if (offset > scanned_) {
            // Bytes below scanned_ were searched by an earlier call and are not searched again.
            // The range also stops at the bytes held, since a read may begin beyond them; a later
            // call can search the rest.
            const std::int64_t from = std::max(scanned_, heldStart_);
            const std::int64_t to =
                std::min<std::int64_t>(offset, heldStart_ + static_cast<std::int64_t>(held_.size()));
            if (to > from) {
                const std::uint8_t* base = held_.data() + (from - heldStart_);
                const void* last = ::memrchr(base, *lineEnd_, static_cast<std::size_t>(to - from));
                if (last != nullptr) lineStart_ = from + (static_cast<const std::uint8_t*>(last) - base) + 1;
            }
            scanned_ = std::max(scanned_, to);
        }
        // A read that went back before lineStart_ sets the lower limit itself.
        keep = std::min(keep, lineStart_);
    }
    const std::int64_t drop = std::min<std::int64_t>(keep - heldStart_, static_cast<std::int64_t>(held_.size()));
    // Moving the bytes kept is worth it once they are the smaller part.
    if (drop <= 0 || static_cast<std::size_t>(drop) < held_.size() / 2) return;
    // With 100 bytes held, a drop of 49 is put off and one of 50 is made.
    held_.erase(held_.begin(), held_.begin() + drop);
    heldStart_ += drop;
}

// Whole chunks are asked for, so more than `until` may be held afterwards. A failed read keeps the
// bytes gathered so far and leaves ended_ unset, so a later call tries the descriptor again; once
// ended_ is set it is not read any more.
int StreamFileSystem::FillTo(std::int64_t until) {
    while (!ended_ && heldStart_ + static_cast<std::int64_t>(held_.size()) < until) {
        const std::size_t had = held_.size();
        held_.resize(had + StreamChunk);
        ssize_t r;
        do {
            r = ::read(fd_, held_.data() + had, StreamChunk);
        } while (r < 0 && errno == EINTR);
        // Saved at once, since the calls below could change errno.
        const int err = r < 0 ? errno : 0;
        held_.resize(had + static_cast<std::size_t>(std::max<ssize_t>(r, 0)));
        mostHeld_ = std::max(mostHeld_, held_.capacity());
        if (err != 0) return err;
        if (r == 0) ended_ = true;
    }
    return 0;
}

int StreamFileSystem::DoReadAt(Handle h, std::int64_t offset, void* buf, std::size_t n, std::size_t* got) {
    if (!Mine(h)) return base_.ReadAt(h, offset, buf, n, got);
    *got = 0;
    // Checked before anchor_ changes, so a refused read leaves the state of the one before it.
    if (offset < heldStart_) return ESPIPE;
    // A read that goes on where a short one stopped (ReadFully's next step)
    // is part of the same read: the reader is still where that began.
    if (offset != lastEnd_ || !lastShort_) anchor_ = offset;
    // If 50 bytes asked for at 100 gave only 20, the read at 120 keeps anchor_ at 100, and the
    // bytes from there on stay. Dropping before filling keeps unwanted bytes from adding to the
    // growth.
    DropBefore(anchor_);
    if (int err = FillTo(offset + static_cast<std::int64_t>(n)); err != 0) return err;
    const std::int64_t heldEnd = heldStart_ + static_cast<std::int64_t>(held_.size());
    // This pair stands for a read that finds nothing and returns early; after a copy both are set
    // anew.
    lastShort_ = true;
    lastEnd_ = std::max(offset, heldEnd);
    if (offset >= heldEnd) return 0;
    const std::size_t take = std::min(n, static_cast<std::size_t>(heldEnd - offset));
    std::memcpy(buf, held_.data() + (offset - heldStart_), take);
    *got = take;
    lastEnd_ = offset + static_cast<std::int64_t>(take);
    lastShort_ = take < n;
    return 0;
}

const std::uint8_t* StreamFileSystem::DoMapForReading(Handle h, std::int64_t offset, std::size_t n) {
    // Standard input is read as it comes; files are mapped as the base maps.
    return Mine(h) ? nullptr : base_.MapForReading(h, offset, n);
}

// No check for the stream is needed, as DoMapForReading gives no mapping for it.
void StreamFileSystem::DoUnmap(const std::uint8_t* at, std::size_t n) { base_.Unmap(at, n); }

int StreamFileSystem::DoWrite(Handle h, const void* buf, std::size_t n) {
    return Mine(h) ? EBADF : base_.Write(h, buf, n);
}
int StreamFileSystem::DoWriteAt(Handle h, std::int64_t offset, const void* buf, std::size_t n) {
    return Mine(h) ? EBADF : base_.WriteAt(h, offset, buf, n);
}
int StreamFileSystem::DoTruncate(Handle h, std::int64_t size) { return Mine(h) ? EBADF : base_.Truncate(h, size); }
// Nothing is ever written to the stream, so there is nothing to flush and this succeeds.
int StreamFileSystem::DoFlush(Handle h) { return Mine(h) ? 0 : base_.Flush(h); }
int StreamFileSystem::DoClose(Handle h) {
    if (!Mine(h)) return base_.Close(h);
    // The descriptor is the caller's; the bytes held stay for another open.
    open_ = false;
    return 0;
}
int StreamFileSystem::DoLock(Handle h, LockMode mode) { return Mine(h) ? 0 : base_.Lock(h, mode); }
int StreamFileSystem::DoSetPermissions(Handle h, unsigned mode) {
    return Mine(h) ? EPERM : base_.SetPermissions(h, mode);
}
int StreamFileSystem::DoStatHandle(Handle h, FileInfo* info) {
    if (!Mine(h)) return base_.StatHandle(h, info);
    FillInfo(info);
    return 0;
}
int StreamFileSystem::DoStat(const std::string& path, FileInfo* info) {
    if (path != name_) return base_.Stat(path, info);
    FillInfo(info);
    return 0;
}
int StreamFileSystem::DoRename(const std::string& from, const std::string& to) {
    return from == name_ || to == name_ ? EPERM : base_.Rename(from, to);
}
int StreamFileSystem::DoLink(const std::string& from, const std::string& to) {
    return from == name_ || to == name_ ? EPERM : base_.Link(from, to);
}
int StreamFileSystem::DoRemove(const std::string& path) { return path == name_ ? EPERM : base_.Remove(path); }
int StreamFileSystem::DoMakeDirectory(const std::string& path, unsigned mode) {
    return path == name_ ? EEXIST : base_.MakeDirectory(path, mode);
}
int StreamFileSystem::DoSyncDirectory(const std::string& dir) { return base_.SyncDirectory(dir); }
std::string StreamFileSystem::DoRealPath(const std::string& path) {
    return path == name_ ? path : base_.RealPath(path);
}
bool StreamFileSystem::DoDirectoryWritable(const std::string& dir) { return base_.DirectoryWritable(dir); }
// Not writable despite the mode 0600 in FillInfo, in line with DoOpen, which refuses all but
// reading.
bool StreamFileSystem::DoFileWritable(const std::string& path) { return path != name_ && base_.FileWritable(path); }
std::uint32_t StreamFileSystem::DoUserId() { return base_.UserId(); }

// A stream has no owner, attributes or leases of its own; files go to the
// file system underneath.
int StreamFileSystem::DoExchange(const std::string& a, const std::string& b) {
    return a == name_ || b == name_ ? ENOSYS : base_.Exchange(a, b);
}
bool StreamFileSystem::DoMayKeepOwner(std::uint32_t owner, std::uint32_t group) {
    return base_.MayKeepOwner(owner, group);
}
int StreamFileSystem::DoSetOwner(Handle h, std::uint32_t owner, std::uint32_t group) {
    return Mine(h) ? ENOSYS : base_.SetOwner(h, owner, group);
}
// Success with nothing copied lets WorkFile::FinishAs go on when the original is the stream; an
// error would end it before Finish.
int StreamFileSystem::DoCopyAttributes(Handle from, Handle to, std::string* failed) {
    return Mine(from) || Mine(to) ? 0 : base_.CopyAttributes(from, to, failed);
}
int StreamFileSystem::DoTakeWriterLease(Handle h) { return Mine(h) ? ENOSYS : base_.TakeWriterLease(h); }
bool StreamFileSystem::DoWriterLeaseBroken() { return base_.WriterLeaseBroken(); }
void StreamFileSystem::DoDropWriterLease(Handle h) {
    if (!Mine(h)) base_.DropWriterLease(h);
}
int StreamFileSystem::DoFindOtherWriters(const FileInfo& file, bool* found) {
    return base_.FindOtherWriters(file, found);
}

}  // namespace soramit
