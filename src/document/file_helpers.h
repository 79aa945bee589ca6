// What every rewrite of the open file shares: the file-error report, the
// exclusive-use probe, the replacement of the file by a finished work file
// (with or without a backup), and the rewrite of a range of lines.
#pragma once

#include "document/file_error.h"
#include "document/file_system.h"
#include "document/open_file.h"
#include "document/prompt.h"

#include <cstdint>
#include <string>

namespace soramit {

inline constexpr std::size_t CopyChunk = 32000;
inline constexpr const char* LineRangeWorkName = "asdfgh.jkl";

enum class ReportMode { Update = 0, Reference = 1 };

// Shows the report of a failed file access: the in-use texts when another
// program holds the file, otherwise the error's own text.
void FileInUseReport(Prompter& prompter, const std::string& openFileName, ReportMode mode,
                     const FileError& error);
// The texts of the in-use report.
std::string InUseText(const std::string& openFileName, ReportMode mode);

// Reopens the open file under an exclusive lock that no other program can
// share.  Fails with Kind::InUse when another program (or another viewer)
// holds the file.
FileError ProbeExclusive(OpenFile& file);
// The error path of the commands that probed: reports the error in its update
// form and takes the file back for viewing, without the exclusive lock.
void RecoverFromProbe(OpenFile& file, Prompter& prompter, const FileError& error);
// Gives up the exclusive lock after a probing command, keeping the file open.
void EndExclusive(OpenFile& file);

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

enum class RangeMode { Delete = 0, ReplaceWithText = 1 };

// Rewrites the open file without lines first … last (1 ≤ first ≤ last ≤
// LineCount) or with `text` in their place, through the work file
// "asdfgh.jkl" and ReplaceWithBackup.  The open file stays open; after
// success the caller closes and reopens it.
FileError ReplaceLineRange(OpenFile& file, std::int32_t first, std::int32_t last, RangeMode mode,
                           const std::string& text, bool noBackup);

}  // namespace soramit
