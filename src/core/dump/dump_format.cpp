#include "core/dump/dump_format.h"

#include "core/files/file_checks.h"
#include "core/text/hex.h"
#include "core/text/pair_bits.h"

#include <algorithm>
#include <array>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace soramit {

namespace {

// Everything the formatter looks up per byte, built once.
struct Tables {
    std::array<char, 256> shown{};          // the byte itself, or '.'
    std::array<std::uint8_t, 256> lead{};   // 1 for a lead byte taken as one
    std::array<std::uint8_t, 256> trail{};  // 1 for a possible second byte

    Tables() {
        for (int c = 0; c < 256; ++c) {
            const bool single = (c >= 0x20 && c <= 0x7E) || (c >= 0xA0 && c <= 0xDF);
            shown[c] = single ? static_cast<char>(c) : '.';
            // Only the lead bytes of the JIS X 0208 rows; 0xEB … 0xFC are shown as dots.
            lead[c] = (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xEA);
            trail[c] = c >= 0x40 && c <= 0xFC;
        }
    }
};

const Tables& T() {
    static const Tables tables;
    return tables;
}

// The last six hex digits of the offset, then a blank.
inline char* PutAddress(char* out, std::int64_t offset) {
    const auto a = static_cast<std::uint32_t>(offset) & 0xFFFFFFu;
    out = PutHexPair(out, static_cast<std::uint8_t>(a >> 16));
    out = PutHexPair(out, static_cast<std::uint8_t>(a >> 8));
    out = PutHexPair(out, static_cast<std::uint8_t>(a));
    *out++ = ' ';
    return out;
}

// The character column of p[from … to].  Every byte takes one column, so
// only one bit runs from byte to byte: whether this byte is the second one
// of a character begun by the byte before.  Each column is then the byte
// itself or its single-byte form, chosen without a branch.
inline char* PutChars(char* out, const std::uint8_t* p, int from, int to, const Tables& t) {
    unsigned second = 0;
    char* o = out;
    for (int k = from; k < to; ++k) {
        const std::uint8_t c = p[k];
        const unsigned first = (second ^ 1u) & t.lead[c] & t.trail[p[k + 1]];
        const auto keep = static_cast<std::uint8_t>(0u - (first | second));
        const auto shown = static_cast<std::uint8_t>(t.shown[c]);
        *o++ = static_cast<char>(shown ^ ((c ^ shown) & keep));
        second = first;
    }
    if (from <= to) *o++ = second ? static_cast<char>(p[to]) : t.shown[p[to]];
    return o;
}

#if defined(__SSE2__)
// The upper-case digits of the nibbles in n (each 0-15).
inline __m128i HexDigits(__m128i n) {
    const __m128i letters = _mm_and_si128(_mm_cmpgt_epi8(n, _mm_set1_epi8(9)), _mm_set1_epi8(7));
    return _mm_add_epi8(_mm_add_epi8(n, _mm_set1_epi8('0')), letters);
}

// Sixteen bytes as four groups of eight digits, each followed by a blank.
inline char* PutSixteen(char* out, const std::uint8_t* p) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i nibble = _mm_set1_epi8(0x0F);
    const __m128i high = HexDigits(_mm_and_si128(_mm_srli_epi16(v, 4), nibble));
    const __m128i low = HexDigits(_mm_and_si128(v, nibble));
    const __m128i first = _mm_unpacklo_epi8(high, low);
    const __m128i second = _mm_unpackhi_epi8(high, low);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out), first);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out + 9), _mm_srli_si128(first, 8));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out + 18), second);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out + 27), _mm_srli_si128(second, 8));
    out[8] = ' ';
    out[17] = ' ';
    out[26] = ' ';
    out[35] = ' ';
    return out + 36;
}

// Bytes of v within [lo, hi], unsigned.
inline __m128i Within(__m128i v, char lo, char hi) {
    return _mm_cmpeq_epi8(_mm_min_epu8(_mm_max_epu8(v, _mm_set1_epi8(lo)), _mm_set1_epi8(hi)), v);
}

