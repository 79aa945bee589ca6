#include "ui/main_window/toolbar_faces.h"

#include <QColor>
#include <QPainter>

#include <array>
#include <cstdlib>
#include <initializer_list>
#include <string_view>

namespace soramit {

namespace {

constexpr std::array<int, 13> kButtonLeft = {7, 31, 66, 90, 125, 160, 184, 218, 242, 266, 290, 314, 338};

// The sixteen colours.  In the little pixel maps below each has one letter;
// '.' leaves the pixel as it is.
constexpr QRgb kBlack = 0xFF000000;
constexpr QRgb kNavy = 0xFF000080;
constexpr QRgb kGreen = 0xFF008000;
constexpr QRgb kTeal = 0xFF008080;
constexpr QRgb kMaroon = 0xFF800000;
constexpr QRgb kPurple = 0xFF800080;
constexpr QRgb kOlive = 0xFF808000;
constexpr QRgb kSilver = 0xFFC0C0C0;
constexpr QRgb kGrey = 0xFF808080;
constexpr QRgb kBlue = 0xFF0000FF;
constexpr QRgb kLime = 0xFF00FF00;
constexpr QRgb kCyan = 0xFF00FFFF;
constexpr QRgb kRed = 0xFFFF0000;
constexpr QRgb kMagenta = 0xFFFF00FF;
constexpr QRgb kYellow = 0xFFFFFF00;
constexpr QRgb kWhite = 0xFFFFFFFF;

constexpr QRgb kNone = 0;  // "leave the pixel alone"

constexpr QRgb ColourOf(char c) {
    switch (c) {
        case 'K': return kBlack;
        case 'n': return kNavy;
        case 'g': return kGreen;
        case 't': return kTeal;
        case 'm': return kMaroon;
        case 'p': return kPurple;
        case 'o': return kOlive;
        case 's': return kSilver;
        case 'd': return kGrey;
        case 'b': return kBlue;
        case 'l': return kLime;
        case 'c': return kCyan;
        case 'r': return kRed;
        case 'M': return kMagenta;
        case 'y': return kYellow;
        case 'w': return kWhite;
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
                const bool edge = !inside(px - 1, py) || !inside(px + 1, py) || !inside(px, py - 1) ||
                                  !inside(px, py + 1);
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
    for (int y = y0 + 1; y < y1; ++y) px.HLine(x0 + 1, y < fy ? fx - 1 : x1 - 1, y, kWhite);
    // The folded-over corner: a small grey triangle below the diagonal.
    for (int y = y0 + 1; y < fy; ++y) px.HLine(fx + 1, fx + (y - y0) - 1, y, kSilver);
    px.HLine(x0, fx, y0, kBlack);
    px.VLine(x0, y0, y1, kBlack);
    px.HLine(x0, x1, y1, kBlack);
    px.VLine(x1, fy, y1, kBlack);
    px.VLine(fx, y0, fy, kBlack);
    px.HLine(fx, x1, fy, kBlack);
    for (int k = 1; k < fold; ++k) px.Dot(fx + k, y0 + k, kBlack);
    int n = 0;
    for (int y = y0 + 3; y <= y1 - 2; y += 2, ++n) {
        const int right = (y <= fy ? fx - 2 : x1 - 2) - (n % 3 == 2 ? 2 : 0);
        px.HLine(x0 + 2, right, y, kGrey);
    }
}

// A magnifying glass: a lens of the given diameter at (x, y) and a handle of
// `handle` pixels running down and to the right from it.
void Magnifier(Pixels& px, int x, int y, int diameter, int handle) {
    const int start = diameter - 2;  // where the handle leaves the lens
    for (int k = 0; k < handle; ++k) {
        const int hx = x + start + k;
        const int hy = y + start + k;
        px.Dot(hx + 1, hy, k == 0 ? kNone : kGrey);
        px.Dot(hx, hy, kBlack);
        px.Dot(hx, hy + 1, kBlack);
        px.Dot(hx + 1, hy + 1, kBlack);
    }
    px.Disc(x, y, diameter, kBlack, kCyan);
    // A glint in the upper left of the glass, and its shadow across.
    const int g = diameter / 4;
    px.HLine(x + g, x + g + 1, y + g, kWhite);
    px.Dot(x + g, y + g + 1, kWhite);
    px.HLine(x + diameter - g - 2, x + diameter - g - 1, y + diameter - g - 1, kTeal);
    px.Dot(x + diameter - g - 1, y + diameter - g - 2, kTeal);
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
    px.Map(0, 0, {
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
    px.Map(8, 8, {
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
    px.Map(0, 0, {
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
    px.Map(0, 7, {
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
    px.Fill(2, 1, 10, 14, kWhite);
    px.HLine(1, 11, 0, kBlack);
    px.VLine(1, 0, 15, kBlack);
    px.VLine(11, 0, 15, kBlack);
    px.HLine(0, 12, 15, kBlack);
    // The door, swung inward on its left hinge: shorter towards its free edge.
    for (int x = 2; x <= 6; ++x) {
        const int top = 1 + (x - 2) * 3 / 4;
        const int bottom = 14 - (x - 2) * 3 / 4;
        px.VLine(x, top, bottom, x == 6 ? kBlack : kMaroon);
        px.Dot(x, top, kBlack);
        px.Dot(x, bottom, kBlack);
    }
    px.Dot(5, 8, kYellow);
    // Out through it.
    px.Map(7, 4, {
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
    px.HLine(4, 11, 9, kBlack);
    px.HLine(0, 15, 9, kRed);
    px.HLine(0, 15, 10, kRed);
}

void DrawSearch(Pixels& px) { Magnifier(px, 0, 0, 11, 5); }

void DrawSearchDown(Pixels& px) {
    Magnifier(px, 0, 1, 9, 3);
    Arrow(px, 12, 14, +1, 14, kBlue);
}

void DrawSearchUp(Pixels& px) {
    Magnifier(px, 0, 1, 9, 3);
    Arrow(px, 12, 1, -1, 14, kBlue);
}

void DrawAttributes(Pixels& px) {
    px.Map(0, 0, {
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
    px.Fill(0, 12, 2, 14, kRed);
    px.Fill(4, 12, 6, 14, kLime);
    px.Fill(8, 12, 10, 14, kBlue);
    px.Fill(12, 12, 14, 14, kYellow);
}

void DrawAutoScroll(Pixels& px) {
    Page(px, 0, 0, 8, 15, 3);
    for (int top : {3, 8}) {
        px.Map(9, top, {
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
            QRgb c;
            if (std::abs(d) == width && a >= 1) c = kBlack;
            else if (a < 3) c = kBlack;                  // the lead
            else if (a < 8) c = kWhite;                  // bare wood
            else if (t >= kEnd) c = kBlack;              // the end
            else if (t >= kEnd - 3) c = kMagenta;        // the rubber
            else if (t >= kEnd - 5) c = kSilver;         // its band
            else c = d > 0 ? kOlive : kYellow;           // the painted body
            px.Dot(x, y, c);
        }
    }
}

void DrawVersion(Pixels& px) {
    px.Disc(0, 0, 16, kNavy, kBlue);
    px.HLine(7, 8, 3, kWhite);
    px.HLine(7, 8, 4, kWhite);
    px.HLine(6, 8, 6, kWhite);
    px.Fill(7, 7, 8, 11, kWhite);
    px.HLine(6, 9, 12, kWhite);
}

using Drawing = void (*)(Pixels&);

constexpr std::array<Drawing, 12> kFaces = {
    DrawOpen, DrawClose, DrawPrint, DrawDelete, DrawQuit, DrawCopy,
    DrawDeleteLines, DrawSearch, DrawSearchDown, DrawSearchUp, DrawAttributes, DrawAutoScroll,
};

// The edges of a button occupying (x, y, w, h): light above and left, dark
// below and right when raised, the other way round when sunken.
void ButtonEdges(QPainter& p, int x, int y, int w, int h, bool sunken) {
    Pixels px(p, x, y);
    const QRgb lit = sunken ? kGrey : kWhite;
    const QRgb shade = sunken ? kWhite : kGrey;
    px.HLine(0, w - 2, 0, lit);
    px.VLine(0, 0, h - 2, lit);
    px.HLine(0, w - 1, h - 1, shade);
    px.VLine(w - 1, 0, h - 1, shade);
}

QPixmap BuildStrip() {
    QPixmap strip(ToolbarStripWidth, ToolbarStripHeight);
    strip.fill(QColor::fromRgb(kSilver));
    QPainter p(&strip);
    for (int i = 0; i < 12; ++i) {
        const int left = kButtonLeft[i];
        ButtonEdges(p, left, ToolbarFaceTop, ToolbarFaceWidth, ToolbarFaceHeight, false);
        Pixels px(p, left + 4, ToolbarFaceTop + 3);
        kFaces[i](px);
    }
    return strip;
}

QPixmap BuildImageButton(Drawing draw, bool pressed) {
    QPixmap face(ImageButtonWidth, ImageButtonHeight);
    face.fill(QColor::fromRgb(kSilver));
    QPainter p(&face);
    ButtonEdges(p, 0, 0, ImageButtonWidth, ImageButtonHeight, pressed);
    Pixels px(p, pressed ? 5 : 4, pressed ? 4 : 3);
    draw(px);
    return face;
}

}  // namespace

int ToolbarButtonLeft(int i) {
    if (i < 1 || i > static_cast<int>(kButtonLeft.size())) return -1;
    return kButtonLeft[i - 1];
}

// Built on first use and never freed: they outlive the application object,
// and a pixmap must not be torn down after it.
QPixmap ToolbarStrip() {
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
