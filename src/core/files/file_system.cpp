/*
 * Carries out the FileSystem calls with POSIX system calls and turns their failures into errno
 * return values. The open, read, write and lock calls repeat themselves when a signal interrupts
 * them, so callers do not see EINTR from these. PosixFileSystem keeps no state between the calls
 * defined here; what lasts, such as a write position or a lock, belongs to the handle. The free
 * functions at the end build on any FileSystem or work on path text alone.
 */
#include "core/files/file_system.h"

#include "core/files/file_error.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace soramit {

namespace {

void FillInfo(const struct stat& st, FileInfo* info) {
    info->exists = true;
    info->isDirectory = S_ISDIR(st.st_mode);
    info->isRegular = S_ISREG(st.st_mode);
    info->size = st.st_size;
    info->mtime = st.st_mtim.tv_sec;
    info->mtimeNanos = st.st_mtim.tv_nsec;
    // Keeps the permission bits with setuid, setgid and sticky, and drops the file type: 0100644
    // becomes 0644.
    info->mode = st.st_mode & 07777;
    info->owner = st.st_uid;
    info->group = st.st_gid;
    info->links = st.st_nlink;
    info->device = st.st_dev;
    info->inode = st.st_ino;
}

// How open(O_TMPFILE) fails where there are no unnamed files: EOPNOTSUPP
// from a file system without them, EISDIR from a kernel that does not know
// the flag (it then reads as O_DIRECTORY alone), EINVAL from some others.
bool UnnamedUnsupported(int err) { return err == EOPNOTSUPP || err == EISDIR || err == EINVAL; }

}  // namespace

int PosixFileSystem::DoOpen(const std::string& path, OpenMode mode, Handle* out) {
    int flags = O_CLOEXEC;
    switch (mode) {
        case OpenMode::Read: flags |= O_RDONLY | O_NONBLOCK; break;
        case OpenMode::ReadWrite: flags |= O_RDWR | O_CREAT; break;
        // O_EXCL makes the creation fail with EEXIST when the name is taken, so an existing file
        // is never opened or cut here.
        case OpenMode::CreateNew: flags |= O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW; break;
        case OpenMode::CreateUnnamed: flags |= O_RDWR | O_TMPFILE; break;
    }
    // Work files start private; the caller gives them the final permissions.
    const mode_t perms = mode == OpenMode::CreateNew || mode == OpenMode::CreateUnnamed ? 0600 : 0666;
    int fd;
    do {
        fd = ::open(path.c_str(), flags, perms);
    } while (fd < 0 && errno == EINTR);
    // The different refusals become one value, so a caller has a single errno to test before
    // falling back to a named file.
    if (fd < 0 && mode == OpenMode::CreateUnnamed && UnnamedUnsupported(errno)) return EOPNOTSUPP;
    if (fd < 0) return errno;
    if (mode == OpenMode::Read) {
        // Opened without blocking so that a FIFO cannot hang the program;
        // reads of a regular file are unaffected, but clear the flag anyway.
        const int fl = ::fcntl(fd, F_GETFL);
        if (fl >= 0) ::fcntl(fd, F_SETFL, fl & ~O_NONBLOCK);
    }
    *out = fd;
    return 0;
}

const std::uint8_t* PosixFileSystem::DoMapForReading(Handle h, std::int64_t offset, std::size_t n) {
    // Populated at once: the pages of a file in the page cache are mapped
    // in a few large steps rather than a fault each.
    void* at = ::mmap(nullptr, n, PROT_READ, MAP_SHARED | MAP_POPULATE, h, static_cast<off_t>(offset));
    if (at == MAP_FAILED) return nullptr;
    ::madvise(at, n, MADV_SEQUENTIAL);
    return static_cast<const std::uint8_t*>(at);
}

void PosixFileSystem::DoUnmap(const std::uint8_t* at, std::size_t n) { ::munmap(const_cast<std::uint8_t*>(at), n); }

