// The real file system's part in keeping a replaced file what it was: its
// owner and group, its extended attributes, and the watch for other
// programs that write it.
#include "core/files/file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace soramit {

namespace {

bool InGroup(gid_t group) {
    if (::getegid() == group) return true;
    const int count = ::getgroups(0, nullptr);
    if (count <= 0) return false;
    std::vector<gid_t> groups(static_cast<std::size_t>(count));
    const int got = ::getgroups(count, groups.data());
    for (int i = 0; i < got; ++i) {
        if (groups[static_cast<std::size_t>(i)] == group) return true;
    }
    return false;
}

// The names of the extended attributes of h, each ended by a NUL.
int ListAttributes(Handle h, std::vector<char>* names) {
    for (;;) {
        const ssize_t size = ::flistxattr(h, nullptr, 0);
        if (size < 0) return errno;
        names->resize(static_cast<std::size_t>(size));
        if (size == 0) return 0;
        const ssize_t got = ::flistxattr(h, names->data(), names->size());
        if (got >= 0) {
            names->resize(static_cast<std::size_t>(got));
            return 0;
        }
        if (errno != ERANGE) return errno;  // grown meanwhile: ask again
    }
}

int CopyAttribute(Handle from, Handle to, const char* name) {
    std::vector<char> value;
    for (;;) {
        const ssize_t size = ::fgetxattr(from, name, nullptr, 0);
        if (size < 0) return errno == ENODATA ? 0 : errno;  // gone meanwhile
        value.resize(static_cast<std::size_t>(size));
        const ssize_t got = ::fgetxattr(from, name, value.data(), value.size());
        if (got >= 0) {
            value.resize(static_cast<std::size_t>(got));
            break;
        }
        if (errno != ERANGE) return errno;
    }
    return ::fsetxattr(to, name, value.data(), value.size(), 0) == 0 ? 0 : errno;
}

bool AttributesUnsupported(int err) { return err == ENOTSUP || err == ENOSYS; }

// The lease of this process (one at a time) and whether it was broken.  The
// signal handler gives the lease up at once, so that the program that
// opened the file goes on within microseconds instead of the kernel's
// lease-break time.
std::atomic<int> leaseHandle{-1};
std::atomic<bool> leaseBroken{false};

void OnLeaseBreak(int /*signal*/) {
    const int saved = errno;
    if (const int h = leaseHandle.load(); h >= 0) ::fcntl(h, F_SETLEASE, F_UNLCK);
    leaseBroken.store(true);
    errno = saved;
}

bool AllDigits(const char* name) {
    if (*name == '\0') return false;
    for (const char* p = name; *p != '\0'; ++p) {
        if (*p < '0' || *p > '9') return false;
    }
    return true;
}

// Whether descriptor fd of process pid is open for writing, from its fdinfo.
bool OpenForWriting(const std::string& pid, const char* fd) {
    const std::string path = "/proc/" + pid + "/fdinfo/" + fd;
    const int h = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (h < 0) return false;
    char text[512];
    const ssize_t got = ::read(h, text, sizeof text - 1);
    ::close(h);
    if (got <= 0) return false;
    text[got] = '\0';
    const char* flags = std::strstr(text, "flags:");
    if (flags == nullptr) return false;
    const unsigned long value = std::strtoul(flags + 6, nullptr, 8);
    return (value & O_ACCMODE) != O_RDONLY;
}

// Whether process pid has a descriptor of the file open for writing.
bool WritesFile(const std::string& pid, const FileInfo& file) {
    const std::string dir = "/proc/" + pid + "/fd";
    DIR* fds = ::opendir(dir.c_str());
    if (fds == nullptr) return false;  // gone, or not ours to look at
    bool found = false;
    while (const dirent* entry = ::readdir(fds)) {
        if (!AllDigits(entry->d_name)) continue;
        struct stat st {};
        if (::stat((dir + "/" + entry->d_name).c_str(), &st) != 0) continue;
        if (st.st_dev != file.device || st.st_ino != file.inode) continue;
        if (OpenForWriting(pid, entry->d_name)) {
            found = true;
            break;
        }
    }
    ::closedir(fds);
    return found;
}

// The handler stays once it is set: a break signal still on its way when a
// lease is given up must not meet the default action, which ends the process.
int HandleLeaseBreaks() {
    static const int result = [] {
        struct sigaction action {};
        action.sa_handler = OnLeaseBreak;
        action.sa_flags = SA_RESTART;
        sigemptyset(&action.sa_mask);
        return ::sigaction(SIGIO, &action, nullptr) == 0 ? 0 : errno;
    }();
    return result;
}

}  // namespace

int PosixFileSystem::DoExchange(const std::string& a, const std::string& b) {
    return ::renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE) == 0 ? 0 : errno;
}

bool PosixFileSystem::DoMayKeepOwner(std::uint32_t owner, std::uint32_t group) {
    const uid_t user = ::geteuid();
    if (user == 0) return true;
    return owner == user && InGroup(group);
}

int PosixFileSystem::DoSetOwner(Handle h, std::uint32_t owner, std::uint32_t group) {
    return ::fchown(h, owner, group) == 0 ? 0 : errno;
}

int PosixFileSystem::DoCopyAttributes(Handle from, Handle to, std::string* failed) {
    std::vector<char> names;
    if (int err = ListAttributes(from, &names); err != 0) return AttributesUnsupported(err) ? 0 : err;
    for (std::size_t at = 0; at < names.size();) {
        const char* name = names.data() + at;
        at += std::strlen(name) + 1;
        if (int err = CopyAttribute(from, to, name); err != 0) {
            *failed = name;
            return err;
        }
    }
    return 0;
}

int PosixFileSystem::DoTakeWriterLease(Handle h) {
    if (int err = HandleLeaseBreaks(); err != 0) return err;
    // The break must reach this process at once: no thread of it may hold
    // the signal back (the taking thread is the one that surely runs).
    sigset_t io;
    sigemptyset(&io);
    sigaddset(&io, SIGIO);
    ::pthread_sigmask(SIG_UNBLOCK, &io, nullptr);
    leaseBroken.store(false);
    leaseHandle.store(h);
    if (::fcntl(h, F_SETLEASE, F_RDLCK) != 0) {
        const int err = errno;
        leaseHandle.store(-1);
        return err;
    }
    return 0;
}

bool PosixFileSystem::DoWriterLeaseBroken() { return leaseBroken.load(); }

void PosixFileSystem::DoDropWriterLease(Handle h) {
    if (leaseHandle.load() != h) return;
    leaseHandle.store(-1);
    ::fcntl(h, F_SETLEASE, F_UNLCK);
}

int PosixFileSystem::DoFindOtherWriters(const FileInfo& file, bool* found) {
    *found = false;
    DIR* proc = ::opendir("/proc");
    if (proc == nullptr) return errno;
    const std::string self = std::to_string(::getpid());
    while (const dirent* entry = ::readdir(proc)) {
        if (!AllDigits(entry->d_name) || self == entry->d_name) continue;
        if (WritesFile(entry->d_name, file)) {
            *found = true;
            break;
        }
    }
    ::closedir(proc);
    return 0;
}

}  // namespace soramit
