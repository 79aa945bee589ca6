// What the file chooser shows of the file system: name patterns, a folder's
// files and subfolders, and the mounted volumes that stand for drives.
#pragma once

#include "core/files/file_error.h"

#include <string>
#include <string_view>
#include <vector>

namespace soramit {

// Whether name matches pattern: "*" any run of bytes, "?" any one byte,
// ASCII letters without regard to case, as names were matched where the
// patterns come from.  Several patterns may be given, separated by ";".  A
// pattern that ends in ".*" also takes a name without any "." ("*.*" matches
// every name).
bool MatchesPattern(std::string_view pattern, std::string_view name);

// Names in the order the chooser lists them: ASCII letters without case, then
// byte for byte.
bool ListedBefore(const std::string& a, const std::string& b);

struct FolderListing {
    std::vector<std::string> files;    // files matching the pattern, sorted
    std::vector<std::string> folders;  // every subfolder, sorted
};

// Lists the folder dir: its files that match pattern and all its
// subfolders (a symbolic link counts as what it leads to).  Names that begin
// with "." are hidden, as the chooser's lists have never shown hidden files;
// so are the work files of unfinished rewrites.  A folder that cannot be
// read gives the system's reason and leaves *out empty.
FileError ListFolder(const std::string& dir, std::string_view pattern, FolderListing* out);

// The mounted volumes the drive list offers: the root, the home folder
// (when set and not the root) and every volume mounted below /media,
// /run/media or /mnt, as `mounts` (the text of /proc/mounts) lists them.
std::vector<std::string> VolumesFrom(std::string_view mounts, const std::string& home);
// The same for this system: /proc/mounts and $HOME.
std::vector<std::string> MountedVolumes();
// The index of the volume that holds the absolute path dir: the longest one
// that is dir or a folder above it (0, the root, when no other is).
std::size_t VolumeOf(const std::vector<std::string>& volumes, const std::string& dir);

// dir + "/" + name, with exactly one "/" between them; an absolute name is
// taken as it is.
std::string PathIn(const std::string& dir, const std::string& name);

// The current folder as the system names it; empty when it cannot say.
std::string CurrentFolder();

}  // namespace soramit
