// Finding the line ends for the line index, a step of 64 bytes at a time:
// one comparison of the step's bytes gives a mask with a bit for each line
// end, and the positions are taken from the mask's bits.
#pragma once

#include <cstddef>
#include <cstdint>

namespace soramit {

inline constexpr std::size_t LineEndStep = 64;

// Puts into ends the positions just past the line ends (bytes equal to
// `end`) among the bytes [from, stop) of data, relative to data, in order,
// and returns how many there are.  Each step writes four positions whether
// it holds them or not, so that the loop's branches do not depend on how the
// lines fall in a step: ends needs room for four more than it receives.  The
// bytes up to the next step past stop are read and must not equal `end`.
using LineEndGather = std::size_t (*)(const std::uint8_t* data, std::size_t from, std::size_t stop, std::uint8_t end,
                                      std::uint32_t* ends);

// The gathering with the processor's baseline instructions (SSE2 on x86-64).
std::size_t GatherLineEndsPlain(const std::uint8_t* data, std::size_t from, std::size_t stop, std::uint8_t end,
                                std::uint32_t* ends);
// The gathering that this processor runs fastest: with AVX2 where it has it.
LineEndGather ChooseLineEndGather();

// The bits of a word counted without the processor's instruction.
inline int CountBits(std::uint64_t x) {
    x -= (x >> 1) & 0x5555555555555555U;
    x = (x & 0x3333333333333333U) + ((x >> 2) & 0x3333333333333333U);
    x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0FU;
    return static_cast<int>((x * 0x0101010101010101U) >> 56);
}

}  // namespace soramit
