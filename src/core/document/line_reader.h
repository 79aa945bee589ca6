// The line reader: one line at a time from the open file, through the
// display code.
//
// A line is read by positioning at its start and taking one block of at
// most ReadSize bytes, cut at the line end.  The observable results are
// those of a reader that takes one ReadSize block per line; underneath, the
// bytes come through one large buffer so that a pass over the file makes no
// system call per line.
#pragma once

#include "core/files/file_system.h"
#include "core/files/positions.h"
#include "core/text/display_codes.h"
#include "core/text/line_buffer.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>

namespace soramit {

class LineReader {
public:
    explicit LineReader(FileSystem& fs) : fs_(fs) {}
    LineReader(const LineReader&) = delete;
    LineReader& operator=(const LineReader&) = delete;

    // The file read from (a negative handle: none, every read fails with
    // EBADF) and the byte its lines end in.  Attaching drops the buffer.
    void Attach(Handle h) {
        handle_ = h;
        DropCache();
    }
    void SetLineEnd(std::uint8_t lineEnd) { lineEnd_ = lineEnd; }
    std::uint8_t LineEnd() const { return lineEnd_; }

    void Seek(FilePosition pos) { position_ = pos.Offset(); }
    FilePosition Position() const { return FilePosition::FromOffset(position_); }

    // Reads up to ReadSize bytes at the current position into LineBuffer and
    // sets LineLength to the length of the line at its front (line end
    // included), converted by the display code, and returns true; at end of
    // file returns false and leaves LineLength as it was.  The position moves
    // past everything read, as one read of that block would leave it.
    bool ReadLine();
    const LineBytes& LineBuffer() const { return lineBuffer_; }
    std::int32_t LineLength() const { return lineLength_; }
    // The length of the last line ReadLine read as the file holds it (before
    // the display code): where the next line starts.
    std::int32_t RawLineLength() const { return rawLength_; }

    // The line at pos as the file holds it (at most ReadSize bytes, cut at
    // the line end, no display code), without a copy: *bytes points into the
    // read buffer and stays valid until the next read.  Returns its length,
    // 0 at the end of the file or after a failed read (LastReadError).  The
    // position is left alone.
    int RawLineAt(FilePosition pos, const std::uint8_t** bytes) {
        std::size_t m = 0;
        const std::uint8_t* p = Window(pos.Offset(), static_cast<std::size_t>(ReadSize), &m);
        *bytes = p;
        return m == 0 ? 0 : static_cast<int>(LineAtFront(p, m));
    }
    LineView Line() const { return {lineBuffer_, lineLength_}; }
    // Up to `want` bytes (at most RawBlockLimit) at pos as the file holds
    // them, with no cut at a line end, for a pass that takes many lines at
    // once: *bytes points into the read buffer and stays valid until the
    // next read.  Fewer only at the end of the file or after a failed read
    // (LastReadError).  The position is left alone.
    static constexpr std::size_t RawBlockLimit = 64 * 1024;
    std::size_t RawBytesAt(FilePosition pos, std::size_t want, const std::uint8_t** bytes) {
        std::size_t m = 0;
        *bytes = Window(pos.Offset(), std::min(want, RawBlockLimit), &m);
        return m;
    }

    // The start of the line after the one starting at pos, found as the
    // index finds it (at most ReadSize bytes, cut at the line end); pos
    // itself at the end of the file.
    FilePosition NextLineStart(FilePosition pos);
    // The start of line `line`, reached line by line from the file's start
    // as the index finds them, so past the index limit too; the end of the
    // file when it has fewer lines.
    FilePosition LineStart(LineNumber line) {
        FilePosition pos(1);
        for (LineNumber n(1); n < line; ++n) {
            const FilePosition next = NextLineStart(pos);
            if (next == pos) break;
            pos = next;
        }
        return pos;
    }
    // Reads up to n bytes at pos straight from the file.
    [[nodiscard]] int ReadAt(FilePosition pos, void* buf, std::size_t n, std::size_t* got);

