#include "core/text/whole_lines.h"

#include "core/text/pair_bits.h"

#include <bit>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

// JIS sixty-four bytes at a time with no branch per run.  A log changes
// mode every dozen bytes or so, and a scan that stops at each escape spends
// its time there; here the escapes and line ends of a block become bit
// masks (JisMasks), the mode of every byte is the parity of the escapes
// before it, the pairs of each two-byte run are counted from the run's
// start, all bytes are converted at once, and the escapes are packed out.
// The blocks follow each other with no gap; what runs over a block's end
// (an escape, a pair, the mode) is carried into the next.  A line holding
// what the
// blocks do not take (an escape within an escape or as the byte after a
// closing one, a line end inside an escape or in two-byte mode, a byte alone
// in two-byte mode, a pair that gives no byte) goes to JisLines alone; so do
// the last bytes.

namespace soramit {

#if defined(__x86_64__)
namespace {

constexpr std::uint8_t Esc = 0x1B;

// What a block gave: how many bytes it took (0 when it holds what only
// JisLines takes) and wrote, and its last line end with the bytes written
// up to and with it.
struct JisBlockOut {
    int length = 0;
    int written = 0;
    int lineEnd = -1;
    int writtenThroughLine = 0;
};

// What a block hands to the next: the mode after its last byte, its
// escapes and closing escapes (whose bytes may run into the next block),
// and whether its last byte starts a pair.
struct JisCarry {
    std::uint64_t mode = 0;  // all ones in two-byte mode
    std::uint64_t esc = 0;
    std::uint64_t closing = 0;
    bool pairOpen = false;
};

// What a block of the JIS scan holds, a bit for each byte.
struct JisBlockMasks {
    std::uint64_t ends;    // line ends
    std::uint64_t keep;    // bytes kept: neither an escape nor its two bytes
    std::uint64_t firsts;  // first and second bytes of pairs
    std::uint64_t seconds;
    std::uint64_t escapes;  // escapes
    bool taken;             // false: the block holds what the scan does not take
};

// The masks of sixty-four bytes of JIS after the block that left `carry`,
// which becomes this block's.  The mode after every byte is the parity of
// the escapes at and before it; the pairs of a two-byte run are counted
// from the run's start.
__attribute__((target("pclmul"))) inline JisBlockMasks JisMasks(std::uint64_t esc, std::uint64_t ends,
                                                                JisCarry& carry) {
    // Each bit of esc replaced by the parity of the bits at and below it: a
    // carry-less product with all ones.
    const std::uint64_t parity = static_cast<std::uint64_t>(
        _mm_cvtsi128_si64(_mm_clmulepi64_si128(_mm_cvtsi64_si128(static_cast<long long>(esc)), _mm_set1_epi8(-1), 0)));
    // The two bytes after each escape, and the byte after a closing one.
    const std::uint64_t payload = (esc << 1) | (esc << 2) | (carry.esc >> 63) | (carry.esc >> 62);
    const std::uint64_t literal = (carry.closing >> 61);
    const std::uint64_t mode = parity ^ carry.mode;
    const std::uint64_t pairBytes = mode & ~esc & ~payload;
    // A pair open at the end of the last block ends with this one's first
    // byte; its run starts one byte on, in the other phase.
    const std::uint64_t open = carry.pairOpen ? 1 : 0;
    JisBlockMasks m;
    m.ends = ends;
    m.firsts = PairStarts(pairBytes & ~open);
    m.seconds = pairBytes & ~m.firsts;
    m.keep = ~(esc | payload);
    m.escapes = esc;
    const std::uint64_t closing = esc & ~mode;
    // An escape within an escape or as the byte after a closing one, a line
    // end inside an escape or in two-byte mode, a pair cut short.
    const std::uint64_t top = std::uint64_t{1} << 63;
    const std::uint64_t odd = (esc & payload) | (esc & ((closing << 3) | literal)) | (ends & (mode | payload)) |
                              (m.firsts & ~(pairBytes >> 1) & ~top) | (open & ~pairBytes);
    m.taken = odd == 0;
    carry = {mode >> 63 != 0 ? ~std::uint64_t{0} : 0, esc, closing, (m.firsts & top) != 0};
    return m;
}

inline JisBlockOut Finish(const JisBlockMasks& m) {
    JisBlockOut block;
    block.length = 64;
    block.written = std::popcount(m.keep);
    if (m.ends != 0) {
        block.lineEnd = 63 - std::countl_zero(m.ends);
        block.writtenThroughLine = std::popcount(m.keep & ((std::uint64_t{2} << block.lineEnd) - 1));
    }
    return block;
}

// The constants of the JIS block scan, thirty-two bytes each.  The scan
// needs more of them than there are registers; read from memory where they
// are used they cost nothing, where the compiler would otherwise build each
// again in a register, three instructions apiece, in every block.
enum JisConstant : std::uint8_t {
    kEscapes,
    kFrom21,
    kTo27,
    kFrom30,
    kTo4F,
    kRow6E,
    kOnes,
    kBelowE0,
    kBelow82,
    kMinus21,
    kLow7Bits,
    kRow1E,
    kPlus81,
    kPlus40,
    kFrom60,
    kPlus1F,
    kPlus7E,
    kSpread,  // ByteMask's byte of bits for each byte
    kSelect,  // and each byte's bit in it
    kJisConstants
};
struct JisConstants {
    alignas(32) std::uint8_t bytes[kJisConstants][32];
};
constexpr JisConstants MakeJisConstants() {
    constexpr std::uint8_t fill[kSpread] = {Esc,  0x21, 0x27, 0x30, 0x4F, 0x6E, 0x01, 0xE0, 0x82,
                                            0xDF, 0x7F, 0x1E, 0x81, 0x40, 0x60, 0x1F, 0x7E};
    JisConstants k{};
    for (int c = 0; c < kSpread; ++c) {
        for (int b = 0; b < 32; ++b) k.bytes[c][b] = fill[c];
    }
    for (int b = 0; b < 32; ++b) {
        k.bytes[kSpread][b] = static_cast<std::uint8_t>(b / 8);
        k.bytes[kSelect][b] = static_cast<std::uint8_t>(1u << (b % 8));
    }
    return k;
}
constexpr JisConstants kJisConstantValues = MakeJisConstants();

// For every mask of eight bytes, the shuffle that packs the bytes it keeps
// to the front, in order.
struct PackTable {
    alignas(16) std::uint8_t shuffle[256][16];
};
constexpr PackTable MakePackTable() {
    PackTable table{};
    for (unsigned mask = 0; mask < 256; ++mask) {
        int to = 0;
        for (unsigned from = 0; from < 8; ++from) {
            if ((mask >> from & 1u) != 0) table.shuffle[mask][to++] = static_cast<std::uint8_t>(from);
        }
    }
    return table;
}
constexpr PackTable kPack = MakePackTable();

class JisVectors {
public:
    // The constants through a pointer the compiler cannot see through, so
    // that it reads them where they are used rather than build them.
    JisVectors() : k_(&kJisConstantValues) { asm("" : "+r"(k_)); }
    __attribute__((target("avx2,pclmul"))) __m256i operator[](JisConstant c) const {
        return _mm256_load_si256(reinterpret_cast<const __m256i*>(k_->bytes[c]));
    }
    // The bytes of v within [lo, hi].
    __attribute__((target("avx2,pclmul"))) __m256i Within(__m256i v, JisConstant lo, JisConstant hi) const {
        return _mm256_cmpeq_epi8(_mm256_min_epu8(_mm256_max_epu8(v, (*this)[lo]), (*this)[hi]), v);
    }
    // A byte for each of the thirty-two bits: 0xFF where set.
    __attribute__((target("avx2,pclmul"))) __m256i ByteMask(std::uint32_t bits) const {
        const __m256i spread = _mm256_shuffle_epi8(_mm256_set1_epi32(static_cast<int>(bits)), (*this)[kSpread]);
        return _mm256_cmpeq_epi8(_mm256_and_si256(spread, (*this)[kSelect]), (*this)[kSelect]);
    }

private:
    const JisConstants* k_;
};

// The JIS of thirty-two bytes converted where they are: the first bytes
// (first) and second bytes (second) of pairs become Shift-JIS, the rest
// stay.  prev holds each byte's predecessor.  *bad gets the pairs' bytes
// that give no byte.
__attribute__((target("avx2,pclmul"))) inline __m256i JisThirtyTwo(const JisVectors& k, __m256i v, __m256i prev,
                                                                   __m256i first, __m256i second, std::uint32_t* bad) {
    const __m256i isLead = _mm256_or_si256(_mm256_or_si256(k.Within(v, kFrom21, kTo27), k.Within(v, kFrom30, kTo4F)),
                                           _mm256_cmpeq_epi8(v, k[kRow6E]));
    const __m256i odd = _mm256_cmpeq_epi8(_mm256_and_si256(prev, k[kOnes]), k[kOnes]);
    // A second byte gives a byte below 0xE0 after an odd first byte, below
    // 0x82 after an even one.
    const __m256i limit = _mm256_blendv_epi8(k[kBelow82], k[kBelowE0], odd);
    const __m256i tooHigh = _mm256_cmpeq_epi8(_mm256_max_epu8(v, limit), v);
    *bad = static_cast<std::uint32_t>(
        _mm256_movemask_epi8(_mm256_or_si256(_mm256_andnot_si256(isLead, first), _mm256_and_si256(tooHigh, second))));
    const __m256i half = _mm256_and_si256(_mm256_srli_epi16(_mm256_add_epi8(v, k[kMinus21]), 1), k[kLow7Bits]);
    const __m256i firstValue = _mm256_add_epi8(_mm256_add_epi8(half, k[kPlus81]),
                                               _mm256_and_si256(_mm256_cmpgt_epi8(half, k[kRow1E]), k[kPlus40]));
    const __m256i from60 = _mm256_cmpeq_epi8(_mm256_max_epu8(v, k[kFrom60]), v);
    const __m256i oddSecond = _mm256_add_epi8(_mm256_add_epi8(v, k[kPlus1F]), _mm256_and_si256(from60, k[kOnes]));
    const __m256i secondValue = _mm256_blendv_epi8(_mm256_add_epi8(v, k[kPlus7E]), oddSecond, odd);
    return _mm256_blendv_epi8(_mm256_blendv_epi8(v, firstValue, first), secondValue, second);
}

// The bytes of a and b (sixty-four) equal to x's, one bit each.
__attribute__((target("avx2,pclmul"))) inline std::uint64_t BitsOf(__m256i a, __m256i b, __m256i x) {
    return std::uint64_t{static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(a, x)))} |
           std::uint64_t{static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(b, x)))} << 32;
}

