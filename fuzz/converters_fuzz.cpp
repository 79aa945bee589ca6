// The four display-time converters against byte-at-a-time reference state
// machines written from their rules: the same output bytes and length, the
// same failures, a failed conversion leaving the buffer as it was, and no
// converted line longer than its input.  A buffer that breaks the input
// contract must be refused unchanged.
#include "core/text/converters.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

namespace soramit {
namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::uint8_t Esc = 0x1B;

bool IsEucLead(int b) { return (b >= 0xA1 && b <= 0xA5) || (b >= 0xB0 && b <= 0xCF) || b == 0xD2 || b == 0xD3; }

bool IsJisLead(int b) { return (b >= 0x21 && b <= 0x27) || (b >= 0x30 && b <= 0x4F) || b == 0x6E; }

int Hex(int b) {
    if (b >= '0' && b <= '9') return b - '0';
    if (b >= 'A' && b <= 'F') return b - 'A' + 10;
    if (b >= 'a' && b <= 'f') return b - 'a' + 10;
    return -1;
}

// Each reference takes the bytes the buffer holds and the line length L,
// and gives the converted line, or none for a failed conversion.
std::optional<Bytes> ReferenceEuc(const Bytes& in, int L) {
    Bytes out;
    int s = 0;  // 0: a first byte is expected; 1 / 2: the second after an odd / even lead
    for (int i = 0; i < L; ++i) {
        const int b = in[i];
        if (s == 0) {
            if (IsEucLead(b)) {
                out.push_back(static_cast<std::uint8_t>((b - 0xA1) / 2 + 0x81));
                s = (b % 2 == 1) ? 1 : 2;
            } else {
                out.push_back(static_cast<std::uint8_t>(b));
            }
            continue;
        }
        const int v = s == 1 ? (b >= 0xE0 ? b - 0x60 : b - 0x61) : b - 0x02;
        if (v < 0) return std::nullopt;
        out.push_back(static_cast<std::uint8_t>(v));
        s = 0;
    }
    return out;
}

std::optional<Bytes> ReferenceJis(const Bytes& in, int L) {
    Bytes out;
    int k = 0;  // 0: single-byte mode, 1: two-byte mode
    int t = 0;  // 0: a first byte is expected; 1 / 2: the second after an odd / even one
    for (int i = 0; i < L; ++i) {
        int b = in[i];
        if (b == Esc) {
            if (k == 0) {
                k = 1;
            } else {
                i += 3;
                if (i >= L) break;
                b = in[i];
                k = 0;
            }
        }
        if (k == 1 && t == 0) {
            if (b == Esc) {
                i += 2;
            } else if (IsJisLead(b)) {
                int v = (b - 0x21) / 2 + 0x81;
                if (v > 0x9F) v += 0x40;
                out.push_back(static_cast<std::uint8_t>(v));
                t = (b % 2 == 1) ? 1 : 2;
            } else {
                out.push_back(static_cast<std::uint8_t>(b));
            }
        } else if (k == 1) {
            const int v = t == 1 ? (b >= 0x60 ? b + 0x20 : b + 0x1F) : b + 0x7E;
            if (v > 0xFF) return std::nullopt;
            out.push_back(static_cast<std::uint8_t>(v));
            t = 0;
        } else {
            out.push_back(static_cast<std::uint8_t>(b));
        }
    }
    return out;
}

std::optional<Bytes> ReferencePercent(const Bytes& in, int L) {
    Bytes out;
    const int held = static_cast<int>(in.size());
    int i = 0;
    while (i < L) {
        if (in[i] != '%') {
            out.push_back(in[i++]);
            continue;
        }
        int value = 0;
        for (int j = i + 1; j <= i + 2 && j < held && Hex(in[j]) >= 0; ++j) value = value * 16 + Hex(in[j]);
        out.push_back(static_cast<std::uint8_t>(value));
        i += 3;
    }
    return out;
}

std::optional<Bytes> ReferenceRepair(const Bytes& in, int L) {
    Bytes out;
    int q = 0;  // 0: nothing held, 1: a lead byte held, 2: a CR held
    std::uint8_t h = 0;
    for (int i = 0; i < L; ++i) {
        const std::uint8_t b = in[i];
        if (q == 1) {
            q = 0;
            if (b >= 0x40 && b <= 0xFC) {
                out.insert(out.end(), {h, b});
                continue;
            }
            out.push_back('?');
        } else if (q == 2) {
            q = 0;
            out.push_back(h);
            if (b == 0x0A) {
                out.push_back(b);
                continue;
            }
        }
        if ((b >= 0x20 && b <= 0x7E) || (b >= 0xA0 && b <= 0xDF) || b == 0x0A) {
            out.push_back(b);
        } else if ((b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xEA)) {
            h = b;
            q = 1;
        } else if (b == 0x0D) {
            h = b;
            q = 2;
        } else {
            out.push_back('?');
        }
    }
    if (q == 1) out.push_back('?');
    if (q == 2) out.push_back(h);
    return out;
}

struct Converter {
    DisplayCode code;
    bool (*convert)(LineBytes&, int&);
    std::optional<Bytes> (*reference)(const Bytes&, int);
};

const Converter Converters[] = {
    {DisplayCode::Euc, EucToSjis, ReferenceEuc},
    {DisplayCode::Jis, JisToSjis, ReferenceJis},
    {DisplayCode::Percent, PercentDecode, ReferencePercent},
    {DisplayCode::Repair, RepairSjis, ReferenceRepair},
};

bool SameBuffer(const LineBytes& a, const LineBytes& b) { return a.size == b.size && a.data == b.data; }

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "converter fault: %s\n", what);
    std::abort();
}