// The character column of a whole line of 16 or 32 bytes, as PutChars
// gives it.  The bit that runs from byte to byte in PutChars — whether a
// byte is the second of a pair — is found for all bytes at once: a byte
// can start a pair where it is a lead byte followed by a possible second
// byte, and within a run of such bytes every other one, from the run's
// first, does; a sum finds the runs that start on an even position.
inline char* PutLineChars(char* out, const std::uint8_t* p, int perLine) {
    std::uint32_t can = 0;
    std::uint32_t trail = 0;
    __m128i halves[2];
    __m128i shown[2];
    for (int h = 0; h * 16 < perLine; ++h) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * h));
        const __m128i lead = _mm_or_si128(Within(v, char(0x81), char(0x9F)), Within(v, char(0xE0), char(0xEA)));
        const __m128i single = _mm_or_si128(Within(v, 0x20, 0x7E), Within(v, char(0xA0), char(0xDF)));
        can |= static_cast<std::uint32_t>(_mm_movemask_epi8(lead)) << (16 * h);
        trail |= static_cast<std::uint32_t>(_mm_movemask_epi8(Within(v, 0x40, char(0xFC)))) << (16 * h);
        halves[h] = v;
        shown[h] = _mm_or_si128(_mm_and_si128(single, v), _mm_andnot_si128(single, _mm_set1_epi8('.')));
    }
    const std::uint32_t lineBits = perLine == 32 ? 0xFFFFFFFFu : 0xFFFFu;
    // A pair needs its second byte inside the line.
    can &= (trail >> 1) & (lineBits >> 1);
    const std::uint32_t first = PairStarts(can);
    const std::uint32_t keep = (first | (first << 1)) & lineBits;
    const __m128i select = _mm_setr_epi8(1, 2, 4, 8, 16, 32, 64, char(0x80), 1, 2, 4, 8, 16, 32, 64, char(0x80));
    for (int h = 0; h * 16 < perLine; ++h) {
        const std::uint32_t k = keep >> (16 * h);
        const __m128i bytes = _mm_unpacklo_epi64(_mm_set1_epi8(static_cast<char>(k & 0xFF)),
                                                 _mm_set1_epi8(static_cast<char>((k >> 8) & 0xFF)));
        const __m128i kept = _mm_cmpeq_epi8(_mm_and_si128(bytes, select), select);
        const __m128i chars = _mm_or_si128(_mm_and_si128(kept, halves[h]), _mm_andnot_si128(kept, shown[h]));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16 * h), chars);
    }
    return out + perLine;
}
#endif

inline char* PutFullLine(char* out, const std::uint8_t* p, std::int64_t offset, int perLine, const Tables& t) {
    out = PutAddress(out, offset);
#if defined(__SSE2__)
    if (perLine == 16 || perLine == 32) {
        for (int half = 0; half < perLine; half += 16) {
            out = PutSixteen(out, p + half);
            *out++ = ' ';
        }
        out = PutLineChars(out, p, perLine);
        out[0] = '\r';
        out[1] = '\n';
        return out + 2;
    }
#endif
    for (int half = 0; half < perLine; half += 16) {
        for (int group = half; group < half + 16; group += 4) {
            out = PutHexPair(out, p[group]);
            out = PutHexPair(out, p[group + 1]);
            out = PutHexPair(out, p[group + 2]);
            out = PutHexPair(out, p[group + 3]);
            *out++ = ' ';
        }
        *out++ = ' ';
    }
    out = PutChars(out, p, 0, perLine - 1, t);
    out[0] = '\r';
    out[1] = '\n';
    return out + 2;
}

template <int PerLine>
char* PutFullLines(char* out, const std::uint8_t* p, std::size_t lines, std::int64_t offset, const Tables& t) {
    for (std::size_t line = 0; line < lines; ++line) {
        out = PutFullLine(out, p, offset, PerLine, t);
        p += PerLine;
        offset += PerLine;
    }
    return out;
}

