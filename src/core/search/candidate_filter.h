// The candidate filter the searches share: the positions where a search
// text's first and last bytes both fit, a block of positions at a time, and
// the checks a candidate then passes (a character start, the whole text).
#pragma once

#include "core/text/shift_jis.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#define SORAMIT_SEARCH_AVX2 1
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace soramit::search_detail {

constexpr std::uint8_t Upper(std::uint8_t b) {
    return b >= 'a' && b <= 'z' ? static_cast<std::uint8_t>(b - 'a' + 'A') : b;
}

// Whether hay[pos] starts a character, given that hay[known] (known ≤ pos)
// does.  The bytes just before pos that could be lead bytes are counted
// back to the first one that cannot (a single-byte character or a second
// byte: either way a character starts after it) or to `known`; from there
// they pair up as lead and second bytes, so pos starts a character when
// their number is even.  In Shift-JIS text such a run is short, so the check
// looks at a few bytes, never at the whole line before the candidate.
inline bool StartsCharacter(const std::uint8_t* hay, std::size_t known, std::size_t pos) {
    std::size_t j = pos;
    while (j > known && IsLeadByte(hay[j - 1])) --j;
    return ((pos - j) & 1U) == 0;
}

// Whether needle[0, m) is at hay[pos], pos a character start.  With Fold,
// the single-byte characters of hay count in capitals; a lead byte and the
// byte after it are compared as they are.
template <bool Fold>
inline bool MatchesAt(const std::uint8_t* hay, std::size_t pos, const std::uint8_t* needle, std::size_t m) {
    if constexpr (!Fold) {
        return std::memcmp(hay + pos, needle, m) == 0;
    } else {
        const std::uint8_t* h = hay + pos;
        std::size_t k = 0;
        while (k < m) {
            const std::uint8_t b = h[k];
            if (IsLeadByte(b)) {
                if (b != needle[k] || (k + 1 < m && h[k + 1] != needle[k + 1])) return false;
                k += 2;
            } else {
                if (Upper(b) != needle[k]) return false;
                ++k;
            }
        }
        return true;
    }
}

// The filter: positions where the needle's first and last bytes both fit.
// With Fold both sides are compared with a–z in capitals, second bytes
// included, so the filter passes every true match; check then decides.

#if defined(__SSE2__)
template <bool Fold>
inline __m128i FilterForm(__m128i v) {
    if constexpr (!Fold) {
        return v;
    } else {
        // 'a'..'z' moved to the bottom of the signed range, so one signed
        // compare finds them.
        const __m128i shifted = _mm_add_epi8(v, _mm_set1_epi8(static_cast<char>(0x80 - 'a')));
        const __m128i lower = _mm_cmplt_epi8(shifted, _mm_set1_epi8(static_cast<char>(0x80 + 26)));
        return _mm_sub_epi8(v, _mm_and_si128(lower, _mm_set1_epi8(0x20)));
    }
}
#endif

#if defined(SORAMIT_SEARCH_AVX2)
template <bool Fold>
__attribute__((target("avx2"))) inline __m256i FilterForm32(__m256i v) {
    if constexpr (!Fold) {
        return v;
    } else {
        const __m256i shifted = _mm256_add_epi8(v, _mm256_set1_epi8(static_cast<char>(0x80 - 'a')));
        const __m256i lower = _mm256_cmpgt_epi8(_mm256_set1_epi8(static_cast<char>(0x80 + 26)), shifted);
        return _mm256_sub_epi8(v, _mm256_and_si256(lower, _mm256_set1_epi8(0x20)));
    }
}

// The filter's mask for the thirty-two positions from i.
template <bool Fold>
__attribute__((target("avx2"))) inline unsigned Block32(const std::uint8_t* hay, std::size_t i, std::size_t m,
                                                        __m256i firsts, __m256i lasts) {
    const __m256i a = FilterForm32<Fold>(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(hay + i)));
    const __m256i b = FilterForm32<Fold>(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(hay + i + m - 1)));
    return static_cast<unsigned>(
        _mm256_movemask_epi8(_mm256_and_si256(_mm256_cmpeq_epi8(a, firsts), _mm256_cmpeq_epi8(b, lasts))));
}

inline bool HasAvx2() {
    static const bool has = __builtin_cpu_supports("avx2") != 0;
    return has;
}
#endif

}  // namespace soramit::search_detail
