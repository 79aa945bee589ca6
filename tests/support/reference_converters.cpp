/*
 * Each machine walks one line byte by byte, keeping its state in small integers, and builds the
 * converted line in a new string. Euc and Jis turn two-byte characters into Shift JIS and can
 * fail; Percent and Repair give a result for any input. ReferenceConvert picks the machine, and
 * ReferenceConvertFile feeds it line by line, so no state passes from one line to the next.
 */
#include "support/reference_converters.h"

namespace soramit::test {

namespace {

using U8 = unsigned char;

// The cast keeps bytes from 0x80 up at 128 to 255 where char is signed; the range checks rely on
// it.
int At(const std::string& s, std::size_t i) { return static_cast<U8>(s[i]); }

bool InRanges(int b, std::initializer_list<std::pair<int, int>> ranges) {
    for (auto [first, last] : ranges) {
        if (b >= first && b <= last) return true;
    }
    return false;
}

// State 0 expects a first byte, 1 a second byte after an odd first byte, 2 one after an even first
// byte. B0 A1: (0xB0 - 0xA1) / 2 + 0x81 = 0x88, even, so 0xA1 - 0x02 = 0x9F follows.
std::optional<std::string> Euc(const std::string& line) {
    std::string out;
    int s = 0;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const int b = At(line, i);
        int v = b;
        if (s == 0) {
            if (InRanges(b, {{0xA1, 0xA5}, {0xB0, 0xCF}, {0xD2, 0xD3}})) {
                v = (b - 0xA1) / 2 + 0x81;
                s = b % 2 == 1 ? 1 : 2;
            }
        } else {
            // The two offsets leave out 0x7F: 0xDF becomes 0x7E and 0xE0 becomes 0x80.
            v = s == 1 ? (b >= 0xE0 ? b - 0x60 : b - 0x61) : b - 0x02;
            s = 0;
        }
        // A second byte that is too low fails the line: 0x0A after an odd first byte gives 10 - 97
        // = -87.
        if (v < 0 || v > 255) return std::nullopt;
        out += static_cast<char>(v);
    }
    return out;
}

// k is 1 between an opening and a closing escape sequence; t is the pending second byte, as s in
// Euc.
std::optional<std::string> Jis(const std::string& line) {
    const std::size_t L = line.size();
    std::string out;
    int k = 0;
    int t = 0;
    for (std::size_t i = 0; i < L; ++i) {
        int b = At(line, i);
        if (b == 0x1B) {
            if (k == 0) {
                k = 1;
            } else {
                // Steps over the three bytes of the closing sequence and handles the byte after it
                // in this same pass, as plain text.
                i += 3;
                if (i >= L) break;
                b = At(line, i);
                k = 0;
            }
        }
        if (k == 1 && t == 0) {
            if (b == 0x1B) {
                // With the loop's own step this skips the three bytes of the opening sequence.
                i += 2;
            } else if (InRanges(b, {{0x21, 0x27}, {0x30, 0x4F}, {0x6E, 0x6E}})) {
                int v = (b - 0x21) / 2 + 0x81;
                // Jumps the gap after 0x9F: 0x6E gives 38 + 0x81 = 0xA7, then 0xE7.
                if (v > 0x9F) v += 0x40;
                out += static_cast<char>(v);
                t = b % 2 == 1 ? 1 : 2;
            } else {
                out += static_cast<char>(b);
            }
        } else if (k == 1) {
            const int v = t == 1 ? (b >= 0x60 ? b + 0x20 : b + 0x1F) : b + 0x7E;
            // Reached by a second byte of 0x82 or more after an even first byte: 0x82 + 0x7E =
            // 0x100.
            if (v > 255) return std::nullopt;
            out += static_cast<char>(v);
            t = 0;
        } else {
            out += static_cast<char>(b);
        }
    }
    return out;
}

int HexDigitValue(int c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

std::string Percent(const std::string& line, const std::string& after) {
    const std::string held = line + after.substr(0, 2);
    std::string out;
    std::size_t i = 0;
    while (i < line.size()) {
        if (line[i] != '%') {
            out += line[i++];
            continue;
        }
        int value = 0;
        // Stops at the first byte that is no hex digit: "%41" gives 4 * 16 + 1 = 65, "%4G" gives
        // 4, and "%G1" gives 0. Three bytes are passed over in each case.
        for (std::size_t j = i + 1; j <= i + 2 && j < held.size(); ++j) {
            const int d = HexDigitValue(At(held, j));
            if (d < 0) break;
            value = value * 16 + d;
        }
        out += static_cast<char>(value);
        i += 3;
    }
    return out;
}

// q is 1 while h holds a first byte and 2 while it holds a carriage return; neither is written
// until the next byte is known.
std::string Repair(const std::string& line) {
    std::string out;
    int q = 0;
    char h = 0;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const int b = At(line, i);
        if (q == 1) {
            q = 0;
            if (b >= 0x40 && b <= 0xFC) {
                out += h;
                out += static_cast<char>(b);
                continue;
            }
            // Only the first byte is lost; b is then judged afresh, so 0x81 0x0A becomes "?" and a
            // line feed.
            out += '?';
        } else if (q == 2) {
            q = 0;
            out += h;
            if (b == 0x0A) {
                out += '\n';
                continue;
            }
        }
        if (InRanges(b, {{0x20, 0x7E}, {0xA0, 0xDF}, {0x0A, 0x0A}})) {
            out += static_cast<char>(b);
        } else if (InRanges(b, {{0x81, 0x9F}, {0xE0, 0xEA}})) {
            h = static_cast<char>(b);
            q = 1;
        } else if (b == 0x0D) {
            h = '\r';
            q = 2;
        } else {
            // Other control bytes end here too, a tab (0x09) among them.
            out += '?';
        }
    }
    if (q == 1) out += '?';
    if (q == 2) out += h;
    return out;
}

}  // namespace

std::optional<std::string> ReferenceConvert(DisplayCode code, const std::string& line, const std::string& after) {
    switch (code) {
        case DisplayCode::Euc: return Euc(line);
        case DisplayCode::Jis: return Jis(line);
        case DisplayCode::Percent: return Percent(line, after);
        case DisplayCode::Repair: return Repair(line);
        // UTF-8 has no second machine here: its table holds iconv's bytes.
        case DisplayCode::Utf8:
        case DisplayCode::Standard: break;
    }
    return line;
}

std::string ReferenceConvertFile(DisplayCode code, const std::string& file, char lineEnd) {
    std::string out;
    std::size_t pos = 0;
    while (pos < file.size()) {
        const std::size_t hit = file.find(lineEnd, pos);
        const std::size_t end = hit == std::string::npos ? file.size() : hit + 1;
        const std::string line = file.substr(pos, end - pos);
        // At the end of the file substr(end, 2) starts at size(), which is allowed and gives an
        // empty string.
        const std::optional<std::string> converted = ReferenceConvert(code, line, file.substr(end, 2));
        if (!converted) return out + file.substr(pos);
        out += *converted;
        pos = end;
    }
    return out;
}

}  // namespace soramit::test
