/*
 * Builds the controls' small pictures pixel by pixel as wxImage values of fixed size, keeping no
 * state between calls. Two local helpers set one pixel and fill a whole image. The check-box,
 * spinner and sash pictures are fills plus single pixels, while tickedBox draws an anti-aliased
 * tick over a bitmap of emptyBox. sliderKnob picks each pixel's colour by its distance from the
 * centre, and it is the only function that sets the image's own mask colour.
 */
#include "widgets/ControlImages.h"

#include <algorithm>
#include <cmath>

#include <wx/bitmap.h>
#include <wx/dcgraph.h>
#include <wx/dcmemory.h>
#include <wx/graphics.h>

#include "core/SharedConstants.h"

namespace ControlImages {
namespace {
void setPixel(wxImage& image, int x, int y, const wxColour& c)
{
    image.SetRGB(x, y, c.Red(), c.Green(), c.Blue());
}

// Sets every pixel of the new w by h image, so none keeps its initial content.
wxImage filled(int w, int h, const wxColour& c)
{
    wxImage image(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            setPixel(image, x, y, c);
    return image;
}
}  // namespace

wxImage emptyBox()
{
    wxImage image = filled(14, 14, DARK_GREY_COLOUR);
    const wxColour band(116, 116, 116);
    // The band covers rows 0 and 1 and columns 12 and 13, which overlap in the top-right corner.
    for (int i = 0; i < 14; ++i) {
        for (int k = 0; k < 2; ++k) {
            setPixel(image, i, k, band);       // top edge
            setPixel(image, 13 - k, i, band);  // right edge
        }
    }
    return image;
}

wxImage tickedBox()
{
    wxBitmap bitmap(emptyBox());
    {
        // Both contexts end with this block, before the bitmap is converted, so the drawn tick is
        // in the image.
        wxMemoryDC dc(bitmap);
        wxGCDC gc(dc);
        gc.GetGraphicsContext()->SetAntialiasMode(wxANTIALIAS_DEFAULT);
        gc.SetPen(wxPen(*wxWHITE, 2));
        // A 2-pixel line from (3, 6) down to (6, 10) and up to (13, 2) at the box's top right.
        const wxPoint tick[] = {wxPoint(3, 6), wxPoint(6, 10), wxPoint(13, 2)};
        gc.DrawLines(3, tick);
    }
    wxImage image = bitmap.ConvertToImage();
    // The tick never hits the mask colour, but anti-aliasing could in theory: keep it opaque.
    for (int y = 0; y < 14; ++y)
        for (int x = 0; x < 14; ++x)
            if (image.GetRed(x, y) == 255 && image.GetGreen(x, y) == 0 && image.GetBlue(x, y) == 204)
                image.SetRGB(x, y, 255, 0, 203);
    return image;
}

wxImage sliderKnob()
{
    wxImage image(16, 16);
    // The centre at 7.5 lies between pixels 7 and 8, so the knob is symmetric across the 16
    // pixels.
    const double c = 7.5;
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            const double dx = x - c, dy = y - c;
            const double r = std::sqrt(dx * dx + dy * dy);
            wxColour colour = MASK_COLOUR;
            // Disc to radius 4.2, white ring to 5.6, shaded rim to 7.6. Beyond that the mask
            // colour stays; the corners lie at about 10.6.
            if (r <= 4.2)
                colour = wxColour(228, 228, 228);  // centre disc
            else if (r <= 5.6)
                colour = *wxWHITE;  // ring
            else if (r <= 7.6) {
                // rim, lighter towards the top left
                const double t = std::clamp((dx + dy + 10.6) / 21.2, 0.0, 1.0);
                // t runs from 0 at the top left to 1 at the bottom right, taking v from 216 down
                // to 134. For example, (2, 3) has dx + dy = -10, so t is about 0.03 and v is 213,
                // while (13, 12) gets 136.
                const int v = static_cast<int>(216 - t * (216 - 134));
                colour = wxColour(v, v, v);
            }
            setPixel(image, x, y, colour);
        }
    }
    image.SetMaskColour(MASK_COLOUR.Red(), MASK_COLOUR.Green(), MASK_COLOUR.Blue());
    return image;
}

wxImage spinnerArrow(bool up, bool hover)
{
    // Hover lightens the background and gives every rim pixel the same colour.
    wxImage image = filled(14, 12, hover ? wxColour(141, 141, 141) : DARK_GREY_COLOUR);
    // Rows from the point of the arrow to its base: the rim colours and the white span between.
    struct Row {
        int left, right;
        wxColour leftRim, rightRim;
    };
    const wxColour g160(160, 160, 160), g163(163, 163, 163), g166(166, 166, 166), g167(167, 167, 167),
        g168(168, 168, 168), g169(169, 169, 169), hoverRim(200, 200, 200);
    const Row rows[4] = {
        {6, 7, g160, g160}, {5, 8, g163, g163}, {4, 9, g167, g166}, {3, 10, g169, g168}};
    for (int i = 0; i < 4; ++i) {
        // The up arrow has its point on row 3 and its base on row 6; the down arrow mirrors it,
        // with the point on row 8 and the base on row 5.
        const int y = up ? 3 + i : 8 - i;
        const Row& row = rows[i];
        for (int x = row.left; x <= row.right; ++x)
            setPixel(image, x, y, *wxWHITE);
        // On row 0 the rim covers the whole two-pixel white span; the wider rows keep white
        // between their two rim pixels.
        if (i == 0) {
            // The point: two rim pixels side by side.
            setPixel(image, 6, y, hover ? hoverRim : g160);
            setPixel(image, 7, y, hover ? hoverRim : g160);
        }
        else {
            setPixel(image, row.left, y, hover ? hoverRim : row.leftRim);
            setPixel(image, row.right, y, hover ? hoverRim : row.rightRim);
        }
    }
    return image;
}

wxImage sashGrip()
{
    wxImage image(6, 6);
    for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 6; ++x) {
            // Darkest in the middle of the top row, lighter towards the corners.
            const double d = std::sqrt((x - 2.5) * (x - 2.5) + y * y) / std::sqrt(2.5 * 2.5 + 25.0);
            // Rounded to the nearest value: the top middle gives 52 + 1.5 + 0.5 = 54, and the
            // bottom corners give 69.
            const int v = static_cast<int>(52 + d * (69 - 52) + 0.5);
            image.SetRGB(x, y, v, v, v);
        }
    }
    return image;
}

}  // namespace ControlImages
