// A work file that a rewrite fills before it replaces the open file.
//
// Always a new file: created exclusively (a name that is taken, even by a
// symbolic link, is never opened), private (0600) while it is written, and
// given its final permissions by Finish.  It is written strictly in sequence
// through a buffer.  Unless Finish succeeds, the destructor removes it, so no
// half-written work file is left behind when a pass fails; nothing but the
// file it created is ever removed.
//
// Beside a target the work file gets a name of its own,
// ".NAME.soramit-XXXXXX" (XXXXXX six random letters and digits), so that two
// runs never share one and a run killed half-way leaves nothing but a file
// of that pattern behind.  A run ended by SIGINT, SIGTERM or SIGHUP removes
// its work files first (see cleanup_on_signal.h): a work file's name is
// registered for that from its creation to the end of the object.
//
// A work file that never needs a name (a spool of this run's own) has none:
// it is a file of its folder that no directory lists (O_TMPFILE), so even a
// run killed outright leaves nothing of it.
#pragma once

#include "core/files/cleanup_on_signal.h"
#include "core/files/file_error.h"
#include "core/files/file_system.h"

#include <cstdint>
#include <memory>
#include <string>

namespace soramit {

// error with a note that the work file at path could not be removed (err).
FileError WithRemovalNote(FileError error, const std::string& path, int err);

// The work name beside target with the given six-character suffix:
// ".NAME.soramit-SUFFIX" in target's directory (a long NAME is shortened so
// that the name stays within 255 bytes).
std::string WorkPathBeside(const std::string& target, const std::string& suffix);
// A fresh suffix of six random letters and digits.
std::string RandomWorkSuffix();
// Whether `name` (without a directory) has the pattern of the work names.
bool IsWorkName(const std::string& name);

// How often a new work name is drawn when the one drawn is taken.
inline constexpr int WorkNameAttempts = 100;

// Where a work file goes: beside `target` under a fresh work name.  Messages
// name it `shown`, the file as the user named it.
struct Beside {
    std::string target;
    std::string shown;
};

// Where a work file without a name goes: into `folder`, reached by Path()
// (/proc/self/fd/N) for as long as the WorkFile lives; Finish keeps it open
// for that, and the object's end takes it away.  Where the file system has
// no unnamed files, it is a named work file beside JoinPath(folder, name)
// instead.  Messages name it `shown`.
struct Unnamed {
    std::string folder;
    std::string name;
    std::string shown;
};

class WorkFile {
public:
    // A work file at exactly `path` (which must not exist yet).
    WorkFile(FileSystem& fs, std::string path);
    WorkFile(FileSystem& fs, Beside where);
    WorkFile(FileSystem& fs, Unnamed where);
    ~WorkFile();
    WorkFile(const WorkFile&) = delete;
    WorkFile& operator=(const WorkFile&) = delete;

    FileError Create();
    FileError Write(const void* bytes, std::size_t n);
    // Room for up to n bytes (at most ReserveLimit) at the end of what is
    // written, in the write buffer: a writer puts its bytes there and then
    // keeps the first m of them with Commit(m); without a Commit nothing is
    // written.  The room stays valid until the next call of the work file.
    // nullptr when the buffer could not be written out to make room
    // (*error says why).
    static constexpr std::size_t ReserveLimit = 64 * 1024;
    std::uint8_t* Reserve(std::size_t n, FileError* error) {
        if (used_ + n <= capacity_ && handle_ >= 0) return buffer_.get() + used_;
        return MakeRoom(n, error);
    }
    void Commit(std::size_t m) { used_ += m; }
    // Bytes written so far.
    std::int64_t Size() const { return flushed_ + static_cast<std::int64_t>(used_); }
    // Cuts the file back to `size` bytes (at most Size()); the next write
    // goes there.
    FileError TruncateTo(std::int64_t size);
    // Writes out the buffer, gives the file the permission bits `mode`,
    // forces it to the disk and closes it.  Afterwards the file stays (a
    // file without a name: until the object ends, and it is not forced to
    // the disk, as nothing of it outlives the run).
    FileError Finish(unsigned mode);
    // Finish for a file that takes the place of another (`original`, open
    // for reading, described by `info`): the work file first gets its owner
    // and group, then its extended attributes (ACLs among them), then its
    // permission bits, set-user-ID and set-group-ID included — last, since a
    // change of owner clears those two.
    FileError FinishAs(Handle original, const FileInfo& info);
    // Closes and removes the file; returns the error of a failed removal.
    FileError Abandon();
    // Abandon after a step that failed with `error`: the error comes back,
    // with a note when the file could not be removed either.
    FileError AbandonAfter(FileError error);

    // Says that the finished file was renamed into place: its work name is
    // gone, and a signal no longer removes it.
    void Placed() { onSignal_.Forget(); }

    // The work file's path (beside a target: known once it is created).
    const std::string& Path() const { return path_; }
    // Whether the file has a name of its own, which stays when it is
    // finished (false for a file without one, once it is created).
    bool HasName() const { return !unnamed_; }

private:
    FileError FlushBuffer();
    FileError CreateBeside();
    FileError CreateUnnamed();
    // Opens the work file at path_ (a name of its own), registered for removal by a signal.
    int OpenNamed();
    std::uint8_t* MakeRoom(std::size_t n, FileError* error);
    FileError NotOpen() const;
    FileError KeepOwner(const FileInfo& info);
    // Hands what was written since the last time to the disk's write-back,
    // every WriteBackStep bytes.
    void StartWriteBack();
    void StartBuffer();

    FileSystem& fs_;
    std::string path_;
    std::string target_;  // beside a target: the target, else empty
    std::string shown_;
    std::string folder_;  // without a name: the folder, else empty
    bool unnamed_ = false;
    Handle handle_ = -1;
    // A file without a name, finished: the handle that keeps it.
    Handle kept_ = -1;
    RemovedOnSignal onSignal_;
    bool created_ = false;
    bool finished_ = false;
    std::int64_t flushed_ = 0;
    // What has been handed to the disk's write-back so far.
    std::int64_t writeBackStarted_ = 0;
    std::unique_ptr<std::uint8_t[]> buffer_;
    std::size_t capacity_ = 0;
    std::size_t used_ = 0;
};

}  // namespace soramit
