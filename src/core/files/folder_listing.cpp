/*
 * Reads one directory into sorted file and folder lists, and works out which mount points can
 * serve as drives. ListFolder filters file names through MatchesPattern and orders both lists with
 * ListedBefore, which also orders the removable volumes. MountedVolumes only gathers the system's
 * text and home path; VolumesFrom does the parsing on plain strings. VolumeOf then maps a path
 * back to an index in such a list, relying on the root being at index 0. No state is kept between
 * calls.
 */
#include "core/files/folder_listing.h"

#include "core/files/file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>

namespace soramit {

namespace {

// Folds to capitals, not small letters, which also affects sorting: "_" (95) comes after "Z" (90).
// Bytes outside a-z, including those of UTF-8 characters, pass unchanged.
char Fold(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// One pattern against the whole name; the last "*" seen is where a
// mismatch backs up to, so the match is linear in practice.
bool MatchOne(std::string_view p, std::string_view n) {
    std::size_t pi = 0;
    std::size_t ni = 0;
    std::size_t star = std::string_view::npos;
    std::size_t resume = 0;
    while (ni < n.size()) {
        if (pi < p.size() && (p[pi] == '?' || Fold(p[pi]) == Fold(n[ni]))) {
            ++pi;
            ++ni;
        } else if (pi < p.size() && p[pi] == '*') {
            // The star first takes no bytes; resume marks where its run ends in the name.
            star = pi++;
            resume = ni;
        } else if (star != std::string_view::npos) {
            // Lets the last star take one more byte and retries what follows it. With "*.TXT" and
            // "a.b.txt", the "." at index 1 matches but "b" fails against "T", so the scan resumes
            // at index 2 and succeeds from index 3.
            pi = star + 1;
            ni = ++resume;
        } else {
            return false;
        }
    }
    while (pi < p.size() && p[pi] == '*') ++pi;
    return pi == p.size();
}

bool MatchSingle(std::string_view p, std::string_view name) {
    if (MatchOne(p, name)) return true;
    // "NAME.*" also takes "NAME": a name without an extension has an empty one.
    if (p.size() >= 2 && p.substr(p.size() - 2) == ".*" && name.find('.') == std::string_view::npos) {
        // "*.*" fails on "Makefile" for want of a dot, then matches here as "*".
        return MatchOne(p.substr(0, p.size() - 2), name);
    }
    return false;
}

bool IsOctal(char c) { return c >= '0' && c <= '7'; }

// /proc/mounts writes a blank, a tab, a newline and a backslash as \ooo.
std::string Unescape(std::string_view field) {
    std::string out;
    for (std::size_t i = 0; i < field.size(); ++i) {
        // A backslash without three octal digits after it is copied as it stands.
        if (field[i] == '\\' && i + 3 < field.size() && IsOctal(field[i + 1]) && IsOctal(field[i + 2]) &&
            IsOctal(field[i + 3])) {
            // "\040" gives 0*64 + 4*8 + 0 = 32, a blank.
            out.push_back(
                static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 + (field[i + 3] - '0')));
            i += 3;
            continue;
        }
        out.push_back(field[i]);
    }
    return out;
}

// Strictly below: "/media/usb" is below "/media", but "/media", "/media/" and "/mediafoo" are not.
// dir must come without a trailing "/".
bool Below(const std::string& path, std::string_view dir) {
    return path.size() > dir.size() + 1 && path.compare(0, dir.size(), dir) == 0 && path[dir.size()] == '/';
}

bool Contains(const std::string& volume, const std::string& dir) {
    // The root already ends in "/", so Below would look for a second one and reject "/home".
    if (volume == "/") return !dir.empty() && dir[0] == '/';
    return dir == volume || Below(dir, volume);
}

}  // namespace

bool MatchesPattern(std::string_view pattern, std::string_view name) {
    std::size_t start = 0;
    while (start <= pattern.size()) {
        std::size_t end = pattern.find(';', start);
        if (end == std::string_view::npos) end = pattern.size();
        std::string_view one = pattern.substr(start, end - start);
        while (!one.empty() && one.front() == ' ') one.remove_prefix(1);
        while (!one.empty() && one.back() == ' ') one.remove_suffix(1);
        // Empty pieces, as from "*.c;;*.h" or an empty pattern, match nothing.
        if (!one.empty() && MatchSingle(one, name)) return true;
        start = end + 1;
    }
    return false;
}

bool ListedBefore(const std::string& a, const std::string& b) {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        // Compared as unsigned so that UTF-8 bytes sort after ASCII even where char is signed.
        const auto x = static_cast<unsigned char>(Fold(a[i]));
        const auto y = static_cast<unsigned char>(Fold(b[i]));
        if (x != y) return x < y;
    }
    if (a.size() != b.size()) return a.size() < b.size();
    // Names that differ only in case still need a fixed order: "A" comes before "a".
    return a < b;
}

