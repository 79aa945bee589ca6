/*
 * Computes the growing rectangles of an animation in whole-number arithmetic. Products are taken
 * in 64 bits, so a large width times the step number does not overflow.
 */
#include "core/page/zoom_steps.h"

#include <algorithm>
#include <cstdint>

namespace soramit {

namespace {

// n / d rounded half away from zero, for n ≥ 0 and d > 0.
std::int64_t RoundedQuotient(std::int64_t n, std::int64_t d) { return (2 * n + d) / (2 * d); }

}  // namespace

std::vector<ZoomRect> ZoomSteps(int left, int top, int width, int height, bool centred, int steps) {
    std::vector<ZoomRect> rects;
    if (steps < 1) return rects;
    const std::int64_t fullWidth = std::max(width, 0);
    const std::int64_t fullHeight = std::max(height, 0);
    rects.reserve(static_cast<std::size_t>(steps));
    for (int i = 1; i <= steps; ++i) {
        // Each size comes from the full size, not from the previous step, so rounding errors do
        // not add up: width 5 in 2 steps gives 3, then exactly 5.
        const std::int64_t w = RoundedQuotient(fullWidth * i, steps);
        const std::int64_t h = RoundedQuotient(fullHeight * i, steps);
        ZoomRect r{left, top, static_cast<int>(w), static_cast<int>(h)};
        if (centred) {
            r.left = static_cast<int>(left + RoundedQuotient(fullWidth - w, 2));
            r.top = static_cast<int>(top + RoundedQuotient(fullHeight - h, 2));
        }
        rects.push_back(r);
    }
    return rects;
}

}  // namespace soramit
