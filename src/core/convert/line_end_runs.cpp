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

// Copies in[0, n) to out a vector at a time, up to its last whole vector.
// Each vector of input is stored whole at once; where it holds a line feed,
// endLine(q, w) gets the line feed's place q in the input and the output's
// length w up to it, writes the line end and returns the output's length
// after it, and the output goes on from there (so the bytes stored past it
// are written again).  Returns where the input stopped, with *written the
// output's length.
template <typename Vector, typename EndLine>
__attribute__((always_inline)) inline std::size_t CopyRuns(const std::uint8_t* in, std::size_t n, std::uint8_t* out,
                                                           std::size_t* written, EndLine endLine) {
    std::size_t i = 0;
    std::size_t o = 0;
    while (i + Vector::Width <= n) {
        const unsigned ends = Vector::CopyFindingLineFeeds(in + i, out + o);
        if (ends == 0) {
            i += Vector::Width;
            o += Vector::Width;
            continue;
        }
        const auto k = static_cast<std::size_t>(std::countr_zero(ends));
        o = endLine(i + k, o + k);
        i += k + 1;
    }
    *written = o;
    return i;
}

template <typename Vector>
__attribute__((always_inline)) inline std::size_t OneByteRuns(const std::uint8_t* in, std::size_t n,
                                                              std::uint8_t* out) {
    std::size_t line = 0;
    std::size_t o = 0;
    const std::size_t i = CopyRuns<Vector>(in, n, out, &o, [&](std::size_t q, std::size_t w) {
        w -= DropCr(in, q, line);
        out[w] = LF;
        line = q + 1;
        return w + 1;
    });
    return OneByteTail(in, i, n, line, out, o);
}

template <typename Vector>
__attribute__((always_inline)) inline std::size_t TwoByteRuns(const std::uint8_t* in, std::size_t n,
                                                              std::uint8_t* out) {
    std::size_t o = 0;
    const std::size_t i = CopyRuns<Vector>(in, n, out, &o, [out](std::size_t, std::size_t w) {
        out[w] = CR;
        out[w + 1] = LF;
        return w + 2;
    });
    return TwoByteTail(in, i, n, out, o);
}

// The vectors: each stores its bytes of in at out and gives a bit for each
// line feed among them.
#if defined(__SSE2__)
struct Sse2Vector {
    static constexpr std::size_t Width = 16;
    static unsigned CopyFindingLineFeeds(const std::uint8_t* in, std::uint8_t* out) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), v);
        return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8(static_cast<char>(LF)))));
    }
};

std::size_t OneByteSse2(const std::uint8_t* in, std::size_t n, std::uint8_t* out) {
    return OneByteRuns<Sse2Vector>(in, n, out);
}
std::size_t TwoByteSse2(const std::uint8_t* in, std::size_t n, std::uint8_t* out) {
    return TwoByteRuns<Sse2Vector>(in, n, out);
}
#endif

#if defined(__x86_64__)
struct Avx2Vector {
    static constexpr std::size_t Width = 32;
    __attribute__((target("avx2"))) static unsigned CopyFindingLineFeeds(const std::uint8_t* in, std::uint8_t* out) {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), v);
        return static_cast<unsigned>(
            _mm256_movemask_epi8(_mm256_cmpeq_epi8(v, _mm256_set1_epi8(static_cast<char>(LF)))));
    }
};

__attribute__((target("avx2,bmi"))) std::size_t OneByteAvx2(const std::uint8_t* in, std::size_t n, std::uint8_t* out) {
    return OneByteRuns<Avx2Vector>(in, n, out);
}
__attribute__((target("avx2,bmi"))) std::size_t TwoByteAvx2(const std::uint8_t* in, std::size_t n, std::uint8_t* out) {
    return TwoByteRuns<Avx2Vector>(in, n, out);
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
