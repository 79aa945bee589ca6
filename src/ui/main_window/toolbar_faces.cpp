#include "ui/main_window/toolbar_faces.h"

#include "core/page/toolbar_state.h"
#include "ui/common/palette.h"

#include <QColor>
#include <QPainter>

#include <array>
#include <cstdlib>
#include <initializer_list>
#include <string_view>

namespace soramit {

namespace {

// The pixel maps below name each of the sixteen colours by one letter; '.'
// leaves the pixel as it is.
constexpr QRgb kNone = 0;  // "leave the pixel alone"

constexpr QRgb ColourOf(char c) {
    switch (c) {
        case 'K': return palette::Black;
        case 'n': return palette::Navy;
        case 'g': return palette::Green;
        case 't': return palette::Teal;
        case 'm': return palette::Maroon;
        case 'p': return palette::Purple;
        case 'o': return palette::Olive;
        case 's': return palette::Silver;
        case 'd': return palette::Grey;
        case 'b': return palette::Blue;
        case 'l': return palette::Lime;
        case 'c': return palette::Cyan;
        case 'r': return palette::Red;
        case 'M': return palette::Magenta;
        case 'y': return palette::Yellow;
        case 'w': return palette::White;
        default: return kNone;
    }
}

// Integer-only drawing into a small picture whose top-left corner sits at
// (ox, oy) of the painter's device.  Every call ends in whole-pixel fills, so
// nothing is ever smoothed.
class Pixels {
public:
    Pixels(QPainter& painter, int ox, int oy) : p_(painter), ox_(ox), oy_(oy) {}

    void Dot(int x, int y, QRgb c) { Fill(x, y, x, y, c); }
    void HLine(int x0, int x1, int y, QRgb c) { Fill(x0, y, x1, y, c); }
    void VLine(int x, int y0, int y1, QRgb c) { Fill(x, y0, x, y1, c); }

    // The filled rectangle with corners (x0, y0) and (x1, y1), both included.
    void Fill(int x0, int y0, int x1, int y1, QRgb c) {
        if (c == kNone || x1 < x0 || y1 < y0) return;
        p_.fillRect(ox_ + x0, oy_ + y0, x1 - x0 + 1, y1 - y0 + 1, QColor::fromRgb(c));
    }

    // A pixel map, one string per row, top-left corner at (x, y).
    void Map(int x, int y, std::initializer_list<std::string_view> rows) {
        for (std::string_view row : rows) {
            for (int i = 0; i < static_cast<int>(row.size()); ++i) {
                // Runs of one colour become one fill.
                int j = i;
                while (j + 1 < static_cast<int>(row.size()) && row[j + 1] == row[i]) ++j;
                HLine(x + i, x + j, y, ColourOf(row[i]));
                i = j;
            }
            ++y;
        }
    }

