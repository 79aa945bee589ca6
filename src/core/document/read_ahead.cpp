/*
 * Reads a file block by block on its own thread into a ring that one consumer empties with Next
 * and Release. The mutex guards the counters and the stop flag, not the bytes: a block belongs to
 * the reader until it is counted in filled_, then to the consumer until Release.
 */
#include "core/document/read_ahead.h"

namespace soramit {

ReadAhead::ReadAhead(FileSystem& fs, Handle h, std::int64_t offset, std::size_t blockBytes, int blocks,
                     std::size_t padding)
    : fs_(fs),
      h_(h),
      blockBytes_(blockBytes),
      blocks_(blocks),
      stride_(blockBytes + padding),
      // Left uninitialised: only the bytes read are looked at.
      data_(new std::uint8_t[stride_ * static_cast<std::size_t>(blocks)]),
      ring_(new Block[static_cast<std::size_t>(blocks)]),
      offset_(offset) {
    reader_ = std::thread([this] { Run(); });
}

ReadAhead::~ReadAhead() {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    changed_.notify_all();
    reader_.join();
}

void ReadAhead::Run() {
    // With 3 blocks tail runs 0, 1, 2, 0, the order in which head_ follows it.
    for (int tail = 0;; tail = (tail + 1) % blocks_) {
        {
            std::unique_lock<std::mutex> lock(mutex_);
            changed_.wait(lock, [this] { return stop_ || filled_ < blocks_; });
            if (stop_) return;
        }
        // The block at tail is free: nobody else touches it until it is
        // counted as filled.
        Block& b = ring_[static_cast<std::size_t>(tail)];
        b.data = data_.get() + stride_ * static_cast<std::size_t>(tail);
        b.got = 0;
        b.error = ReadFully(fs_, h_, offset_, b.data, blockBytes_, &b.got);
        offset_ += static_cast<std::int64_t>(b.got);
        // A file of exactly two blocks gives a third with got 0, which marks the end.
        const bool last = b.error != 0 || b.got < blockBytes_;
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            ++filled_;
        }
        changed_.notify_all();
        if (last) return;
    }
}

// Calling it again before Release gives the same block. The caller must stop at a short or failed
// block, since the reader has then ended and nothing would wake a further wait.
ReadAhead::Block ReadAhead::Next() {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return filled_ > 0; });
    return ring_[static_cast<std::size_t>(head_)];
}

void ReadAhead::Release() {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        --filled_;
        head_ = (head_ + 1) % blocks_;
    }
    changed_.notify_all();
}

}  // namespace soramit
