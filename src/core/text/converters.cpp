#include "core/text/converters.h"

#include "core/text/cp932.h"
#include "core/text/hex.h"
#include "core/text/pair_bits.h"
#include "core/text/whole_lines.h"

#include <array>
#include <bit>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace soramit {

namespace {

using ByteTable = std::array<std::uint8_t, 256>;
// A converted line: one piece of up to ReadSize bytes may give one more.
using LineOut = std::array<std::uint8_t, LineConverter::MaxPieceOutput(ReadSize)>;

struct ByteRange {
    int first;
    int last;
};

// A 256-entry table holding `value` for every byte in one of the ranges.
template <std::size_t N>
constexpr ByteTable MakeTable(const ByteRange (&ranges)[N], std::uint8_t value, ByteTable table = {}) {
    for (const ByteRange& range : ranges) {
        for (int b = range.first; b <= range.last; ++b) {
            table[b] = value;
        }
    }
    return table;
}

// EUC lead bytes converted: rows 1-5 (symbols, kana), 16-47 (first-level
// kanji) and 50-51. The other rows are copied as they are.
constexpr ByteRange kEucLeadRanges[] = {{0xA1, 0xA5}, {0xB0, 0xCF}, {0xD2, 0xD3}};
constexpr ByteTable kEucLead = MakeTable(kEucLeadRanges, 1);

// The same rows as 7-bit JIS first bytes (plus row 78).
constexpr ByteRange kJisLeadRanges[] = {{0x21, 0x27}, {0x30, 0x4F}, {0x6E, 0x6E}};
constexpr ByteTable kJisLead = MakeTable(kJisLeadRanges, 1);

// The fast paths' tables.  A first byte's table gives the Shift-JIS lead
// byte; a second byte's table is indexed by the parity of the first byte
// (odd ones in the upper half) and the second byte, and holds the
// Shift-JIS second byte or, where the computed byte falls outside 0-255, a
// value above 0xFF: the state machine then decides the line.
using PairTable = std::array<std::uint16_t, 512>;
constexpr std::uint16_t kNoByte = 0x100;

constexpr ByteTable MakeEucFirst() {
    ByteTable table{};
    for (int b = 0xA1; b < 256; ++b) table[b] = static_cast<std::uint8_t>(((b - 0xA1) >> 1) + 0x81);
    return table;
}
constexpr PairTable MakeEucSecond() {
    PairTable table{};
    for (int c = 0; c < 256; ++c) {
        const int even = c - 0x02;
        const int odd = c >= 0xE0 ? c - 0x60 : c - 0x61;
        table[c] = even < 0 ? kNoByte : static_cast<std::uint16_t>(even);
        table[256 + c] = odd < 0 ? kNoByte : static_cast<std::uint16_t>(odd);
    }
    return table;
}
constexpr ByteTable MakeJisFirst() {
    ByteTable table{};
    for (int b = 0x21; b < 256; ++b) {
        const int v = ((b - 0x21) >> 1) + 0x81;
        table[b] = static_cast<std::uint8_t>(v > 0x9F ? v + 0x40 : v);
    }
    return table;
}
constexpr PairTable MakeJisSecond() {
    PairTable table{};
    for (int c = 0; c < 256; ++c) {
        const int even = c + 0x7E;
        const int odd = c >= 0x60 ? c + 0x20 : c + 0x1F;
        table[c] = even > 0xFF ? kNoByte : static_cast<std::uint16_t>(even);
        table[256 + c] = odd > 0xFF ? kNoByte : static_cast<std::uint16_t>(odd);
    }
    return table;
}
constexpr ByteTable kEucFirst = MakeEucFirst();
constexpr PairTable kEucSecond = MakeEucSecond();
constexpr ByteTable kJisFirst = MakeJisFirst();
constexpr PairTable kJisSecond = MakeJisSecond();

constexpr std::uint8_t Esc = 0x1B;

#if defined(__SSE2__)
// Eight whole pairs at a time, in 16-bit lanes (the first byte low, the
// second high), for the same rules as the tables.  Each returns false,
// writing nothing, unless all eight are pairs that give bytes.
inline __m128i InRange(__m128i x, short lo, short hi) {
    return _mm_and_si128(_mm_cmpgt_epi16(x, _mm_set1_epi16(static_cast<short>(lo - 1))),
                         _mm_cmplt_epi16(x, _mm_set1_epi16(static_cast<short>(hi + 1))));
}
inline __m128i Choose(__m128i mask, __m128i yes, __m128i no) {
    return _mm_or_si128(_mm_and_si128(mask, yes), _mm_andnot_si128(mask, no));
}
inline __m128i Short(int v) { return _mm_set1_epi16(static_cast<short>(v)); }

bool EucEightPairs(const std::uint8_t* in, std::uint8_t* out) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
    const __m128i lead = _mm_and_si128(v, Short(0xFF));
    const __m128i second = _mm_srli_epi16(v, 8);
    const __m128i odd = _mm_cmpeq_epi16(_mm_and_si128(lead, Short(1)), Short(1));
    const __m128i isLead =
        _mm_or_si128(_mm_or_si128(InRange(lead, 0xA1, 0xA5), InRange(lead, 0xB0, 0xCF)), InRange(lead, 0xD2, 0xD3));
    // A second byte gives a byte from 0x61 on after an odd lead, 0x02 after an even one.
    const __m128i gives = _mm_cmpgt_epi16(second, Choose(odd, Short(0x60), Short(0x01)));
    if (_mm_movemask_epi8(_mm_and_si128(isLead, gives)) != 0xFFFF) return false;
    const __m128i first = _mm_add_epi16(_mm_srli_epi16(_mm_sub_epi16(lead, Short(0xA1)), 1), Short(0x81));
    const __m128i oddSecond = _mm_add_epi16(_mm_sub_epi16(second, Short(0x61)),
                                            _mm_and_si128(_mm_cmpgt_epi16(second, Short(0xDF)), Short(1)));
    const __m128i sjisSecond = Choose(odd, oddSecond, _mm_sub_epi16(second, Short(0x02)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_or_si128(first, _mm_slli_epi16(sjisSecond, 8)));
    return true;
}

bool JisEightPairs(const std::uint8_t* in, std::uint8_t* out) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
    const __m128i lead = _mm_and_si128(v, Short(0xFF));
    const __m128i second = _mm_srli_epi16(v, 8);
    const __m128i odd = _mm_cmpeq_epi16(_mm_and_si128(lead, Short(1)), Short(1));
    const __m128i isLead = _mm_or_si128(_mm_or_si128(InRange(lead, 0x21, 0x27), InRange(lead, 0x30, 0x4F)),
                                        _mm_cmpeq_epi16(lead, Short(0x6E)));
    // A second byte gives a byte below 0xE0 after an odd first byte, up to
    // 0x81 after an even one; an escape ends the run instead.
    const __m128i gives = _mm_andnot_si128(_mm_cmpeq_epi16(second, Short(Esc)),
                                           _mm_cmplt_epi16(second, Choose(odd, Short(0xE0), Short(0x82))));
    if (_mm_movemask_epi8(_mm_and_si128(isLead, gives)) != 0xFFFF) return false;
    __m128i first = _mm_add_epi16(_mm_srli_epi16(_mm_sub_epi16(lead, Short(0x21)), 1), Short(0x81));
    first = _mm_add_epi16(first, _mm_and_si128(_mm_cmpgt_epi16(first, Short(0x9F)), Short(0x40)));
    const __m128i oddSecond = _mm_add_epi16(_mm_add_epi16(second, Short(0x1F)),
                                            _mm_and_si128(_mm_cmpgt_epi16(second, Short(0x5F)), Short(1)));
    const __m128i sjisSecond = Choose(odd, oddSecond, _mm_add_epi16(second, Short(0x7E)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_or_si128(first, _mm_slli_epi16(sjisSecond, 8)));
    return true;
}

// Bytes of v within [lo, hi], unsigned.
inline __m128i Within(__m128i v, int lo, int hi) {
    return _mm_cmpeq_epi8(
        _mm_min_epu8(_mm_max_epu8(v, _mm_set1_epi8(static_cast<char>(lo))), _mm_set1_epi8(static_cast<char>(hi))), v);
}

// A byte for every bit of the low sixteen bits of bits: 0xFF where set.
inline __m128i ByteMask(std::uint32_t bits) {
    const __m128i select =
        _mm_setr_epi8(1, 2, 4, 8, 16, 32, 64, static_cast<char>(0x80), 1, 2, 4, 8, 16, 32, 64, static_cast<char>(0x80));
    const __m128i spread = _mm_unpacklo_epi64(_mm_set1_epi8(static_cast<char>(bits & 0xFF)),
                                              _mm_set1_epi8(static_cast<char>((bits >> 8) & 0xFF)));
    return _mm_cmpeq_epi8(_mm_and_si128(spread, select), select);
}

// EUC sixteen bytes at a time, pairs and single bytes mixed.  A lead byte
// starts a pair unless it is the second byte of one, so within a run of
// lead bytes every other one, from the run's first, starts a pair; a sum
// finds the runs that start on an even position (the sixteen positions
// shifted up by one, so that a pair begun before the block counts as a run
// start at the bottom).  *pending says whether the block's first byte is
// the second byte of a pair begun before it, and is set for the next.
// Returns false, writing nothing, when a second byte gives no byte.
inline bool EucSixteen(const std::uint8_t* in, std::uint8_t* out, std::uint32_t* pending) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
    const __m128i isLead =
        _mm_or_si128(_mm_or_si128(Within(v, 0xA1, 0xA5), Within(v, 0xB0, 0xCF)), Within(v, 0xD2, 0xD3));
    const std::uint32_t lead = (static_cast<std::uint32_t>(_mm_movemask_epi8(isLead)) << 1) | *pending;
    const std::uint32_t firsts = PairStarts(lead);
    const std::uint32_t firstBits = (firsts >> 1) & 0xFFFF;
    const std::uint32_t secondBits = firsts & 0xFFFF;
    // Each byte's predecessor: the first byte's lies before the block.
    const __m128i before =
        _mm_or_si128(_mm_slli_si128(v, 1), _mm_cvtsi32_si128(*pending != 0 ? static_cast<int>(in[-1]) : 0));
    const __m128i one = _mm_set1_epi8(1);
    const __m128i oddLead = _mm_cmpeq_epi8(_mm_and_si128(before, one), one);
    const __m128i second = ByteMask(secondBits);
    // A second byte gives a byte from 0x61 on after an odd lead, 0x02 after an even one.
    const __m128i low =
        _mm_or_si128(_mm_and_si128(oddLead, _mm_set1_epi8(0x61)), _mm_andnot_si128(oddLead, _mm_set1_epi8(0x02)));
    const __m128i below = _mm_andnot_si128(_mm_cmpeq_epi8(v, low), _mm_cmpeq_epi8(_mm_max_epu8(v, low), low));
    if (_mm_movemask_epi8(_mm_and_si128(below, second)) != 0) return false;
    const __m128i first = ByteMask(firstBits);
    const __m128i firstValue = _mm_add_epi8(
        _mm_and_si128(_mm_srli_epi16(_mm_sub_epi8(v, _mm_set1_epi8(static_cast<char>(0xA1))), 1), _mm_set1_epi8(0x7F)),
        _mm_set1_epi8(static_cast<char>(0x81)));
    const __m128i oddSecond =
        _mm_add_epi8(_mm_sub_epi8(v, _mm_set1_epi8(0x61)), _mm_and_si128(Within(v, 0xE0, 0xFF), one));
    const __m128i secondValue =
        _mm_or_si128(_mm_and_si128(oddLead, oddSecond), _mm_andnot_si128(oddLead, _mm_sub_epi8(v, _mm_set1_epi8(2))));
    __m128i result = _mm_or_si128(_mm_and_si128(first, firstValue), _mm_andnot_si128(first, v));
    result = _mm_or_si128(_mm_and_si128(second, secondValue), _mm_andnot_si128(second, result));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), result);
    *pending = (firsts >> 16) & 1;
    return true;
}
#endif