    // A round shape of the given diameter in the square with top-left
    // corner (x, y): a pixel belongs to it when its centre is inside the
    // circle.  `ring` is the colour of the pixels on its border, `fill` that
    // of the rest.
    void Disc(int x, int y, int diameter, QRgb ring, QRgb fill) {
        // In doubled units, so that the centre lands on whole numbers.
        auto inside = [&](int px, int py) {
            const int dx = 2 * px + 1 - diameter;
            const int dy = 2 * py + 1 - diameter;
            return dx * dx + dy * dy <= diameter * diameter;
        };
        for (int py = 0; py < diameter; ++py) {
            for (int px = 0; px < diameter; ++px) {
                if (!inside(px, py)) continue;
                const bool edge =
                    !inside(px - 1, py) || !inside(px + 1, py) || !inside(px, py - 1) || !inside(px, py + 1);
                Dot(x + px, y + py, edge ? ring : fill);
            }
        }
    }

private:
    QPainter& p_;
    int ox_;
    int oy_;
};

// ---------------------------------------------------------------- pieces

// A sheet of paper from (x0, y0) to (x1, y1) with its top-right corner folded
// over by `fold` pixels, and grey lines of text on it.
void Page(Pixels& px, int x0, int y0, int x1, int y1, int fold) {
    const int fx = x1 - fold;  // where the fold starts on the top edge
    const int fy = y0 + fold;  // where it ends on the right edge
    for (int y = y0 + 1; y < y1; ++y) px.HLine(x0 + 1, y < fy ? fx - 1 : x1 - 1, y, palette::White);
    // The folded-over corner: a small grey triangle below the diagonal.
    for (int y = y0 + 1; y < fy; ++y) px.HLine(fx + 1, fx + (y - y0) - 1, y, palette::Silver);
    px.HLine(x0, fx, y0, palette::Black);
    px.VLine(x0, y0, y1, palette::Black);
    px.HLine(x0, x1, y1, palette::Black);
    px.VLine(x1, fy, y1, palette::Black);
    px.VLine(fx, y0, fy, palette::Black);
    px.HLine(fx, x1, fy, palette::Black);
    for (int k = 1; k < fold; ++k) px.Dot(fx + k, y0 + k, palette::Black);
    int n = 0;
    for (int y = y0 + 3; y <= y1 - 2; y += 2, ++n) {
        const int right = (y <= fy ? fx - 2 : x1 - 2) - (n % 3 == 2 ? 2 : 0);
        px.HLine(x0 + 2, right, y, palette::Grey);
    }
}

// A magnifying glass: a lens of the given diameter at (x, y) and a handle of
// `handle` pixels running down and to the right from it.
void Magnifier(Pixels& px, int x, int y, int diameter, int handle) {
    const int start = diameter - 2;  // where the handle leaves the lens
    for (int k = 0; k < handle; ++k) {
        const int hx = x + start + k;
        const int hy = y + start + k;
        px.Dot(hx + 1, hy, k == 0 ? kNone : palette::Grey);
        px.Dot(hx, hy, palette::Black);
        px.Dot(hx, hy + 1, palette::Black);
        px.Dot(hx + 1, hy + 1, palette::Black);
    }
    px.Disc(x, y, diameter, palette::Black, palette::Cyan);
    // A glint in the upper left of the glass, and its shadow across.
    const int g = diameter / 4;
    px.HLine(x + g, x + g + 1, y + g, palette::White);
    px.Dot(x + g, y + g + 1, palette::White);
    px.HLine(x + diameter - g - 2, x + diameter - g - 1, y + diameter - g - 1, palette::Teal);
    px.Dot(x + diameter - g - 1, y + diameter - g - 2, palette::Teal);
}

// An arrow pointing down (dir = +1) or up (dir = -1), `length` pixels long,
// with its two-pixel point at (x, tipY) and (x + 1, tipY): a shaft two pixels
// wide under a head of six.
void Arrow(Pixels& px, int x, int tipY, int dir, int length, QRgb c) {
    for (int k = 0; k < 3; ++k) px.HLine(x - k, x + 1 + k, tipY - dir * k, c);
    const int tail = tipY - dir * (length - 1);
    px.Fill(x, dir > 0 ? tail : tipY, x + 1, dir > 0 ? tipY : tail, c);
}

// ---------------------------------------------------------------- the pictures
// Each draws into a 16 × 16 square.

void DrawOpen(Pixels& px) {
    px.Map(0, 0,
           {
               "................",
               "..........KKK...",
               ".........K...K.K",
               "..............KK",
               ".KKKK........KKK",
               "KwwwwKKKKKKK....",
               "KwyyyyyyyyyK....",
               "KwyyyyyyyyyK....",
               "KwyyKKKKKKKKKKKK",
               "KwyKwwwwwwwwwwK.",
               "KwyKyyyyyyyyyoK.",
               "KwKyyyyyyyyyoK..",
               "KwKyyyyyyyyyoK..",
               "KKyyyyyyyyyoK...",
               "KKKKKKKKKKKK....",
               "................",
           });
}

void DrawClose(Pixels& px) {
    Page(px, 1, 0, 12, 15, 4);
    px.Map(8, 8,
           {
               "rr...rr",
               "rrr.rrr",
               ".rrrrr.",
               "..rrr..",
               ".rrrrr.",
               "rrr.rrr",
               "rr...rr",
           });
}

void DrawPrint(Pixels& px) {
    px.Map(0, 0,
           {
               "................",
               "....KKKKKKKKK...",
               "....KwwwwwwwK...",
               "....KwKKKKKwK...",
               "....KwwwwwwwK...",
               "....KwKKKKwwK...",
               ".KKKKKKKKKKKKKK.",
               "KwwwwwwwwwwwwwsK",
               "KssssssssssssssK",
               "KssssssssssgldsK",
               "KsssssssssssssdK",
               "KddddddddddddddK",
               "KKKwwwwwwwwwwKKK",
               "..KwKKKKKKKKwK..",
               "..KwwwwwwwwwwK..",
               "..KKKKKKKKKKKK..",
           });
}

void DrawDelete(Pixels& px) {
    Page(px, 3, 0, 12, 9, 3);
    px.Map(0, 7,
           {
               ".KKKKKKKKKKKKKK.",
               ".KwwssssssssddK.",
               ".KKKKKKKKKKKKKK.",
               "..KwsdsdsdsddK..",
               "..KwsdsdsdsddK..",
               "..KwsdsdsdsddK..",
               "...KwdsdsdsdK...",
               "...KKKKKKKKKK...",
           });
}

void DrawQuit(Pixels& px) {
    // The door frame, daylight through the opening.
    px.Fill(2, 1, 10, 14, palette::White);
    px.HLine(1, 11, 0, palette::Black);
    px.VLine(1, 0, 15, palette::Black);
    px.VLine(11, 0, 15, palette::Black);
    px.HLine(0, 12, 15, palette::Black);
    // The door, swung inward on its left hinge: shorter towards its free edge.
    for (int x = 2; x <= 6; ++x) {
        const int top = 1 + (x - 2) * 3 / 4;
        const int bottom = 14 - (x - 2) * 3 / 4;
        px.VLine(x, top, bottom, x == 6 ? palette::Black : palette::Maroon);
        px.Dot(x, top, palette::Black);
        px.Dot(x, bottom, palette::Black);
    }
    px.Dot(5, 8, palette::Yellow);
    // Out through it.
    px.Map(7, 4,
           {
               ".....K...",
               ".....KK..",
               "KKKKKKrK.",
               "KrrrrrrrK",
               "KKKKKKrK.",
               ".....KK..",
               ".....K...",
           });
}

void DrawCopy(Pixels& px) {
    Page(px, 0, 0, 9, 10, 3);
    Page(px, 6, 5, 15, 15, 3);
}

void DrawDeleteLines(Pixels& px) {
    Page(px, 2, 0, 13, 15, 4);
    px.HLine(4, 11, 9, palette::Black);
    px.HLine(0, 15, 9, palette::Red);
    px.HLine(0, 15, 10, palette::Red);
}

void DrawSearch(Pixels& px) { Magnifier(px, 0, 0, 11, 5); }

void DrawSearchDown(Pixels& px) {
    Magnifier(px, 0, 1, 9, 3);
    Arrow(px, 12, 14, +1, 14, palette::Blue);
}

void DrawSearchUp(Pixels& px) {
    Magnifier(px, 0, 1, 9, 3);
    Arrow(px, 12, 1, -1, 14, palette::Blue);
}

void DrawAttributes(Pixels& px) {
    px.Map(0, 0,
           {
               "......K.........",
               ".....KKK........",
               ".....KKK........",
               "....KK.KK.......",
               "....KK.KK.......",
               "...KK...KK......",
               "...KKKKKKK......",
               "..KK.....KK.....",
               "..KK.....KK.....",
               ".KKKK...KKKK....",
           });
    px.Fill(0, 12, 2, 14, palette::Red);
    px.Fill(4, 12, 6, 14, palette::Lime);
    px.Fill(8, 12, 10, 14, palette::Blue);
    px.Fill(12, 12, 14, 14, palette::Yellow);
}

void DrawAutoScroll(Pixels& px) {
    Page(px, 0, 0, 8, 15, 3);
    for (int top : {3, 8}) {
        px.Map(9, top,
               {
                   "b.....b",
                   "bb...bb",
                   ".bb.bb.",
                   "..bbb..",
                   "...b...",
               });
    }
}

void DrawEditor(Pixels& px) {
    Page(px, 0, 1, 10, 15, 3);
    // The pencil lies along x + y = 15, its point at the lower left.  t runs
    // along it (x − y), d across (x + y − 15).
    constexpr int kPoint = -9;
    constexpr int kEnd = 13;
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            const int t = x - y;
            const int d = x + y - 15;
            const int a = t - kPoint;
            if (a < 0 || t > kEnd + 1 || std::abs(d) > 2) continue;
            const int width = a < 8 ? a / 4 : 2;  // the point widens into the body
            if (std::abs(d) > width) continue;
            const bool outline = (std::abs(d) == width && a >= 1) || a < 3;  // the outline and the lead
            QRgb c;
            if (outline || (a >= 8 && t >= kEnd))
                c = palette::Black;  // … and the end
            else if (a < 8)
                c = palette::White;  // bare wood
            else if (t >= kEnd - 3)
                c = palette::Magenta;  // the rubber
            else if (t >= kEnd - 5)
                c = palette::Silver;  // its band
            else
                c = d > 0 ? palette::Olive : palette::Yellow;  // the painted body
            px.Dot(x, y, c);
        }
    }
}

