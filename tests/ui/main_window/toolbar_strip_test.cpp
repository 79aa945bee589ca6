#include "ui/main_window/toolbar_strip.h"

#include "support/viewer_window.h"
#include "ui/main_window/main_window.h"
#include "ui/main_window/page_view.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QEnterEvent>
#include <QMouseEvent>
#include <QWidget>

namespace soramit {
namespace {

using test::NumberedLines;
using Window = test::ViewerWindow;

// The toolbar strip, driven by the mouse events a user's hand would send.
struct Mouse {
    QWidget* target;
    void Send(QEvent::Type type, int x, int y, Qt::MouseButtons buttons) {
        const QPointF p(x, y);
        QMouseEvent e(type, p, target->mapToGlobal(p), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                      buttons, Qt::NoModifier);
        QApplication::sendEvent(target, &e);
    }
    void Move(int x, int y, bool held) { Send(QEvent::MouseMove, x, y, held ? Qt::LeftButton : Qt::NoButton); }
    void Press(int x, int y) { Send(QEvent::MouseButtonPress, x, y, Qt::LeftButton); }
    void Release(int x, int y) { Send(QEvent::MouseButtonRelease, x, y, Qt::NoButton); }
};

int FaceX(int button) { return ToolbarButtonLeftPixels(button) + 11; }

TEST(ToolbarStripWindow, ToolbarPressDragRelease) {
    Window win(NumberedLines(100), [](SettingsRecord& r) { r.ToolbarShown = TrueValue; });
    ASSERT_TRUE(win.Action("Menu_Disp_Tool")->isChecked());
    auto* strip = win.w->findChild<ToolbarStrip*>("Toolbar");
    ASSERT_NE(strip, nullptr);
    Mouse m{strip};
    auto* floating = win.w->findChild<QWidget*>("Picture3");

    // Auto scroll (12): pressed frame and status line while held, runs on release.
    m.Move(FaceX(12), 12, false);
    EXPECT_TRUE(floating->isVisible());
    m.Press(FaceX(12), 12);
    EXPECT_TRUE(strip->State().FrameShown());
    EXPECT_EQ(win.Label("Label6"), QString::fromUtf8(" 自動ｽｸﾛｰﾙ"));
    m.Release(FaceX(12), 12);
    EXPECT_FALSE(strip->State().FrameShown());
    EXPECT_EQ(win.Label("Label6"), "");
    EXPECT_TRUE(win.w->Page().AutoScroll().Timer()->isActive());
    win.w->View().ToggleAutoScroll();

    // Off the strip and released there: nothing runs.
    m.Move(FaceX(12), 12, false);
    m.Press(FaceX(12), 12);
    m.Move(FaceX(12), 40, true);
    EXPECT_FALSE(strip->State().FrameShown());
    m.Release(FaceX(12), 40);
    EXPECT_FALSE(win.w->Page().AutoScroll().Timer()->isActive());

    // Over another face and back: the frame goes off and on again.
    m.Move(FaceX(12), 12, false);
    m.Press(FaceX(12), 12);
    m.Move(FaceX(10), 12, true);
    EXPECT_FALSE(strip->State().FrameShown());
    m.Move(FaceX(12), 12, true);
    EXPECT_TRUE(strip->State().FrameShown());
    m.Release(FaceX(12), 12);
    EXPECT_TRUE(win.w->Page().AutoScroll().Timer()->isActive());
    win.w->View().ToggleAutoScroll();

    // Close (2) does nothing without a file; its status line has no note.
    win.w->Files().CommandClose();
    m.Move(FaceX(2), 12, false);
    m.Press(FaceX(2), 12);
    EXPECT_EQ(win.Label("Label6"), QString::fromUtf8("ファイルを閉じる"));
    m.Release(FaceX(2), 12);
    m.Move(FaceX(3), 12, false);
    m.Press(FaceX(3), 12);
    EXPECT_EQ(win.Label("Label6"), QString::fromUtf8("印刷...(ﾌｧｲﾙが開かれていないため使えません)"));
    m.Release(FaceX(3), 12);
}

TEST(ToolbarStripWindow, NoFloatingDescriptionWhenTipsAreOff) {
    Window win(NumberedLines(10), [](SettingsRecord& r) {
        r.ToolbarShown = TrueValue;
        r.ToolbarTips = 0;
    });
    auto* strip = win.w->findChild<ToolbarStrip*>("Toolbar");
    Mouse m{strip};
    m.Move(FaceX(3), 12, false);
    m.Press(FaceX(3), 12);
    EXPECT_FALSE(win.w->findChild<QWidget*>("Picture3")->isVisible());
    EXPECT_EQ(win.Label("Label6"), QString::fromUtf8("印刷..."));
    m.Release(FaceX(3), 12);
}

// The floating description of the face last under the pointer goes when
// the pointer moves on to the editor's or the version's button.
TEST(ToolbarStripWindow, TheDescriptionGoesOverTheImageButtons) {
    for (const char* button : {"Image2_0", "Image1_0"}) {
        SCOPED_TRACE(button);
        Window win(NumberedLines(100), [](SettingsRecord& r) { r.ToolbarShown = TrueValue; });
        auto* strip = win.w->findChild<ToolbarStrip*>("Toolbar");
        auto* floating = win.w->findChild<QWidget*>("Picture3");
        auto* image = win.w->findChild<QWidget*>(button);
        ASSERT_NE(image, nullptr);
        Mouse{strip}.Move(FaceX(12), 12, false);
        ASSERT_TRUE(floating->isVisible());
        QEnterEvent enter(QPointF(5, 5), image->mapTo(strip, QPointF(5, 5)), image->mapToGlobal(QPointF(5, 5)));
        QApplication::sendEvent(image, &enter);
        EXPECT_FALSE(floating->isVisible());
    }
}

}  // namespace
}  // namespace soramit
