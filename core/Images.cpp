/*
 * Draws the program's pictures in code and hands them out as wxImages. catalogue lists each
 * picture as a size, a hover flag and a painter function, in the order that Images::get uses as
 * its index. render paints one picture anti-aliased onto a transparent canvas, then flattens it
 * over the dark grey background and turns the faint pixels into the mask colour. get renders each
 * picture on its first request and keeps it, while programIcon paints the logo at any size and
 * leaves its alpha channel in place.
 */
#include "core/Images.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include <wx/graphics.h>

#include "core/SharedConstants.h"

namespace {
// The program's own artwork: flat, simple shapes in white (orange when hovered) for the dark
// surfaces, drawn anti-aliased and then flattened onto the mask colour.
using Painter = std::function<void(wxGraphicsContext& gc, double w, double h, bool hover)>;

// Ink of every picture that is not hovered; ink swaps it for ORANGE_COLOUR on hover.
const wxColour ICON_WHITE(236, 236, 236);

wxColour ink(bool hover)
{
    return hover ? ORANGE_COLOUR : ICON_WHITE;
}

// Brush with no pen, so later shapes are filled without an outline. The gc keeps this until the
// next fill or stroke, so each painter calls one of them before drawing.
void fill(wxGraphicsContext& gc, const wxColour& c)
{
    gc.SetBrush(wxBrush(c));
    gc.SetPen(*wxTRANSPARENT_PEN);
}

// Pen with no brush, so DrawEllipse and DrawRoundedRectangle give outlines only. Round caps and
// joins round off the ends and corners of each line.
void stroke(wxGraphicsContext& gc, const wxColour& c, double width)
{
    gc.SetBrush(*wxTRANSPARENT_BRUSH);
    gc.SetPen(gc.CreatePen(wxGraphicsPenInfo(c).Width(width).Cap(wxCAP_ROUND).Join(wxJOIN_ROUND)));
}

// The first point starts the path and the rest add straight edges. The closed shape is filled with
// the current brush only.
void polygon(wxGraphicsContext& gc, std::initializer_list<wxPoint2DDouble> points)
{
    wxGraphicsPath path = gc.CreatePath();
    bool first = true;
    for (const auto& p : points) {
        if (first)
            path.MoveToPoint(p);
        else
            path.AddLineToPoint(p);
        first = false;
    }
    path.CloseSubpath();
    gc.FillPath(path);
}

// The apex points right at mid-height: triangleRight(gc, 2, 3, 11, 14) fills (2,3), (13,10),
// (2,17).
void triangleRight(wxGraphicsContext& gc, double x, double y, double w, double h)
{
    polygon(gc, {{x, y}, {x + w, y + h / 2}, {x, y + h}});
}

// Mirror of triangleRight, with the apex on the left edge x.
void triangleLeft(wxGraphicsContext& gc, double x, double y, double w, double h)
{
    polygon(gc, {{x + w, y}, {x, y + h / 2}, {x + w, y + h}});
}

// Centres the text in a w by h box from its measured extent: a 7-wide glyph in a 27-wide box
// starts at x = 10.
void text(wxGraphicsContext& gc, const wxString& s, double w, double h, const wxColour& c, int points, bool bold,
          bool italic, bool underline)
{
    wxFont font(points, wxFONTFAMILY_SWISS, italic ? wxFONTSTYLE_ITALIC : wxFONTSTYLE_NORMAL,
                bold ? wxFONTWEIGHT_BOLD : wxFONTWEIGHT_NORMAL, underline);
    gc.SetFont(font, c);
    double tw = 0, th = 0;
    gc.GetTextExtent(s, &tw, &th);
    gc.DrawText(s, (w - tw) / 2, (h - th) / 2);
}

// Scales with w and h. At 100 by 100 the disc is inset by 2 and the V strokes are 10 wide. The
// three arcs are centred at (62, 50) with radii 12, 18 and 24, each spanning -0.6 to 0.6 radians.
// Hover changes only the disc colour.
void logo(wxGraphicsContext& gc, double w, double h, bool hover)
{
    fill(gc, hover ? wxColour(250, 122, 32) : ORANGE_COLOUR);
    gc.DrawEllipse(2, 2, w - 4, h - 4);
    // A "V" made of two strokes, with a small sound wave beside it.
    stroke(gc, *wxWHITE, w / 10);
    wxGraphicsPath v = gc.CreatePath();
    v.MoveToPoint(w * 0.28, h * 0.3);
    v.AddLineToPoint(w * 0.47, h * 0.7);
    v.AddLineToPoint(w * 0.66, h * 0.3);
    gc.StrokePath(v);
    stroke(gc, *wxWHITE, w / 30);
    for (int i = 0; i < 3; ++i) {
        wxGraphicsPath arc = gc.CreatePath();
        arc.AddArc(w * 0.62, h * 0.5, w * (0.12 + 0.06 * i), -0.6, 0.6, true);
        gc.StrokePath(arc);
    }
}

// Eight teeth, each a rectangle rotated about the centre in steps of pi/4. PushState and PopState
// restore the transform so every tooth starts from the same origin. At 27 by 27, r is 8.64 and a
// tooth spans from 11.88 to 7.56 above the centre, overlapping the disc. The hole is painted dark
// grey, not cleared, so it only vanishes against that background.
void gear(wxGraphicsContext& gc, double w, double h, const wxColour& c)
{
    fill(gc, c);
    const double cx = w / 2, cy = h / 2, r = std::min(w, h) * 0.32;
    for (int i = 0; i < 8; ++i) {
        const double a = i * M_PI / 4;
        gc.PushState();
        gc.Translate(cx, cy);
        gc.Rotate(a);
        gc.DrawRectangle(-w * 0.07, -r - h * 0.12, w * 0.14, h * 0.16);
        gc.PopState();
    }
    gc.DrawEllipse(cx - r, cy - r, 2 * r, 2 * r);
    fill(gc, DARK_GREY_COLOUR);
    gc.DrawEllipse(cx - r * 0.45, cy - r * 0.45, r * 0.9, r * 0.9);
}

// An ellipse in the upper part above a rounded rectangle in the lower part, both in the one
// colour.
void speaker(wxGraphicsContext& gc, double w, double h, const wxColour& c)
{
    fill(gc, c);
    gc.DrawEllipse(w * 0.32, h * 0.08, w * 0.36, h * 0.38);
    gc.DrawRoundedRectangle(w * 0.15, h * 0.52, w * 0.7, h * 0.44, w * 0.2);
}

// A filled cone from x = 1 to 0.48 w, then either a cross when muted or two arcs of radius 0.22 w
// and 0.42 w. All the lines are stroked 1.6 wide in the same colour.
void loudspeaker(wxGraphicsContext& gc, double w, double h, const wxColour& c, bool muted)
{
    fill(gc, c);
    polygon(gc, {{1, h * 0.35}, {w * 0.22, h * 0.35}, {w * 0.48, h * 0.08}, {w * 0.48, h * 0.92}, {w * 0.22, h * 0.65},
                 {1, h * 0.65}});
    stroke(gc, c, 1.6);
    if (muted) {
        gc.StrokeLine(w * 0.62, h * 0.3, w * 0.92, h * 0.7);
        gc.StrokeLine(w * 0.62, h * 0.7, w * 0.92, h * 0.3);
    }
    else {
        for (int i = 0; i < 2; ++i) {
            wxGraphicsPath arc = gc.CreatePath();
            arc.AddArc(w * 0.5, h * 0.5, w * (0.22 + 0.2 * i), -0.8, 0.8, true);
            gc.StrokePath(arc);
        }
    }
}

// One catalogue entry: the pixel size, the hover variant flag handed to paint, and the painter.
struct Picture {
    int w, h;
    bool hover;
    Painter paint;
};

std::vector<Picture> catalogue()
{
    // The position of each entry is the index get uses for it. Entries must therefore be added in
    // Id order, and their number must equal Images::COUNT, which get asserts.
    std::vector<Picture> all;
    // pair adds two consecutive entries with the same painter, normal then hover; one adds only
    // the normal one.
    auto pair = [&all](int w, int h, Painter p) {
        all.push_back({w, h, false, p});
        all.push_back({w, h, true, p});
    };
    auto one = [&all](int w, int h, Painter p) { all.push_back({w, h, false, p}); };

    pair(100, 100, logo);
    // A banner: a grey bar with a 4-pixel orange stripe along the bottom, the logo at 36 by 36
    // placed at (6, 3), and the bold title from x = h + 4 = 50.
    one(315, 46, [](wxGraphicsContext& gc, double w, double h, bool) {
        fill(gc, DARK_GREY_COLOUR);
        gc.DrawRectangle(0, 0, w, h);
        fill(gc, ORANGE_COLOUR);
        gc.DrawRectangle(0, h - 4, w, 4);
        gc.PushState();
        gc.Translate(6, 3);
        logo(gc, h - 10, h - 10, false);
        gc.PopState();
        gc.SetFont(wxFont(18, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_BOLD), *wxWHITE);
        gc.DrawText("Velloro", h + 4, 6);
    });
    one(12, 12, [](wxGraphicsContext& gc, double w, double h, bool hover) {
        stroke(gc, ink(hover), 2);
        gc.StrokeLine(2, 2, w - 2, h - 2);
        gc.StrokeLine(w - 2, 2, 2, h - 2);
    });
    pair(7, 5, [](wxGraphicsContext& gc, double w, double h, bool hover) {
        fill(gc, ink(hover));
        polygon(gc, {{0, 0}, {w, 0}, {w / 2, h}});
    });
    pair(7, 5, [](wxGraphicsContext& gc, double w, double h, bool hover) {
        fill(gc, ink(hover));
        polygon(gc, {{0, h}, {w, h}, {w / 2, 0}});
    });
    one(3, 4, [](wxGraphicsContext& gc, double w, double h, bool) {
        fill(gc, ICON_WHITE);
        triangleRight(gc, 0, 0, w, h);
    });
    pair(14, 20, [](wxGraphicsContext& gc, double w, double h, bool hover) {
        fill(gc, ink(hover));
        triangleRight(gc, 2, 3, w - 3, h - 6);
    });
    pair(14, 20, [](wxGraphicsContext& gc, double w, double h, bool hover) {
        fill(gc, ink(hover));
        gc.DrawRectangle(2, 3, 4, h - 6);
        gc.DrawRectangle(w - 6, 3, 4, h - 6);
    });
    pair(14, 20, [](wxGraphicsContext& gc, double w, double h, bool hover) {
        fill(gc, ink(hover));
        // A square of side w - 4 = 10, centred vertically: its top is (20 - 10) / 2 = 5.
        gc.DrawRectangle(2, (h - (w - 4)) / 2, w - 4, w - 4);
    });
    pair(22, 22, [](wxGraphicsContext& gc, double w, double h, bool hover) {
        fill(gc, ink(hover));
        polygon(gc, {{2, 5}, {9, 5}, {11, 7}, {w - 3, 7}, {w - 3, h - 4}, {2, h - 4}});
        // The dark-grey quad followed by a second ink quad one pixel lower leaves a thin dark seam
        // along the top edge.
        fill(gc, DARK_GREY_COLOUR);
        polygon(gc, {{5, 10}, {w - 1, 10}, {w - 4, h - 5}, {3, h - 5}});
        fill(gc, ink(hover));
        polygon(gc, {{6, 11}, {w - 2, 11}, {w - 5, h - 4}, {3, h - 4}});
    });
    one(32, 32, [](wxGraphicsContext& gc, double w, double h, bool) {
        fill(gc, ORANGE_COLOUR);
        gc.DrawEllipse(1, 1, w - 2, h - 2);
        fill(gc, *wxWHITE);
        triangleRight(gc, w * 0.38, h * 0.28, w * 0.34, h * 0.44);
    });
    one(32, 32, [](wxGraphicsContext& gc, double w, double h, bool) {
        fill(gc, ORANGE_COLOUR);
        gc.DrawEllipse(1, 1, w - 2, h - 2);
        fill(gc, *wxWHITE);
        gc.DrawRectangle(w * 0.34, h * 0.3, w * 0.1, h * 0.4);
        gc.DrawRectangle(w * 0.56, h * 0.3, w * 0.1, h * 0.4);
    });
    one(32, 32, [](wxGraphicsContext& gc, double w, double h, bool) {
        fill(gc, ORANGE_COLOUR);
        gc.DrawEllipse(1, 1, w - 2, h - 2);
        fill(gc, *wxWHITE);
        gc.DrawRectangle(w * 0.33, h * 0.33, w * 0.34, h * 0.34);
    });
    pair(32, 8, [](wxGraphicsContext& gc, double w, double h, bool hover) {
        // Five 3-pixel dots, 5 apart. The first starts at w / 2 - 11, so at w = 32 they cover x =
        // 5 to 28.
        fill(gc, hover ? ORANGE_COLOUR : wxColour(150, 150, 150));
        for (int i = 0; i < 5; ++i)
            gc.DrawEllipse(w / 2 - 11 + i * 5, h / 2 - 1.5, 3, 3);
    });
    pair(15, 18, [](wxGraphicsContext& gc, double w, double h, bool hover) {
        fill(gc, ink(hover));
        triangleLeft(gc, 0, 4, w / 2, h - 8);
        triangleLeft(gc, w / 2, 4, w / 2, h - 8);
    });
    pair(18, 18, [](wxGraphicsContext& gc, double w, double h, bool hover) {
        fill(gc, ink(hover));
        triangleRight(gc, 1, 4, w / 2 - 1, h - 8);
        triangleRight(gc, w / 2, 4, w / 2 - 1, h - 8);
    });
    pair(21, 20, [](wxGraphicsContext& gc, double w, double h, bool hover) {
        stroke(gc, ink(hover), 2);
        gc.DrawEllipse(2, 2, 12, 12);
        gc.StrokeLine(13, 13, w - 2, h - 2);
        gc.StrokeLine(5, 8, 11, 8);
        gc.StrokeLine(8, 5, 8, 11);
    });
    pair(15, 18, [](wxGraphicsContext& gc, double w, double h, bool hover) {
        fill(gc, ink(hover));
        gc.DrawRectangle(1, 4, 2, h - 8);
        triangleLeft(gc, 3, 4, w - 4, h - 8);
    });
    pair(16, 18, [](wxGraphicsContext& gc, double w, double h, bool hover) {
        fill(gc, ink(hover));
        triangleRight(gc, 1, 4, w - 5, h - 8);
        gc.DrawRectangle(w - 3, 4, 2, h - 8);
    });
    pair(13, 16, [](wxGraphicsContext& gc, double w, double h, bool hover) {
        fill(gc, ink(hover));
        polygon(gc, {{1, 0}, {w - 5, 0}, {w - 1, 4}, {w - 1, h}, {1, h}});
        stroke(gc, DARK_GREY_COLOUR, 1);
        for (int i = 0; i < 3; ++i)
            gc.StrokeLine(3, 6 + i * 3, w - 3, 6 + i * 3);
    });
    pair(18, 17, [](wxGraphicsContext& gc, double w, double h, bool hover) {
        stroke(gc, ink(hover), 2);
        gc.DrawEllipse(2, 2, 10, 10);
        gc.StrokeLine(11, 11, w - 2, h - 2);
    });
    pair(15, 15, [](wxGraphicsContext& gc, double w, double h, bool hover) {
        fill(gc, ink(hover));
        gc.DrawRectangle(w / 2 - 1.5, 1, 3, h - 2);
        gc.DrawRectangle(1, h / 2 - 1.5, w - 2, 3);
    });
    pair(27, 27, [](wxGraphicsContext& gc, double w, double h, bool hover) { gear(gc, w, h, ink(hover)); });
    pair(27, 27, [](wxGraphicsContext& gc, double w, double h, bool hover) {
        fill(gc, ink(hover));
        gc.DrawEllipse(2, 2, w - 4, h - 4);
        text(gc, "i", w, h, DARK_GREY_COLOUR, 13, true, false, false);
    });
    pair(18, 14, [](wxGraphicsContext& gc, double w, double h, bool hover) { loudspeaker(gc, w, h, ink(hover), false); });
    pair(18, 14, [](wxGraphicsContext& gc, double w, double h, bool hover) { loudspeaker(gc, w, h, ink(hover), true); });
    pair(18, 18, [](wxGraphicsContext& gc, double w, double h, bool hover) {
        fill(gc, ink(hover));
        gc.DrawRectangle(2, h / 2 - 1.5, w - 4, 3);
    });
    pair(18, 16, [](wxGraphicsContext& gc, double w, double h, bool hover) {
        fill(gc, ink(hover));
        triangleLeft(gc, 2, 2, w - 4, h - 4);
    });
    pair(18, 17, [](wxGraphicsContext& gc, double w, double h, bool hover) {
        fill(gc, ink(hover));
        triangleRight(gc, 2, 2, w - 4, h - 4);
    });
    pair(23, 22, [](wxGraphicsContext& gc, double w, double h, bool hover) {
        text(gc, "B", w, h, ink(hover), 12, true, false, false);
    });
    pair(23, 22, [](wxGraphicsContext& gc, double w, double h, bool hover) {
        text(gc, "I", w, h, ink(hover), 12, false, true, false);
    });
    pair(23, 22, [](wxGraphicsContext& gc, double w, double h, bool hover) {
        text(gc, "U", w, h, ink(hover), 12, false, false, true);
    });
    pair(23, 22, [](wxGraphicsContext& gc, double w, double h, bool hover) {
        // The letter is centred in a box 4 shorter than the picture, which leaves room for the
        // orange bar under it.
        text(gc, "A", w, h - 4, ink(hover), 11, true, false, false);
        fill(gc, ORANGE_COLOUR);
        gc.DrawRectangle(5, h - 5, w - 10, 3);
    });
    one(3, 19, [](wxGraphicsContext& gc, double, double h, bool) {
        fill(gc, wxColour(120, 120, 120));
        // A 1-pixel rectangle on whole coordinates covers column 1 fully, so it stays opaque after
        // render.
        gc.DrawRectangle(1, 0, 1, h);
    });
    one(12, 18, [](wxGraphicsContext& gc, double w, double h, bool) {
        stroke(gc, ICON_WHITE, 1.5);
        gc.DrawEllipse(1, h / 2 - 5, 10, 10);
        gc.StrokeLine(w / 2, h / 2 - 3, w / 2, h / 2);
        gc.StrokeLine(w / 2, h / 2, w / 2 + 2.5, h / 2 + 1.5);
    });
    one(18, 18, [](wxGraphicsContext& gc, double w, double h, bool) { speaker(gc, w, h, ICON_WHITE); });
    pair(13, 11, [](wxGraphicsContext& gc, double w, double h, bool hover) {
        stroke(gc, ink(hover), 2);
        wxGraphicsPath p = gc.CreatePath();
        p.MoveToPoint(1.5, h / 2);
        p.AddLineToPoint(w * 0.4, h - 2);
        p.AddLineToPoint(w - 1.5, 1.5);
        gc.StrokePath(p);
    });
    // The flag here is the pressed state: the inner key drops 4 pixels and its five ridges move
    // with it.
    pair(40, 65, [](wxGraphicsContext& gc, double w, double h, bool pressed) {
        fill(gc, wxColour(90, 90, 90));
        gc.DrawRoundedRectangle(2, 2, w - 4, h - 4, 8);
        fill(gc, pressed ? ORANGE_COLOUR : wxColour(150, 150, 150));
        gc.DrawRoundedRectangle(7, pressed ? 12 : 8, w - 14, h - 22, 5);
        stroke(gc, wxColour(70, 70, 70), 1.5);
        for (int i = 0; i < 5; ++i)
            gc.StrokeLine(11, (pressed ? 20 : 16) + i * 7, w - 11, (pressed ? 20 : 16) + i * 7);
    });
    one(12, 137, [](wxGraphicsContext& gc, double w, double h, bool) {
        // Vertical gradient from orange at the top to grey at the bottom. The pen is cleared by
        // hand because fill is not used.
        gc.SetBrush(gc.CreateLinearGradientBrush(0, 0, 0, h, ORANGE_COLOUR, wxColour(98, 98, 98)));
        gc.SetPen(*wxTRANSPARENT_PEN);
        gc.DrawRoundedRectangle(1, 0, w - 2, h, 3);
    });
    one(150, 14, [](wxGraphicsContext& gc, double w, double h, bool) {
        fill(gc, wxColour(29, 29, 29));
        gc.DrawRoundedRectangle(0, 0, w, h, 4);
        // The filled part covers 60 percent of the width, drawn with a horizontal gradient over
        // the dark track.
        gc.SetBrush(gc.CreateLinearGradientBrush(0, 0, w, 0, wxColour(255, 157, 78), ORANGE_COLOUR));
        gc.DrawRoundedRectangle(1, 1, w * 0.6, h - 2, 4);
    });
    one(147, 12, [](wxGraphicsContext& gc, double w, double h, bool) {
        fill(gc, wxColour(29, 29, 29));
        gc.DrawRoundedRectangle(0, 0, w, h, 4);
    });
    // The six option pages of the side bar.
    pair(27, 27, [](wxGraphicsContext& gc, double w, double h, bool hover) {
        stroke(gc, ink(hover), 2);
        gc.DrawEllipse(2, 2, w - 4, h - 4);
        text(gc, "i", w, h, ink(hover), 12, true, false, false);
    });
    pair(27, 27, [](wxGraphicsContext& gc, double w, double h, bool hover) {
        fill(gc, ink(hover));
        gc.DrawRoundedRectangle(2, 5, w - 4, h - 10, 3);
        fill(gc, DARK_GREY_COLOUR);
        triangleRight(gc, w * 0.4, h * 0.32, w * 0.26, h * 0.36);
    });
    pair(27, 27, [](wxGraphicsContext& gc, double w, double h, bool hover) {
        text(gc, "#", w, h, ink(hover), 15, true, false, false);
    });
    pair(27, 27, [](wxGraphicsContext& gc, double w, double h, bool hover) {
        fill(gc, ink(hover));
        gc.DrawRoundedRectangle(3, 3, w - 6, h - 6, 2);
        fill(gc, DARK_GREY_COLOUR);
        gc.DrawRectangle(7, 3, w - 14, 8);
        gc.DrawRectangle(6, h - 11, w - 12, 6);
    });
    pair(27, 27, [](wxGraphicsContext& gc, double w, double h, bool hover) {
        text(gc, "Aa", w, h, ink(hover), 12, true, false, false);
    });
    pair(27, 27, [](wxGraphicsContext& gc, double w, double h, bool hover) { speaker(gc, w, h, ink(hover)); });
    pair(8, 8, [](wxGraphicsContext& gc, double w, double h, bool hover) {
        fill(gc, ink(hover));
        gc.DrawEllipse(1, 1, w - 2, h - 2);
    });
    pair(7, 21, [](wxGraphicsContext& gc, double w, double h, bool hover) {
        fill(gc, ink(hover));
        polygon(gc, {{0, h / 2 - 2}, {w / 2, 2}, {w, h / 2 - 2}});
        polygon(gc, {{0, h / 2 + 2}, {w / 2, h - 2}, {w, h / 2 + 2}});
    });
    // The logo inset by 10 on a full dark-grey disc, so its edge stays opaque after render.
    one(100, 100, [](wxGraphicsContext& gc, double w, double h, bool) {
        fill(gc, DARK_GREY_COLOUR);
        gc.DrawEllipse(0, 0, w, h);
        gc.PushState();
        gc.Translate(10, 10);
        logo(gc, w - 20, h - 20, false);
        gc.PopState();
    });
    // Makes a painter for one switch state. At 36 by 22 the pill's radius (h - 2) / 2 = 10 rounds
    // its ends fully. The knob of diameter d = 16 sits at x = 3 when off, or 36 - 3 - 16 = 17 when
    // on, and hover tints only the knob.
    auto toggleSwitch = [](bool on) {
        return [on](wxGraphicsContext& gc, double w, double h, bool hover) {
            fill(gc, on ? ORANGE_COLOUR : wxColour(98, 98, 98));
            gc.DrawRoundedRectangle(1, 1, w - 2, h - 2, (h - 2) / 2);
            fill(gc, hover ? wxColour(255, 230, 210) : *wxWHITE);
            const double d = h - 6;
            gc.DrawEllipse(on ? w - 3 - d : 3, 3, d, d);
        };
    };
    pair(36, 22, toggleSwitch(false));
    pair(36, 22, toggleSwitch(true));
    return all;
}

// The picture anti-aliased on a transparent canvas.
wxImage paintTransparent(const Picture& picture)
{
    // A new wxImage is black RGB with no alpha. Zeroing the new alpha channel makes every
    // unpainted pixel fully transparent.
    wxImage canvas(picture.w, picture.h);
    canvas.InitAlpha();
    std::fill(canvas.GetAlpha(), canvas.GetAlpha() + picture.w * picture.h, 0);
    {
        // The context writes its drawing back into canvas when it is destroyed, so this inner
        // scope must close before canvas is returned.
        std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(canvas));
        gc->SetAntialiasMode(wxANTIALIAS_DEFAULT);
        picture.paint(*gc, picture.w, picture.h, picture.hover);
    }
    return canvas;
}

