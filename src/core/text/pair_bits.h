// Bit tricks shared by the vector scans of two-byte characters: EUC and
// JIS pairs, and the Shift-JIS pairs of the dump's character column.
#pragma once

#include <cstdint>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace soramit {

// The bytes that start pairs, a bit each, within runs of bytes that pair up
// (run): a run's bytes pair from its first byte on, so every other one
// starts a pair.  Adding a run's lowest bit carries through the run and
// clears it, which picks out the runs that start on an even position; the
// others start on an odd one.
template <typename Bits>
constexpr Bits PairStarts(Bits run) {
    constexpr Bits even = static_cast<Bits>(0x5555555555555555ULL);
    const Bits starts = run & ~static_cast<Bits>(run << 1);
    const Bits evenRuns = (run ^ static_cast<Bits>(run + (starts & even))) & run;
    return (evenRuns & even) | (run & ~evenRuns & ~even);
}

static_assert(PairStarts<std::uint32_t>(0b0111'0110u) == 0b0101'0010u);
static_assert(PairStarts<std::uint64_t>(~std::uint64_t{0}) == 0x5555555555555555ULL);

#if defined(__x86_64__)
// Each of the sixty-four bytes of v replaced by the byte before it, the
// first by `before`.
__attribute__((target("avx512f,avx512bw,avx512vbmi"))) inline __m512i Predecessors(__m512i v, std::uint8_t before) {
    const __m512i back =
        _mm512_set_epi64(0x3E3D3C3B3A393837, 0x363534333231302F, 0x2E2D2C2B2A292827, 0x262524232221201F,
                         0x1E1D1C1B1A191817, 0x161514131211100F, 0x0E0D0C0B0A090807, 0x060504030201003F);
    return _mm512_mask_set1_epi8(_mm512_maskz_permutexvar_epi8(~__mmask64{1}, back, v), 1, static_cast<char>(before));
}
#endif

}  // namespace soramit
