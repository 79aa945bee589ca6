// The bytes of the last line read.
#pragma once

#include <array>
#include <cstdint>

namespace soramit {

// The most that one line read or one index step takes from the file, and so
// the longest line that the index keeps whole (line-end byte included).
inline constexpr int ReadSize = 1024;

struct LineBytes {
    std::array<std::uint8_t, ReadSize> data{};
    // Bytes held: as read (up to ReadSize, possibly running on into the
    // following lines) or, after a display conversion, the converted line only.
    int size = 0;
};

}  // namespace soramit