void DrawVersion(Pixels& px) {
    px.Disc(0, 0, 16, palette::Navy, palette::Blue);
    px.HLine(7, 8, 3, palette::White);
    px.HLine(7, 8, 4, palette::White);
    px.HLine(6, 8, 6, palette::White);
    px.Fill(7, 7, 8, 11, palette::White);
    px.HLine(6, 9, 12, palette::White);
}

using Drawing = void (*)(Pixels&);

constexpr std::array<Drawing, 12> kFaces = {
    DrawOpen,        DrawClose,  DrawPrint,      DrawDelete,   DrawQuit,       DrawCopy,
    DrawDeleteLines, DrawSearch, DrawSearchDown, DrawSearchUp, DrawAttributes, DrawAutoScroll,
};

// The edges of a button occupying (x, y, w, h): light above and left, dark
// below and right when raised, the other way round when sunken.
void ButtonEdges(QPainter& p, int x, int y, int w, int h, bool sunken) {
    Pixels px(p, x, y);
    const QRgb lit = sunken ? palette::Grey : palette::White;
    const QRgb shade = sunken ? palette::White : palette::Grey;
    px.HLine(0, w - 2, 0, lit);
    px.VLine(0, 0, h - 2, lit);
    px.HLine(0, w - 1, h - 1, shade);
    px.VLine(w - 1, 0, h - 1, shade);
}

