#include "core/document/line_index.h"

#include "core/text/line_buffer.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace soramit {

namespace {

// Bytes read from the file at a time.
constexpr std::size_t IndexChunk = 128 * 1024;

}  // namespace

void LineIndex::Clear() {
    entries_.assign(2, 1);
    lineCount_ = 0;
}

int LineIndex::Build(FileSystem& fs, Handle h, std::uint8_t lineEnd, std::vector<std::uint8_t>* head) {
    std::int32_t k = 1;
    // Entry 0 is unused, entry 1 is the first line.  The table only grows as
    // far as the file has lines, so a small file touches little memory.
    entries_.reserve(static_cast<std::size_t>(MaxLines) + 2);
    entries_.assign(2, 1);

    // Left uninitialised: only the bytes read into it are ever looked at.
    std::unique_ptr<std::uint8_t[]> storage(new std::uint8_t[IndexChunk]);
    std::uint8_t* const data = storage.get();
    std::int64_t bufStart = 0;  // file offset of data[0]
    std::size_t bufLength = 0;
    bool atEnd = false;
    std::int64_t pos = 0;  // 0-based start of the current line
    int error = 0;

    for (;;) {
        std::size_t ahead = static_cast<std::size_t>(bufStart + static_cast<std::int64_t>(bufLength) - pos);
        if (ahead < static_cast<std::size_t>(ReadSize) && !atEnd) {
            // Keep the unread tail and fill the rest of the buffer.
            std::memmove(data, data + (pos - bufStart), ahead);
            bufStart = pos;
            std::size_t got = 0;
            error =
                ReadFully(fs, h, bufStart + static_cast<std::int64_t>(ahead), data + ahead, IndexChunk - ahead, &got);
            if (error != 0) break;
            bufLength = ahead + got;
            if (got < IndexChunk - ahead) atEnd = true;
            if (head != nullptr && bufStart == 0) head->assign(data, data + std::min(bufLength, HeadBytes));
            ahead = bufLength;
        }
        const std::size_t m = std::min(ahead, static_cast<std::size_t>(ReadSize));
        if (m == 0) break;
        const std::uint8_t* line = data + (pos - bufStart);
        const void* end = std::memchr(line, lineEnd, m);
        const std::size_t length =
            end != nullptr ? static_cast<std::size_t>(static_cast<const std::uint8_t*>(end) - line) + 1 : m;
        pos += static_cast<std::int64_t>(length);
        ++k;
        entries_.push_back(static_cast<std::int32_t>(pos + 1));
        if (k == MaxLines + 1) break;
    }

    lineCount_ = k - 1;
    return error;
}

}  // namespace soramit
