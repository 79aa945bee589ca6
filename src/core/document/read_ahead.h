// A reader thread that keeps the next blocks of a file read while another
// thread works on the current one.
//
// Reading a file from the page cache costs the kernel's copy, as much time
// again as a scan of the bytes for line ends: with the copy on a second
// core, a pass over a large file takes about the time of the copy alone.
// The blocks come in file order through a small ring, so the pass holds a
// few blocks of memory however long the file is.
#pragma once

#include "core/files/file_system.h"

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

namespace soramit {

class ReadAhead {
public:
    // One block of the file: its bytes, how many were read (fewer than
    // BlockBytes at the end of the file), and the errno of a failed read.
    struct Block {
        std::uint8_t* data = nullptr;
        std::size_t got = 0;
        int error = 0;
    };

    // Reads the file behind h from offset on, blockBytes at a time, into
    // `blocks` buffers, each with `padding` bytes beyond it that the user
    // may write.
    ReadAhead(FileSystem& fs, Handle h, std::int64_t offset, std::size_t blockBytes, int blocks, std::size_t padding);
    // Stops the reader after the read it may be in.
    ~ReadAhead();
    ReadAhead(const ReadAhead&) = delete;
    ReadAhead& operator=(const ReadAhead&) = delete;

    std::size_t BlockBytes() const { return blockBytes_; }
    // Waits for the next block in file order; it stays the caller's until
    // Release.  After a short block or an error there is none.
    Block Next();
    // Hands the block Next gave back to the reader.
    void Release();

private:
    void Run();

    FileSystem& fs_;
    Handle h_;
    std::size_t blockBytes_;
    int blocks_;
    std::size_t stride_;
    std::unique_ptr<std::uint8_t[]> data_;
    std::unique_ptr<Block[]> ring_;

    std::mutex mutex_;
    std::condition_variable changed_;
    int filled_ = 0;  // blocks read and not yet released
    int head_ = 0;    // the block Next gives
    bool stop_ = false;
    std::int64_t offset_;
    std::thread reader_;
};

}  // namespace soramit
