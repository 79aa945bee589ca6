// The pictures of the toolbar: the strip with the twelve button faces, and the
// normal and pressed faces of the two image buttons (simple editor, version).
//
// Everything is drawn here pixel by pixel in the sixteen colours of the old PC
// palette, so the faces stay crisp at 1:1.  Each picture is built on its first
// use (a QPixmap needs the QGuiApplication) and kept for the rest of the run.
#pragma once

#include <QPixmap>

namespace soramit {

// The strip picture: twelve faces side by side on the grey strip background.
inline constexpr int ToolbarStripWidth = 550;
inline constexpr int ToolbarStripHeight = 26;

// One face on the strip: button i covers x = ToolbarButtonLeft(i) …
// ToolbarButtonLeft(i) + 23 and y = 2 … 23.
inline constexpr int ToolbarFaceWidth = 24;
inline constexpr int ToolbarFaceHeight = 22;
inline constexpr int ToolbarFaceTop = 2;

// The faces of the editor and version image buttons.
inline constexpr int ImageButtonWidth = 25;
inline constexpr int ImageButtonHeight = 22;

// Left edge in strip pixels of button i = 1 … 12, as the toolbar state has
// them; i = 13 gives the slot after the last button (338), which holds no
// button.  -1 for any other i.
int ToolbarButtonLeft(int i);

// The 550 × 26 strip picture.  Button order: open, close, print, delete,
// quit, copy, delete lines, search, search down, search up, attributes,
// automatic scroll.
QPixmap ToolbarStripPicture();

// 25 × 22 faces of the image buttons; pressed = sunken, picture moved one
// pixel right and down.
QPixmap EditorFace(bool pressed);
QPixmap VersionFace(bool pressed);

}  // namespace soramit