#if defined(__x86_64__)
// EucSixteen thirty-two bytes at a time, on processors that have AVX2.
__attribute__((target("avx2"))) inline __m256i Within32(__m256i v, int lo, int hi) {
    return _mm256_cmpeq_epi8(_mm256_min_epu8(_mm256_max_epu8(v, _mm256_set1_epi8(static_cast<char>(lo))),
                                             _mm256_set1_epi8(static_cast<char>(hi))),
                             v);
}

// A byte for every bit of bits: 0xFF where set.
__attribute__((target("avx2"))) inline __m256i ByteMask32(std::uint32_t bits) {
    const __m256i spread = _mm256_shuffle_epi8(_mm256_set1_epi32(static_cast<int>(bits)),
                                               _mm256_setr_epi8(0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2,
                                                                2, 2, 2, 2, 2, 3, 3, 3, 3, 3, 3, 3, 3));
    const __m256i select = _mm256_set1_epi64x(static_cast<long long>(0x8040201008040201ULL));
    return _mm256_cmpeq_epi8(_mm256_and_si256(spread, select), select);
}

__attribute__((target("avx2"))) inline bool EucThirtyTwo(const std::uint8_t* in, std::uint8_t* out,
                                                         std::uint32_t* pending) {
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in));
    const __m256i isLead =
        _mm256_or_si256(_mm256_or_si256(Within32(v, 0xA1, 0xA5), Within32(v, 0xB0, 0xCF)), Within32(v, 0xD2, 0xD3));
    const std::uint64_t lead =
        (std::uint64_t{static_cast<std::uint32_t>(_mm256_movemask_epi8(isLead))} << 1) | *pending;
    const std::uint64_t firsts = PairStarts(lead);
    const auto firstBits = static_cast<std::uint32_t>(firsts >> 1);
    const auto secondBits = static_cast<std::uint32_t>(firsts);
    // Each byte's predecessor: the first byte's lies before the block.
    const __m256i shifted = _mm256_alignr_epi8(v, _mm256_permute2x128_si256(v, v, 0x08), 15);
    const __m256i carried =
        _mm256_set_m128i(_mm_setzero_si128(), _mm_cvtsi32_si128(*pending != 0 ? static_cast<int>(in[-1]) : 0));
    const __m256i before = _mm256_or_si256(shifted, carried);
    const __m256i one = _mm256_set1_epi8(1);
    const __m256i oddLead = _mm256_cmpeq_epi8(_mm256_and_si256(before, one), one);
    const __m256i second = ByteMask32(secondBits);
    const __m256i low = _mm256_or_si256(_mm256_and_si256(oddLead, _mm256_set1_epi8(0x61)),
                                        _mm256_andnot_si256(oddLead, _mm256_set1_epi8(0x02)));
    const __m256i below =
        _mm256_andnot_si256(_mm256_cmpeq_epi8(v, low), _mm256_cmpeq_epi8(_mm256_max_epu8(v, low), low));
    if (_mm256_movemask_epi8(_mm256_and_si256(below, second)) != 0) return false;
    const __m256i first = ByteMask32(firstBits);
    const __m256i firstValue = _mm256_add_epi8(
        _mm256_and_si256(_mm256_srli_epi16(_mm256_sub_epi8(v, _mm256_set1_epi8(static_cast<char>(0xA1))), 1),
                         _mm256_set1_epi8(0x7F)),
        _mm256_set1_epi8(static_cast<char>(0x81)));
    const __m256i oddSecond =
        _mm256_add_epi8(_mm256_sub_epi8(v, _mm256_set1_epi8(0x61)), _mm256_and_si256(Within32(v, 0xE0, 0xFF), one));
    const __m256i secondValue = _mm256_or_si256(_mm256_and_si256(oddLead, oddSecond),
                                                _mm256_andnot_si256(oddLead, _mm256_sub_epi8(v, _mm256_set1_epi8(2))));
    __m256i result = _mm256_or_si256(_mm256_and_si256(first, firstValue), _mm256_andnot_si256(first, v));
    result = _mm256_or_si256(_mm256_and_si256(second, secondValue), _mm256_andnot_si256(second, result));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), result);
    *pending = static_cast<std::uint32_t>(firsts >> 32) & 1;
    return true;
}

