// The sixteen colours of the old PC palette.  The settings name the page's
// text and background colours by their numbers 0 … 15, and the toolbar's
// pictures are drawn in them.
#pragma once

#include <QColor>

#include <array>

namespace soramit {

namespace palette {
inline constexpr QRgb Black = 0xFF000000;
inline constexpr QRgb Navy = 0xFF000080;
inline constexpr QRgb Green = 0xFF008000;
inline constexpr QRgb Teal = 0xFF008080;
inline constexpr QRgb Maroon = 0xFF800000;
inline constexpr QRgb Purple = 0xFF800080;
inline constexpr QRgb Olive = 0xFF808000;
inline constexpr QRgb Silver = 0xFFC0C0C0;
inline constexpr QRgb Grey = 0xFF808080;
inline constexpr QRgb Blue = 0xFF0000FF;
inline constexpr QRgb Lime = 0xFF00FF00;
inline constexpr QRgb Cyan = 0xFF00FFFF;
inline constexpr QRgb Red = 0xFFFF0000;
inline constexpr QRgb Magenta = 0xFFFF00FF;
inline constexpr QRgb Yellow = 0xFFFFFF00;
inline constexpr QRgb White = 0xFFFFFFFF;
}  // namespace palette

// The colours in the order of their numbers.
inline constexpr std::array<QRgb, 16> Palette16 = {
    palette::Black, palette::Navy,    palette::Green,  palette::Teal,  palette::Maroon, palette::Purple,
    palette::Olive, palette::Silver,  palette::Grey,   palette::Blue,  palette::Lime,   palette::Cyan,
    palette::Red,   palette::Magenta, palette::Yellow, palette::White,
};

// Colour number `index`; a number outside 0 … 15 gives the nearest end.
inline QColor PaletteColour(int index) {
    return QColor::fromRgb(Palette16[static_cast<std::size_t>(index < 0 ? 0 : index > 15 ? 15 : index)]);
}

// The grey of the window backgrounds (colour 7).
inline QColor WindowGrey() { return QColor::fromRgb(palette::Silver); }
// Disabled text on the window grey (colour 8).
inline QColor DisabledGrey() { return QColor::fromRgb(palette::Grey); }

}  // namespace soramit
