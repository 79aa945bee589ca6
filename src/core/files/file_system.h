// The thin layer through which the core reaches the file system.
//
// Every file operation of the core goes through a FileSystem, so that tests
// can put a fault-injecting layer in its place and show that no failing step
// of a rewrite loses or changes the user's file.  Calls return 0 on success
// or an errno value.  Offsets here are 0-based byte offsets; the 1-based file
// positions of the line index are converted at the call sites.
#pragma once

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string>

namespace soramit {

using Handle = int;

enum class OpenMode {
    Read,           // existing file, reading only
    ReadWrite,      // existing file or a new one, reading and writing, not truncated
    CreateNew,      // a file that does not exist yet, for writing, private (0600): EEXIST when
                    // the name is taken, by anything at all (a symbolic link is not followed)
    CreateUnnamed,  // a new file with no name in the directory given as the path, for
                    // reading and writing, private (0600), gone when its last handle is
                    // closed (O_TMPFILE); EOPNOTSUPP where the file system has no such files
};

enum class LockMode { Shared, Exclusive, Unlock };

struct FileInfo {
    bool exists = false;
    bool isDirectory = false;
    bool isRegular = false;
    std::int64_t size = 0;
    std::time_t mtime = 0;
    long mtimeNanos = 0;  // the part of the modification time below a second
    unsigned mode = 0;    // permission bits
    std::uint32_t owner = 0;
    std::uint32_t group = 0;
    std::uint64_t links = 1;  // the names the file has (hard links)
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
};

// Every call that returns an errno value must have it looked at: the
// public calls are [[nodiscard]], and where an error is of no interest the
// caller discards it visibly, saying why.  (The calls are non-virtual so
// that the compiler checks this; it does not for virtual calls.)
class FileSystem {
public:
    virtual ~FileSystem() = default;

    [[nodiscard]] int Open(const std::string& path, OpenMode mode, Handle* out) { return DoOpen(path, mode, out); }
    // Reads up to n bytes at offset; *got receives the count (0 at end of file).
    [[nodiscard]] int ReadAt(Handle h, std::int64_t offset, void* buf, std::size_t n, std::size_t* got) {
        return DoReadAt(h, offset, buf, n, got);
    }
    // Appends all n bytes at the handle's position, or fails.
    [[nodiscard]] int Write(Handle h, const void* buf, std::size_t n) { return DoWrite(h, buf, n); }
    // Writes all n bytes at offset, or fails.
    [[nodiscard]] int WriteAt(Handle h, std::int64_t offset, const void* buf, std::size_t n) {
        return DoWriteAt(h, offset, buf, n);
    }
    // Cuts the file to size bytes and moves the write position there.
    [[nodiscard]] int Truncate(Handle h, std::int64_t size) { return DoTruncate(h, size); }
    // Forces the written bytes to the disk (fsync).
    [[nodiscard]] int Flush(Handle h) { return DoFlush(h); }
    // Asks the disk to start writing bytes [offset, offset + n) back without
    // waiting for them (sync_file_range); only Flush makes sure they are
    // there.  A file system without it does nothing.
    [[nodiscard]] int StartWriteBack(Handle h, std::int64_t offset, std::int64_t n) {
        return DoStartWriteBack(h, offset, n);
    }
    // Maps bytes [offset, offset + n) of the file for reading, offset a
    // multiple of the page size, or gives nullptr where the file system
    // cannot (then it is read).  A read of a mapped byte that the file no
    // longer holds raises SIGBUS: see GuardAgainstBusError.
    [[nodiscard]] const std::uint8_t* MapForReading(Handle h, std::int64_t offset, std::size_t n) {
        return DoMapForReading(h, offset, n);
    }
    void Unmap(const std::uint8_t* at, std::size_t n) { DoUnmap(at, n); }
    // The handle is gone afterwards even when an error is returned.
    [[nodiscard]] int Close(Handle h) { return DoClose(h); }
    // Non-blocking advisory lock (flock); EWOULDBLOCK when another holder prevents it.
    [[nodiscard]] int Lock(Handle h, LockMode mode) { return DoLock(h, mode); }
    [[nodiscard]] int SetPermissions(Handle h, unsigned mode) { return DoSetPermissions(h, mode); }
    [[nodiscard]] int StatHandle(Handle h, FileInfo* info) { return DoStatHandle(h, info); }
    // Fills *info; a missing file is not an error (info->exists is false).
    // On an error *info says nothing exists.
    [[nodiscard]] int Stat(const std::string& path, FileInfo* info) { return DoStat(path, info); }
    [[nodiscard]] int Rename(const std::string& from, const std::string& to) { return DoRename(from, to); }
    // Swaps two existing names in one atomic step (renameat2 with
    // RENAME_EXCHANGE).  ENOSYS, EINVAL or EOPNOTSUPP where the file system
    // cannot.
    [[nodiscard]] int Exchange(const std::string& a, const std::string& b) { return DoExchange(a, b); }
    [[nodiscard]] int Link(const std::string& from, const std::string& to) { return DoLink(from, to); }
    [[nodiscard]] int Remove(const std::string& path) { return DoRemove(path); }
    // Makes the directory with the permission bits mode; EEXIST when the name is taken.
    [[nodiscard]] int MakeDirectory(const std::string& path, unsigned mode) { return DoMakeDirectory(path, mode); }
    [[nodiscard]] int SyncDirectory(const std::string& dir) { return DoSyncDirectory(dir); }
    // The path with every symbolic link resolved; the path itself when it cannot be resolved.
    [[nodiscard]] std::string RealPath(const std::string& path) { return DoRealPath(path); }
    // Whether the current user may create files in dir.
    [[nodiscard]] bool DirectoryWritable(const std::string& dir) { return DoDirectoryWritable(dir); }
    // Whether the current user may write the existing file path.
    [[nodiscard]] bool FileWritable(const std::string& path) { return DoFileWritable(path); }
    // The user the program runs as (whose files it may remove from a sticky directory).
    [[nodiscard]] std::uint32_t UserId() { return DoUserId(); }