__attribute__((target("avx2,pclmul"))) inline JisBlockOut JisBlockAvx2(const std::uint8_t* in, std::uint8_t before,
                                                                       std::uint8_t lineEnd, std::uint8_t* out,
                                                                       JisCarry& carry) {
    const JisVectors k;
    const __m256i v0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in));
    const __m256i v1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + 32));
    const __m256i end = _mm256_set1_epi8(static_cast<char>(lineEnd));
    const JisBlockMasks m = JisMasks(BitsOf(v0, v1, k[kEscapes]), BitsOf(v0, v1, end), carry);
    if (!m.taken) return {};
    const __m256i prev0 = _mm256_or_si256(_mm256_alignr_epi8(v0, _mm256_permute2x128_si256(v0, v0, 0x08), 15),
                                          _mm256_zextsi128_si256(_mm_cvtsi32_si128(before)));
    const __m256i prev1 = _mm256_alignr_epi8(v1, _mm256_permute2x128_si256(v0, v1, 0x21), 15);
    std::uint32_t bad0 = 0;
    std::uint32_t bad1 = 0;
    alignas(32) std::uint8_t converted[64];
    _mm256_store_si256(reinterpret_cast<__m256i*>(converted),
                       JisThirtyTwo(k, v0, prev0, k.ByteMask(static_cast<std::uint32_t>(m.firsts)),
                                    k.ByteMask(static_cast<std::uint32_t>(m.seconds)), &bad0));
    _mm256_store_si256(reinterpret_cast<__m256i*>(converted + 32),
                       JisThirtyTwo(k, v1, prev1, k.ByteMask(static_cast<std::uint32_t>(m.firsts >> 32)),
                                    k.ByteMask(static_cast<std::uint32_t>(m.seconds >> 32)), &bad1));
    if ((bad0 | std::uint64_t{bad1} << 32) != 0) return {};
    // The kept bytes packed eight at a time.
    for (int g = 0; g < 64; g += 8) {
        const unsigned bits = static_cast<unsigned>(m.keep >> g) & 0xFFu;
        const __m128i packed = _mm_shuffle_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(converted + g)),
                                                _mm_load_si128(reinterpret_cast<const __m128i*>(kPack.shuffle[bits])));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out), packed);
        out += std::popcount(bits);
    }
    return Finish(m);
}

