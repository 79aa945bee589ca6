#include "core/document/line_reader.h"

#include "core/text/converters.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace soramit {

namespace {

constexpr std::size_t CacheSize = 256 * 1024;

}  // namespace

const std::uint8_t* LineReader::Refill(std::int64_t offset, std::size_t want, std::size_t* avail) {
    const std::int64_t cacheEnd = cacheStart_ + static_cast<std::int64_t>(cacheLength_);
    const bool inside = offset >= cacheStart_ && offset <= cacheEnd &&
                        (offset + static_cast<std::int64_t>(want) <= cacheEnd || cacheAtEnd_);
    if (!inside || cacheLength_ == 0) {
        if (!cache_) cache_.reset(new std::uint8_t[CacheSize]);
        std::size_t got = 0;
        lastReadError_ = handle_ >= 0 ? ReadFully(fs_, handle_, offset, cache_.get(), CacheSize, &got) : EBADF;
        cacheStart_ = offset;
        cacheLength_ = got;
        cacheAtEnd_ = got < CacheSize;
    }
    const std::size_t from = static_cast<std::size_t>(offset - cacheStart_);
    *avail = std::min(want, cacheLength_ - std::min(from, cacheLength_));
    return cache_.get() + from;
}

bool LineReader::ReadLine() {
    std::size_t m = 0;
    const std::uint8_t* bytes = Window(position_, static_cast<std::size_t>(ReadSize), &m);
    if (m == 0) return false;
    // The file position moves past everything read, as one read of m bytes
    // would leave it.
    position_ += static_cast<std::int64_t>(m);
    int length = static_cast<int>(LineAtFront(bytes, m));
    rawLength_ = length;
    // Of the bytes after the line, nothing looks further than two bytes
    // (a percent escape at the line's end), so only those are copied.
    const std::size_t keep = std::min(m, static_cast<std::size_t>(length) + BytesAfterLine);
    std::memcpy(lineBuffer_.data.data(), bytes, keep);
    lineBuffer_.size = static_cast<int>(keep);
    if (displayCode_ != soramit::DisplayCode::Standard) {
        int converted = length;
        if (ConvertForDisplay(displayCode_, lineBuffer_, converted)) {
            length = converted;
        } else {
            // The converter left the line as read; show it unconverted and
            // stop converting until the user picks a code again.
            SwitchDisplayCodeOff();
        }
    }
    lineLength_ = length;
    return true;
}

void LineReader::SwitchDisplayCodeOff() {
    displayCode_ = soramit::DisplayCode::Standard;
    if (switchedOff_) switchedOff_();
}

FilePosition LineReader::NextLineStart(FilePosition pos) {
    std::size_t m = 0;
    const std::uint8_t* bytes = Window(pos.Offset(), static_cast<std::size_t>(ReadSize), &m);
    if (m == 0) return pos;
    return pos + static_cast<std::int64_t>(LineAtFront(bytes, m));
}

int LineReader::ReadAt(FilePosition pos, void* buf, std::size_t n, std::size_t* got) {
    if (handle_ < 0) {
        *got = 0;
        return EBADF;
    }
    return ReadFully(fs_, handle_, pos.Offset(), buf, n, got);
}

int ForEachLine(LineReader& reader, LineNumber firstLine, FilePosition fileEnd,
                const std::function<int(const LineView&)>& visit) {
    return ForEachLineOf(reader, firstLine, fileEnd, visit);
}

}  // namespace soramit