// The file's last line, holding present bytes (1 … perLine): the digits
// written, then as many blanks as the digits and separators that a full
// line would still have, the character column, and no line end.
char* PutLastLine(char* out, const std::uint8_t* p, int present, std::int64_t offset, int perLine, const Tables& t) {
    out = PutAddress(out, offset);
    const int groups = perLine / 4;
    for (int i = 0; i < present; ++i) {
        out = PutHexPair(out, p[i]);
        if (i + 1 == present) {
            const int k = i / 4 + 1;   // group within the line, 1-based
            const int m = i % 4 + 1;   // bytes written in it
            const int h = i / 16 + 1;  // half of the line, 1-based
            const int blanks = 9 * groups - (9 * (k - 1) + 2 * m) + (3 - h) * groups / 8;
            std::memset(out, ' ', static_cast<std::size_t>(blanks));
            out += blanks;
            break;
        }
        if ((i + 1) % 4 == 0) *out++ = ' ';
        if ((i + 1) % 16 == 0) *out++ = ' ';
    }
    return PutChars(out, p, 0, present - 1, t);
}

std::size_t LineWidth(int perLine) {
    // Address and blank, the groups with their blanks, the half blanks, the
    // characters, CR LF.
    const auto n = static_cast<std::size_t>(perLine);
    return 7 + n / 4 * 9 + n / 16 + n + 2;
}

}  // namespace

std::int32_t BlockCount(std::int64_t size) {
    if (size <= 0) return 0;
    const std::int64_t blocks = (size + DumpBlockSize - 1) / DumpBlockSize;
    return blocks > MaxDumpBlocks ? -1 : static_cast<std::int32_t>(blocks);
}

std::int32_t PageCount(std::int32_t blockCount, int bytesPerPage) {
    return bytesPerPage == 512 ? (blockCount + 1) / 2 : blockCount;
}

int BlockBytes(std::int64_t size, std::int32_t b) {
    if (b < 1) return 0;
    const std::int64_t start = std::int64_t{DumpBlockSize} * (b - 1);
    if (start >= size) return 0;
    const std::int64_t rest = size - start;
    return rest >= DumpBlockSize ? DumpBlockSize : static_cast<int>(rest);
}

std::string HexPair(std::uint8_t byte) {
    std::string pair(2, '\0');
    PutHexPair(pair.data(), byte);
    return pair;
}

std::string CharColumn(const std::uint8_t* block, int from, int to) {
    if (to < from) return {};
    std::string text(static_cast<std::size_t>(to - from) + 2, '\0');
    char* end = PutChars(text.data(), block, from, to, T());
    text.resize(static_cast<std::size_t>(end - text.data()));
    return text;
}

std::size_t DumpTextBound(std::size_t n, int bytesPerLine) {
    const std::size_t perLine = static_cast<std::size_t>(bytesPerLine);
    return (n + perLine - 1) / perLine * LineWidth(bytesPerLine) + 8;
}

char* FormatDumpLines(char* out, const std::uint8_t* bytes, std::size_t n, std::int64_t offset, int bytesPerLine,
                      bool endsFile) {
    const Tables& t = T();
    const std::size_t perLine = static_cast<std::size_t>(bytesPerLine);
    std::size_t full = n / perLine;
    std::size_t rest = n % perLine;
    if (endsFile && n > 0 && rest == 0) {
        // A file ending on a line end still has its last line padded and
        // left open.
        --full;
        rest = perLine;
    }
    const std::uint8_t* p = bytes;
    // The two layouts with the line length known to the compiler.
    if (bytesPerLine == 16) {
        out = PutFullLines<16>(out, p, full, offset, t);
    } else if (bytesPerLine == 32) {
        out = PutFullLines<32>(out, p, full, offset, t);
    } else {
        for (std::size_t line = 0; line < full; ++line) {
            out = PutFullLine(out, p + line * perLine, offset + static_cast<std::int64_t>(line * perLine), bytesPerLine,
                              t);
        }
    }
    p += full * perLine;
    offset += static_cast<std::int64_t>(full * perLine);
    if (endsFile && rest > 0) out = PutLastLine(out, p, static_cast<int>(rest), offset, bytesPerLine, t);
    return out;
}