wxImage render(const Picture& picture)
{
    const wxImage canvas = paintTransparent(picture);
    // Flatten: mostly transparent pixels take the mask colour, the others are blended over the dark
    // grey the pictures are shown on.
    wxImage out(picture.w, picture.h);
    for (int y = 0; y < picture.h; ++y) {
        for (int x = 0; x < picture.w; ++x) {
            const int a = canvas.GetAlpha(x, y);
            // Edges fainter than 96 of 255 are dropped rather than blended, so the mask gets a
            // hard edge.
            if (a < 96) {
                out.SetRGB(x, y, MASK_COLOUR.Red(), MASK_COLOUR.Green(), MASK_COLOUR.Blue());
                continue;
            }
            // The integer blend rounds down: at a = 255 the painted colour stays as it is, and at
            // a = 128 it mixes 128/255 of it with 127/255 of the grey.
            auto blend = [a](int c, int bg) { return (c * a + bg * (255 - a)) / 255; };
            int r = blend(canvas.GetRed(x, y), DARK_GREY_COLOUR.Red());
            int g = blend(canvas.GetGreen(x, y), DARK_GREY_COLOUR.Green());
            int b = blend(canvas.GetBlue(x, y), DARK_GREY_COLOUR.Blue());
            if (r == MASK_COLOUR.Red() && g == MASK_COLOUR.Green() && b == MASK_COLOUR.Blue())
                b -= 1;  // never the mask colour by accident
            out.SetRGB(x, y, r, g, b);
        }
    }
    // The result carries a mask, not an alpha channel. A bitmap made from it is transparent
    // exactly where the mask colour was written.
    out.SetMaskColour(MASK_COLOUR.Red(), MASK_COLOUR.Green(), MASK_COLOUR.Blue());
    out.SetMask(true);
    return out;
}
}  // namespace

// Registers every image format handler wx provides, so files in those formats can be loaded and
// saved.
Images::Images()
{
    wxInitAllImageHandlers();
}

const wxImage& Images::get(Id id) const
{
    // The slot for id keeps its image for the lifetime of this object. The returned reference
    // stays valid that long, and each picture is rendered at most once per Images.
    std::unique_ptr<wxImage>& picture = pictures_[id];
    if (!picture) {
        // Built once, on the first get of any Images, and shared by all of them.
        static const std::vector<Picture> all = catalogue();
        wxASSERT(all.size() == COUNT);
        // An id past the catalogue yields a 1 by 1 image instead of an out-of-range read.
        picture = std::make_unique<wxImage>(id < all.size() ? render(all[id]) : wxImage(1, 1));
    }
    return *picture;
}

Images::~Images() = default;

// The logo at size by size with its alpha kept rather than flattened onto the mask colour. It is
// never hovered and never cached, so each call paints it anew.
wxImage Images::programIcon(int size)
{
    return paintTransparent({size, size, false, logo});
}