// Reads at a given offset without moving the handle's position. The count may be smaller than n
// before the end of the file; ReadFully repeats the call for callers that need all of it.
int PosixFileSystem::DoReadAt(Handle h, std::int64_t offset, void* buf, std::size_t n, std::size_t* got) {
    for (;;) {
        const ssize_t r = ::pread(h, buf, n, static_cast<off_t>(offset));
        if (r >= 0) {
            *got = static_cast<std::size_t>(r);
            return 0;
        }
        if (errno != EINTR) {
            *got = 0;
            return errno;
        }
    }
}

// A single write may take only part of the buffer, so the loop goes on from where it stopped. When
// an error is returned, earlier parts may already be in the file. With n of 0 nothing is called
// and the result is 0.
int PosixFileSystem::DoWrite(Handle h, const void* buf, std::size_t n) {
    const char* p = static_cast<const char*>(buf);
    while (n > 0) {
        const ssize_t w = ::write(h, p, n);
        if (w < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        // No progress and no errno: reported as EIO, since trying again could loop forever.
        if (w == 0) return EIO;
        p += w;
        n -= static_cast<std::size_t>(w);
    }
    return 0;
}

// Like DoWrite, but the offset has to advance with the buffer. For 10 bytes at offset 100 of which
// pwrite takes 6, the next round writes the other 4 at offset 106. The handle's own position does
// not move.
int PosixFileSystem::DoWriteAt(Handle h, std::int64_t offset, const void* buf, std::size_t n) {
    const char* p = static_cast<const char*>(buf);
    while (n > 0) {
        const ssize_t w = ::pwrite(h, p, n, static_cast<off_t>(offset));
        if (w < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (w == 0) return EIO;
        p += w;
        offset += w;
        n -= static_cast<std::size_t>(w);
    }
    return 0;
}

int PosixFileSystem::DoTruncate(Handle h, std::int64_t size) {
    if (::ftruncate(h, static_cast<off_t>(size)) != 0) return errno;
    // ftruncate leaves the position alone. After cutting 100 bytes to 40, a following Write would
    // otherwise start at 100 and leave a gap of zeros from 40 on.
    if (::lseek(h, static_cast<off_t>(size), SEEK_SET) < 0) return errno;
    return 0;
}

int PosixFileSystem::DoFlush(Handle h) { return ::fsync(h) == 0 ? 0 : errno; }

int PosixFileSystem::DoStartWriteBack(Handle h, std::int64_t offset, std::int64_t n) {
#ifdef __linux__
    return ::sync_file_range(h, offset, n, SYNC_FILE_RANGE_WRITE) == 0 ? 0 : errno;
#else
    static_cast<void>(h);
    static_cast<void>(offset);
    static_cast<void>(n);
    return 0;
#endif
}

int PosixFileSystem::DoClose(Handle h) {
    // Linux releases the descriptor even when close reports an error, so it
    // is never retried; the error itself still reaches the caller.
    return ::close(h) == 0 ? 0 : errno;
}

int PosixFileSystem::DoLock(Handle h, LockMode mode) {
    int op = LOCK_NB;
    switch (mode) {
        case LockMode::Shared: op |= LOCK_SH; break;
        case LockMode::Exclusive: op |= LOCK_EX; break;
        // Assigned rather than added, as unlocking needs no LOCK_NB.
        case LockMode::Unlock: op = LOCK_UN; break;
    }
    int r;
    do {
        r = ::flock(h, op);
    } while (r != 0 && errno == EINTR);
    return r == 0 ? 0 : errno;
}

int PosixFileSystem::DoSetPermissions(Handle h, unsigned mode) {
    return ::fchmod(h, static_cast<mode_t>(mode)) == 0 ? 0 : errno;
}

int PosixFileSystem::DoStatHandle(Handle h, FileInfo* info) {
    struct stat st {};
    if (::fstat(h, &st) != 0) return errno;
    FillInfo(st, info);
    return 0;
}

int PosixFileSystem::DoStat(const std::string& path, FileInfo* info) {
    *info = FileInfo{};
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        // ENOTDIR also means that nothing exists there: in "a/b" the part "a" is a file. Both
        // cases return 0 with the cleared info, so callers must look at exists and not only at the
        // result.
        return (errno == ENOENT || errno == ENOTDIR) ? 0 : errno;
    }
    FillInfo(st, info);
    return 0;
}

int PosixFileSystem::DoRename(const std::string& from, const std::string& to) {
    // An existing file at the target name is replaced in one step, so others see either the old
    // file or the new one.
    return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

int PosixFileSystem::DoLink(const std::string& from, const std::string& to) {
    // Unlike rename, link does not replace an existing target; it fails with EEXIST.
    return ::link(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

int PosixFileSystem::DoRemove(const std::string& path) { return ::unlink(path.c_str()) == 0 ? 0 : errno; }

int PosixFileSystem::DoMakeDirectory(const std::string& path, unsigned mode) {
    return ::mkdir(path.c_str(), static_cast<mode_t>(mode)) == 0 ? 0 : errno;
}

int PosixFileSystem::DoSyncDirectory(const std::string& dir) {
    // A rename or a new name is an entry in the directory, so making it last through a power
    // failure takes an fsync of the directory itself, not only of the file.
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return errno;
    // The errno is saved before close, which could overwrite it.
    const int r = ::fsync(fd) == 0 ? 0 : errno;
    ::close(fd);
    return r;
}

std::string PosixFileSystem::DoRealPath(const std::string& path) {
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (resolved == nullptr) return path;
    std::string result(resolved);
    // realpath allocated the buffer with malloc because it was given nullptr, so it is released
    // with free after the copy.
    std::free(resolved);
    return result;
}

bool PosixFileSystem::DoDirectoryWritable(const std::string& dir) { return ::access(dir.c_str(), W_OK | X_OK) == 0; }

bool PosixFileSystem::DoFileWritable(const std::string& path) {
    // Asked for the effective user, the one whose rights the writes have.
    return ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0;
}

std::uint32_t PosixFileSystem::DoUserId() { return ::geteuid(); }

FileSystem& SystemFileSystem() {
    // Built on the first call and shared by all callers; C++ makes this initialization safe
    // between threads.
    static PosixFileSystem fs;
    return fs;
}

int MakeDirectories(FileSystem& fs, const std::string& dir) {
    if (dir.empty()) return 0;
    std::size_t pos = 0;
    for (;;) {
        // Starting at pos + 1 skips a leading slash. For "/a/b" the first search finds 2 and gives
        // "/a"; the next finds nothing, so the whole "/a/b" is made and the loop ends.
        pos = dir.find('/', pos + 1);
        const std::string part = dir.substr(0, pos);
        if (!part.empty() && part != "/") {
            // EEXIST is passed over because the upper folders are usually there already, and
            // because another program may make one at the same moment.
            if (const int err = fs.MakeDirectory(part, 0700); err != 0 && err != EEXIST) return err;
        }
        if (pos == std::string::npos) return 0;
    }
}

int ReadFully(FileSystem& fs, Handle h, std::int64_t offset, void* buf, std::size_t n, std::size_t* got) {
    std::size_t total = 0;
    char* p = static_cast<char*>(buf);
    while (total < n) {
        std::size_t r = 0;
        // Each round asks only for what is missing, at the offset just after what has arrived. On
        // an error *got still tells how many bytes at the start of buf are valid.
        const int err = fs.ReadAt(h, offset + static_cast<std::int64_t>(total), p + total, n - total, &r);
        if (err != 0) {
            *got = total;
            return err;
        }
        // The end of the file is not an error: the result is 0 and *got is less than n, so callers
        // must compare the two.
        if (r == 0) break;
        total += r;
    }
    *got = total;
    return 0;
}

std::string DirectoryOf(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// A path ending in a slash gives an empty name: "a/b/" splits into "a/b" and "".
std::string NameOf(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string JoinPath(const std::string& dir, const std::string& name) {
    // An empty dir adds no slash, which would turn a relative name into one under the root.
    if (dir.empty()) return name;
    if (dir.back() == '/') return dir + name;
    return dir + "/" + name;
}

std::string ErrorText(int err) { return std::strerror(err); }

FileError FileError::FromErrno(int code, const std::string& path, const std::string& what) {
    // InUse carries the code but no text; path and what are dropped, so whoever reports this kind
    // has to word it. On Linux EAGAIN is the same number and ends here too.
    if (code == EWOULDBLOCK) return InUse(code);
    return {Kind::Other, code, "「" + path + "」" + what + ": " + ErrorText(code)};
}

}  // namespace soramit