__attribute__((target("avx2"))) int EucThirtyTwos(const std::uint8_t* in, int n, std::uint8_t* out,
                                                  std::uint32_t* pending) {
    int i = 0;
    while (i + 32 <= n && EucThirtyTwo(in + i, out + i, pending)) i += 32;
    return i;
}

// EucThirtyTwo sixty-four bytes at a time, on processors that have
// AVX-512, the masks in mask registers.  `before` is the byte before the
// block (read only when *pending).
#define SORAMIT_AVX512 __attribute__((target("avx512f,avx512bw,avx512vbmi")))
SORAMIT_AVX512 inline __m512i Fill64(int b) { return _mm512_set1_epi8(static_cast<char>(b)); }
SORAMIT_AVX512 inline std::uint64_t Within64(__m512i v, int lo, int hi) {
    return _mm512_cmple_epu8_mask(_mm512_sub_epi8(v, Fill64(lo)), Fill64(hi - lo));
}

SORAMIT_AVX512 inline bool EucSixtyFour(const std::uint8_t* in, std::uint8_t before, std::uint8_t* out,
                                        std::uint64_t* pending) {
    const __m512i v = _mm512_loadu_si512(in);
    const std::uint64_t lead = Within64(v, 0xA1, 0xA5) | Within64(v, 0xB0, 0xCF) | Within64(v, 0xD2, 0xD3);
    // A first byte's pair begun before the block: its second byte starts
    // this one, and the run of lead bytes after it counts from byte 1.
    const std::uint64_t firsts = PairStarts(lead & ~*pending);
    const std::uint64_t seconds = (firsts << 1) | *pending;
    const __mmask64 oddLead = _mm512_test_epi8_mask(Predecessors(v, before), Fill64(1));
    // A second byte gives a byte from 0x61 on after an odd lead, 0x02 after an even one.
    const __mmask64 below = _mm512_cmplt_epu8_mask(v, _mm512_mask_blend_epi8(oddLead, Fill64(0x02), Fill64(0x61)));
    if ((below & seconds) != 0) return false;
    const __m512i first = _mm512_add_epi8(
        _mm512_and_si512(_mm512_srli_epi16(_mm512_sub_epi8(v, Fill64(0xA1)), 1), Fill64(0x7F)), Fill64(0x81));
    __m512i oddSecond = _mm512_sub_epi8(v, Fill64(0x61));
    oddSecond = _mm512_mask_add_epi8(oddSecond, _mm512_cmpge_epu8_mask(v, Fill64(0xE0)), oddSecond, Fill64(1));
    const __m512i second = _mm512_mask_blend_epi8(oddLead, _mm512_sub_epi8(v, Fill64(2)), oddSecond);
    _mm512_storeu_si512(out, _mm512_mask_blend_epi8(seconds, _mm512_mask_blend_epi8(firsts, v, first), second));
    *pending = firsts >> 63;
    return true;
}

