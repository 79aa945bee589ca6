// The open file holds no top line: the page keeps its own, and every pass
// over the file its own cursor, so no read of the open file can move either.
#pragma once

namespace soramit::test {

template <class T>
concept HasTopLine = requires(T& t) {
    t.TopLine;
}
|| requires(T& t) { t.TopLine(); };

}  // namespace soramit::test
