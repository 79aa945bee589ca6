// The pictures the window benchmarks compare: a window's grey thumbnail,
// taken from the X server, and how far two thumbnails lie apart.  A window
// has settled when its thumbnail stops changing.
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdlib>
#include <vector>

namespace window_shot {

constexpr int ThumbW = 64;
constexpr int ThumbH = 48;

// The ThumbW × ThumbH mean greys of window w; false while it is not viewable.
inline bool Thumbnail(Display* d, Window w, std::vector<int>* thumb) {
    XWindowAttributes a;
    if (!XGetWindowAttributes(d, w, &a) || a.map_state != IsViewable) return false;
    XImage* image =
        XGetImage(d, w, 0, 0, static_cast<unsigned>(a.width), static_cast<unsigned>(a.height), AllPlanes, ZPixmap);
    if (image == nullptr) return false;
    thumb->assign(ThumbW * ThumbH, 0);
    std::vector<int> count(ThumbW * ThumbH, 0);
    for (int y = 0; y < a.height; y += 2) {
        for (int x = 0; x < a.width; x += 2) {
            const unsigned long p = XGetPixel(image, x, y);
            const int grey = static_cast<int>(((p >> 16) & 255) + ((p >> 8) & 255) + (p & 255)) / 3;
            const int cell = (y * ThumbH / a.height) * ThumbW + x * ThumbW / a.width;
            (*thumb)[cell] += grey;
            ++count[cell];
        }
    }
    for (int i = 0; i < ThumbW * ThumbH; ++i) (*thumb)[i] = count[i] ? (*thumb)[i] / count[i] : 0;
    XDestroyImage(image);
    return true;
}

// The mean difference of two thumbnails, per cell.
inline double Difference(const std::vector<int>& a, const std::vector<int>& b) {
    double sum = 0;
    for (std::size_t i = 0; i < a.size(); ++i) sum += std::abs(a[i] - b[i]);
    return sum / static_cast<double>(a.size());
}

}  // namespace window_shot
