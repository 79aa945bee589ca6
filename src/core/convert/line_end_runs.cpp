#include "core/convert/line_end_runs.h"

#include "core/text/line_buffer.h"

#include <bit>

#if defined(__x86_64__)
#include <immintrin.h>
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace soramit {

namespace {

constexpr std::uint8_t CR = 0x0D;
constexpr std::uint8_t LF = 0x0A;

// The line feed at q ends a piece that began at or after line; its CR
// goes when it stands in the same piece.
inline std::size_t DropCr(const std::uint8_t* in, std::size_t q, std::size_t line) {
    return (q - line) % ReadSize != 0 && in[q - 1] == CR ? 1 : 0;
}

// The bytes from i on, one by one: the end of a run too short for a vector.
std::size_t OneByteTail(const std::uint8_t* in, std::size_t i, std::size_t n, std::size_t line, std::uint8_t* out,
                        std::size_t o) {
    for (; i < n; ++i) {
        if (in[i] == LF) {
            o -= DropCr(in, i, line);
            line = i + 1;
        }
        out[o++] = in[i];
    }
    return o;
}

std::size_t TwoByteTail(const std::uint8_t* in, std::size_t i, std::size_t n, std::uint8_t* out, std::size_t o) {
    for (; i < n; ++i) {
        if (in[i] == LF) out[o++] = CR;
        out[o++] = in[i];
    }
    return o;
}

// Each vector of input is stored whole at once; where it holds a line feed,
// the output goes on just after that line feed (so the bytes stored past it
// are written again).
#if defined(__SSE2__)
std::size_t OneByteSse2(const std::uint8_t* in, std::size_t n, std::uint8_t* out) {
    std::size_t i = 0;
    std::size_t o = 0;
    std::size_t line = 0;
    const __m128i lf = _mm_set1_epi8(static_cast<char>(LF));
    while (i + 16 <= n) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + o), v);
        const auto ends = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, lf)));
        if (ends == 0) {
            i += 16;
            o += 16;
            continue;
        }
        const auto k = static_cast<std::size_t>(std::countr_zero(ends));
        const std::size_t q = i + k;
        o += k - DropCr(in, q, line);
        out[o++] = LF;
        i = q + 1;
        line = i;
    }
    return OneByteTail(in, i, n, line, out, o);
}

std::size_t TwoByteSse2(const std::uint8_t* in, std::size_t n, std::uint8_t* out) {
    std::size_t i = 0;
    std::size_t o = 0;
    const __m128i lf = _mm_set1_epi8(static_cast<char>(LF));
    while (i + 16 <= n) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + o), v);
        const auto ends = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, lf)));
        if (ends == 0) {
            i += 16;
            o += 16;
            continue;
        }
        const auto k = static_cast<std::size_t>(std::countr_zero(ends));
        o += k;
        out[o] = CR;
        out[o + 1] = LF;
        o += 2;
        i += k + 1;
    }
    return TwoByteTail(in, i, n, out, o);
}
#endif

#if defined(__x86_64__)
__attribute__((target("avx2,bmi"))) std::size_t OneByteAvx2(const std::uint8_t* in, std::size_t n, std::uint8_t* out) {
    std::size_t i = 0;
    std::size_t o = 0;
    std::size_t line = 0;
    const __m256i lf = _mm256_set1_epi8(static_cast<char>(LF));
    while (i + 32 <= n) {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + i));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + o), v);
        const auto ends = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(v, lf)));
        if (ends == 0) {
            i += 32;
            o += 32;
            continue;
        }
        const auto k = static_cast<std::size_t>(_tzcnt_u32(ends));
        const std::size_t q = i + k;
        o += k - DropCr(in, q, line);
        out[o++] = LF;
        i = q + 1;
        line = i;
    }
    return OneByteTail(in, i, n, line, out, o);
}

__attribute__((target("avx2,bmi"))) std::size_t TwoByteAvx2(const std::uint8_t* in, std::size_t n, std::uint8_t* out) {
    std::size_t i = 0;
    std::size_t o = 0;
    const __m256i lf = _mm256_set1_epi8(static_cast<char>(LF));
    while (i + 32 <= n) {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + i));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + o), v);
        const auto ends = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(v, lf)));
        if (ends == 0) {
            i += 32;
            o += 32;
            continue;
        }
        const auto k = static_cast<std::size_t>(_tzcnt_u32(ends));
        o += k;
        out[o] = CR;
        out[o + 1] = LF;
        o += 2;
        i += k + 1;
    }
    return TwoByteTail(in, i, n, out, o);
}

bool HasAvx2() {
    static const bool has = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi");
    return has;
}
#endif

}  // namespace

std::size_t OneByteLineEnds(const std::uint8_t* in, std::size_t n, std::uint8_t* out) {
#if defined(__x86_64__)
    if (HasAvx2()) return OneByteAvx2(in, n, out);
#endif
#if defined(__SSE2__)
    return OneByteSse2(in, n, out);
#else
    return OneByteTail(in, 0, n, 0, out, 0);
#endif
}

std::size_t TwoByteLineEnds(const std::uint8_t* in, std::size_t n, std::uint8_t* out) {
#if defined(__x86_64__)
    if (HasAvx2()) return TwoByteAvx2(in, n, out);
#endif
#if defined(__SSE2__)
    return TwoByteSse2(in, n, out);
#else
    return TwoByteTail(in, 0, n, out, 0);
#endif
}

}  // namespace soramit