FileError ListFolder(const std::string& dir, std::string_view pattern, FolderListing* out) {
    out->files.clear();
    out->folders.clear();
    std::unique_ptr<DIR, int (*)(DIR*)> folder(::opendir(dir.c_str()), &::closedir);
    if (!folder) return FileError::FromErrno(errno, dir, "を開けません");
    const int fd = ::dirfd(folder.get());
    for (;;) {
        // readdir returns null both at the end and on failure; only an errno cleared beforehand
        // tells them apart.
        errno = 0;
        const dirent* entry = ::readdir(folder.get());
        if (entry == nullptr) {
            if (errno != 0) {
                const int err = errno;
                out->files.clear();
                out->folders.clear();
                return FileError::FromErrno(err, dir, "を読み込めません");
            }
            break;
        }
        // This view points into the entry, which the next readdir may overwrite; the lists store
        // copies.
        const std::string_view name(entry->d_name);
        if (name.empty() || name[0] == '.') continue;
        bool isDir = entry->d_type == DT_DIR;
        bool isFile = entry->d_type == DT_REG;
        // Some file systems don't report a type, and a link's own type says nothing of its target,
        // so both need a stat that follows links.
        if (entry->d_type == DT_UNKNOWN || entry->d_type == DT_LNK) {
            struct stat st {};
            if (::fstatat(fd, entry->d_name, &st, 0) != 0) continue;  // a dangling link: nothing to open
            isDir = S_ISDIR(st.st_mode);
            isFile = S_ISREG(st.st_mode);
        }
        // Folders skip the pattern, so "*.txt" still leaves them open to browsing.
        if (isDir) {
            out->folders.emplace_back(name);
        } else if (isFile && MatchesPattern(pattern, name)) {
            out->files.emplace_back(name);
        }
    }
    std::sort(out->files.begin(), out->files.end(), ListedBefore);
    std::sort(out->folders.begin(), out->folders.end(), ListedBefore);
    return {};
}

std::vector<std::string> VolumesFrom(std::string_view mounts, const std::string& home) {
    std::vector<std::string> volumes{"/"};
    auto add = [&volumes](const std::string& path) {
        if (std::find(volumes.begin(), volumes.end(), path) == volumes.end()) volumes.push_back(path);
    };
    // Trailing slashes go so that Below and the duplicate check work: "/home/u/" becomes
    // "/home/u".
    std::string h = home;
    while (h.size() > 1 && h.back() == '/') h.pop_back();
    if (!h.empty() && h[0] == '/' && h != "/") add(h);
    std::vector<std::string> media;
    std::istringstream lines{std::string(mounts)};
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        std::string device;
        std::string point;
        if (!(fields >> device >> point)) continue;
        // Decoded only after the split, since a decoded blank would cut the mount point in two.
        point = Unescape(point);
        if (Below(point, "/media") || Below(point, "/run/media") || Below(point, "/mnt")) media.push_back(point);
    }
    // Sorted apart from volumes, so the root and home keep their places in front.
    std::sort(media.begin(), media.end(), ListedBefore);
    for (const std::string& m : media) add(m);
    return volumes;
}

std::vector<std::string> MountedVolumes() {
    std::ifstream in("/proc/mounts");
    const std::string mounts((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const char* home = std::getenv("HOME");
    // A std::string must not be built from a null pointer, so an unset HOME becomes empty, which
    // VolumesFrom leaves out.
    return VolumesFrom(mounts, home != nullptr ? home : "");
}

std::size_t VolumeOf(const std::vector<std::string>& volumes, const std::string& dir) {
    std::size_t best = 0;
    std::size_t bestLength = 0;
    for (std::size_t i = 0; i < volumes.size(); ++i) {
        // With "/" and "/home/u", the path "/home/u/doc" fits both and the longer wins. A relative
        // path fits none and gives 0.
        if (Contains(volumes[i], dir) && volumes[i].size() > bestLength) {
            best = i;
            bestLength = volumes[i].size();
        }
    }
    return best;
}

std::string PathIn(const std::string& dir, const std::string& name) {
    if (!name.empty() && name[0] == '/') return name;
    return JoinPath(dir, name);
}

std::string CurrentFolder() {
    char buffer[PATH_MAX];
    // A path too long for the buffer makes getcwd fail, which also gives the empty string.
    return ::getcwd(buffer, sizeof buffer) != nullptr ? std::string(buffer) : std::string();
}

}  // namespace soramit