#define SORAMIT_AVX512 __attribute__((target("avx512f,avx512bw,avx512vbmi,avx512vbmi2,pclmul")))

SORAMIT_AVX512 inline __m512i All(int b) { return _mm512_set1_epi8(static_cast<char>(b)); }

// JisBlockAvx2 in one register, the masks in mask registers, and the kept
// bytes packed by one instruction.
SORAMIT_AVX512 inline JisBlockOut JisBlockAvx512(const std::uint8_t* in, std::uint8_t before, std::uint8_t lineEnd,
                                                 std::uint8_t* out, JisCarry& carry) {
    const __m512i v = _mm512_loadu_si512(in);
    const JisBlockMasks m =
        JisMasks(_mm512_cmpeq_epi8_mask(v, All(Esc)), _mm512_cmpeq_epi8_mask(v, All(lineEnd)), carry);
    if (!m.taken) return {};
    const __m512i from21 = _mm512_sub_epi8(v, All(0x21));
    const std::uint64_t isLead = _mm512_cmple_epu8_mask(from21, All(0x27 - 0x21)) |
                                 _mm512_cmple_epu8_mask(_mm512_sub_epi8(v, All(0x30)), All(0x4F - 0x30)) |
                                 _mm512_cmpeq_epi8_mask(v, All(0x6E));
    const __mmask64 odd = _mm512_test_epi8_mask(Predecessors(v, before), All(1));
    // A second byte gives a byte below 0xE0 after an odd first byte, below
    // 0x82 after an even one.
    const __mmask64 tooHigh = _mm512_cmpge_epu8_mask(v, _mm512_mask_blend_epi8(odd, All(0x82), All(0xE0)));
    if (((m.firsts & ~isLead) | (m.seconds & tooHigh)) != 0) return {};
    const __m512i half = _mm512_and_si512(_mm512_srli_epi16(from21, 1), All(0x7F));
    __m512i first = _mm512_add_epi8(half, All(0x81));
    first = _mm512_mask_add_epi8(first, _mm512_cmpgt_epu8_mask(half, All(0x1E)), first, All(0x40));
    __m512i oddSecond = _mm512_add_epi8(v, All(0x1F));
    oddSecond = _mm512_mask_add_epi8(oddSecond, _mm512_cmpge_epu8_mask(v, All(0x60)), oddSecond, All(1));
    const __m512i second = _mm512_mask_blend_epi8(odd, _mm512_add_epi8(v, All(0x7E)), oddSecond);
    const __m512i converted = _mm512_mask_blend_epi8(m.seconds, _mm512_mask_blend_epi8(m.firsts, v, first), second);
    _mm512_storeu_si512(out, _mm512_maskz_compress_epi8(m.keep, converted));
    return Finish(m);
}

