// The bytes of the last line read.
#pragma once

#include <array>
#include <cstdint>

namespace soramit {

// The most that one line read or one index step takes from the file, and so
// the longest line that the index keeps whole (line-end byte included).
inline constexpr int ReadSize = 1024;

// How many bytes after a line the reader keeps: a percent escape at the very
// end of a line takes its two digits from there.
inline constexpr int BytesAfterLine = 2;

struct LineBytes {
    std::array<std::uint8_t, ReadSize> data{};
    // Bytes held: the line and, where the read had them, up to
    // BytesAfterLine bytes of what follows it; after a display conversion,
    // the converted line only.
    int size = 0;
};

// One line as the reader delivered it: the first `length` bytes of
// `buffer`, which may hold more bytes after them.
struct LineView {
    const LineBytes& buffer;
    int length;
    const std::uint8_t* data() const { return buffer.data.data(); }
};

}  // namespace soramit