    // The display-time conversion ReadLine applies.
    soramit::DisplayCode DisplayCode() const { return displayCode_; }
    void SetDisplayCode(soramit::DisplayCode code) { displayCode_ = code; }
    // Called when a display conversion fails and ReadLine switches it off,
    // so that the window can move its check mark.
    void SetDisplayCodeSwitchedOff(std::function<void()> hook) { switchedOff_ = std::move(hook); }
    // Switches the display conversion off after a line failed to convert:
    // the code becomes Standard and the hook above is called.
    void SwitchDisplayCodeOff();

    // Discards buffered file bytes, so the next read goes to the file.
    void DropCache() {
        cacheLength_ = 0;
        cacheStart_ = 0;
        cacheAtEnd_ = false;
    }
    // The error of the last failed read, 0 when reads succeeded.
    int LastReadError() const { return lastReadError_; }

private:
    // Makes [offset, offset + want) available from the buffer, or as much of
    // it as the file holds; returns a pointer to the bytes at offset.
    const std::uint8_t* Window(std::int64_t offset, std::size_t want, std::size_t* avail) {
        if (cacheLength_ != 0 && offset >= cacheStart_ &&
            offset + static_cast<std::int64_t>(want) <= cacheStart_ + static_cast<std::int64_t>(cacheLength_)) {
            *avail = want;
            return cache_.get() + (offset - cacheStart_);
        }
        return Refill(offset, want, avail);
    }
    // Window when the bytes are not all in the buffer (or the buffer holds
    // the file's end).
    const std::uint8_t* Refill(std::int64_t offset, std::size_t want, std::size_t* avail);
    // The length of the line at the front of bytes[0, m), line end included.
    std::size_t LineAtFront(const std::uint8_t* bytes, std::size_t m) const {
        const void* end = std::memchr(bytes, lineEnd_, m);
        return end != nullptr ? static_cast<std::size_t>(static_cast<const std::uint8_t*>(end) - bytes) + 1 : m;
    }

    FileSystem& fs_;
    Handle handle_ = -1;
    std::uint8_t lineEnd_ = 0x0A;
    std::int64_t position_ = 0;  // 0-based
    // On a cache line of its own: the converters copy whole lines into it.
    alignas(64) LineBytes lineBuffer_;
    std::int32_t lineLength_ = 0;
    std::int32_t rawLength_ = 0;
    soramit::DisplayCode displayCode_ = soramit::DisplayCode::Standard;
    std::function<void()> switchedOff_;
    std::unique_ptr<std::uint8_t[]> cache_;
    std::int64_t cacheStart_ = 0;
    std::size_t cacheLength_ = 0;
    bool cacheAtEnd_ = false;
    int lastReadError_ = 0;
};

// Reads the lines of the file from line firstLine to its end, one after the
// other exactly as the index finds them (at most ReadSize bytes, cut at the
// line end) — so past the index limit too — and calls visit with each line
// as ReadLine delivered it.  visit returns how many of the following lines
// to skip, or a negative number to stop; skipping ends at fileEnd, the
// position just past the file's last byte.  The walk keeps its own cursor.
// Returns the errno of a failed read, 0 otherwise.
[[nodiscard]] int ForEachLine(LineReader& reader, LineNumber firstLine, FilePosition fileEnd,
                              const std::function<int(const LineView&)>& visit);

// ForEachLine for a visitor the compiler can see through: the same lines,
// the same skipping, each line's end taken from the read itself.
template <typename Visit>
[[nodiscard]] int ForEachLineOf(LineReader& reader, LineNumber firstLine, FilePosition fileEnd, Visit&& visit) {
    FilePosition pos = reader.LineStart(firstLine);
    for (;;) {
        reader.Seek(pos);
        if (!reader.ReadLine()) break;
        const FilePosition next = pos + static_cast<std::int64_t>(reader.RawLineLength());
        const int skip = visit(reader.Line());
        if (skip < 0) break;
        pos = next;
        for (int i = 0; i < skip && pos < fileEnd; ++i) pos = reader.NextLineStart(pos);
    }
    return reader.LastReadError();
}

}  // namespace soramit
