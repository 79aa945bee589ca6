// The opening animation: the main window is not simply shown, a rectangle of
// its background colour grows over its place first.
//
// Nothing may draw on the screen itself any more, so the rectangles are a
// small frameless window of the window's colour that is moved and resized
// through ZoomSteps; when it has reached the window's full rectangle the
// window is shown and the overlay goes away.
#pragma once

#include "core/page/zoom_steps.h"

#include <functional>

class QWidget;

namespace soramit {

// Sees each rectangle right after the overlay has taken it.
using ZoomObserver = std::function<void(const ZoomRect&)>;

// Whether OpeningAnimation plays the rectangles here: not on the offscreen or minimal
// platforms (nobody sees them) and not with SORAMIT_NO_ANIMATION set to
// anything non-empty.
bool ZoomAnimationPlays();

// Shows `window` — which has its geometry but is not yet visible — after the
// rectangles have grown from its centre (centred) or its top-left corner to its
// frame rectangle over about totalMilliseconds.  Where the animation does not
// play, just shows the window.
void OpeningAnimation(QWidget* window, bool centred, int totalMilliseconds = 250);

// OpeningAnimation with the rectangles played whatever the platform; `applied` (if
// any) sees every rectangle the overlay takes.  On a slow machine steps are
// left out to keep to the time, but the last, full rectangle is always applied.
void ZoomOpenAnimated(QWidget* window, bool centred, int totalMilliseconds, const ZoomObserver& applied = {});

}  // namespace soramit
