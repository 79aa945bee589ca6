// The line index: where each line of the open file begins.
//
// When a file is opened its lines are found once, from the start, as a
// reader taking one block of at most ReadSize bytes per line finds them: a
// line ends after the line-end byte or after ReadSize bytes, whichever comes
// first.  At most MaxLines lines are indexed; a longer file is shown up to
// there, and the passes that rewrite it read on past the index.
#pragma once

#include "core/files/file_system.h"
#include "core/files/positions.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace soramit {

// The index is kept as two banks of BankSize entries; the page view's
// scroll bar works bank by bank.
inline constexpr std::int32_t BankSize = 32760;
inline constexpr std::int32_t MaxLines = 2 * BankSize;  // 65,520
inline constexpr std::uint8_t LineFeed = 0x0A;
inline constexpr std::uint8_t CarriageReturn = 0x0D;
// How much of the file's start the index build hands over (see Build).
inline constexpr std::size_t HeadBytes = 64 * 1024;

class LineIndex {
public:
    // An index without lines.
    LineIndex() { Clear(); }

    // Finds the lines of the file behind h from its start, lines ending in
    // lineEnd.  Returns 0 or the errno of a failed read; the index then ends
    // where the read failed.  With head, it also receives the file's first
    // HeadBytes bytes (all of a shorter file) from the build's first read, so
    // that they can be looked at without reading them again.
    [[nodiscard]] int Build(FileSystem& fs, Handle h, std::uint8_t lineEnd, std::vector<std::uint8_t>* head = nullptr);
    // No lines: the end of the indexed lines is position 1.
    void Clear();

    std::int32_t LineCount() const { return lineCount_; }
    // The position of line n's first byte, 1 ≤ n ≤ LineCount + 1; line
    // LineCount + 1 starts just past the last indexed line.  Numbers outside
    // give position 1 (below) or the end of the indexed lines (above).
    FilePosition LineStart(LineNumber n) const {
        if (n.Value() < 1) return FilePosition(1);
        if (static_cast<std::size_t>(n.Value()) >= entries_.size()) return FilePosition(entries_.back());
        return FilePosition(entries_[static_cast<std::size_t>(n.Value())]);
    }

private:
    // Entry n (1 … LineCount + 1) is the 1-based position of line n's first
    // byte; entry 0 is unused.  One table stands for the two banks.
    std::vector<std::int32_t> entries_;
    std::int32_t lineCount_ = 0;
};

// Whether an index of lineCount lines, its last one ending at indexEnd, stopped
// at MaxLines before the end of a file of fileLength bytes.  An index that
// ended early for another reason (a failed read) does not count.
constexpr bool IndexStopsShort(std::int32_t lineCount, FilePosition indexEnd, std::int64_t fileLength) {
    return lineCount >= MaxLines && indexEnd.Offset() > 0 && indexEnd.Offset() < fileLength;
}

}  // namespace soramit
