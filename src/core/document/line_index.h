// The line index: where each line of the open file begins.
//
// When a file is opened its lines are found once, from the start, as a
// reader taking one block of at most ReadSize bytes per line finds them: a
// line ends after the line-end byte or after ReadSize bytes, whichever comes
// first.  The index reaches the end of the file unless the build is given a
// line limit.  A file that grows after it was indexed (a log still being
// written) has lines past the index: the passes that rewrite it read on to
// the real end.
//
// Since no line is longer than ReadSize bytes, the index keeps a 64-bit
// position for every 64th line and, for each line, its length less one in
// ten bits (a byte and two bit planes): 1.375 bytes a line.
#pragma once

#include "core/files/file_system.h"
#include "core/files/positions.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace soramit {

// The original program's limit, two banks of 32,760 lines; a file within it
// behaves exactly as it did there.  Nothing stops at it any more.
inline constexpr std::int32_t MaxLines = 65520;
// The most lines an index holds: line LineCount + 1, just past the last
// line, must still have a LineNumber.  A file with more is refused.
inline constexpr std::int32_t MaxLineCount = INT32_MAX - 1;
inline constexpr std::uint8_t LineFeed = 0x0A;
inline constexpr std::uint8_t CarriageReturn = 0x0D;
// How much of the file's start the index build hands over (see Build).
inline constexpr std::size_t HeadBytes = 64 * 1024;
// The bytes the index build reads at a time.
inline constexpr std::size_t IndexBlockBytes = 64 * 1024;

class IndexBuild;

// One thread builds the index (Build, or an IndexBuild step by step) while
// others may read it: LineCount and LineStart give the lines published so
// far, each block's lines at once, and never change a line once published.
class LineIndex {
public:
    // An index without lines.
    LineIndex() { Clear(); }

    // Finds the lines of the file behind h from its start, lines ending in
    // lineEnd, and stops after lineLimit lines (at most MaxLineCount).
    // Returns 0 or the errno of a failed read; the index then ends where the
    // read failed.  A file of more than MaxLineCount lines gives EOVERFLOW.
    // With head, it also receives the file's first HeadBytes bytes (all of a
    // shorter file) from the build's first read, so that they can be looked
    // at without reading them again.
    [[nodiscard]] int Build(FileSystem& fs, Handle h, std::uint8_t lineEnd, std::vector<std::uint8_t>* head = nullptr,
                            std::int32_t lineLimit = MaxLineCount);
    // No lines: the end of the indexed lines is position 1.  Not while a
    // build runs.
    void Clear();
    std::int32_t LineCount() const { return published_.load(std::memory_order_acquire); }
    // The position of line n's first byte, 1 ≤ n ≤ LineCount + 1; line
    // LineCount + 1 starts just past the last indexed line.  Numbers outside
    // give position 1 (below) or the end of the indexed lines (above).
    FilePosition LineStart(LineNumber n) const;

    // The memory the index holds, in bytes (not while a build runs).
    std::size_t MemoryBytes() const;

private:
    friend class IndexBuild;

    static constexpr int GroupShift = 6;
    static constexpr std::int32_t GroupLines = 1 << GroupShift;  // 64
    static constexpr std::size_t ChunkGroups = 256;              // 16,384 lines, 22 KiB
    // GroupLines lines: where the first begins and each one's length less
    // one, the low eight bits in low[] and bits 8 and 9 in the two planes.
    struct Group {
        std::int64_t start;
        std::uint64_t bit8;
        std::uint64_t bit9;
        std::uint8_t low[GroupLines];
    };

    // Adds a line of length bytes, 1 ≤ length ≤ ReadSize.
    void AddLine(std::int64_t length);
    // Takes the last line off again (a continued build finds it anew with
    // what follows it); the one change of a published line, so only on the
    // thread that reads the index.
    void DropLastLine();
    // Goes back to the first count lines, ending at offset end, after a
    // scan that added more but was not published (it stopped at a fault).
    void RollBackTo(std::int32_t count, std::int64_t end);
    // The length of the last line; 0 without lines.
    std::int64_t LastLineLength() const { return lineCount_ == 0 ? 0 : end_ - OffsetOf(lineCount_ - 1); }
    // Adds the lines that end in the n bytes at data, which begin at the
    // file's offset `offset`, up to limit lines.  True when the limit is
    // reached.
    bool ScanBlock(const std::uint8_t* data, std::size_t n, std::int64_t offset, std::uint8_t lineEnd,
                   std::int32_t limit);
    // Adds the line that ends just before offset `next` (with its line end),
    // cut into ReadSize pieces, up to limit lines.  True when the limit is
    // reached.
    bool AddRun(std::int64_t next, std::int32_t limit);
    // The offset of the line with index `index` (0-based), of the lines
    // published.
    std::int64_t OffsetOf(std::int32_t index) const;
    // Makes room for lines lines in the table of chunks, so that a build
    // that others read while it runs never moves it.
    void Reserve(std::int64_t lines);
    // Whether the chunk table can take lines lines without moving: always,
    // unless it was reserved.
    bool HasRoomFor(std::int64_t lines) const;
    // Makes the lines added so far visible to readers.
    void Publish() { published_.store(lineCount_, std::memory_order_release); }
    const Group& GroupOf(std::int32_t index) const {
        const auto g = static_cast<std::size_t>(index >> GroupShift);
        return chunks_[g / ChunkGroups][g % ChunkGroups];
    }