    // ---- what a rewrite must keep of the file it replaces ----------------
    // Whether the program may give a file it creates the owner and group
    // given (the administrator may give any; another user only a file of his
    // own, in a group he belongs to).
    [[nodiscard]] bool MayKeepOwner(std::uint32_t owner, std::uint32_t group) { return DoMayKeepOwner(owner, group); }
    [[nodiscard]] int SetOwner(Handle h, std::uint32_t owner, std::uint32_t group) {
        return DoSetOwner(h, owner, group);
    }
    // Copies every extended attribute of `from` (ACLs among them) to `to`;
    // *failed receives the name of one that could not be copied.  A file
    // system without extended attributes has none to copy.
    [[nodiscard]] int CopyAttributes(Handle from, Handle to, std::string* failed) {
        return DoCopyAttributes(from, to, failed);
    }

    // ---- other programs writing the file ----------------------------------
    // Takes a read lease on h, a handle open for reading only: the kernel
    // breaks it when another process opens the file for writing (or cuts
    // it), and the lease is given up at once so that the other program is
    // not held up.  EAGAIN when a process has the file open for writing now;
    // another errno when the file cannot have a lease (a file system without
    // leases, another user's file).  One lease at a time.
    [[nodiscard]] int TakeWriterLease(Handle h) { return DoTakeWriterLease(h); }
    // Whether the lease has been broken since it was taken.
    [[nodiscard]] bool WriterLeaseBroken() { return DoWriterLeaseBroken(); }
    void DropWriterLease(Handle h) { DoDropWriterLease(h); }
    // Whether another process has the file described by `file` (device and
    // inode) open for writing, as far as its descriptors can be seen in
    // /proc.  0, or the errno of a /proc that cannot be read.
    [[nodiscard]] int FindOtherWriters(const FileInfo& file, bool* found) { return DoFindOtherWriters(file, found); }

protected:
    virtual int DoOpen(const std::string& path, OpenMode mode, Handle* out) = 0;
    virtual int DoReadAt(Handle h, std::int64_t offset, void* buf, std::size_t n, std::size_t* got) = 0;
    virtual int DoWrite(Handle h, const void* buf, std::size_t n) = 0;
    virtual int DoWriteAt(Handle h, std::int64_t offset, const void* buf, std::size_t n) = 0;
    virtual int DoTruncate(Handle h, std::int64_t size) = 0;
    virtual int DoFlush(Handle h) = 0;
    virtual int DoStartWriteBack(Handle, std::int64_t, std::int64_t) { return 0; }
    virtual const std::uint8_t* DoMapForReading(Handle, std::int64_t, std::size_t) { return nullptr; }
    virtual void DoUnmap(const std::uint8_t*, std::size_t) {}
    virtual int DoClose(Handle h) = 0;
    virtual int DoLock(Handle h, LockMode mode) = 0;
    virtual int DoSetPermissions(Handle h, unsigned mode) = 0;
    virtual int DoStatHandle(Handle h, FileInfo* info) = 0;
    virtual int DoStat(const std::string& path, FileInfo* info) = 0;
    virtual int DoRename(const std::string& from, const std::string& to) = 0;
    virtual int DoLink(const std::string& from, const std::string& to) = 0;
    virtual int DoRemove(const std::string& path) = 0;
    virtual int DoMakeDirectory(const std::string& path, unsigned mode) = 0;
    virtual int DoSyncDirectory(const std::string& dir) = 0;
    virtual std::string DoRealPath(const std::string& path) = 0;
    virtual bool DoDirectoryWritable(const std::string& dir) = 0;
    virtual bool DoFileWritable(const std::string& path) = 0;
    virtual std::uint32_t DoUserId() = 0;
    virtual int DoExchange(const std::string&, const std::string&) { return ENOSYS; }
    // Without an override: no owners, no attributes, no leases, no /proc.
    virtual bool DoMayKeepOwner(std::uint32_t, std::uint32_t) { return true; }
    virtual int DoSetOwner(Handle, std::uint32_t, std::uint32_t) { return 0; }
    virtual int DoCopyAttributes(Handle, Handle, std::string*) { return 0; }
    virtual int DoTakeWriterLease(Handle) { return ENOSYS; }
    virtual bool DoWriterLeaseBroken() { return false; }
    virtual void DoDropWriterLease(Handle) {}
    virtual int DoFindOtherWriters(const FileInfo&, bool* found) {
        *found = false;
        return ENOSYS;
    }
};

// The real file system.
class PosixFileSystem final : public FileSystem {
protected:
    int DoOpen(const std::string& path, OpenMode mode, Handle* out) override;
    int DoReadAt(Handle h, std::int64_t offset, void* buf, std::size_t n, std::size_t* got) override;
    int DoWrite(Handle h, const void* buf, std::size_t n) override;
    int DoWriteAt(Handle h, std::int64_t offset, const void* buf, std::size_t n) override;
    int DoTruncate(Handle h, std::int64_t size) override;
    int DoFlush(Handle h) override;
    int DoStartWriteBack(Handle h, std::int64_t offset, std::int64_t n) override;
    const std::uint8_t* DoMapForReading(Handle h, std::int64_t offset, std::size_t n) override;
    void DoUnmap(const std::uint8_t* at, std::size_t n) override;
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
    std::string DoRealPath(const std::string& path) override;
    bool DoDirectoryWritable(const std::string& dir) override;
    bool DoFileWritable(const std::string& path) override;
    std::uint32_t DoUserId() override;
    int DoExchange(const std::string& a, const std::string& b) override;
    bool DoMayKeepOwner(std::uint32_t owner, std::uint32_t group) override;
    int DoSetOwner(Handle h, std::uint32_t owner, std::uint32_t group) override;
    int DoCopyAttributes(Handle from, Handle to, std::string* failed) override;
    int DoTakeWriterLease(Handle h) override;
    bool DoWriterLeaseBroken() override;
    void DoDropWriterLease(Handle h) override;
    int DoFindOtherWriters(const FileInfo& file, bool* found) override;
};

// The process-wide real file system (stateless).
FileSystem& SystemFileSystem();

// Makes folder dir (0700) and every missing folder above it; one that is
// there already is fine.  Returns 0 or the errno of the first that failed.
[[nodiscard]] int MakeDirectories(FileSystem& fs, const std::string& dir);

// Reads the whole of n bytes at offset unless the file ends first.
[[nodiscard]] int ReadFully(FileSystem& fs, Handle h, std::int64_t offset, void* buf, std::size_t n, std::size_t* got);

// Closes a handle that was only read from.  Nothing of the file can be
// lost by a failing close then, so its error is of no interest.
inline void CloseReadOnly(FileSystem& fs, Handle h) { static_cast<void>(fs.Close(h)); }

// Path helpers: the directory part ("." when there is none, "/" for a file
// directly under "/") and the name part of a path.
std::string DirectoryOf(const std::string& path);
std::string NameOf(const std::string& path);
std::string JoinPath(const std::string& dir, const std::string& name);

// The system's text for an errno value.
std::string ErrorText(int err);

}  // namespace soramit
