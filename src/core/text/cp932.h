// Code page 932 as the system's iconv knows it ("CP932"): the character of
// every single byte and of every lead-and-trail pair, and the bytes of every
// character.  The tables are made once, on first use, by asking iconv
// itself, so that what the program converts is what `iconv -f CP932` and
// `iconv -t CP932` give, byte for byte.
#pragma once

#include <cstdint>

namespace soramit {

// Whether the tables could be made (the C library has CP932).
bool Cp932Available();

// The character (a Unicode scalar value) of the single byte b; 0 when b
// stands for no character alone (a lead byte, an unassigned byte).  Byte
// 0x00 is U+0000, which the callers tell apart by the byte.
char32_t Cp932Single(std::uint8_t b);

// The character of the pair lead, trail; 0 when the pair stands for none.
char32_t Cp932Pair(std::uint8_t lead, std::uint8_t trail);

// The bytes of c: their count (1 or 2), written to out; 0 when c has no
// form in code page 932.  Where several pairs give one character (the NEC
// and IBM extensions share some), the one that iconv writes for it.
int Cp932Bytes(char32_t c, std::uint8_t out[2]);

}  // namespace soramit
