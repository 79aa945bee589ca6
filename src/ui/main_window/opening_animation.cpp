#include "ui/main_window/opening_animation.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QPalette>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace soramit {

namespace {

constexpr int kSteps = 100;

// A plain top-level window that never takes focus or a frame and stays above
// everything, filled with one colour.
QWidget* MakeOverlay(const QColor& colour) {
    auto* overlay = new QWidget(
        nullptr, Qt::FramelessWindowHint | Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus);
    overlay->setAttribute(Qt::WA_ShowWithoutActivating);
    overlay->setFocusPolicy(Qt::NoFocus);
    QPalette palette = overlay->palette();
    palette.setColor(QPalette::Window, colour);
    overlay->setPalette(palette);
    overlay->setAutoFillBackground(true);
    return overlay;
}

}  // namespace

bool ZoomAnimationPlays() {
    if (!qEnvironmentVariableIsEmpty("SORAMIT_NO_ANIMATION")) return false;
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

void OpeningAnimation(QWidget* window, bool centred, int totalMilliseconds) {
    if (window == nullptr) return;
    if (ZoomAnimationPlays()) {
        ZoomOpenAnimated(window, centred, totalMilliseconds);
    } else {
        window->show();
    }
}

void ZoomOpenAnimated(QWidget* window, bool centred, int totalMilliseconds, const ZoomObserver& applied) {
    if (window == nullptr) return;
    if (window->isVisible() || totalMilliseconds <= 0) {
        window->show();
        return;
    }
    window->ensurePolished();  // its style may still set the colour
    const QRect frame = window->frameGeometry();
    const std::vector<ZoomRect> steps = ZoomSteps(frame.x(), frame.y(), frame.width(), frame.height(), centred, kSteps);

    QPointer<QWidget> target(window);
    QPointer<QWidget> overlay(MakeOverlay(window->palette().color(QPalette::Window)));
    int shown = 0;  // steps applied so far
    auto apply = [&](int count) {
        const ZoomRect& r = steps[static_cast<std::size_t>(count - 1)];
        overlay->setGeometry(r.left, r.top, r.width, r.height);
        shown = count;
        if (applied) applied(r);
    };

    QElapsedTimer clock;
    clock.start();
    apply(1);
    overlay->show();

    // Each tick applies the step that is due by now, so a late tick skips the
    // steps in between instead of stretching the animation.  The timer fires
    // about once per step; the loop sleeps in between.
    QEventLoop loop;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    tick.setInterval(std::max(1, totalMilliseconds / kSteps));
    QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
        if (overlay.isNull() || target.isNull()) {
            loop.quit();
            return;
        }
        const std::int64_t elapsed = clock.elapsed();
        const std::int64_t due = (elapsed * kSteps + totalMilliseconds - 1) / totalMilliseconds;
        const int count = static_cast<int>(std::clamp<std::int64_t>(due, 1, kSteps));
        if (count > shown) apply(count);
        if (shown == kSteps) loop.quit();
    });
    tick.start();
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    tick.stop();

    // The window goes up while the overlay still covers its place, so there is
    // no moment with neither on the screen; then the overlay goes.
    if (!target.isNull()) target->show();
    if (!overlay.isNull()) {
        overlay->hide();
        delete overlay.data();
    }
}

}  // namespace soramit
