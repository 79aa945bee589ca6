/*
 * Finds one byte value in a buffer and lists the position after each hit. For every step a
 * gatherer builds a 64-bit mask, counts its bits and lets StoreEnds write the positions behind
 * those already found. GatherLineEndsPlain and GatherAvx2 give the same result by different
 * instructions, and ChooseLineEndGather picks one at run time.
 */
#include "core/document/line_ends.h"

#include <bit>

#if defined(__x86_64__)
#include <immintrin.h>
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace soramit {

namespace {

// One step's share: found positions from the bits of a mask.
__attribute__((always_inline)) inline void StoreEnds(std::uint64_t bits, std::size_t found, std::uint32_t past,
                                                     std::uint32_t* ends) {
#pragma GCC unroll 4
    // Clearing the lowest set bit moves on to the next hit. Once no bits are left, countr_zero
    // gives 64 and the slot gets a meaningless value, which the next step overwrites or the
    // returned count leaves out.
    for (std::size_t k = 0; k < 4; ++k) {
        ends[k] = past + static_cast<std::uint32_t>(std::countr_zero(bits));
        bits &= bits - 1;
    }
    for (std::size_t k = 4; k < found; ++k) {
        ends[k] = past + static_cast<std::uint32_t>(std::countr_zero(bits));
        bits &= bits - 1;
    }
}

// A bit for each of the LineEndStep bytes from p that is `end`, the first
// byte's the lowest.
inline std::uint64_t EndMask(const std::uint8_t* p, std::uint8_t end) {
    std::uint64_t m = 0;
#if defined(__SSE2__)
    const __m128i e = _mm_set1_epi8(static_cast<char>(end));
    for (int k = 0; k < 4; ++k) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k));
        // Block k fills bits 16k to 16k + 15: a hit at byte 37 is bit 5 of block 2 and lands at
        // bit 37.
        m |= static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, e))))
             << (16 * k);
    }
#else
    for (std::size_t k = 0; k < LineEndStep; ++k) m |= static_cast<std::uint64_t>(p[k] == end) << k;
#endif
    return m;
}

}  // namespace

std::size_t GatherLineEndsPlain(const std::uint8_t* data, std::size_t from, std::size_t stop, std::uint8_t end,
                                std::uint32_t* ends) {
    std::size_t count = 0;
    // Steps are taken whole and the mask is not cut at stop: from 0 to 100, bytes 100 to 127 are
    // compared too, and a hit there would be counted.
    for (std::size_t at = from; at < stop; at += LineEndStep) {
        const std::uint64_t bits = EndMask(data + at, end);
        const auto found = static_cast<std::size_t>(CountBits(bits));
        StoreEnds(bits, found, static_cast<std::uint32_t>(at + 1), ends + count);
        count += found;
    }
    return count;
}

namespace {

#if defined(__x86_64__)
// The target attribute allows these instructions in this function alone, so it may be called only
// on a processor that has them.
__attribute__((target("avx2,bmi,popcnt"))) std::size_t GatherAvx2(const std::uint8_t* data, std::size_t from,
                                                                  std::size_t stop, std::uint8_t end,
                                                                  std::uint32_t* ends) {
    const __m256i e = _mm256_set1_epi8(static_cast<char>(end));
    std::size_t count = 0;
    for (std::size_t at = from; at < stop; at += LineEndStep) {
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + at));
        const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + at + 32));
        const auto low = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(a, e)));
        const auto high = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(b, e)));
        // Widened before the shift, since shifting a 32-bit value by 32 is undefined; low is
        // unsigned, so its top bit does not spread into the upper half.
        const std::uint64_t bits = static_cast<std::uint64_t>(high) << 32 | low;
        const auto found = static_cast<std::size_t>(__builtin_popcountll(bits));
        StoreEnds(bits, found, static_cast<std::uint32_t>(at + 1), ends + count);
        count += found;
    }
    return count;
}
#endif

}  // namespace

LineEndGather ChooseLineEndGather() {
#if defined(__x86_64__)
    // Tests the same three features that GatherAvx2 is compiled for.
    if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") && __builtin_cpu_supports("popcnt")) {
        return GatherAvx2;
    }
#endif
    return GatherLineEndsPlain;
}

}  // namespace soramit