SORAMIT_AVX512 int EucSixtyFours(const std::uint8_t* in, int n, std::uint8_t* out, std::uint32_t* pending) {
    int i = 0;
    std::uint64_t open = *pending;
    while (i + 64 <= n && EucSixtyFour(in + i, i > 0 ? in[i - 1] : 0, out + i, &open)) i += 64;
    *pending = static_cast<std::uint32_t>(open);
    return i;
}

bool HasAvx2() {
    static const bool has = __builtin_cpu_supports("avx2") != 0;
    return has;
}
#endif

#if !defined(__SSE2__)
inline bool EucSixteen(const std::uint8_t*, std::uint8_t*, std::uint32_t*) { return false; }
bool EucEightPairs(const std::uint8_t*, std::uint8_t*) { return false; }
bool JisEightPairs(const std::uint8_t*, std::uint8_t*) { return false; }
#endif

// EUC from the start of a piece with nothing pending: bytes that are no
// lead byte are copied (eight at a time while they are ASCII), and each
// lead byte with its second byte becomes a Shift-JIS pair through the
// tables.  Stops before a lead byte whose second byte lies past the piece or
// gives no byte; returns how far it came, with nothing pending there.  The
// output keeps the input's positions.
int EucPairs(const std::uint8_t* in, int n, std::uint8_t* out) {
    int i = 0;
    // Sixteen bytes at a time; the rest, or from a block whose second byte
    // gives no byte, byte by byte below.  A pair cut by the end of the
    // blocks is taken again from its lead byte.
    std::uint32_t pending = 0;
#if defined(__x86_64__)
    if (BestVectorSet() == VectorSet::Avx512) i = EucSixtyFours(in, n, out, &pending);
    if (HasAvx2()) i += EucThirtyTwos(in + i, n - i, out + i, &pending);
#endif
    while (i + 16 <= n && EucSixteen(in + i, out + i, &pending)) i += 16;
    if (pending != 0) --i;
    while (i < n) {
        const std::uint8_t b = in[i];
        if (b < 0x80) {
            out[i++] = b;
            while (i + 8 <= n) {
                std::uint64_t w;
                std::memcpy(&w, in + i, 8);
                if ((w & 0x8080808080808080ULL) != 0) break;
                std::memcpy(out + i, &w, 8);
                i += 8;
            }
            continue;
        }
        if (!kEucLead[b]) {
            out[i++] = b;
            continue;
        }
        // A run of pairs: eight at a time while they last, then up to
        // eight one by one before the next try of eight.
        for (int step = 0;; ++step) {
            if ((step & 7) == 0) {
                while (i + 16 <= n && EucEightPairs(in + i, out + i)) i += 16;
            }
            if (i + 1 >= n) return i;
            const std::uint8_t lead = in[i];
            if (!kEucLead[lead]) break;
            const std::uint16_t second = kEucSecond[((lead & 1u) << 8) | in[i + 1]];
            if (second > 0xFF) return i;
            out[i] = kEucFirst[lead];
            out[i + 1] = static_cast<std::uint8_t>(second);
            i += 2;
        }
    }
    return i;
}

// JIS from a point with nothing pending (no escape cut, no first byte
// waiting): single-byte runs are copied, whole escapes inside the piece
// switch the mode, and in two-byte mode runs of whole pairs go through the
// tables.  Stops where the state machine must decide (an escape or a pair
// reaching past the piece, an odd run, a pair giving no byte) and returns
// the position, with *o and *k the output count and mode there; no first
// byte is pending at that point.
// Single-byte mode: copies in[i ...] up to the next escape or n to out[w ...],
// eight bytes at a time: all eight are stored (the output never runs ahead
// of the input, so there is room), and those from the escape on are
// written again later.  Returns where it stopped; *w moves on with it.
int JisSingleRun(const std::uint8_t* in, int i, int n, std::uint8_t* out, int* w) {
    int o = *w;
    while (i + 8 <= n) {
        std::uint64_t word;
        std::memcpy(&word, in + i, 8);
        std::memcpy(out + o, &word, 8);
        const std::uint64_t x = word ^ 0x1B1B1B1B1B1B1B1BULL;
        const std::uint64_t esc = (x - 0x0101010101010101ULL) & ~x & 0x8080808080808080ULL;
        if (esc != 0) {
            const int k = std::countr_zero(esc) >> 3;
            *w = o + k;
            return i + k;
        }
        i += 8;
        o += 8;
    }
    while (i < n && in[i] != Esc) out[o++] = in[i++];
    *w = o;
    return i;
}

// Two-byte mode with no first byte pending: whole pairs (eight at a time,
// tried again after every eight steps one by one) and single bytes up to an
// escape or the last byte of the piece.  Returns where it stopped, *w moved
// on with it; *decide is set where the state machine must take the pair
// there (a pair cut by an escape or giving no byte).
int JisPairRun(const std::uint8_t* in, int i, int n, std::uint8_t* out, int* w, bool* decide) {
    int o = *w;
    for (int step = 0; i + 1 < n; ++step) {
        if ((step & 7) == 0) {
            while (i + 16 <= n && JisEightPairs(in + i, out + o)) {
                i += 16;
                o += 16;
            }
            if (i + 1 >= n) break;
        }
        const std::uint8_t b = in[i];
        if (b == Esc) break;
        if (!kJisLead[b]) {
            out[o++] = b;
            ++i;
            continue;
        }
        const std::uint8_t c = in[i + 1];
        const std::uint16_t second = kJisSecond[((b & 1u) << 8) | c];
        if (c == Esc || second > 0xFF) {
            *decide = true;
            break;
        }
        out[o] = kJisFirst[b];
        out[o + 1] = static_cast<std::uint8_t>(second);
        o += 2;
        i += 2;
    }
    *w = o;
    return i;
}

