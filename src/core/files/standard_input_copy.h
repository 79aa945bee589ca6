// Standard input shown as a file: its bytes copied into a file without a
// name, and a file system on which one name ("-") stands for that copy.
//
// A viewer needs to read a file at any offset, again and again, which a
// pipe cannot give.  So the stream is first copied whole into a file of the
// temporary folder that no directory lists (O_TMPFILE; where the file system
// has none, a named work file that the end of the run removes), and that
// copy is read by the name "-", the name the user gave.  The copy belongs
// to this run alone: nothing may rewrite, rename or remove it by that name,
// so every change through the name is refused (EROFS) and the name is
// reported as not writable.
#pragma once

#include "core/files/file_error.h"
#include "core/files/file_system.h"
#include "core/files/work_file.h"

#include <memory>
#include <string>

namespace soramit {

// The name that stands for standard input.
inline constexpr const char* StandardInputName = "-";

// The copy of a stream; it lasts as long as the object.
class StreamCopy {
public:
    StreamCopy() = default;
    StreamCopy(const StreamCopy&) = delete;
    StreamCopy& operator=(const StreamCopy&) = delete;

    // Reads fd to its end into a new file without a name in folder.
    // Messages name the stream `shown`.
    FileError Make(FileSystem& fs, int fd, const std::string& folder, const std::string& shown);
    // Where the copy is reached (/proc/self/fd/N, or the work file's name).
    const std::string& Path() const;

private:
    std::unique_ptr<WorkFile> work_;
};

// The folder for a run's temporary files: $TMPDIR, else /tmp.
std::string TemporaryFolderOfRun();

// `base`, except that `name` is the file at `target`, read only: Open for
// reading and Stat go to target, a change through the name is refused with
// EROFS, and FileWritable(name) is false.  The name is taken as given and
// as the path from the current directory at construction (the folder it
// was opened in).  Handles and every other name go to base untouched.
class AliasFileSystem final : public FileSystem {
public:
    AliasFileSystem(FileSystem& base, std::string name, std::string target);

protected:
    int DoOpen(const std::string& path, OpenMode mode, Handle* out) override;
    int DoReadAt(Handle h, std::int64_t offset, void* buf, std::size_t n, std::size_t* got) override {
        return base_.ReadAt(h, offset, buf, n, got);
    }
    int DoWrite(Handle h, const void* buf, std::size_t n) override { return base_.Write(h, buf, n); }
    int DoWriteAt(Handle h, std::int64_t offset, const void* buf, std::size_t n) override {
        return base_.WriteAt(h, offset, buf, n);
    }
    int DoTruncate(Handle h, std::int64_t size) override { return base_.Truncate(h, size); }
    int DoFlush(Handle h) override { return base_.Flush(h); }
    int DoStartWriteBack(Handle h, std::int64_t offset, std::int64_t n) override {
        return base_.StartWriteBack(h, offset, n);
    }
    int DoClose(Handle h) override { return base_.Close(h); }
    int DoLock(Handle h, LockMode mode) override { return base_.Lock(h, mode); }
    int DoSetPermissions(Handle h, unsigned mode) override { return base_.SetPermissions(h, mode); }
    int DoStatHandle(Handle h, FileInfo* info) override { return base_.StatHandle(h, info); }
    const std::uint8_t* DoMapForReading(Handle h, std::int64_t offset, std::size_t n) override {
        return base_.MapForReading(h, offset, n);
    }
    void DoUnmap(const std::uint8_t* at, std::size_t n) override { base_.Unmap(at, n); }
    int DoStat(const std::string& path, FileInfo* info) override { return base_.Stat(Mapped(path), info); }
    int DoRename(const std::string& from, const std::string& to) override;
    int DoLink(const std::string& from, const std::string& to) override;
    int DoRemove(const std::string& path) override;
    int DoMakeDirectory(const std::string& path, unsigned mode) override;
    int DoSyncDirectory(const std::string& dir) override { return base_.SyncDirectory(dir); }
    std::string DoRealPath(const std::string& path) override;
    bool DoDirectoryWritable(const std::string& dir) override { return base_.DirectoryWritable(dir); }
    bool DoFileWritable(const std::string& path) override { return !Is(path) && base_.FileWritable(path); }
    std::uint32_t DoUserId() override { return base_.UserId(); }
    int DoExchange(const std::string& a, const std::string& b) override;
    bool DoMayKeepOwner(std::uint32_t owner, std::uint32_t group) override { return base_.MayKeepOwner(owner, group); }
    int DoSetOwner(Handle h, std::uint32_t owner, std::uint32_t group) override {
        return base_.SetOwner(h, owner, group);
    }
    int DoCopyAttributes(Handle from, Handle to, std::string* failed) override {
        return base_.CopyAttributes(from, to, failed);
    }
    int DoTakeWriterLease(Handle h) override { return base_.TakeWriterLease(h); }
    bool DoWriterLeaseBroken() override { return base_.WriterLeaseBroken(); }
    void DoDropWriterLease(Handle h) override { base_.DropWriterLease(h); }
    int DoFindOtherWriters(const FileInfo& file, bool* found) override { return base_.FindOtherWriters(file, found); }

private:
    bool Is(const std::string& path) const { return path == name_ || path == absolute_; }
    const std::string& Mapped(const std::string& path) const { return Is(path) ? target_ : path; }

    FileSystem& base_;
    std::string name_;
    std::string absolute_;
    std::string target_;
};

}  // namespace soramit
