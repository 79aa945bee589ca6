#include "core/document/line_index.h"

#include "core/document/line_ends.h"
#include "core/text/line_buffer.h"

#include <algorithm>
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

}  // namespace

void LineIndex::Clear() {
    chunks_.clear();
    group_ = nullptr;
    lineCount_ = 0;
    end_ = 0;
}

std::size_t LineIndex::MemoryBytes() const {
    return chunks_.size() * ChunkGroups * sizeof(Group) + chunks_.capacity() * sizeof(chunks_[0]);
}

FilePosition LineIndex::LineStart(LineNumber n) const {
    if (n.Value() < 1) return FilePosition(1);
    if (n.Value() > lineCount_) return FilePosition::FromOffset(end_);
    const std::int32_t index = n.Index();
    const Group& g = GroupOf(index);
    const int i = index & (GroupLines - 1);
    const std::uint64_t before = (std::uint64_t{1} << i) - 1;
    // The lengths of the lines before it in its group: each is its low byte
    // and 256 times its two high bits, plus the one taken off.
    std::int64_t offset = g.start + i + 256 * (CountBits(g.bit8 & before) + 2 * CountBits(g.bit9 & before));
    for (int k = 0; k < i; ++k) offset += g.low[k];
    return FilePosition::FromOffset(offset);
}

void LineIndex::AddLine(std::int64_t length) {
    const int i = lineCount_ & (GroupLines - 1);
    if (i == 0) {
        const auto g = static_cast<std::size_t>(lineCount_ >> GroupShift);
        // Left uninitialised: each group is written as its lines come.
        if (g % ChunkGroups == 0) chunks_.emplace_back(new Group[ChunkGroups]);
        group_ = &chunks_.back()[g % ChunkGroups];
        group_->start = end_;
        group_->bit8 = 0;
        group_->bit9 = 0;
    }
    const auto v = static_cast<std::uint64_t>(length - 1);
    group_->bit8 |= ((v >> 8) & 1) << i;
    group_->bit9 |= ((v >> 9) & 1) << i;
    group_->low[i] = static_cast<std::uint8_t>(v);
    end_ += length;
    ++lineCount_;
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
    Clear();
    const std::int32_t limit = std::clamp(lineLimit, 0, MaxLineCount);
    // Left uninitialised but for the step past a block, which is filled
    // with a byte that is no line end: only the bytes read are looked at.
    std::unique_ptr<std::uint8_t[]> storage(new std::uint8_t[BlockSize + StepBytes]);
    std::uint8_t* const data = storage.get();
    std::int64_t offset = 0;  // of data[0] in the file
    for (;;) {
        std::size_t got = 0;
        if (const int error = ReadFully(fs, h, offset, data, BlockSize, &got); error != 0) return error;
        if (head != nullptr && offset == 0) head->assign(data, data + std::min(got, HeadBytes));
        std::memset(data + got, lineEnd ^ 1, StepBytes);
        const bool full = ScanBlock(data, got, offset, lineEnd, limit);
        offset += static_cast<std::int64_t>(got);
        // The lines of a run that goes on past the block are ReadSize
        // pieces; the file's last line may end without a line end.
        const std::int64_t upTo = got < BlockSize ? offset : offset - (offset - end_) % ReadSize;
        if (full || AddRun(upTo, limit)) {
            // A limit that was asked for ends the index there; the most
            // lines an index can hold refuses a file that has more.
            if (limit < MaxLineCount) return 0;
            if (end_ < offset) return EOVERFLOW;
            if (got < BlockSize) return 0;
            std::uint8_t one = 0;
            const int error = ReadFully(fs, h, offset, &one, 1, &got);
            return error != 0 ? error : got != 0 ? EOVERFLOW : 0;
        }
        if (got < BlockSize) return 0;
    }
}

}  // namespace soramit