int JisRuns(const std::uint8_t* in, int n, std::uint8_t* out, int* o, int* k) {
    int i = 0;
    int w = *o;
    int mode = *k;
    while (i < n) {
        if (mode == 0) {
            i = JisSingleRun(in, i, n, out, &w);
            // An opening escape, when it lies whole in the piece.
            if (i == n || i + 3 > n) break;
            mode = 1;
            i += 3;
            continue;
        }
        bool decide = false;
        i = JisPairRun(in, i, n, out, &w, &decide);
        // A closing escape and the byte after it, copied as it is.
        if (decide || i + 3 >= n) break;
        out[w++] = in[i + 3];
        i += 4;
        mode = 0;
    }
    *o = w;
    *k = mode;
    return i;
}

// ---- whole lines at a time ----------------------------------------------

#if defined(__SSE2__)
// Positions of the bytes of v equal to a or b, as bits.
inline unsigned EitherOf(__m128i v, std::uint8_t a, std::uint8_t b) {
    const __m128i hit = _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(static_cast<char>(a))),
                                     _mm_cmpeq_epi8(v, _mm_set1_epi8(static_cast<char>(b))));
    return static_cast<unsigned>(_mm_movemask_epi8(hit));
}
#endif

// Single-byte mode of a JIS line: copies in[i ...] up to the next escape or
// line end, sixteen bytes at a time where it can (all sixteen are stored;
// the output never runs ahead of the input).  Returns where it stopped.
inline int JisCopyUntil(const std::uint8_t* in, int i, int n, std::uint8_t lineEnd, std::uint8_t* out, int* o) {
    int w = *o;
#if defined(__SSE2__)
    while (i + 16 <= n) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + w), v);
        const unsigned stop = EitherOf(v, Esc, lineEnd);
        if (stop != 0) {
            const int k = std::countr_zero(stop);
            *o = w + k;
            return i + k;
        }
        i += 16;
        w += 16;
    }
#endif
    while (i < n && in[i] != Esc && in[i] != lineEnd) out[w++] = in[i++];
    *o = w;
    return i;
}

#if defined(__SSE2__)
// Eight pairs at in as JisEightPairs converts them, all stored; returns how
// many of them, from the first, are pairs that give bytes and hold no line
// end (the others are written again later).
inline int JisPairPrefix(const std::uint8_t* in, std::uint8_t* out, std::uint8_t lineEnd) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
    const __m128i lead = _mm_and_si128(v, Short(0xFF));
    const __m128i second = _mm_srli_epi16(v, 8);
    const __m128i odd = _mm_cmpeq_epi16(_mm_and_si128(lead, Short(1)), Short(1));
    const __m128i isLead = _mm_or_si128(_mm_or_si128(InRange(lead, 0x21, 0x27), InRange(lead, 0x30, 0x4F)),
                                        _mm_cmpeq_epi16(lead, Short(0x6E)));
    const __m128i stops = _mm_or_si128(_mm_cmpeq_epi16(second, Short(Esc)), _mm_cmpeq_epi16(second, Short(lineEnd)));
    const __m128i gives = _mm_andnot_si128(stops, _mm_cmplt_epi16(second, Choose(odd, Short(0xE0), Short(0x82))));
    const auto good = static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(isLead, gives)));
    __m128i first = _mm_add_epi16(_mm_srli_epi16(_mm_sub_epi16(lead, Short(0x21)), 1), Short(0x81));
    first = _mm_add_epi16(first, _mm_and_si128(_mm_cmpgt_epi16(first, Short(0x9F)), Short(0x40)));
    const __m128i oddSecond = _mm_add_epi16(_mm_add_epi16(second, Short(0x1F)),
                                            _mm_and_si128(_mm_cmpgt_epi16(second, Short(0x5F)), Short(1)));
    const __m128i sjisSecond = Choose(odd, oddSecond, _mm_add_epi16(second, Short(0x7E)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_or_si128(first, _mm_slli_epi16(sjisSecond, 8)));
    return std::countr_one(good) >> 1;
}
#endif

// Two-byte mode of a JIS line from a first byte: pairs until an escape or
// the line end.  Returns where it stopped (at the escape or the line end),
// or -1 where the state machine must decide the line: a pair cut by an
// escape or the line end, or one giving no byte.
inline int JisPairsUntil(const std::uint8_t* in, int i, int n, std::uint8_t lineEnd, std::uint8_t* out, int* o) {
    int w = *o;
    for (;;) {
#if defined(__SSE2__)
        if (i + 16 <= n) {
            const int k = JisPairPrefix(in + i, out + w, lineEnd);
            i += 2 * k;
            w += 2 * k;
            if (k == 8) continue;
        }
#endif
        // The line's last byte is its line end, so a byte before it has one after it.
        const std::uint8_t b = in[i];
        if (b == Esc || b == lineEnd) break;
        if (!kJisLead[b]) {
            out[w++] = b;
            ++i;
            continue;
        }
        const std::uint8_t c = in[i + 1];
        const std::uint16_t second = kJisSecond[((b & 1u) << 8) | c];
        if (c == Esc || c == lineEnd || second > 0xFF) return -1;
        out[w] = kJisFirst[b];
        out[w + 1] = static_cast<std::uint8_t>(second);
        w += 2;
        i += 2;
    }
    *o = w;
    return i;
}

// Whether the two bytes after an escape at i lie in its line.
inline bool EscapeInLine(const std::uint8_t* in, int i, int n, std::uint8_t lineEnd) {
    return i + 2 < n && in[i + 1] != lineEnd && in[i + 2] != lineEnd;
}

}  // namespace

