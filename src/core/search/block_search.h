// The block search: the lines that hold a search text, found in large
// blocks of the file's bytes instead of one line read at a time.
//
// The filter runs over a whole block; only a position where the text's
// first and last bytes fit costs more.  For such a candidate the start of
// its line is found backwards (the line end before it, then the 1,024-byte
// cuts of a longer line), the character boundary is checked from there, and
// the text is compared whole; after a match the scan goes on at the line's
// end.  The lines are those the line reader delivers with no display code:
// cut at the line end or after ReadSize bytes, so a match never spans two
// of them, and the line numbers are those of the index.
#pragma once

#include "core/files/positions.h"
#include "core/search/search.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

namespace soramit {

// A line that holds a match, within the bytes scanned.
struct BlockMatch {
    std::size_t start = 0;   // where the line starts
    std::size_t length = 0;  // its bytes, line end included
    std::size_t at = 0;      // the match's offset in the line
};

// Receives the matching lines of ScanBlock in order; Take returns false to
// stop the scan.
class MatchSink {
public:
    virtual bool Take(const BlockMatch& match) = 0;

protected:
    MatchSink() = default;
    ~MatchSink() = default;
    MatchSink(const MatchSink&) = default;
    MatchSink& operator=(const MatchSink&) = default;
};

// Scans hay[0, n) for the lines that hold matcher's text at a character
// boundary counted from the line's start.  hay[0] starts a line, and n ends
// one (or the file).  Lines end in lineEnd or are cut after ReadSize bytes.
// Returns n, or where it stopped: just past the line sink refused.
std::size_t ScanBlock(const LineMatcher& matcher, std::uint8_t lineEnd, const std::uint8_t* hay, std::size_t n,
                      MatchSink& sink);

// How many lines start in hay[from, to), both line starts, lines cut as
// ScanBlock cuts them.
std::int64_t CountLines(const std::uint8_t* hay, std::size_t from, std::size_t to, std::uint8_t lineEnd);

// A matching line as BlockSearch::Run reports it.
struct FoundInBlock {
    std::int64_t line = 0;                // its number (0 when not counted)
    FilePosition start;                   // where it starts in the file
    const std::uint8_t* bytes = nullptr;  // valid during the visit
    std::size_t length = 0;               // line end included
    std::size_t at = 0;                   // the match's byte offset in the line
};

// ScanBlock over a file, read block by block into a buffer of its own.
class BlockSearch {
public:
    // Reads up to n bytes at pos; returns 0 or an errno.
    using Read = std::function<int(FilePosition pos, void* buf, std::size_t n, std::size_t* got)>;
    // Receives each matching line; returns false to stop.
    using Visit = std::function<bool(const FoundInBlock&)>;

    BlockSearch(const LineMatcher& matcher, std::uint8_t lineEnd);

    // Visits the lines in [from, to) that hold a match, in file order; from
    // starts line firstLine, to ends a line or lies past the file's end
    // (where the reads come back short).  With numbers, each line's number
    // is counted.  Returns 0 or the errno of a failed read (the lines in the
    // bytes read before it are visited).
    int Run(const Read& read, FilePosition from, FilePosition to, std::int64_t firstLine, bool numbers,
            const Visit& visit);

private:
    const LineMatcher& matcher_;
    std::uint8_t lineEnd_;
    std::unique_ptr<std::uint8_t[]> buffer_;
};

}  // namespace soramit
