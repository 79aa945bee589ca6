// Many whole lines converted at once: the scans behind ConvertLines, with
// the vector instructions each may use.
#pragma once

#include <cstdint>

namespace soramit {

// Where a run of whole lines stopped: the input and output positions of the
// start of the line that the fast scan left to the state machine.
struct LinesDone {
    int in = 0;
    int out = 0;
};

// The vector instructions a scan uses.  ConvertLines takes the widest the
// processor has.
enum class VectorSet { Sse2, Avx2, Avx512 };
VectorSet BestVectorSet();
bool ProcessorHas(VectorSet set);

// ConvertLines for JIS, as far as each goes: JisLines run by run (SSE2), and
// JisLinesWith sixty-four bytes at a time with the given set (which the
// processor must have; Sse2 is JisLines).
LinesDone JisLines(const std::uint8_t* in, int n, std::uint8_t lineEnd, std::uint8_t* out);
LinesDone JisLinesWith(VectorSet set, const std::uint8_t* in, int n, std::uint8_t lineEnd, std::uint8_t* out);

}  // namespace soramit