// JIS over whole lines, each from single-byte mode with nothing pending, as
// the state machine converts each line alone.  Stops at the start of the
// first line that holds something only the state machine decides.
LinesDone JisLines(const std::uint8_t* in, int n, std::uint8_t lineEnd, std::uint8_t* out) {
    LinesDone line;
    int i = 0;
    int o = 0;
    bool twoByte = false;
    while (i < n) {
        if (!twoByte) {
            i = JisCopyUntil(in, i, n, lineEnd, out, &o);
            if (i == n) break;
            if (in[i] == lineEnd) {
                out[o++] = lineEnd;
                line = {++i, o};
                continue;
            }
            // An opening escape, whole inside its line.
            if (!EscapeInLine(in, i, n, lineEnd)) return line;
            i += 3;
            twoByte = true;
            continue;
        }
        i = JisPairsUntil(in, i, n, lineEnd, out, &o);
        if (i < 0) return line;
        if (in[i] == lineEnd) {
            // A line that ends in two-byte mode: the next one starts afresh.
            out[o++] = lineEnd;
            line = {++i, o};
            twoByte = false;
            continue;
        }
        // A closing escape, whole inside its line, and the byte after it,
        // copied as it is (a line end there ends the line).
        if (!EscapeInLine(in, i, n, lineEnd) || i + 3 >= n) return line;
        const std::uint8_t literal = in[i + 3];
        out[o++] = literal;
        i += 4;
        twoByte = false;
        if (literal == lineEnd) line = {i, o};
    }
    return line;
}

namespace {

// EUC over whole lines.  The machine needs no reset at a line end: a line
// end is no lead byte, and as the second byte of a pair it ends the pair,
// so the machine expects a first byte after it either way.  The fast scan
// stops before a pair that gives no byte; its line goes to the state
// machine.  The output keeps the input's positions.
LinesDone EucLines(const std::uint8_t* in, int n, std::uint8_t lineEnd, std::uint8_t* out) {
    const int done = EucPairs(in, n, out);
    if (done == n) return {n, n};
    int start = done;
    while (start > 0 && in[start - 1] != lineEnd) --start;
    return {start, start};
}

// What a Shift-JIS byte is when it starts a character.
enum SjisClass : std::uint8_t {
    kSjisInvalid = 0,  // becomes "?"
    kSjisSingle,       // printable ASCII, half-width katakana, LF
    kSjisLead,         // first byte of a two-byte character
    kSjisCr,           // CR: kept, and kept together with a following LF
};
constexpr ByteRange kSjisSingleRanges[] = {{0x20, 0x7E}, {0xA0, 0xDF}, {0x0A, 0x0A}};
constexpr ByteRange kSjisLeadRanges[] = {{0x81, 0x9F}, {0xE0, 0xEA}};
constexpr ByteRange kSjisCrRanges[] = {{0x0D, 0x0D}};
constexpr ByteTable kSjisClass =
    MakeTable(kSjisCrRanges, kSjisCr, MakeTable(kSjisLeadRanges, kSjisLead, MakeTable(kSjisSingleRanges, kSjisSingle)));

bool WellFormed(const LineBytes& buffer, int L) {
    return buffer.size >= 0 && buffer.size <= ReadSize && L >= 0 && L <= buffer.size;
}

// Replaces the whole buffer by the converted line.
void Commit(LineBytes& buffer, int& L, const LineOut& out, int n) {
    std::memcpy(buffer.data.data(), out.data(), static_cast<std::size_t>(n));
    buffer.size = n;
    L = n;
}

}  // namespace

std::uint8_t PercentEscapeByte(const std::uint8_t* digits, int count) {
    unsigned value = 0;
    for (int j = 0; j < count && j < 2; ++j) {
        const int d = HexValue(digits[j]);
        if (d < 0) {
            break;
        }
        value = value * 16 + static_cast<unsigned>(d);
    }
    return static_cast<std::uint8_t>(value);
}

int LineConverter::Piece(const std::uint8_t* in, int n, std::uint8_t* out) {
    if (n <= 0) return 0;
    switch (code_) {
        case DisplayCode::Euc: {
            if (exact_ || state_.s != 0) return EucPiece(state_, in, n, out);
            const int done = EucPairs(in, n, out);
            if (done == n) return n;
            return EucPiece(state_, in + done, n - done, out + done) < 0 ? -1 : n;
        }
        case DisplayCode::Jis: {
            int o = 0;
            int i = 0;
            if (!exact_ && state_.skip == 0 && !state_.literal && state_.t == 0) i = JisRuns(in, n, out, &o, &state_.k);
            return JisPiece(state_, in, i, n, out, o);
        }
        case DisplayCode::Percent: return PercentPiece(state_, in, n, out);
        case DisplayCode::Repair: return RepairPiece(state_, in, n, out);
        case DisplayCode::Utf8: return Utf8Piece(in, n, out);
        case DisplayCode::Standard: break;
    }
    std::memcpy(out, in, static_cast<std::size_t>(n));
    return n;
}

bool LineConverter::PercentNeedsBytesAfter() const {
    return state_.digitsHeld == 0 || (state_.digitsHeld == 1 && HexValue(state_.digits[0]) >= 0);
}

int LineConverter::EndHeld(const std::uint8_t* after, int count, std::uint8_t* out) {
    State& st = state_;
    if (code_ == DisplayCode::Percent && st.digitsHeld >= 0) {
        // The digits the line end cut off are the bytes that follow it.
        int have = st.digitsHeld;
        for (int j = 0; have < 2 && j < count; ++j) st.digits[have++] = after[j];
        out[0] = PercentEscapeByte(st.digits, have);
        st.digitsHeld = -1;
        return 1;
    }
    if (code_ == DisplayCode::Repair && st.q != 0) {
        // A lead byte without its second byte is invalid; a CR stays.
        out[0] = st.q == 1 ? std::uint8_t{'?'} : st.h;
        st.q = 0;
        return 1;
    }
    if (code_ == DisplayCode::Utf8) return Utf8Broken(out);
    return 0;
}

