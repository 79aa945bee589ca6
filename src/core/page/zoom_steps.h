// The rectangles of the opening animation: a window's rectangle grown in
// equal steps from a hundredth of its size to its full size.
#pragma once

#include <vector>

namespace soramit {

struct ZoomRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;

    friend bool operator==(const ZoomRect&, const ZoomRect&) = default;
};

// Step i = 1 … steps has width round(W·i/steps) and height round(H·i/steps);
// centred, it sits at left + round((W − w)/2), top + round((H − h)/2), else at
// (left, top).  Halves round away from zero — the sizes are never negative,
// so that is simply "add one half and truncate".  The last rectangle is the
// window's rectangle itself.  Negative sizes count as zero; fewer than one
// step gives no rectangles.
std::vector<ZoomRect> ZoomSteps(int left, int top, int width, int height, bool centred, int steps = 100);

}  // namespace soramit
