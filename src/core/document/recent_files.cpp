/*
 * Keeps a short list of absolute paths, newest first, and moves it between memory and a text file
 * with one path a line. Loading passes the file's bytes through ParseRecentFiles, and saving
 * writes what FormatRecentFiles makes. Both ParseRecentFiles and AddRecentFile test paths with
 * Storable, so a path that would spoil the line format is kept out.
 */
#include "core/document/recent_files.h"

#include "core/files/output_file.h"

#include <algorithm>
#include <cerrno>

namespace soramit {

namespace {

// The most bytes a list of RecentFileCount paths can take.
constexpr std::size_t LargestFile = RecentFileCount * (RecentPathLimit + 1);

bool Storable(std::string_view path) {
    return !path.empty() && path.front() == '/' && path.size() <= RecentPathLimit &&
           path.find('\n') == std::string_view::npos && path.find('\0') == std::string_view::npos;
}

// Makes dir and the folders above it that are missing; a folder that is
// there is not made again.
int MakeFolders(FileSystem& fs, const std::string& dir) {
    FileInfo info;
    if (fs.Stat(dir, &info) == 0 && info.isDirectory) return 0;
    return MakeDirectories(fs, dir);
}

}  // namespace

std::string RecentFilesPath(const std::string& settingsPath) {
    return JoinPath(DirectoryOf(settingsPath), RecentFilesName);
}

// Blank lines are skipped, but one line that is not storable discards the whole list. Of equal
// paths the first, and so the newest, is kept.
std::vector<std::string> ParseRecentFiles(std::string_view bytes) {
    if (bytes.size() > LargestFile || bytes.find('\0') != std::string_view::npos) return {};
    std::vector<std::string> paths;
    while (!bytes.empty()) {
        const std::size_t end = bytes.find('\n');
        const std::string_view line = bytes.substr(0, end);
        // A last line without a line feed is still taken: end is then npos and the rest is
        // consumed, which ends the loop.
        bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 1);
        if (line.empty()) continue;
        if (!Storable(line)) return {};
        if (std::find(paths.begin(), paths.end(), line) == paths.end()) paths.emplace_back(line);
    }
    if (paths.size() > RecentFileCount) paths.resize(RecentFileCount);
    return paths;
}

std::string FormatRecentFiles(const std::vector<std::string>& paths) {
    std::string bytes;
    for (const std::string& path : paths) bytes += path + '\n';
    return bytes;
}

bool AddRecentFile(std::vector<std::string>& paths, const std::string& path) {
    // Tested before the removal, so a refused path leaves the list untouched.
    if (!Storable(path)) return false;
    RemoveRecentFile(paths, path);
    paths.insert(paths.begin(), path);
    if (paths.size() > RecentFileCount) paths.resize(RecentFileCount);
    return true;
}

void RemoveRecentFile(std::vector<std::string>& paths, const std::string& path) {
    paths.erase(std::remove(paths.begin(), paths.end(), path), paths.end());
}

std::vector<std::string> LoadRecentFiles(FileSystem& fs, const std::string& path) {
    FileInfo info;
    // Checked before opening, since opening a FIFO for reading could block until a writer appears.
    if (fs.Stat(path, &info) != 0 || !info.exists || !info.isRegular) return {};
    if (info.size < 0 || static_cast<std::uint64_t>(info.size) > LargestFile) return {};
    Handle h = 0;
    if (fs.Open(path, OpenMode::Read, &h) != 0) return {};
    // One byte more than a valid file can have: a file that grew after the Stat fills the buffer
    // to 32777 bytes, and ParseRecentFiles then rejects it by size.
    std::string bytes(LargestFile + 1, '\0');
    std::size_t total = 0;
    for (;;) {
        std::size_t got = 0;
        if (fs.ReadAt(h, static_cast<std::int64_t>(total), bytes.data() + total, bytes.size() - total, &got) != 0) {
            CloseReadOnly(fs, h);
            return {};
        }
        total += got;
        // A read may give fewer bytes than asked for, so the loop goes on until one gives none or
        // the buffer is full.
        if (got == 0 || total == bytes.size()) break;
    }
    CloseReadOnly(fs, h);
    bytes.resize(total);
    return ParseRecentFiles(bytes);
}

FileError SaveRecentFiles(FileSystem& fs, const std::string& path, const std::vector<std::string>& paths) {
    if (const int err = MakeFolders(fs, DirectoryOf(path)); err != 0) {
        return FileError::FromErrno(err, path, "を作成できません");
    }
    OutputFile out(fs, path);
    if (FileError err = out.Create()) return err;
    const std::string bytes = FormatRecentFiles(paths);
    if (FileError err = out.Write(bytes.data(), bytes.size())) return err;
    // Reached after the folder, Create and Write have succeeded; an earlier error returns without
    // a commit.
    return out.Commit();
}

}  // namespace soramit
