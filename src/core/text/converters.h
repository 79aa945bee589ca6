// Display-time code conversions: each one rewrites the line at the front of
// the line buffer into Shift-JIS (or, for percent decoding, into the bytes
// its escapes stand for) in a single pass.
#pragma once

#include <cstdint>

#include "core/text/display_codes.h"
#include "core/text/line_buffer.h"

namespace soramit {

// Common contract of the converters below.
//
// Input: `buffer` as read (its first `L` bytes are the line, line-end byte
// included; 0 <= L <= buffer.size <= ReadSize).
// On success: buffer.data[0 .. newL) holds the converted line, buffer.size
// and L become newL (nothing of the following lines is kept), and the result
// is true. A converted line is never longer than the input line.
// On failure (a computed byte outside 0-255, or the input contract broken):
// buffer and L are left exactly as they were and the result is false, so the
// caller can deliver the line unconverted.

// Display code 1: EUC-JP two-byte characters of the listed lead bytes
// (0xA1-0xA5, 0xB0-0xCF, 0xD2, 0xD3) to Shift-JIS; every other byte is copied.
bool EucToSjis(LineBytes& buffer, int& L);

// Display code 2: 7-bit JIS with escape sequences to Shift-JIS. Every escape
// counts three bytes and toggles between single-byte and two-byte mode.
bool JisToSjis(LineBytes& buffer, int& L);

// Display code 3: "%" and the two bytes after it (read past L as far as
// buffer.size holds bytes) become the one byte they give as a hexadecimal
// number. Never fails on a well-formed buffer.
bool PercentDecode(LineBytes& buffer, int& L);

// Display code 9: damaged Shift-JIS; every byte that cannot stand where it is
// becomes "?". The line keeps its length. Never fails on a well-formed buffer.
bool RepairSjis(LineBytes& buffer, int& L);

// Runs the converter of a display code: Euc, Jis, Percent and Repair convert;
// Standard (and any value without a converter) leaves the buffer alone and
// returns true.
bool ConvertForDisplay(DisplayCode displayCode, LineBytes& buffer, int& L);

// The byte a percent escape stands for, from the (up to two) bytes after the
// "%": the value of their leading hexadecimal digits (0-9, A-F, a-f), 0 when
// the first is no digit. `count` is how many of the bytes exist (0 to 2).
std::uint8_t PercentEscapeByte(const std::uint8_t* digits, int count);

}  // namespace soramit
