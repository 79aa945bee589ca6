/*
 * Tests the rectangles ZoomSteps gives for a window that grows to its full size. General rules are
 * checked over a table of windows, including odd, tiny, empty and off-screen ones: sizes never
 * shrink, no step leaves the window and the last step is the window itself. Exact values then pin
 * the rounding, other step counts and negative sizes.
 */
#include "core/page/zoom_steps.h"

#include <gtest/gtest.h>

#include <ostream>

namespace soramit {

// GoogleTest finds this through argument-dependent lookup, so it must stay outside the unnamed
// namespace below; there, failures would not print rectangles in this form.
void PrintTo(const ZoomRect& r, std::ostream* os) {
    *os << "(" << r.left << "," << r.top << " " << r.width << "x" << r.height << ")";
}

namespace {

struct Window {
    int left, top, width, height;
    bool centred;
};

const Window kWindows[] = {
    {0, 0, 800, 600, true},  {100, 50, 801, 601, true}, {-1920, 0, 1024, 768, false},
    {30, 40, 250, 50, true}, {7, 9, 1, 1, true},        {7, 9, 1, 1, false},
    {10, 20, 0, 0, true},    {10, 20, 0, 0, false},     {5, 5, 3, 1000, true},
};

TEST(ZoomSteps, GrowsInsideTheWindowToExactlyItsRectangle) {
    for (const Window& win : kWindows) {
        SCOPED_TRACE(testing::Message() << win.left << "," << win.top << " " << win.width << "x" << win.height
                                        << (win.centred ? " centred" : ""));
        const auto rects = ZoomSteps(win.left, win.top, win.width, win.height, win.centred);
        ASSERT_EQ(rects.size(), 100u);
        EXPECT_EQ(rects.back(), (ZoomRect{win.left, win.top, win.width, win.height}));
        // Starting from an empty size makes the first pass also reject a negative width or height.
        // Equal sizes must pass, since a width of 3 cannot grow in each of 100 steps.
        ZoomRect previous{win.left, win.top, 0, 0};
        for (const ZoomRect& r : rects) {
            EXPECT_GE(r.width, previous.width);
            EXPECT_GE(r.height, previous.height);
            EXPECT_GE(r.left, win.left);
            EXPECT_GE(r.top, win.top);
            EXPECT_LE(r.left + r.width, win.left + win.width);
            EXPECT_LE(r.top + r.height, win.top + win.height);
            if (!win.centred) {
                EXPECT_EQ(r.left, win.left);
                EXPECT_EQ(r.top, win.top);
            }
            previous = r;
        }
    }
}

TEST(ZoomSteps, FirstStepIsOneHundredthAroundTheCentre) {
    struct Case {
        Window win;
        ZoomRect first;
    };
    const Case cases[] = {
        {{0, 0, 800, 600, true}, {396, 297, 8, 6}},
        // 396.5 and 297.5 round up.
        {{100, 50, 801, 601, true}, {497, 348, 8, 6}},
        // 2.5 → 3 and 0.5 → 1; the offsets 123.5 and 24.5 round up.
        {{30, 40, 250, 50, true}, {154, 65, 3, 1}},
        {{30, 40, 250, 50, false}, {30, 40, 3, 1}},
        // A one-pixel window starts empty, half a pixel (rounded up) in.
        {{7, 9, 1, 1, true}, {8, 10, 0, 0}},
    };
    for (const Case& c : cases) {
        const Window& w = c.win;
        EXPECT_EQ(ZoomSteps(w.left, w.top, w.width, w.height, w.centred).front(), c.first)
            << w.width << "x" << w.height;
    }
}

TEST(ZoomSteps, OtherStepCounts) {
    // Step 1 of 4 is 2.5 wide, rounded to 3, and its offset (10 - 3) / 2 = 3.5 rounds to 4. Step 3
    // is 7.5, rounded to 8, with offset 1.
    const auto four = ZoomSteps(0, 0, 10, 10, true, 4);
    const std::vector<ZoomRect> expected{{4, 4, 3, 3}, {3, 3, 5, 5}, {1, 1, 8, 8}, {0, 0, 10, 10}};
    EXPECT_EQ(four, expected);
    EXPECT_EQ(ZoomSteps(3, 4, 10, 10, true, 1), (std::vector<ZoomRect>{{3, 4, 10, 10}}));
    EXPECT_TRUE(ZoomSteps(0, 0, 10, 10, true, 0).empty());
}

TEST(ZoomSteps, NegativeSizesCountAsZero) {
    for (const ZoomRect& r : ZoomSteps(5, 6, -10, -1, true)) EXPECT_EQ(r, (ZoomRect{5, 6, 0, 0}));
}

}  // namespace
}  // namespace soramit
