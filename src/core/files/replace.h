// The replacement of a file by a finished work file, with or without a
// backup, and the checks made before a file is rewritten in place.
#pragma once

#include "core/files/file_error.h"
#include "core/files/file_system.h"
#include "core/files/work_file.h"

#include <cstddef>
#include <functional>
#include <string>

namespace soramit {

inline constexpr std::size_t CopyChunk = 32000;

// The name under which the old file is kept: in the file's own directory,
// its name up to and including the first "." followed by "bak" ("A.LOG" →
// "A.bak"), or the name followed by ".bak" when it has no "." or when the
// rule would give the file's own name.
std::string BackupPath(const std::string& path);

// Where a rewrite of openFileName writes its work file: beside the file
// itself (symbolic links followed), so that the final rename stays within
// one file system; messages name the file as openFileName.
Beside WorkFileBeside(FileSystem& fs, const std::string& openFileName);

// Refuses, before anything is written, a rewrite in place that must not or
// cannot be done: a file the user may not write (read-only; a file without
// any write permission is not rewritten by anyone), a directory where no
// file can be created, a file whose owner or group the new file could not
// keep (another user's file), and a file with other names (hard links),
// which a new file in its place would split from it.  Nothing is changed
// either way.
FileError CheckRewritable(FileSystem& fs, const std::string& openFileName);
// The owner and hard-link part of CheckRewritable, for the file `info`.
FileError CheckKeepable(FileSystem& fs, const FileInfo& info, const std::string& openFileName);

// What ReplaceWithBackup puts where.
struct Replacement {
    std::string openFileName;  // the file, as the user named it
    std::string workPath;      // the finished work file
    FileInfo read;             // the file as the pass that wrote the work file began to read it
    bool noBackup = true;
    // Called just before the file is looked at for the last time and
    // replaced (a test pauses there to change the file).
    std::function<void()> beforeReplace;
    // Kind::InUse when another program writes the file (see WriterWatch);
    // asked before the backup is made and again just before the rename.
    std::function<FileError()> checkWriters;
};

// Puts the finished work file in the place of openFileName, provided the
// name still leads to the file that was read, unchanged, and no other
// program writes it (else the file is kept as it now is and the refusal
// names it).  Unless noBackup the old contents are first staged under a
// work name beside BackupPath (a hard link where the file system allows
// one, else a copy); one atomic rename replaces the file, and only then
// does the staged backup take the place of an older one.  Any failure
// leaves the file and an older backup exactly as they were, removes the
// work files and is returned.
FileError ReplaceWithBackup(FileSystem& fs, const Replacement& replacement);

}  // namespace soramit
