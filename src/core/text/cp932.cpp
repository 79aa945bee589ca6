/*
 * Answers code page 932 lookups from three arrays filled through iconv. The first query of any
 * kind runs MakeTables, which decodes the single bytes and pairs and encodes each character found
 * back to bytes; later queries are array reads. If iconv lacks either direction, the arrays stay
 * zero and lookups report no character or form, except for U+0000.
 */
#include "core/text/cp932.h"

#include "core/text/shift_jis.h"

#include <iconv.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>

namespace soramit {

namespace {

struct Tables {
    bool available = false;
    std::array<char32_t, 256> single{};
    // By lead − 0x80 and trail: 128 × 256 entries.
    std::array<char32_t, 128 * 256> pair{};
    // By code point (every character of code page 932 is in the first
    // plane): the byte, or lead << 8 | trail; 0 for none (U+0000 aside).
    std::array<std::uint16_t, 0x10000> bytes{};
};

// Owns one iconv descriptor; copying is deleted because two owners would close it twice.
class Converter {
public:
    Converter(const char* to, const char* from) : cd_(::iconv_open(to, from)) {}
    ~Converter() {
        if (Valid()) ::iconv_close(cd_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
    // iconv_open fails with (iconv_t) -1.
    bool Valid() const { return reinterpret_cast<std::uintptr_t>(cd_) != static_cast<std::uintptr_t>(-1); }

    // Converts n bytes whole; the count of bytes written to out, or -1.
    int Convert(const void* in, std::size_t n, void* out, std::size_t room) {
        ::iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        // iconv takes a non-const input pointer but does not write through it.
        char* inPtr = static_cast<char*>(const_cast<void*>(in));
        char* outPtr = static_cast<char*>(out);
        std::size_t inLeft = n;
        std::size_t outLeft = room;
        if (::iconv(cd_, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1) || inLeft != 0) {
            return -1;
        }
        return static_cast<int>(room - outLeft);
    }

private:
    iconv_t cd_;
};

// The one character that the bytes give, or 0.
char32_t CharacterOf(Converter& decode, const std::uint8_t* in, std::size_t n) {
    // Room for two characters lets a longer result show up as a wrong length, which gives 0.
    char32_t out[2] = {};
    if (decode.Convert(in, n, out, sizeof out) != static_cast<int>(sizeof(char32_t))) return 0;
    return out[0] <= 0xFFFF ? out[0] : 0;
}

// Stores the bytes iconv writes for c, which may differ from the pair that led here. When several
// pairs decode to one character, the first call fills the entry and later ones return early. A
// failed encoding (-1) leaves 0.
void Remember(Tables& t, Converter& encode, char32_t c) {
    if (c == 0 || t.bytes[c] != 0) return;
    std::uint8_t out[4] = {};
    const int n = encode.Convert(&c, sizeof c, out, sizeof out);
    if (n == 1) t.bytes[c] = out[0];
    if (n == 2) t.bytes[c] = static_cast<std::uint16_t>(out[0] << 8 | out[1]);
}

std::unique_ptr<Tables> MakeTables() {
    auto t = std::make_unique<Tables>();
    // Naming the byte order keeps iconv from putting a byte order mark before the character, which
    // would break the length check in CharacterOf.
    Converter decode("UTF-32LE", "CP932");
    Converter encode("CP932", "UTF-32LE");
    if (!decode.Valid() || !encode.Valid()) return t;
    t->available = true;
    for (int b = 0; b < 256; ++b) {
        const auto byte = static_cast<std::uint8_t>(b);
        if (IsLeadByte(byte)) continue;
        t->single[byte] = CharacterOf(decode, &byte, 1);
        Remember(*t, encode, t->single[byte]);
    }
    for (int lead = 0x80; lead < 0x100; ++lead) {
        if (!IsLeadByte(static_cast<unsigned char>(lead))) continue;
        for (int trail = 0x40; trail < 0x100; ++trail) {
            if (!IsTrailByte(static_cast<unsigned char>(trail))) continue;
            const std::uint8_t in[2] = {static_cast<std::uint8_t>(lead), static_cast<std::uint8_t>(trail)};
            const char32_t c = CharacterOf(decode, in, 2);
            // Lead 0x82 with trail 0xA0 lands at 0x02 << 8 | 0xA0 = 0x2A0.
            t->pair[static_cast<std::size_t>((lead - 0x80) << 8 | trail)] = c;
            Remember(*t, encode, c);
        }
    }
    return t;
}

const Tables& Cp932() {
    // Initialization of a function-local static runs once, even when several threads make the
    // first call.
    static const std::unique_ptr<Tables> tables = MakeTables();
    return *tables;
}

}  // namespace

bool Cp932Available() { return Cp932().available; }

char32_t Cp932Single(std::uint8_t b) { return Cp932().single[b]; }

char32_t Cp932Pair(std::uint8_t lead, std::uint8_t trail) {
    // A smaller lead would make the index negative.
    if (lead < 0x80) return 0;
    return Cp932().pair[static_cast<std::size_t>((lead - 0x80) << 8 | trail)];
}

int Cp932Bytes(char32_t c, std::uint8_t out[2]) {
    // Zero in the table means no form, so U+0000 has to be answered before the lookup.
    if (c == 0) {
        out[0] = 0;
        return 1;
    }
    if (c > 0xFFFF) return 0;
    const std::uint16_t b = Cp932().bytes[c];
    if (b == 0) return 0;
    // Pairs have a lead of 0x80 or more in the high byte, so a value below 0x100 is a single byte.
    if (b < 0x100) {
        out[0] = static_cast<std::uint8_t>(b);
        return 1;
    }
    out[0] = static_cast<std::uint8_t>(b >> 8);
    out[1] = static_cast<std::uint8_t>(b & 0xFF);
    return 2;
}

}  // namespace soramit
