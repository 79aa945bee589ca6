/*
 * Moves a window sideways only, counting its frame in the width.
 */
#include "view/window_placement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace soramit {

void CentreHorizontallyOnScreen(QWidget* window) {
    const QScreen* shown = window->screen() != nullptr ? window->screen() : QGuiApplication::primaryScreen();
    if (shown == nullptr) return;
    const QRect area = shown->availableGeometry();
    const int x = area.x() + (area.width() - window->frameGeometry().width()) / 2;
    // A 1200-wide window on a 1000-wide area at 0 gives -100, raised to 0.
    window->move(std::max(area.x(), x), window->pos().y());
}

}  // namespace soramit
