#include "core/document/line_index.h"

#include "core/document/line_ends.h"
#include "core/files/bus_guard.h"
#include "core/text/line_buffer.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cerrno>
#include <cstring>

namespace soramit {

namespace {

// Small enough for the kernel's copy and the scan to stay in the cache: a
// larger block indexes more slowly.
constexpr std::size_t BlockSize = IndexBlockBytes;
static_assert(HeadBytes <= BlockSize, "the head comes from the first read");
constexpr std::size_t StepBytes = LineEndStep;
// Bytes whose line ends are gathered before their lines are added.
constexpr std::size_t SpanBytes = 4096;
// Past the first block the file is mapped a window at a time, where the
// file system can: the scan then reads the page cache itself, without the
// kernel's copy into a buffer, which costs as much as the scan.
constexpr std::size_t WindowBytes = 16 * 1024 * 1024;
constexpr std::size_t PageBytes = 4096;
// A step scans this much of a window, so that the lines come in as often
// as the read path's blocks give them.
constexpr std::size_t MappedStepBytes = 256 * 1024;

}  // namespace

// The bit planes of a group are read while the build may still set bits of
// later lines in them: through atomic references, which cost a plain load
// and store.
std::uint64_t LoadBits(const std::uint64_t& bits) {
    return std::atomic_ref<std::uint64_t>(const_cast<std::uint64_t&>(bits)).load(std::memory_order_relaxed);
}
void StoreBits(std::uint64_t& bits, std::uint64_t value) {
    std::atomic_ref<std::uint64_t>(bits).store(value, std::memory_order_relaxed);
}

void LineIndex::Clear() {
    chunks_.clear();
    group_ = nullptr;
    reserved_ = false;
    lineCount_ = 0;
    end_ = 0;
    Publish();
}

void LineIndex::Reserve(std::int64_t lines) {
    const std::int64_t chunkLines = std::int64_t{GroupLines} * ChunkGroups;
    chunks_.reserve(static_cast<std::size_t>(std::max<std::int64_t>(lines, 0) / chunkLines + 1));
    reserved_ = true;
}

bool LineIndex::HasRoomFor(std::int64_t lines) const {
    const std::int64_t chunkLines = std::int64_t{GroupLines} * ChunkGroups;
    return !reserved_ || (lines + chunkLines - 1) / chunkLines <= static_cast<std::int64_t>(chunks_.capacity());
}

std::size_t LineIndex::MemoryBytes() const {
    return chunks_.size() * ChunkGroups * sizeof(Group) + chunks_.capacity() * sizeof(chunks_[0]);
}

std::int64_t LineIndex::OffsetOf(std::int32_t index) const {
    const Group& g = GroupOf(index);
    const int i = index & (GroupLines - 1);
    const std::uint64_t before = (std::uint64_t{1} << i) - 1;
    // The lengths of the lines before it in its group: each is its low byte
    // and 256 times its two high bits, plus the one taken off.
    std::int64_t offset =
        g.start + i + 256 * (CountBits(LoadBits(g.bit8) & before) + 2 * CountBits(LoadBits(g.bit9) & before));
    for (int k = 0; k < i; ++k) offset += g.low[k];
    return offset;
}

FilePosition LineIndex::LineStart(LineNumber n) const {
    if (n.Value() < 1) return FilePosition(1);
    const std::int32_t count = LineCount();
    if (n.Value() <= count) return FilePosition::FromOffset(OffsetOf(n.Index()));
    if (count == 0) return FilePosition(1);
    // Just past the last line published: its start and its length, which
    // the build may already have gone beyond.
    const std::int32_t last = count - 1;
    const Group& g = GroupOf(last);
    const int i = last & (GroupLines - 1);
    const std::int64_t length =
        1 + g.low[i] + 256 * ((LoadBits(g.bit8) >> i) & 1) + 512 * ((LoadBits(g.bit9) >> i) & 1);
    return FilePosition::FromOffset(OffsetOf(last) + length);
}

void LineIndex::AddLine(std::int64_t length) {
    const int i = lineCount_ & (GroupLines - 1);
    if (i == 0) {
        const auto g = static_cast<std::size_t>(lineCount_ >> GroupShift);
        // Left uninitialised: each group is written as its lines come.
        if (g / ChunkGroups == chunks_.size()) chunks_.emplace_back(new Group[ChunkGroups]);
        group_ = &chunks_[g / ChunkGroups][g % ChunkGroups];
        group_->start = end_;
        StoreBits(group_->bit8, 0);
        StoreBits(group_->bit9, 0);
    }
    const auto v = static_cast<std::uint64_t>(length - 1);
    if (const std::uint64_t high = v >> 8; high != 0) {
        StoreBits(group_->bit8, group_->bit8 | ((high & 1) << i));
        StoreBits(group_->bit9, group_->bit9 | (((high >> 1) & 1) << i));
    }
    group_->low[i] = static_cast<std::uint8_t>(v);
    end_ += length;
    ++lineCount_;
}

void LineIndex::RollBackTo(std::int32_t count, std::int64_t end) {
    lineCount_ = count;
    end_ = end;
    if (count == 0) return;
    // The bits of the lines past count in the last group kept; later
    // groups start afresh when their first line comes.
    const std::int32_t last = count - 1;
    const auto g = static_cast<std::size_t>(last >> GroupShift);
    Group& group = chunks_[g / ChunkGroups][g % ChunkGroups];
    const int i = last & (GroupLines - 1);
    const std::uint64_t keep = i == GroupLines - 1 ? ~std::uint64_t{0} : (std::uint64_t{1} << (i + 1)) - 1;
    StoreBits(group.bit8, group.bit8 & keep);
    StoreBits(group.bit9, group.bit9 & keep);
    group_ = &group;
}

void LineIndex::DropLastLine() {
    if (lineCount_ == 0) return;
    const std::int32_t last = lineCount_ - 1;
    end_ = OffsetOf(last);
    const auto g = static_cast<std::size_t>(last >> GroupShift);
    Group& group = chunks_[g / ChunkGroups][g % ChunkGroups];
    const std::uint64_t keep = ~(std::uint64_t{1} << (last & (GroupLines - 1)));
    StoreBits(group.bit8, group.bit8 & keep);
    StoreBits(group.bit9, group.bit9 & keep);
    group_ = &group;
    lineCount_ = last;
    Publish();
}

bool LineIndex::AddRun(std::int64_t next, std::int32_t limit) {
    for (std::int64_t length = next - end_; length > 0 && lineCount_ < limit; length -= ReadSize) {
        AddLine(std::min<std::int64_t>(length, ReadSize));
    }
    return lineCount_ >= limit;
}

bool LineIndex::ScanBlock(const std::uint8_t* data, std::size_t n, std::int64_t offset, std::uint8_t lineEnd,
                          std::int32_t limit) {
    static const LineEndGather gather = ChooseLineEndGather();
    // The line ends of a span are gathered first and added afterwards.  A
    // line of at most 256 bytes that does not begin a group and stays
    // within the limit is added here, with the count, the end and the group
    // in registers (the byte store could alias any member); any other line
    // goes through AddLine or AddRun.
    std::uint32_t ends[SpanBytes + 4];
    std::int32_t lines = lineCount_;
    std::int64_t end = end_;
    Group* group = group_;
    std::int32_t quickEnd = std::min(limit, (lines + GroupLines - 1) & ~(GroupLines - 1));
    for (std::size_t span = 0; span < n && lines < limit; span += SpanBytes) {
        const std::size_t found = gather(data, span, std::min(n, span + SpanBytes), lineEnd, ends);
        for (std::size_t k = 0; k < found && lines < limit; ++k) {
            const std::int64_t next = offset + ends[k];
            const auto v = static_cast<std::uint64_t>(next - end - 1);
            if (v < 256 && lines < quickEnd) {
                group->low[lines & (GroupLines - 1)] = static_cast<std::uint8_t>(v);
                end = next;
                ++lines;
                continue;
            }
            lineCount_ = lines;
            end_ = end;
            AddRun(next, limit);
            lines = lineCount_;
            end = end_;
            group = group_;
            quickEnd = std::min(limit, (lines + GroupLines - 1) & ~(GroupLines - 1));
        }
    }
    lineCount_ = lines;
    end_ = end;
    return lines >= limit;
}

int LineIndex::Build(FileSystem& fs, Handle h, std::uint8_t lineEnd, std::vector<std::uint8_t>* head,
                     std::int32_t lineLimit) {
    IndexBuild build(*this, fs, h, lineEnd, head, lineLimit);
    while (build.Step()) {}
    return build.Result();
}

IndexBuild::IndexBuild(LineIndex& index, FileSystem& fs, Handle h, std::uint8_t lineEnd,
                       std::vector<std::uint8_t>* head, std::int32_t lineLimit, std::int64_t roomLines)
    : index_(index),
      fs_(fs),
      h_(h),
      lineEnd_(lineEnd),
      head_(head),
      limit_(std::clamp(lineLimit, 0, MaxLineCount)),
      // Left uninitialised but for the step past a block, which is filled
      // with a byte that is no line end: only the bytes read are looked at.
      data_(new std::uint8_t[BlockSize + StepBytes]) {
    index_.Clear();
    if (roomLines >= 0) index_.Reserve(std::min<std::int64_t>(roomLines, limit_));
}

IndexBuild::~IndexBuild() { Unmap(); }

void IndexBuild::Unmap() {
    if (map_ != nullptr) fs_.Unmap(map_, mapLength_);
    map_ = nullptr;
    mapLength_ = 0;
}

bool IndexBuild::MapWindow() {
    if (!mapping_ || offset_ == 0) return false;
    if (length_ < offset_ + static_cast<std::int64_t>(WindowBytes)) {
        FileInfo info;
        if (fs_.StatHandle(h_, &info) != 0) return false;
        length_ = info.size;
    }
    // Whole steps only, and never the file's last bytes: the read path
    // takes those and ends the build as it always has.
    const std::int64_t left = length_ - offset_ - 1;
    const auto n = static_cast<std::size_t>(std::min<std::int64_t>(left, WindowBytes)) & ~(StepBytes - 1);
    if (left <= 0 || n < BlockSize) return false;
    const std::int64_t base = offset_ & ~static_cast<std::int64_t>(PageBytes - 1);
    const auto lead = static_cast<std::size_t>(offset_ - base);
    map_ = fs_.MapForReading(h_, base, lead + n);
    if (map_ == nullptr) {
        mapping_ = false;
        return false;
    }
    mapStart_ = base;
    mapLength_ = lead + n;
    return true;
}

bool IndexBuild::MappedStep(bool* stepped) {
    *stepped = false;
    if (map_ == nullptr && !MapWindow()) return true;
    LineIndex& ix = index_;
    const std::int64_t mapEnd = mapStart_ + static_cast<std::int64_t>(mapLength_);
    const auto n = static_cast<std::size_t>(std::min<std::int64_t>(mapEnd - offset_, MappedStepBytes));
    const std::int64_t most =
        std::min<std::int64_t>(std::int64_t{ix.lineCount_} + static_cast<std::int64_t>(n), limit_);
    if (!ix.HasRoomFor(most)) return Finish(0);
    struct Scan {
        LineIndex& ix;
        const std::uint8_t* data;
        std::size_t n;
        std::int64_t offset;
        std::uint8_t lineEnd;
        std::int32_t limit;
        bool full = false;
    } scan{ix, map_ + (offset_ - mapStart_), n, offset_, lineEnd_, limit_};
    const std::int32_t count = ix.lineCount_;
    const std::int64_t end = ix.end_;
    const bool whole = GuardAgainstBusError(
        [](void* p) {
            auto& s = *static_cast<Scan*>(p);
            s.full = s.ix.ScanBlock(s.data, s.n, s.offset, s.lineEnd, s.limit);
        },
        &scan);
    if (!whole) {
        // Cut short under the scan: read from this step's start instead.
        ix.RollBackTo(count, end);
        Unmap();
        mapping_ = false;
        return true;
    }
    *stepped = true;
    offset_ += static_cast<std::int64_t>(n);
    if (offset_ >= mapEnd) Unmap();
    const std::int64_t upTo = offset_ - (offset_ - ix.end_) % ReadSize;
    if (scan.full || ix.AddRun(upTo, limit_)) return Finish(ResultAtLimit(n, n));
    ix.Publish();
    return true;
}

IndexBuild::IndexBuild(LineIndex& index, FileSystem& fs, Handle h, std::uint8_t lineEnd, Continue,
                       std::int32_t lineLimit)
    : index_(index),
      fs_(fs),
      h_(h),
      lineEnd_(lineEnd),
      head_(nullptr),
      limit_(std::clamp(lineLimit, 0, MaxLineCount)),
      data_(new std::uint8_t[BlockSize + StepBytes]) {
    if (const int error = Resume(); error != 0) Finish(error);
}

int IndexBuild::Resume() {
    LineIndex& ix = index_;
    // Nobody else reads the index while it goes on: its table may grow.
    ix.reserved_ = false;
    const std::int64_t length = ix.LastLineLength();
    if (length > 0 && length < static_cast<std::int64_t>(ReadSize)) {
        std::uint8_t last = 0;
        std::size_t got = 0;
        if (const int error = ReadFully(fs_, h_, ix.end_ - 1, &last, 1, &got); error != 0) return error;
        if (got == 1 && last != lineEnd_) ix.DropLastLine();
    }
    offset_ = ix.end_;
    return 0;
}

bool IndexBuild::Finish(int result) {
    Unmap();
    index_.Publish();
    done_ = true;
    result_ = result;
    return false;
}

int IndexBuild::ResultAtLimit(std::size_t got, std::size_t block) {
    // A limit that was asked for ends the index there; the most lines an
    // index can hold refuses a file that has more.
    if (limit_ < MaxLineCount) return 0;
    if (index_.end_ < offset_) return EOVERFLOW;
    if (got < block) return 0;
    std::uint8_t one = 0;
    const int error = ReadFully(fs_, h_, offset_, &one, 1, &got);
    return error != 0 ? error : got != 0 ? EOVERFLOW : 0;
}

bool IndexBuild::Step() {
    if (done_) return false;
    bool mapped = false;
    if (const bool more = MappedStep(&mapped); mapped || !more) return more;
    LineIndex& ix = index_;
    std::uint8_t* const data = data_.get();
    std::size_t got = 0;
    if (const int error = ReadFully(fs_, h_, offset_, data, BlockSize, &got); error != 0) return Finish(error);
    if (head_ != nullptr && offset_ == 0) head_->assign(data, data + std::min(got, HeadBytes));
    // Each line holds at least a byte: the block adds at most got lines.
    const std::int64_t most =
        std::min<std::int64_t>(std::int64_t{ix.lineCount_} + static_cast<std::int64_t>(got), limit_);
    if (!ix.HasRoomFor(most)) return Finish(0);
    std::memset(data + got, lineEnd_ ^ 1, StepBytes);
    const bool full = ix.ScanBlock(data, got, offset_, lineEnd_, limit_);
    offset_ += static_cast<std::int64_t>(got);
    // The lines of a run that goes on past the block are ReadSize pieces;
    // the file's last line may end without a line end.
    const std::int64_t upTo = got < BlockSize ? offset_ : offset_ - (offset_ - ix.end_) % ReadSize;
    if (full || ix.AddRun(upTo, limit_)) return Finish(ResultAtLimit(got, BlockSize));
    if (got < BlockSize) return Finish(0);
    ix.Publish();
    return true;
}

}  // namespace soramit
