// The line-end rewrites over many lines at once, straight from a read
// buffer into a write buffer.
//
// Both take whole lines as the line reader cuts them from in[0]: a line
// ends at its line feed, and a line of more than ReadSize bytes comes in
// pieces of ReadSize bytes, each a line of its own for the rewrite.  The
// last byte of in is a line feed.  They write exactly what the line
// transforms write for those pieces one by one.
#pragma once

#include <cstddef>
#include <cstdint>

namespace soramit {

// Each piece's final CR LF becomes LF (a CR LF split by a cut stays).
// out has room for n + 32 bytes; returns the bytes written.
std::size_t OneByteLineEnds(const std::uint8_t* in, std::size_t n, std::uint8_t* out);

// Each line feed becomes CR LF.  out has room for 2n + 32 bytes; returns the
// bytes written.
std::size_t TwoByteLineEnds(const std::uint8_t* in, std::size_t n, std::uint8_t* out);

}  // namespace soramit
