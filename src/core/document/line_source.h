// The narrow read interface of an indexed text: what the page view and the
// commands that work on line numbers need of the open file, and no more.
#pragma once

#include "core/files/positions.h"
#include "core/text/line_buffer.h"

#include <cstddef>
#include <cstdint>
#include <optional>

namespace soramit {

class LineSource {
public:
    virtual ~LineSource() = default;

    // How many lines the index holds.
    virtual std::int32_t LineCount() const = 0;
    // Where line n starts, 1 ≤ n ≤ LineCount + 1; line LineCount + 1 starts
    // just past the last indexed line.
    virtual FilePosition LineStart(LineNumber n) const = 0;
    // Line n as the line reader delivers it (at most ReadSize bytes, cut at
    // the line end, through the display code), or none at the end of the
    // file.  The view stays valid until the next read.
    virtual std::optional<LineView> ReadLine(LineNumber n) = 0;
    // Up to n bytes from pos as the file holds them: the bytes of a run of
    // lines in one read, or of what lies past the index.
    [[nodiscard]] virtual int ReadAt(FilePosition pos, void* buf, std::size_t n, std::size_t* got) = 0;
    // The byte the lines end in when ReadLine delivers every line as the
    // file holds it (no display conversion), so that a whole-file pass may
    // take the lines from ReadAt's blocks, cut as the index cuts them; none
    // otherwise.
    virtual std::optional<std::uint8_t> StoredLineEnd() const { return std::nullopt; }

protected:
    LineSource() = default;
    LineSource(const LineSource&) = default;
    LineSource& operator=(const LineSource&) = default;
};

}  // namespace soramit
