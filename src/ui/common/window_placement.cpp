/*
 * Converts between twips and pixels through a widget's vertical logical DPI, and moves a window to
 * the middle of its screen's available area.
 */
#include "ui/common/window_placement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace soramit {

namespace {
// The 96 stands in for a reported DPI of 0 or less, which would otherwise make PixelsToTwips
// divide by zero.
int Dpi(const QWidget* widget) { return widget->logicalDpiY() > 0 ? widget->logicalDpiY() : 96; }
}  // namespace

int TwipsToPixels(const QWidget* widget, int twips) {
    return static_cast<int>(std::lround(static_cast<double>(twips) * Dpi(widget) / 1440.0));
}

int PixelsToTwips(const QWidget* widget, int pixels) {
    return static_cast<int>(std::lround(static_cast<double>(pixels) * 1440.0 / Dpi(widget)));
}

void CentreHorizontallyOnScreen(QWidget* window) {
    const QScreen* shown = window->screen() != nullptr ? window->screen() : QGuiApplication::primaryScreen();
    if (shown == nullptr) return;
    const QRect area = shown->availableGeometry();
    // A 1200 wide frame in a 1000 wide area starting at 0 gives x = -100, which max raises to 0 so
    // that the left edge stays reachable.
    const int x = area.x() + (area.width() - window->frameGeometry().width()) / 2;
    window->move(std::max(area.x(), x), window->pos().y());
}

}  // namespace soramit
