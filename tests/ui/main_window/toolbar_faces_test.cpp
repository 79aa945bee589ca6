/*
 * Checks the toolbar's drawn pictures pixel by pixel: where the buttons stand on the strip, the
 * light and dark edges that make a face look raised or sunken, and the plain background between
 * them. The strip tests render the strip to an image and read it through two small helpers, one
 * for a single pixel and one for a whole face. The tests share no state, so their order does not
 * matter. The last one only writes an enlarged picture when an environment variable asks for it.
 */
#include "ui/main_window/toolbar_faces.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QRect>

#include <cstdlib>

namespace soramit {
namespace {

constexpr QRgb kWhite = 0xFFFFFFFF;
constexpr QRgb kGrey = 0xFF808080;
constexpr QRgb kSilver = 0xFFC0C0C0;

// Forces the alpha byte to FF, so that a pixel compares equal to the opaque constants above
// whatever alpha the image holds.
QRgb At(const QImage& image, int x, int y) { return image.pixel(x, y) | 0xFF000000; }

QImage Face(const QImage& strip, int i) {
    return strip.copy(ToolbarButtonLeft(i), ToolbarFaceTop, ToolbarFaceWidth, ToolbarFaceHeight);
}

// Buttons count from 1, hence expected[i - 1]; a number outside 1 to 13 gives -1.
TEST(ToolbarFacesTest, ButtonPositions) {
    const int expected[] = {7, 31, 66, 90, 125, 160, 184, 218, 242, 266, 290, 314, 338};
    for (int i = 1; i <= 13; ++i) EXPECT_EQ(ToolbarButtonLeft(i), expected[i - 1]) << i;
    EXPECT_EQ(ToolbarButtonLeft(0), -1);
    EXPECT_EQ(ToolbarButtonLeft(14), -1);
}

TEST(ToolbarFacesTest, Sizes) {
    EXPECT_EQ(ToolbarStripPicture().size(), QSize(550, 26));
    for (bool pressed : {false, true}) {
        EXPECT_EQ(EditorFace(pressed).size(), QSize(25, 22));
        EXPECT_EQ(VersionFace(pressed).size(), QSize(25, 22));
    }
}

TEST(ToolbarFacesTest, FacesAreRaised) {
    const QImage strip = ToolbarStripPicture().toImage();
    for (int i = 1; i <= 12; ++i) {
        const int left = ToolbarButtonLeft(i);
        EXPECT_EQ(At(strip, left, 2), kWhite) << i;
        EXPECT_EQ(At(strip, left + 12, 2), kWhite) << i;
        EXPECT_EQ(At(strip, left, 12), kWhite) << i;
        // A face covers 24 columns from its left edge and rows 2 to 23: button 1 starts at 7 and
        // ends at 30, right before button 2 at 31.
        EXPECT_EQ(At(strip, left + 23, 23), kGrey) << i;
        EXPECT_EQ(At(strip, left + 12, 23), kGrey) << i;
        EXPECT_EQ(At(strip, left + 23, 12), kGrey) << i;
    }
}

TEST(ToolbarFacesTest, GapsAndMarginsAreBackground) {
    const QImage strip = ToolbarStripPicture().toImage();
    // 208 is the first column after button 7 (184 + 24), and 345 lies in the thirteenth position,
    // which starts at 338 and shows background here.
    for (int x : {56, 60, 115, 150, 208, 345, 549}) EXPECT_EQ(At(strip, x, 12), kSilver) << x;
    for (int x : {0, 8, 100, 300, 549}) {
        EXPECT_EQ(At(strip, x, 0), kSilver) << x;
        EXPECT_EQ(At(strip, x, 25), kSilver) << x;
    }
}

TEST(ToolbarFacesTest, EveryFaceIsDifferent) {
    const QImage strip = ToolbarStripPicture().toImage();
    for (int i = 1; i <= 12; ++i)
        for (int j = i + 1; j <= 12; ++j) EXPECT_NE(Face(strip, i), Face(strip, j)) << i << " " << j;
}

TEST(ToolbarFacesTest, ImageButtonsRaisedAndSunken) {
    for (auto face : {EditorFace, VersionFace}) {
        const QImage normal = face(false).toImage();
        const QImage pressed = face(true).toImage();
        EXPECT_NE(normal, pressed);
        EXPECT_EQ(At(normal, 0, 0), kWhite);
        EXPECT_EQ(At(normal, 24, 21), kGrey);
        EXPECT_EQ(At(pressed, 0, 0), kGrey);
        EXPECT_EQ(At(pressed, 24, 21), kWhite);
        // The picture itself moves one pixel right and down.
        EXPECT_EQ(normal.copy(4, 3, 16, 16), pressed.copy(5, 4, 16, 16));
    }
    EXPECT_NE(EditorFace(false).toImage(), VersionFace(false).toImage());
}

// Not a check: with SORAMIT_FACES_PREVIEW=/some/file.png set, writes the strip
// and the four image-button faces four times enlarged, for looking at them.
TEST(ToolbarFacesTest, Preview) {
    const char* path = std::getenv("SORAMIT_FACES_PREVIEW");
    if (path == nullptr || *path == '\0') GTEST_SKIP() << "set SORAMIT_FACES_PREVIEW to write a preview";
    constexpr int kScale = 4;
    const QPixmap strip = ToolbarStripPicture();
    // In unscaled pixels: 26 rows of strip, 4 of gap, 22 of faces, so the faces start at row 30.
    QImage sheet(350 * kScale, (26 + 4 + 22) * kScale, QImage::Format_RGB32);
    sheet.fill(QColor(0x00, 0x80, 0x80));
    QPainter p(&sheet);
    p.drawImage(QRect(0, 0, 350 * kScale, 26 * kScale), strip.toImage().copy(0, 0, 350, 26));
    int x = 0;
    for (const QPixmap& face : {EditorFace(false), EditorFace(true), VersionFace(false), VersionFace(true)}) {
        p.drawImage(QRect(x, 30 * kScale, 25 * kScale, 22 * kScale), face.toImage());
        // 25 columns of face and 4 of gap.
        x += 29 * kScale;
    }
    p.end();
    EXPECT_TRUE(sheet.save(QString::fromLocal8Bit(path)));
}

}  // namespace
}  // namespace soramit