void Check(bool ok, const char* what) {
    if (!ok) Fail(what);
}

// A buffer that breaks the contract (L outside 0..size, size outside
// 0..ReadSize) must be refused and left alone.
void CheckRefusal(const Converter& c, const LineBytes& start, int size, int L) {
    LineBytes buffer = start;
    buffer.size = size;
    const LineBytes before = buffer;
    int length = L;
    Check(!c.convert(buffer, length), "a broken contract was converted");
    Check(SameBuffer(buffer, before) && length == L, "a refusal changed the buffer");
}

void CheckConversion(const Converter& c, const LineBytes& start, int L) {
    const Bytes held(start.data.begin(), start.data.begin() + start.size);
    const std::optional<Bytes> expected = c.reference(held, L);

    LineBytes buffer = start;
    int length = L;
    const bool converted = c.convert(buffer, length);
    LineBytes viaCode = start;
    int viaCodeLength = L;
    Check(ConvertForDisplay(c.code, viaCode, viaCodeLength) == converted, "ConvertForDisplay differs");
    Check(SameBuffer(viaCode, buffer) && viaCodeLength == length, "ConvertForDisplay gives other bytes");

    if (!expected) {
        Check(!converted, "a line that must fail was converted");
        Check(SameBuffer(buffer, start) && length == L, "a failed conversion changed the buffer");
        return;
    }
    Check(converted, "a convertible line failed");
    const int n = static_cast<int>(expected->size());
    Check(length == n && buffer.size == n, "wrong converted length");
    Check(n <= L, "the converted line is longer than the line");
    Check(std::equal(expected->begin(), expected->end(), buffer.data.begin()), "wrong converted bytes");
    if (c.code == DisplayCode::Repair) Check(n == L, "the repair changed the line's length");
}

}  // namespace
}  // namespace soramit

// Input: a selector byte, then the bytes the buffer holds.  The selector
// picks the converter (bits 0-1), how many of the held bytes lie after the
// line (bits 2-3), and whether the contract is broken (bits 4-6).
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace soramit;
    if (size < 1) return 0;
    const std::uint8_t selector = data[0];
    const std::size_t held = std::min<std::size_t>(size - 1, ReadSize);
    LineBytes start;
    std::memcpy(start.data.data(), data + 1, held);
    start.size = static_cast<int>(held);
    const int after = std::min<int>((selector >> 2) & 3, start.size);
    const int L = start.size - after;
    const Converter& c = Converters[selector & 3];

    switch ((selector >> 4) & 7) {
        case 1: CheckRefusal(c, start, start.size, start.size + 1); break;
        case 2: CheckRefusal(c, start, start.size, -1 - after); break;
        case 3: CheckRefusal(c, start, ReadSize + 1 + after, L); break;
        case 4: CheckRefusal(c, start, -1, 0); break;
        default: CheckConversion(c, start, L); break;
    }

    // The Standard code and numbers without a converter leave everything alone.
    for (const int number : {0, 4, 5, 8, 10, -1}) {
        LineBytes buffer = start;
        int length = L;
        Check(ConvertForDisplay(static_cast<DisplayCode>(number), buffer, length), "no converter failed");
        Check(SameBuffer(buffer, start) && length == L, "no converter changed the buffer");
    }
    return 0;
}
