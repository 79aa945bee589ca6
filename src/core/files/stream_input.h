// A stream (standard input, a pipe) read as a file of the core.
//
// The readers of the core read a file at offsets, through a FileSystem and a
// Handle.  A pass from start to end only ever reads forward, apart from one
// case: a rewrite pass that finds a line it cannot convert goes back to the
// start of that line to copy it as it is.  So a stream can stand in for a
// file when the bytes from the start of the current line on are kept: the
// StreamFileSystem serves one name (by default "-") from a file descriptor,
// reads the descriptor only forward and keeps the bytes from the line that
// the latest read began in (with KeepLinesEndingIn) or from where it began
// (without), plus what was read ahead of it.  A read that starts where a
// short one before it ended continues that read.  It never holds more than
// the longest line plus a fixed read-ahead.  A read before what it keeps
// fails with ESPIPE.
//
// To the core the stream is a regular file whose length is not known: its
// size is StreamSize, and reading it ends where the stream ends.  Every other
// name goes to the file system underneath.
#pragma once

#include "core/files/file_system.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace soramit {

// The size a stream reports: larger than any file, so that a pass bounded by
// the file's length reads on to the stream's end.
inline constexpr std::int64_t StreamSize = std::int64_t{1} << 60;

class StreamFileSystem final : public FileSystem {
public:
    // name is served from fd (which stays open); everything else goes to base.
    StreamFileSystem(FileSystem& base, int fd = 0, std::string name = "-");
    StreamFileSystem(const StreamFileSystem&) = delete;
    StreamFileSystem& operator=(const StreamFileSystem&) = delete;

    // Keeps the whole line that the latest read is in: the stream's lines
    // end in lineEnd.
    void KeepLinesEndingIn(std::uint8_t lineEnd) { lineEnd_ = lineEnd; }
    // The most bytes held at once so far.
    std::size_t MostHeld() const { return mostHeld_; }
    const std::string& Name() const { return name_; }

protected:
    int DoOpen(const std::string& path, OpenMode mode, Handle* out) override;
    int DoReadAt(Handle h, std::int64_t offset, void* buf, std::size_t n, std::size_t* got) override;
    int DoWrite(Handle h, const void* buf, std::size_t n) override;
    int DoWriteAt(Handle h, std::int64_t offset, const void* buf, std::size_t n) override;
    int DoTruncate(Handle h, std::int64_t size) override;
    int DoFlush(Handle h) override;
    int DoClose(Handle h) override;
    int DoLock(Handle h, LockMode mode) override;
    int DoSetPermissions(Handle h, unsigned mode) override;
    int DoStatHandle(Handle h, FileInfo* info) override;
    const std::uint8_t* DoMapForReading(Handle h, std::int64_t offset, std::size_t n) override;
    void DoUnmap(const std::uint8_t* at, std::size_t n) override;
    int DoStat(const std::string& path, FileInfo* info) override;
    int DoRename(const std::string& from, const std::string& to) override;
    int DoLink(const std::string& from, const std::string& to) override;
    int DoRemove(const std::string& path) override;
    int DoMakeDirectory(const std::string& path, unsigned mode) override;
    int DoSyncDirectory(const std::string& dir) override;
    std::string DoRealPath(const std::string& path) override;
    bool DoDirectoryWritable(const std::string& dir) override;
    bool DoFileWritable(const std::string& path) override;
    std::uint32_t DoUserId() override;
    int DoExchange(const std::string& a, const std::string& b) override;
    bool DoMayKeepOwner(std::uint32_t owner, std::uint32_t group) override;
    int DoSetOwner(Handle h, std::uint32_t owner, std::uint32_t group) override;
    int DoCopyAttributes(Handle from, Handle to, std::string* failed) override;
    int DoTakeWriterLease(Handle h) override;
    bool DoWriterLeaseBroken() override;
    void DoDropWriterLease(Handle h) override;
    int DoFindOtherWriters(const FileInfo& file, bool* found) override;

private:
    bool Mine(Handle h) const { return h == fd_ && open_; }
    // Drops what lies before the lowest offset still wanted, offset being
    // where the latest read began.
    void DropBefore(std::int64_t offset);
    // Reads the stream on until it holds `until` or has ended.
    [[nodiscard]] int FillTo(std::int64_t until);
    static void FillInfo(FileInfo* info);

    FileSystem& base_;
    int fd_;
    std::string name_;
    bool open_ = false;
    std::optional<std::uint8_t> lineEnd_;
    std::vector<std::uint8_t> held_;  // the stream's bytes from heldStart_ on
    std::int64_t heldStart_ = 0;
    bool ended_ = false;
    // The start of the line that the bytes up to scanned_ end in.
    std::int64_t lineStart_ = 0;
    std::int64_t scanned_ = 0;
    std::size_t mostHeld_ = 0;
    // Where the latest read began, where the last piece of it ended and
    // whether that piece came short (the stream had ended).
    std::int64_t anchor_ = 0;
    std::int64_t lastEnd_ = -1;
    bool lastShort_ = false;
};

}  // namespace soramit
