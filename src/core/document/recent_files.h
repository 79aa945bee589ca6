// The recent-files list of the ファイル menu: the files last opened, newest
// first, kept in a small text file of the program's own beside the
// settings file (RECENT.TXT), one path a line as its raw bytes.
//
// The file is the program's own and holds nothing else: one that is not as
// the program writes it (a NUL byte, a line that is not an absolute path,
// more than the list could ever hold) is taken as no list at all, never as
// an error.
#pragma once

#include "core/files/file_error.h"
#include "core/files/file_system.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace soramit {

inline constexpr std::size_t RecentFileCount = 8;
inline constexpr const char* RecentFilesName = "RECENT.TXT";
// The longest path the list keeps (PATH_MAX).
inline constexpr std::size_t RecentPathLimit = 4096;

// Where the list lives: RECENT.TXT in the folder of the settings file.
std::string RecentFilesPath(const std::string& settingsPath);

// The list in the file's bytes; an empty list when they are damaged.
std::vector<std::string> ParseRecentFiles(std::string_view bytes);
// The file's bytes for the list: each path followed by a line feed.
std::string FormatRecentFiles(const std::vector<std::string>& paths);

// path at the head of paths, once, and the list cut to RecentFileCount.
// A path the file cannot hold (not absolute, a line feed or NUL in it, too
// long) leaves the list as it is; returns whether it was added.
bool AddRecentFile(std::vector<std::string>& paths, const std::string& path);
// path taken out of paths.
void RemoveRecentFile(std::vector<std::string>& paths, const std::string& path);

// Reads the list at `path`; a missing, unreadable or damaged file gives an
// empty list.
std::vector<std::string> LoadRecentFiles(FileSystem& fs, const std::string& path);
// Writes the list at `path` whole or not at all, making its folder when it
// is missing.
FileError SaveRecentFiles(FileSystem& fs, const std::string& path, const std::vector<std::string>& paths);

}  // namespace soramit
