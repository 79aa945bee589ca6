// The four display-time converters as byte-at-a-time state machines,
// written from their rules and nothing else, for the fuzz targets to hold
// the program's converters against.  Each takes the bytes held (the line
// and, for percent escapes at its end, what follows it) and the line's
// length L, and gives the converted line, or none when the conversion fails
// (a computed byte outside 0-255).
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace soramit::fuzz {

using Bytes = std::vector<std::uint8_t>;

constexpr std::uint8_t Esc = 0x1B;

inline bool IsEucLead(int b) { return (b >= 0xA1 && b <= 0xA5) || (b >= 0xB0 && b <= 0xCF) || b == 0xD2 || b == 0xD3; }

inline bool IsJisLead(int b) { return (b >= 0x21 && b <= 0x27) || (b >= 0x30 && b <= 0x4F) || b == 0x6E; }

inline int Hex(int b) {
    if (b >= '0' && b <= '9') return b - '0';
    if (b >= 'A' && b <= 'F') return b - 'A' + 10;
    if (b >= 'a' && b <= 'f') return b - 'a' + 10;
    return -1;
}

// Each reference takes the bytes the buffer holds and the line length L,
// and gives the converted line, or none for a failed conversion.
inline std::optional<Bytes> ReferenceEuc(const Bytes& in, int L) {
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

inline std::optional<Bytes> ReferenceJis(const Bytes& in, int L) {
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

inline std::optional<Bytes> ReferencePercent(const Bytes& in, int L) {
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

inline std::optional<Bytes> ReferenceRepair(const Bytes& in, int L) {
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

}  // namespace soramit::fuzz