QPixmap BuildStrip() {
    QPixmap strip(ToolbarStripWidth, ToolbarStripHeight);
    strip.fill(QColor::fromRgb(palette::Silver));
    QPainter p(&strip);
    for (int i = 0; i < 12; ++i) {
        const int left = ToolbarButtonLeftPixels(i + 1);
        ButtonEdges(p, left, ToolbarFaceTop, ToolbarFaceWidth, ToolbarFaceHeight, false);
        Pixels px(p, left + 4, ToolbarFaceTop + 3);
        kFaces[i](px);
    }
    return strip;
}

QPixmap BuildImageButton(Drawing draw, bool pressed) {
    QPixmap face(ImageButtonWidth, ImageButtonHeight);
    face.fill(QColor::fromRgb(palette::Silver));
    QPainter p(&face);
    ButtonEdges(p, 0, 0, ImageButtonWidth, ImageButtonHeight, pressed);
    Pixels px(p, pressed ? 5 : 4, pressed ? 4 : 3);
    draw(px);
    return face;
}

}  // namespace

int ToolbarButtonLeft(int i) {
    if (i < 1 || i > ToolbarButtons + 1) return -1;
    return ToolbarButtonLeftPixels(i);
}

// Built on first use and never freed: they outlive the application object,
// and a pixmap must not be torn down after it.
QPixmap ToolbarStripPicture() {
    static const QPixmap* const strip = new QPixmap(BuildStrip());
    return *strip;
}

QPixmap EditorFace(bool pressed) {
    static const QPixmap* const faces[2] = {new QPixmap(BuildImageButton(DrawEditor, false)),
                                            new QPixmap(BuildImageButton(DrawEditor, true))};
    return *faces[pressed ? 1 : 0];
}

QPixmap VersionFace(bool pressed) {
    static const QPixmap* const faces[2] = {new QPixmap(BuildImageButton(DrawVersion, false)),
                                            new QPixmap(BuildImageButton(DrawVersion, true))};
    return *faces[pressed ? 1 : 0];
}

}  // namespace soramit
