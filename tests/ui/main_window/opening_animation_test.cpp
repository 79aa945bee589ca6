/*
 * Checks that an opening window is shown at the end, with or without the growing rectangles before
 * it. The second test records each drawn rectangle through a callback and compares the record with
 * the list from ZoomSteps.
 */
#include "ui/main_window/opening_animation.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace soramit {
namespace {

struct Seen {
    ZoomRect rect;
    bool windowVisible;
};

// The callback fills a local list by reference, so the play has to finish before ZoomOpenAnimated
// returns.
std::vector<Seen> PlayOn(QWidget& window, bool centred) {
    std::vector<Seen> seen;
    ZoomOpenAnimated(&window, centred, 100, [&](const ZoomRect& r) { seen.push_back({r, window.isVisible()}); });
    return seen;
}

TEST(OpeningAnimation, JustShowsTheWindowWhereNobodySeesTheRectangles) {
    // The expectations below hold for this platform, so a run on another one stops here.
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("offscreen"));
    EXPECT_FALSE(ZoomAnimationPlays());
    QWidget window;
    window.setGeometry(100, 80, 320, 200);
    OpeningAnimation(&window, true);
    EXPECT_TRUE(window.isVisible());
}

TEST(OpeningAnimation, RectanglesFollowTheStepsAndThenTheWindowIsShown) {
    for (const bool centred : {true, false}) {
        SCOPED_TRACE(centred ? "centred" : "from the corner");
        QWidget window;
        window.setGeometry(100, 80, 320, 200);
        // The steps are computed from the frame, not the client area, and before the play starts.
        const QRect frame = window.frameGeometry();
        const auto steps = ZoomSteps(frame.x(), frame.y(), frame.width(), frame.height(), centred);
        const auto windowsBefore = QApplication::topLevelWidgets().size();

        QElapsedTimer clock;
        clock.start();
        const std::vector<Seen> seen = PlayOn(window, centred);
        EXPECT_LT(clock.elapsed(), 1500);  // a sanity bound only

        ASSERT_FALSE(seen.empty());
        EXPECT_EQ(seen.back().rect, steps.back());
        auto next = steps.begin();  // in order, possibly with steps left out
        for (const Seen& s : seen) {
            // The search goes on from the last match: for steps A B C, seeing A C passes, but C
            // then B fails.
            next = std::find(next, steps.end(), s.rect);
            ASSERT_NE(next, steps.end()) << s.rect.left << "," << s.rect.top << " " << s.rect.width;
            ++next;
            EXPECT_FALSE(s.windowVisible);
        }
        EXPECT_TRUE(window.isVisible());
        EXPECT_EQ(QApplication::topLevelWidgets().size(), windowsBefore);  // the overlay is gone
    }
}

}  // namespace
}  // namespace soramit