int LineConverter::EucPiece(State& st, const std::uint8_t* in, int n, std::uint8_t* out) {
    int s = st.s;
    for (int i = 0; i < n; ++i) {
        const int b = in[i];
        int v;
        if (s == 0) {
            if (kEucLead[b]) {
                v = ((b - 0xA1) >> 1) + 0x81;
                s = (b & 1) ? 1 : 2;
            } else {
                v = b;
            }
        } else {
            v = (s == 1) ? (b >= 0xE0 ? b - 0x60 : b - 0x61) : b - 0x02;
            s = 0;
            if (v < 0) return -1;
        }
        out[i] = static_cast<std::uint8_t>(v);
    }
    st.s = s;
    return n;
}

namespace {

// A byte in two-byte mode that is no escape: a first byte (t = 0) or the
// second byte of a pair.  Returns the byte it gives, -1 when the pair gives
// none.
inline int JisTwoByteMode(int b, int& t) {
    if (t == 0) {
        if (!kJisLead[b]) return b;
        t = (b & 1) ? 1 : 2;
        const int v = ((b - 0x21) >> 1) + 0x81;
        return v > 0x9F ? v + 0x40 : v;
    }
    const int v = (t == 1) ? (b >= 0x60 ? b + 0x20 : b + 0x1F) : b + 0x7E;
    t = 0;
    return v > 0xFF ? -1 : v;
}

}  // namespace

int LineConverter::JisResume(State& st, const std::uint8_t* in, int n, std::uint8_t* out, int* o) {
    // Pass over the rest of an escape cut by the end of the piece before,
    // then copy the byte after a closing escape.
    const int skipped = st.skip < n ? st.skip : n;
    st.skip -= skipped;
    if (st.skip > 0 || skipped == n || !st.literal) return skipped;
    out[(*o)++] = in[skipped];
    st.literal = false;
    return skipped + 1;
}

int LineConverter::JisPiece(State& st, const std::uint8_t* in, int i, int n, std::uint8_t* out, int o) {
    if (i == n) return o;
    if (st.skip > 0 || st.literal) {
        i = JisResume(st, in, n, out, &o);
        if (i == n) return o;
    }
    // k: 0 single-byte mode, 1 two-byte mode.
    // t: 0 expects a first byte, 1 / 2 the second byte after an odd / even one.
    // t is not reset by an escape, so a run cut after a first byte leaves it
    // pending for the next two-byte run of the line.
    int k = st.k;
    int t = st.t;
    for (; i < n; ++i) {
        if (k == 0 && in[i] != 0x1B) {
            // Single-byte mode copies everything up to the next escape.
            const void* esc = std::memchr(in + i, 0x1B, static_cast<std::size_t>(n - i));
            const int end = esc != nullptr ? static_cast<int>(static_cast<const std::uint8_t*>(esc) - in) : n;
            std::memcpy(out + o, in + i, static_cast<std::size_t>(end - i));
            o += end - i;
            i = end - 1;
            continue;
        }
        int b = in[i];
        if (b == 0x1B) {
            if (k == 0) {
                // Opening escape: skipped below as part of two-byte mode.
                k = 1;
            } else {
                // Closing escape: skip it; the byte after it is taken in
                // single-byte mode.  One that reaches past the piece goes on
                // in the next one (and past the line end, ends the line).
                i += 3;
                k = 0;
                if (i >= n) {
                    st.skip = i - n;
                    st.literal = true;
                    st.k = k;
                    st.t = t;
                    return o;
                }
                b = in[i];
            }
        }
        if (k == 0) {
            out[o++] = static_cast<std::uint8_t>(b);
        } else if (t == 0 && b == 0x1B) {
            i += 2;
        } else {
            const int v = JisTwoByteMode(b, t);
            if (v < 0) return -1;
            out[o++] = static_cast<std::uint8_t>(v);
        }
    }
    // An opening escape's two bytes may lie past the piece.
    st.skip = i - n;
    st.k = k;
    st.t = t;
    return o;
}

int LineConverter::PercentPiece(State& st, const std::uint8_t* in, int n, std::uint8_t* out) {
    int o = 0;
    int i = 0;
    if (st.digitsHeld >= 0) {
        // The digits of an escape cut by the end of the piece before.
        while (st.digitsHeld < 2 && i < n) st.digits[st.digitsHeld++] = in[i++];
        if (st.digitsHeld < 2) return 0;
        out[o++] = PercentEscapeByte(st.digits, 2);
        st.digitsHeld = -1;
    }
    while (i < n) {
        const void* pct = std::memchr(in + i, '%', static_cast<std::size_t>(n - i));
        const int at = pct != nullptr ? static_cast<int>(static_cast<const std::uint8_t*>(pct) - in) : n;
        std::memcpy(out + o, in + i, static_cast<std::size_t>(at - i));
        o += at - i;
        if (at == n) break;
        if (at + 2 < n) {
            out[o++] = PercentEscapeByte(in + at + 1, 2);
            i = at + 3;
        } else {
            // The digits go on in the next piece or past the line end.
            st.digitsHeld = 0;
            for (int j = at + 1; j < n; ++j) st.digits[st.digitsHeld++] = in[j];
            break;
        }
    }
    return o;
}

int LineConverter::RepairPiece(State& st, const std::uint8_t* in, int n, std::uint8_t* out) {
    int o = 0;
    // q: 0 nothing held, 1 a lead byte held, 2 a CR held; h: the held byte.
    int q = st.q;
    std::uint8_t h = st.h;
    for (int i = 0; i < n; ++i) {
        const std::uint8_t b = in[i];
        if (q == 1) {
            q = 0;
            if (b >= 0x40 && b <= 0xFC) {
                out[o++] = h;
                out[o++] = b;
                continue;
            }
            out[o++] = '?';  // the lead byte; b starts afresh
        } else if (q == 2) {
            q = 0;
            out[o++] = h;
            if (b == 0x0A) {
                out[o++] = b;
                continue;
            }
        }
        switch (kSjisClass[b]) {
            case kSjisSingle: out[o++] = b; break;
            case kSjisLead:
                h = b;
                q = 1;
                break;
            case kSjisCr:
                h = b;
                q = 2;
                break;
            default: out[o++] = '?'; break;
        }
    }
    st.q = q;
    st.h = h;
    return o;
}