// The line at line.in through JisLines alone: where the lines go on, or an
// input position of -1 when the line must go to the state machine.
LinesDone LineAlone(const std::uint8_t* in, int n, std::uint8_t lineEnd, std::uint8_t* out, LinesDone line) {
    const void* end = std::memchr(in + line.in, lineEnd, static_cast<std::size_t>(n - line.in));
    const int length = static_cast<int>(static_cast<const std::uint8_t*>(end) - (in + line.in)) + 1;
    const LinesDone done = JisLines(in + line.in, length, lineEnd, out + line.out);
    if (done.in != length) return {-1, 0};
    return {line.in + done.in, line.out + done.out};
}

// Where a scan of blocks stands: the start of its next block, and of the
// line after the last line end it took.
struct JisScan {
    LinesDone at;
    LinesDone line;
};

// The blocks from scan.at, a line start, each read and written sixty-four
// bytes at a time (the output never runs ahead of the input), until one is
// refused (false) or fewer than sixty-four bytes are left (true).  Inlined
// into a function of the block's instructions, so that the scan's state
// stays in registers from block to block.
template <typename Block>
__attribute__((always_inline)) inline bool RunBlocks(const std::uint8_t* in, int n, std::uint8_t lineEnd,
                                                     std::uint8_t* out, JisScan& scan, Block block) {
    LinesDone at = scan.at;
    LinesDone line = scan.line;
    JisCarry carry;
    bool ended = true;
    while (at.in + 64 <= n) {
        const std::uint8_t before = at.in > 0 ? in[at.in - 1] : 0;
        const JisBlockOut taken = block(in + at.in, before, lineEnd, out + at.out, carry);
        if (taken.length == 0) {
            ended = false;
            break;
        }
        if (taken.lineEnd >= 0) line = {at.in + taken.lineEnd + 1, at.out + taken.writtenThroughLine};
        at = {at.in + taken.length, at.out + taken.written};
    }
    scan = {at, line};
    return ended;
}