namespace {

std::string FormatBlock(const std::uint8_t* block, int present, std::int32_t b, int bytesPerLine, bool last) {
    std::string text(DumpTextBound(static_cast<std::size_t>(present), bytesPerLine), '\0');
    char* end = FormatDumpLines(text.data(), block, static_cast<std::size_t>(present),
                                std::int64_t{DumpBlockSize} * (b - 1), bytesPerLine, last);
    text.resize(static_cast<std::size_t>(end - text.data()));
    return text;
}

}  // namespace

std::string BlockText(const std::uint8_t* block, std::int32_t b, int bytesPerLine) {
    return FormatBlock(block, DumpBlockSize, b, bytesPerLine, false);
}

std::string LastBlockText(const std::uint8_t* block, int present, std::int32_t b, int bytesPerLine) {
    return FormatBlock(block, present, b, bytesPerLine, true);
}

FileError OpenDumpFile(FileSystem& fs, const std::string& name, Handle* handle, FileInfo* info) {
    Handle h = -1;
    FileInfo st;
    if (FileError err = OpenRegularFile(fs, name, &h, &st)) return err;
    if (FileError err = TakeLock(fs, h, LockMode::Shared, name)) {
        CloseReadOnly(fs, h);
        return err;
    }
    *handle = h;
    if (info != nullptr) *info = st;
    return {};
}

FileError LoadDumpSource(FileSystem& fs, const std::string& name, DumpSource* source) {
    source->name = name;
    source->size = 0;
    source->blockCount = 0;
    Handle h = -1;
    FileInfo info;
    if (FileError err = OpenDumpFile(fs, name, &h, &info)) return err;
    CloseReadOnly(fs, h);
    source->size = info.size;
    const std::int32_t blocks = BlockCount(info.size);
    if (blocks < 0) {
        return FileError::Message("「" + name + "」は8,388,352バイトを超えるため、ﾊﾞｲﾅﾘ表示できません。");
    }
    source->blockCount = blocks;
    return {};
}

FileError PageText(FileSystem& fs, const DumpSource& source, std::int32_t page, const DumpLayout& layout,
                   std::string* text) {
    text->clear();
    if (page < 1) return {};
    const bool twoBlocks = layout.bytesPerPage == 512;
    const std::int32_t first = twoBlocks ? 2 * page - 1 : page;
    const std::int32_t last = std::min(twoBlocks ? 2 * page : page, source.blockCount);
    if (first > last) return {};
    std::size_t want = 0;
    for (std::int32_t b = first; b <= last; ++b) want += static_cast<std::size_t>(BlockBytes(source.size, b));
    if (want == 0) return {};

    Handle h = -1;
    if (FileError err = OpenDumpFile(fs, source.name, &h, nullptr)) return err;
    std::uint8_t bytes[2 * DumpBlockSize];
    std::size_t got = 0;
    const std::int64_t offset = std::int64_t{DumpBlockSize} * (first - 1);
    const int err = ReadFully(fs, h, offset, bytes, want, &got);
    CloseReadOnly(fs, h);
    if (err != 0) return FileError::FromErrno(err, source.name, "を読み込めません");
    if (got < want) return FileError::Message("「" + source.name + "」を読み込めません: ファイルが短くなっています");

    text->resize(DumpTextBound(want, layout.bytesPerLine));
    char* end = FormatDumpLines(text->data(), bytes, want, offset, layout.bytesPerLine, last == source.blockCount);
    text->resize(static_cast<std::size_t>(end - text->data()));
    return {};
}

}  // namespace soramit