    // Groups in chunks that never move, so the index grows without copying.
    std::vector<std::unique_ptr<Group[]>> chunks_;
    Group* group_ = nullptr;                   // the group of the last line added
    bool reserved_ = false;                    // the chunk table must not grow past its room
    std::int32_t lineCount_ = 0;               // the lines added, seen by the build
    std::atomic<std::int32_t> published_ = 0;  // the lines readers see
    std::int64_t end_ = 0;                     // offset just past the last indexed line
};

// A build of an index that goes one block at a time: Step reads and indexes
// the next IndexBlockBytes bytes and publishes their lines.  A thread that
// runs the steps is the index's only writer until the last step.
class IndexBuild {
public:
    // Starts the build of index (cleared) over the file behind h, as
    // LineIndex::Build does with the same arguments.  With roomLines, the
    // index's chunk table is made to hold that many lines and never moves,
    // so that other threads may read the index while the steps run in one;
    // the index then ends where it would need more (a file that grew while
    // it was indexed).
    IndexBuild(LineIndex& index, FileSystem& fs, Handle h, std::uint8_t lineEnd,
               std::vector<std::uint8_t>* head = nullptr, std::int32_t lineLimit = MaxLineCount,
               std::int64_t roomLines = -1);
    ~IndexBuild();
    IndexBuild(const IndexBuild&) = delete;
    IndexBuild& operator=(const IndexBuild&) = delete;
    // Asks for the build to go on from where index, built over the same
    // file with the same line end, ends.
    struct Continue {};
    // Goes on with index over what was appended to the file since it was
    // built (a log that grows): its last line, when it ended at the end of
    // the file without its line end and short of ReadSize bytes, is taken off
    // and found again with what follows it, so that the index holds the lines
    // a build from the start would find.  Not while another thread reads the
    // index: its table may move.
    IndexBuild(LineIndex& index, FileSystem& fs, Handle h, std::uint8_t lineEnd, Continue,
               std::int32_t lineLimit = MaxLineCount);
    // Indexes the next block; false when the build is over.
    bool Step();
    bool Done() const { return done_; }
    // After the last step: 0, or what Build returns.
    int Result() const { return result_; }
    // The bytes read and indexed so far.
    std::int64_t BytesRead() const { return offset_; }

private:
    // Ends the build with result.
    bool Finish(int result);
    // After the line limit was reached at a block `got` of `block` bytes.
    int ResultAtLimit(std::size_t got, std::size_t block);
    // Indexes the next part of a mapped window of the file, when the file
    // system maps and the file holds one past offset_; *stepped tells
    // whether it did.
    bool MappedStep(bool* stepped);
    // Maps the window from offset_ on; false when there is none to map.
    bool MapWindow();
    void Unmap();
    // A continued build: where it goes on from, the last line taken off when
    // it may grow.  Returns 0 or the errno of the read of its last byte.
    int Resume();

    LineIndex& index_;
    FileSystem& fs_;
    Handle h_;
    std::uint8_t lineEnd_;
    std::vector<std::uint8_t>* head_;
    std::int32_t limit_;
    std::unique_ptr<std::uint8_t[]> data_;
    bool mapping_ = true;                // windows are mapped until a map fails or faults
    std::int64_t length_ = -1;           // the file's length as last looked at
    const std::uint8_t* map_ = nullptr;  // the window mapped, from mapStart_
    std::int64_t mapStart_ = 0;
    std::size_t mapLength_ = 0;
    std::int64_t offset_ = 0;  // of the next block in the file
    bool done_ = false;
    int result_ = 0;
};

}  // namespace soramit