__attribute__((target("avx2,pclmul"))) bool BlocksAvx2(const std::uint8_t* in, int n, std::uint8_t lineEnd,
                                                       std::uint8_t* out, JisScan& scan) {
    return RunBlocks(in, n, lineEnd, out, scan, JisBlockAvx2);
}
SORAMIT_AVX512 bool BlocksAvx512(const std::uint8_t* in, int n, std::uint8_t lineEnd, std::uint8_t* out,
                                 JisScan& scan) {
    return RunBlocks(in, n, lineEnd, out, scan, JisBlockAvx512);
}

using JisBlocksWith = bool (*)(const std::uint8_t* in, int n, std::uint8_t lineEnd, std::uint8_t* out, JisScan& scan);

// The blocks from the start; each line they refuse goes to JisLines alone,
// and so do the last bytes.
LinesDone JisBlocks(JisBlocksWith blocks, const std::uint8_t* in, int n, std::uint8_t lineEnd, std::uint8_t* out) {
    JisScan scan;
    while (!blocks(in, n, lineEnd, out, scan)) {
        const LinesDone alone = LineAlone(in, n, lineEnd, out, scan.line);
        if (alone.in < 0) return scan.line;
        scan = {alone, alone};
    }
    const LinesDone done = JisLines(in + scan.line.in, n - scan.line.in, lineEnd, out + scan.line.out);
    return {scan.line.in + done.in, scan.line.out + done.out};
}

}  // namespace
#endif

bool ProcessorHas(VectorSet set) {
#if defined(__x86_64__)
    switch (set) {
        case VectorSet::Sse2: return true;
        case VectorSet::Avx2: return __builtin_cpu_supports("avx2") != 0 && __builtin_cpu_supports("pclmul") != 0;
        case VectorSet::Avx512:
            return __builtin_cpu_supports("avx512bw") != 0 && __builtin_cpu_supports("avx512vbmi") != 0 &&
                   __builtin_cpu_supports("avx512vbmi2") != 0;
    }
#endif
    return set == VectorSet::Sse2;
}

VectorSet BestVectorSet() {
    static const VectorSet best = ProcessorHas(VectorSet::Avx512) ? VectorSet::Avx512
                                  : ProcessorHas(VectorSet::Avx2) ? VectorSet::Avx2
                                                                  : VectorSet::Sse2;
    return best;
}

LinesDone JisLinesWith(VectorSet set, const std::uint8_t* in, int n, std::uint8_t lineEnd, std::uint8_t* out) {
#if defined(__x86_64__)
    if (set == VectorSet::Avx512) return JisBlocks(BlocksAvx512, in, n, lineEnd, out);
    if (set == VectorSet::Avx2) return JisBlocks(BlocksAvx2, in, n, lineEnd, out);
#endif
    return JisLines(in, n, lineEnd, out);
}

}  // namespace soramit
