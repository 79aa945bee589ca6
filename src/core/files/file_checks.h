// The checks made wherever the program opens a file to read it or compares
// two names: is it a regular file, may it be locked, is it the same file.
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

}  // namespace soramit
