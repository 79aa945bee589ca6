// The thin layer through which the core reaches the file system.
//
// Every file operation of the core goes through a FileSystem, so that tests
// can put a fault-injecting layer in its place and show that no failing step
// of a rewrite loses or changes the user's file.  Calls return 0 on success
// or an errno value.  Offsets here are 0-based byte offsets; the 1-based file
// positions of the line index are converted at the call sites.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string>

namespace soramit {

using Handle = int;

enum class OpenMode {
    Read,            // existing file, reading only
    ReadWrite,       // existing file or a new one, reading and writing, not truncated
    CreateTruncate,  // a new empty file for writing (an earlier one is replaced)
};

enum class LockMode { Shared, Exclusive, Unlock };

struct FileInfo {
    bool exists = false;
    bool isDirectory = false;
    bool isRegular = false;
    std::int64_t size = 0;
    std::time_t mtime = 0;
    unsigned mode = 0;  // permission bits
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
};

class FileSystem {
public:
    virtual ~FileSystem() = default;

    virtual int Open(const std::string& path, OpenMode mode, Handle* out) = 0;
    // Reads up to n bytes at offset; *got receives the count (0 at end of file).
    virtual int ReadAt(Handle h, std::int64_t offset, void* buf, std::size_t n, std::size_t* got) = 0;
    // Appends all n bytes at the handle's position, or fails.
    virtual int Write(Handle h, const void* buf, std::size_t n) = 0;
    // Writes all n bytes at offset, or fails.
    virtual int WriteAt(Handle h, std::int64_t offset, const void* buf, std::size_t n) = 0;
    // Cuts the file to size bytes and moves the write position there.
    virtual int Truncate(Handle h, std::int64_t size) = 0;
    // Forces the written bytes to the disk (fsync).
    virtual int Flush(Handle h) = 0;
    virtual int Close(Handle h) = 0;
    // Non-blocking advisory lock (flock); EWOULDBLOCK when another holder prevents it.
    virtual int Lock(Handle h, LockMode mode) = 0;
    virtual int SetPermissions(Handle h, unsigned mode) = 0;
    virtual int StatHandle(Handle h, FileInfo* info) = 0;
    // Fills *info; a missing file is not an error (info->exists is false).
    virtual int Stat(const std::string& path, FileInfo* info) = 0;
    virtual int Rename(const std::string& from, const std::string& to) = 0;
    virtual int Link(const std::string& from, const std::string& to) = 0;
    virtual int Remove(const std::string& path) = 0;
    virtual int SyncDirectory(const std::string& dir) = 0;
    // The path with every symbolic link resolved; the path itself when it cannot be resolved.
    virtual std::string RealPath(const std::string& path) = 0;
    // Whether the current user may create files in dir.
    virtual bool DirectoryWritable(const std::string& dir) = 0;
};

// The real file system.
class PosixFileSystem final : public FileSystem {
public:
    int Open(const std::string& path, OpenMode mode, Handle* out) override;
    int ReadAt(Handle h, std::int64_t offset, void* buf, std::size_t n, std::size_t* got) override;
    int Write(Handle h, const void* buf, std::size_t n) override;
    int WriteAt(Handle h, std::int64_t offset, const void* buf, std::size_t n) override;
    int Truncate(Handle h, std::int64_t size) override;
    int Flush(Handle h) override;
    int Close(Handle h) override;
    int Lock(Handle h, LockMode mode) override;
    int SetPermissions(Handle h, unsigned mode) override;
    int StatHandle(Handle h, FileInfo* info) override;
    int Stat(const std::string& path, FileInfo* info) override;
    int Rename(const std::string& from, const std::string& to) override;
    int Link(const std::string& from, const std::string& to) override;
    int Remove(const std::string& path) override;
    int SyncDirectory(const std::string& dir) override;
    std::string RealPath(const std::string& path) override;
    bool DirectoryWritable(const std::string& dir) override;
};

// The process-wide real file system (stateless).
FileSystem& SystemFileSystem();

// Reads the whole of n bytes at offset unless the file ends first.
int ReadFully(FileSystem& fs, Handle h, std::int64_t offset, void* buf, std::size_t n, std::size_t* got);

// Path helpers: the directory part ("." when there is none, "/" for a file
// directly under "/") and the name part of a path.
std::string DirectoryOf(const std::string& path);
std::string NameOf(const std::string& path);
std::string JoinPath(const std::string& dir, const std::string& name);

// The system's text for an errno value.
std::string ErrorText(int err);

}  // namespace soramit
