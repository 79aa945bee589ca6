// The checks made wherever the program opens a file to read it or compares
// two names: is it a regular file, may it be locked, is it the same file,
// is it still the file that was read.
#pragma once

#include "core/files/file_error.h"
#include "core/files/file_system.h"

#include <string>

namespace soramit {

// Opens name (for reading unless told otherwise) and makes sure it is a
// regular file.  A missing file, a directory and anything else (a FIFO, a
// device) are refused with their own texts and leave nothing open; on
// success *handle is open and *info describes it.
FileError OpenRegularFile(FileSystem& fs, const std::string& name, Handle* handle, FileInfo* info,
                          OpenMode mode = OpenMode::Read);

// Takes the lock asked for on an open handle.  A holder that prevents it
// gives Kind::InUse; a file system without locks is no error (the file is
// read unlocked).  The handle stays open either way.
FileError TakeLock(FileSystem& fs, Handle h, LockMode mode, const std::string& name);

// Whether a and b describe one existing file (the same device and inode),
// whatever names it was reached by.
bool SameFile(const FileInfo& a, const FileInfo& b);
// The same for two names; false when either cannot be looked up.
bool SameFile(FileSystem& fs, const std::string& a, const std::string& b);

// Whether `now` is still the file that `read` described: the same device and
// inode, and the same size and modification time (to the nanosecond).
bool Unchanged(const FileInfo& read, const FileInfo& now);

// The refusal texts, after "「" + name + "」".
inline constexpr const char* ChangedSinceRead =
    "は読み込んだ後に他のプログラムで変更されたため、書き換えませんでした。";
inline constexpr const char* ChangedWhileWritten =
    "は書き込みの間に他のプログラムで変更されたため、置き換えませんでした。";

// Made just before a file is replaced: path must still name the file
// described by `read`, unchanged.  Another program may have saved a new
// file under the name (written it and renamed it over), written into it or
// removed it meanwhile; then its work would be lost, so the replacement is
// refused with "「" + shown + "」" + what.
FileError CheckUnchanged(FileSystem& fs, const std::string& path, const FileInfo& read, const std::string& shown,
                         const char* what = ChangedSinceRead);

}  // namespace soramit
