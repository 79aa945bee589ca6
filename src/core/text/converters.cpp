#include "core/text/converters.h"

#include "core/text/hex.h"

#include <array>
#include <cstring>

namespace soramit {

namespace {

using ByteTable = std::array<std::uint8_t, 256>;
using LineOut = std::array<std::uint8_t, ReadSize>;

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

bool EucToSjis(LineBytes& buffer, int& L) {
    if (!WellFormed(buffer, L)) {
        return false;
    }
    const std::uint8_t* in = buffer.data.data();
    LineOut out;
    // s: 0 expects a first byte, 1 / 2 the second byte after an odd / even lead.
    int s = 0;
    for (int i = 0; i < L; ++i) {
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
            if (v < 0) {
                return false;
            }
        }
        out[i] = static_cast<std::uint8_t>(v);
    }
    Commit(buffer, L, out, L);
    return true;
}

bool JisToSjis(LineBytes& buffer, int& L) {
    if (!WellFormed(buffer, L)) {
        return false;
    }
    const std::uint8_t* in = buffer.data.data();
    LineOut out;
    int n = 0;
    // k: 0 single-byte mode, 1 two-byte mode.
    // t: 0 expects a first byte, 1 / 2 the second byte after an odd / even one.
    // t is not reset by an escape, so a run cut after a first byte leaves it
    // pending for the next two-byte run of the line.
    int k = 0;
    int t = 0;
    for (int i = 0; i < L; ++i) {
        if (k == 0 && in[i] != 0x1B) {
            // Single-byte mode copies everything up to the next escape.
            const void* esc = std::memchr(in + i, 0x1B, static_cast<std::size_t>(L - i));
            const int end = esc != nullptr ? static_cast<int>(static_cast<const std::uint8_t*>(esc) - in) : L;
            std::memcpy(out.data() + n, in + i, static_cast<std::size_t>(end - i));
            n += end - i;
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
                // single-byte mode. One at the very end finishes the line.
                i += 3;
                if (i >= L) {
                    break;
                }
                b = in[i];
                k = 0;
            }
        }
        if (k == 0) {
            out[n++] = static_cast<std::uint8_t>(b);
        } else if (t == 0) {
            if (b == 0x1B) {
                i += 2;
            } else if (kJisLead[b]) {
                int v = ((b - 0x21) >> 1) + 0x81;
                if (v > 0x9F) {
                    v += 0x40;
                }
                out[n++] = static_cast<std::uint8_t>(v);
                t = (b & 1) ? 1 : 2;
            } else {
                out[n++] = static_cast<std::uint8_t>(b);
            }
        } else {
            const int v = (t == 1) ? (b >= 0x60 ? b + 0x20 : b + 0x1F) : b + 0x7E;
            t = 0;
            if (v > 0xFF) {
                return false;
            }
            out[n++] = static_cast<std::uint8_t>(v);
        }
    }
    Commit(buffer, L, out, n);
    return true;
}

bool PercentDecode(LineBytes& buffer, int& L) {
    if (!WellFormed(buffer, L)) {
        return false;
    }
    const std::uint8_t* in = buffer.data.data();
    LineOut out;
    int n = 0;
    int i = 0;
    while (i < L) {
        if (in[i] == '%') {
            // The digits may lie past the line end, but not past what the
            // buffer holds.
            const int held = buffer.size - (i + 1);
            out[n++] = PercentEscapeByte(in + i + 1, held < 2 ? held : 2);
            i += 3;
        } else {
            out[n++] = in[i++];
        }
    }
    Commit(buffer, L, out, n);
    return true;
}

bool RepairSjis(LineBytes& buffer, int& L) {
    if (!WellFormed(buffer, L)) {
        return false;
    }
    const std::uint8_t* in = buffer.data.data();
    LineOut out;
    int n = 0;
    // q: 0 nothing held, 1 a lead byte held, 2 a CR held; h: the held byte.
    int q = 0;
    std::uint8_t h = 0;
    for (int i = 0; i < L; ++i) {
        const std::uint8_t b = in[i];
        if (q == 1) {
            q = 0;
            if (b >= 0x40 && b <= 0xFC) {
                out[n++] = h;
                out[n++] = b;
                continue;
            }
            out[n++] = '?';  // the lead byte; b starts afresh
        } else if (q == 2) {
            q = 0;
            out[n++] = h;
            if (b == 0x0A) {
                out[n++] = b;
                continue;
            }
        }
        switch (kSjisClass[b]) {
            case kSjisSingle: out[n++] = b; break;
            case kSjisLead:
                h = b;
                q = 1;
                break;
            case kSjisCr:
                h = b;
                q = 2;
                break;
            default: out[n++] = '?'; break;
        }
    }
    if (q == 1) {
        out[n++] = '?';
    } else if (q == 2) {
        out[n++] = h;
    }
    Commit(buffer, L, out, n);
    return true;
}

bool ConvertForDisplay(DisplayCode displayCode, LineBytes& buffer, int& L) {
    switch (displayCode) {
        case DisplayCode::Euc: return EucToSjis(buffer, L);
        case DisplayCode::Jis: return JisToSjis(buffer, L);
        case DisplayCode::Percent: return PercentDecode(buffer, L);
        case DisplayCode::Repair: return RepairSjis(buffer, L);
        case DisplayCode::Standard: break;
    }
    return true;
}

}  // namespace soramit