namespace {

// The length of the UTF-8 character that lead byte b starts, 0 when b starts
// none (a continuation byte, C0 and C1 of overlong forms, F5-FF).
int Utf8Length(std::uint8_t b) {
    if (b >= 0xC2 && b <= 0xDF) return 2;
    if (b >= 0xE0 && b <= 0xEF) return 3;
    if (b >= 0xF0 && b <= 0xF4) return 4;
    return 0;
}

// Whether b may follow the held bytes u[0, held): the second byte's range
// excludes overlong forms (after E0, F0), surrogates (after ED) and values
// past U+10FFFF (after F4).
bool Utf8Continues(const std::uint8_t* u, int held, std::uint8_t b) {
    if (held == 1) {
        switch (u[0]) {
            case 0xE0: return b >= 0xA0 && b <= 0xBF;
            case 0xED: return b >= 0x80 && b <= 0x9F;
            case 0xF0: return b >= 0x90 && b <= 0xBF;
            case 0xF4: return b >= 0x80 && b <= 0x8F;
            default: break;
        }
    }
    return b >= 0x80 && b <= 0xBF;
}

}  // namespace

int LineConverter::Utf8Character(char32_t c, std::uint8_t* out) {
    const int k = Cp932Bytes(c, out);
    if (k > 0) return k;
    if (withoutForm_++ == 0) firstWithoutForm_ = c;
    out[0] = Utf8NoFormPair[0];
    out[1] = Utf8NoFormPair[1];
    return 2;
}

// The bytes held are no character: each gives the invalid byte.
int LineConverter::Utf8Broken(std::uint8_t* out) {
    const int held = state_.uHeld;
    for (int j = 0; j < held; ++j) out[j] = Utf8InvalidByte;
    invalidBytes_ += held;
    state_.uHeld = 0;
    return held;
}

int LineConverter::Utf8Byte(std::uint8_t b, std::uint8_t* out) {
    State& st = state_;
    int o = 0;
    if (st.uHeld > 0) {
        if (Utf8Continues(st.u, st.uHeld, b)) {
            const int length = Utf8Length(st.u[0]);
            if (st.uHeld + 1 < length) {
                st.u[st.uHeld++] = b;
                return 0;
            }
            char32_t c = st.u[0] & (0x7F >> length);
            for (int j = 1; j < st.uHeld; ++j) c = c << 6 | (st.u[j] & 0x3F);
            c = c << 6 | (b & 0x3F);
            st.uHeld = 0;
            return Utf8Character(c, out);
        }
        // b starts afresh after the broken character.
        o = Utf8Broken(out);
    }
    if (b < 0x80) {
        out[o] = b;
        return o + 1;
    }
    if (Utf8Length(b) == 0) {
        ++invalidBytes_;
        out[o] = Utf8InvalidByte;
        return o + 1;
    }
    st.u[0] = b;
    st.uHeld = 1;
    return o;
}

int LineConverter::Utf8Piece(const std::uint8_t* in, int n, std::uint8_t* out) {
    int o = 0;
    int i = 0;
    while (i < n) {
        if (state_.uHeld == 0 && in[i] < 0x80) {
            // A run of ASCII is copied as it is.
            const int start = i;
            while (i < n && in[i] < 0x80) ++i;
            std::memcpy(out + o, in + start, static_cast<std::size_t>(i - start));
            o += i - start;
            continue;
        }
        o += Utf8Byte(in[i++], out + o);
    }
    return o;
}

namespace {

// The line at the front of the buffer as one piece, converted in place.
bool ConvertInPlace(DisplayCode code, LineBytes& buffer, int& L) {
    if (!WellFormed(buffer, L)) return false;
    const std::uint8_t* in = buffer.data.data();
    LineConverter converter(code);
    LineOut out;
    int n = converter.Piece(in, L, out.data());
    if (n < 0) return false;
    // A percent escape at the line end reads its digits from what the buffer
    // holds after the line.
    const int after = buffer.size - L;
    n += converter.End(in + L, after < BytesAfterLine ? after : BytesAfterLine, out.data() + n);
    Commit(buffer, L, out, n);
    return true;
}

}  // namespace

bool EucToSjis(LineBytes& buffer, int& L) { return ConvertInPlace(DisplayCode::Euc, buffer, L); }
bool JisToSjis(LineBytes& buffer, int& L) { return ConvertInPlace(DisplayCode::Jis, buffer, L); }
bool PercentDecode(LineBytes& buffer, int& L) { return ConvertInPlace(DisplayCode::Percent, buffer, L); }
bool RepairSjis(LineBytes& buffer, int& L) { return ConvertInPlace(DisplayCode::Repair, buffer, L); }
bool Utf8ToSjis(LineBytes& buffer, int& L) { return ConvertInPlace(DisplayCode::Utf8, buffer, L); }

int ConvertLines(DisplayCode code, std::uint8_t lineEnd, const std::uint8_t* in, int n, std::uint8_t* out,
                 int* written) {
    LinesDone done;
    // The scans rely on a line end that is neither a lead byte nor an escape.
    const bool plainEnd = lineEnd == 0x0A || lineEnd == 0x0D;
    if (plainEnd && n > 0 && in[n - 1] == lineEnd) {
        if (code == DisplayCode::Euc) done = EucLines(in, n, lineEnd, out);
        if (code == DisplayCode::Jis) done = JisLinesWith(BestVectorSet(), in, n, lineEnd, out);
    }
    *written = done.out;
    return done.in;
}

bool ConvertForDisplay(DisplayCode displayCode, LineBytes& buffer, int& L) {
    switch (displayCode) {
        case DisplayCode::Euc: return EucToSjis(buffer, L);
        case DisplayCode::Jis: return JisToSjis(buffer, L);
        case DisplayCode::Percent: return PercentDecode(buffer, L);
        case DisplayCode::Repair: return RepairSjis(buffer, L);
        case DisplayCode::Utf8: return Utf8ToSjis(buffer, L);
        case DisplayCode::Standard: break;
    }
    return true;
}

}  // namespace soramit
