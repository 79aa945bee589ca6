// The replacement of a file by a finished work file, with or without a
// backup, and where work files go.
#pragma once

#include "core/files/file_error.h"
#include "core/files/file_system.h"

#include <cstddef>
#include <string>

namespace soramit {

inline constexpr std::size_t CopyChunk = 32000;

// The name under which the old file is kept: in the file's own directory,
// its name up to and including the first "." followed by "bak" ("A.LOG" →
// "A.bak"), or the name followed by ".bak" when it has no "." or when the
// rule would give the file's own name.
std::string BackupPath(const std::string& path);

// Where a rewrite of openFileName writes its work file `name`: the directory
// of the file itself (symbolic links followed), so that the final rename
// stays within one file system.
std::string WorkFilePath(FileSystem& fs, const std::string& openFileName, const std::string& name);

// Refuses a work file that would be the open file itself, or a directory
// where no file can be created.  Nothing is changed either way.
FileError CheckWorkFile(FileSystem& fs, const std::string& openFileName, const std::string& workPath);

// Puts the finished work file in the place of openFileName.  With noBackup
// false the old contents are first kept under BackupPath (a hard link where
// the file system allows one, else a copy); then one atomic rename replaces
// the file.  Any failure leaves the file exactly as it was, removes the work
// file and is returned.
FileError ReplaceWithBackup(FileSystem& fs, const std::string& openFileName, const std::string& workPath,
                            bool noBackup);

}  // namespace soramit
