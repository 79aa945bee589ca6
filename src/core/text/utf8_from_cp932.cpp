#include "core/text/utf8_from_cp932.h"

#include "core/text/cp932.h"
#include "core/text/shift_jis.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <memory>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace soramit {

namespace {

// The tables below hold a character's UTF-8 bytes in the low three bytes of
// a word and their count in the high byte, so that a character is written
// with one store of four bytes (the fourth overwritten by what follows).
static_assert(std::endian::native == std::endian::little, "the packed UTF-8 words are little-endian");

// The count of a single byte that starts a pair.
constexpr std::uint32_t LeadMark = 0xFF;

std::uint32_t Packed(char32_t c) {
    std::uint32_t w = 0;
    if (c < 0x80) {
        w = c | 1u << 24;
    } else if (c < 0x800) {
        w = (0xC0 | c >> 6) | (0x80 | (c & 0x3F)) << 8 | 2u << 24;
    } else {
        w = (0xE0 | c >> 12) | (0x80 | (c >> 6 & 0x3F)) << 8 | (0x80 | (c & 0x3F)) << 16 | 3u << 24;
    }
    return w;
}

struct Utf8Tables {
    std::array<std::uint32_t, 256> single{};
    // By (lead − 0x80) << 8 | trail; 0 for a pair without a character.
    std::array<std::uint32_t, 128 * 256> pair{};
};

std::unique_ptr<Utf8Tables> MakeUtf8Tables() {
    auto t = std::make_unique<Utf8Tables>();
    for (int b = 0; b < 256; ++b) {
        const auto byte = static_cast<std::uint8_t>(b);
        if (IsLeadByte(byte)) {
            t->single[byte] = LeadMark << 24;
            for (int trail = 0; trail < 256; ++trail) {
                const char32_t c = Cp932Pair(byte, static_cast<std::uint8_t>(trail));
                if (c != 0) t->pair[static_cast<std::size_t>((b - 0x80) << 8 | trail)] = Packed(c);
            }
            continue;
        }
        const char32_t c = Cp932Single(byte);
        // Byte 0x00 is U+0000; any other 0 is a byte without a character.
        if (c != 0 || b == 0) t->single[byte] = Packed(c);
    }
    return t;
}

const Utf8Tables& Tables() {
    static const std::unique_ptr<Utf8Tables> tables = MakeUtf8Tables();
    return *tables;
}

constexpr std::uint8_t Replacement[3] = {0xEF, 0xBF, 0xBD};

}  // namespace

Utf8FromCp932::Utf8FromCp932(UnmappedBytes unmapped, std::uint8_t lineEnd) : unmapped_(unmapped), lineEnd_(lineEnd) {
    static_cast<void>(Tables());
}

std::size_t Utf8FromCp932::Feed(const std::uint8_t* in, std::size_t n, std::uint8_t* out) {
    if (stopped_ || n == 0) return 0;
    const Utf8Tables& t = Tables();
    std::size_t i = 0;
    std::size_t o = holding_ ? TakeHeld(in, out, &i) : 0;
    if (stopped_) return 0;
    while (i < n) {
        // Runs of ASCII eight bytes at a time.
        if (i + 8 <= n) {
            std::uint64_t w = 0;
            std::memcpy(&w, in + i, 8);
            if ((w & 0x8080808080808080ull) == 0) {
                std::memcpy(out + o, &w, 8);
                i += 8;
                o += 8;
                continue;
            }
        }
        const std::uint8_t b = in[i];
        const std::uint32_t s = t.single[b];
        const std::uint32_t count = s >> 24;
        if (count == LeadMark) {
            if (i + 1 == n) {
                holding_ = true;
                held_ = b;
                ++i;
                break;
            }
            const std::uint32_t p = t.pair[static_cast<std::size_t>((b - 0x80) << 8 | in[i + 1])];
            if (p != 0) {
                std::memcpy(out + o, &p, 4);
                o += p >> 24;
                i += 2;
                continue;
            }
            const int units = IsTrailByte(in[i + 1]) ? 2 : 1;
            o += Unmappable(in, i, units, false, false, out + o);
            if (stopped_) return 0;
            i += static_cast<std::size_t>(units);
        } else if (count == 0) {
            o += Unmappable(in, i, 1, false, false, out + o);
            if (stopped_) return 0;
            ++i;
        } else {
            std::memcpy(out + o, &s, 4);
            o += count;
            ++i;
        }
    }
    if (unmappedCount_ == 0) CountLinesUpTo(in, n);
    offset_ += static_cast<std::int64_t>(n);
    return o;
}

std::size_t Utf8FromCp932::TakeHeld(const std::uint8_t* in, std::uint8_t* out, std::size_t* taken) {
    holding_ = false;
    const std::uint32_t p = Tables().pair[static_cast<std::size_t>((held_ - 0x80) << 8 | in[0])];
    if (p != 0) {
        std::memcpy(out, &p, 4);
        *taken = 1;
        return p >> 24;
    }
    // A pair without a character takes its trail byte; a lone lead byte
    // leaves the byte after it to be read on its own.
    const int count = IsTrailByte(in[0]) ? 2 : 1;
    *taken = static_cast<std::size_t>(count - 1);
    return Unmappable(in, 0, count, true, false, out);
}

std::size_t Utf8FromCp932::Finish(std::uint8_t* out) {
    if (stopped_ || !holding_) return 0;
    holding_ = false;
    const std::uint8_t none = 0;
    return Unmappable(&none, 0, 1, true, true, out);
}

namespace {

// How many of in[0, n) are b: sixteen bytes at a time where the machine can.
std::int64_t CountByte(const std::uint8_t* in, std::size_t n, std::uint8_t b) {
    std::int64_t count = 0;
    std::size_t i = 0;
#ifdef __SSE2__
    const __m128i wanted = _mm_set1_epi8(static_cast<char>(b));
    for (; i + 16 <= n; i += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
        count += std::popcount(static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, wanted))));
    }
#endif
    for (; i < n; ++i) count += in[i] == b ? 1 : 0;
    return count;
}

}  // namespace

// A trail byte is never a line end (0x0A, 0x0D), so the line ends are
// counted over the bytes as they are.
void Utf8FromCp932::CountLinesUpTo(const std::uint8_t* in, std::size_t end) {
    line_ += CountByte(in, end, lineEnd_);
    if (const void* last = ::memrchr(in, lineEnd_, end); last != nullptr) {
        lineStart_ = offset_ + (static_cast<const std::uint8_t*>(last) - in) + 1;
    }
}

std::size_t Utf8FromCp932::Unmappable(const std::uint8_t* in, std::size_t i, int count, bool held, bool atEnd,
                                      std::uint8_t* out) {
    if (unmappedCount_++ == 0) {
        // Lines are counted up to the first such unit, and no further.
        CountLinesUpTo(in, i);
        const std::int64_t at = held ? offset_ - 1 : offset_ + static_cast<std::int64_t>(i);
        first_.line = line_;
        first_.column = at - lineStart_ + 1;
        first_.count = count;
        first_.atEnd = atEnd;
        first_.bytes[0] = held ? held_ : in[i];
        first_.bytes[1] = count == 2 ? in[held ? 0 : i + 1] : 0;
    }
    if (unmapped_ == UnmappedBytes::Stop) {
        stopped_ = true;
        return 0;
    }
    std::memcpy(out, Replacement, sizeof Replacement);
    return sizeof Replacement;
}

}  // namespace soramit
