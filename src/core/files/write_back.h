// The disk's write-back of a file that the caller writes itself (standard
// output sent to a file), started as the bytes come, as the work files do:
// every WriteBackPacer::Step bytes the file's dirty pages are handed to the
// disk without waiting for them, so that a flush after the run (the user's
// `sync`) finds little left to write.  Only a hint: a handle that is no
// file (a pipe, a terminal) refuses it, and nothing comes of that.
#pragma once

#include "core/files/file_system.h"

#include <cstddef>
#include <cstdint>

namespace soramit {

class WriteBackPacer {
public:
    static constexpr std::size_t Step = 8 * 1024 * 1024;

    WriteBackPacer(FileSystem& fs, Handle h) : fs_(fs), handle_(h) {}

    // n more bytes have been written to the handle.
    void Wrote(std::size_t n) {
        pending_ += n;
        if (pending_ < Step) return;
        pending_ = 0;
        // From the start to the end of the file: the pages already on their
        // way are passed over.
        static_cast<void>(fs_.StartWriteBack(handle_, 0, 0));
    }

private:
    FileSystem& fs_;
    Handle handle_;
    std::size_t pending_ = 0;
};

}  // namespace soramit
