// A work file that a rewrite fills before it replaces the open file.
//
// Created empty (an earlier file of the name is replaced), written strictly
// in sequence through a buffer, and made durable by Finish.  Unless Finish
// succeeds, the destructor removes the file, so no half-written work file is
// left behind when a pass fails.
#pragma once

#include "core/files/file_error.h"
#include "core/files/file_system.h"

#include <cstdint>
#include <string>
#include <vector>

namespace soramit {

// error with a note that the work file at path could not be removed (err).
FileError WithRemovalNote(FileError error, const std::string& path, int err);

class WorkFile {
public:
    WorkFile(FileSystem& fs, std::string path);
    ~WorkFile();
    WorkFile(const WorkFile&) = delete;
    WorkFile& operator=(const WorkFile&) = delete;

    FileError Create();
    FileError Write(const void* bytes, std::size_t n);
    // Bytes written so far.
    std::int64_t Size() const { return flushed_ + static_cast<std::int64_t>(buffer_.size()); }
    // Cuts the file back to `size` bytes (at most Size()); the next write
    // goes there.
    FileError TruncateTo(std::int64_t size);
    // Writes out the buffer, gives the file the permission bits `mode`,
    // forces it to the disk and closes it.  Afterwards the file stays.
    FileError Finish(unsigned mode);
    // Closes and removes the file; returns the error of a failed removal.
    FileError Abandon();
    // Abandon after a step that failed with `error`: the error comes back,
    // with a note when the file could not be removed either.
    FileError AbandonAfter(FileError error);

    const std::string& Path() const { return path_; }

private:
    FileError FlushBuffer();

    FileSystem& fs_;
    std::string path_;
    Handle handle_ = -1;
    bool created_ = false;
    bool finished_ = false;
    std::int64_t flushed_ = 0;
    std::vector<std::uint8_t> buffer_;
};

}  // namespace soramit
