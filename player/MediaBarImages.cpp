/*
 * Paints the control bar's button pictures in code rather than loading image files. Each picture
 * goes through painted(), which fills a 24-bit bitmap with MASK_COLOUR, runs a drawing lambda on
 * it and returns the result as a wxImage. The mask colour is what the button later treats as
 * transparent. The pen and brush colours come from the shared constants through use() and ink().
 */
#include "player/MediaBarImages.h"

#include <functional>

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/graphics.h>

#include "core/SharedConstants.h"

namespace MediaBarImages {
namespace {
const wxColour ICON_WHITE(236, 236, 236);

wxImage painted(int w, int h, const std::function<void(wxDC&)>& paint)
{
    wxBitmap bitmap(w, h, 24);
    {
        wxMemoryDC dc(bitmap);
        // Hard edges: a smoothed edge would blend the ink with the mask colour into a pink fringe.
        if (wxGraphicsContext* gc = dc.GetGraphicsContext())
            gc->SetAntialiasMode(wxANTIALIAS_NONE);
        dc.SetBackground(wxBrush(MASK_COLOUR));
        dc.Clear();
        paint(dc);
    }
    return bitmap.ConvertToImage();
}

// Sets the pen and the brush to the same colour, so filled shapes have no outline in another
// colour.
void use(wxDC& dc, const wxColour& c)
{
    dc.SetPen(wxPen(c, 1));
    dc.SetBrush(wxBrush(c));
}

wxColour ink(Look look)
{
    // HOVER draws in orange and INACTIVE in the disabled-text grey; any other look draws in
    // ICON_WHITE.
    return look == HOVER ? ORANGE_COLOUR : look == INACTIVE ? BUTTON_DISABLED_TEXT_COLOUR : ICON_WHITE;
}
}  // namespace

wxImage playPause(bool playing)
{
    return painted(40, 65, [playing](wxDC& dc) {
        use(dc, LIGHT_BACKGROUND_COLOUR);
        // The light background covers the whole 40x65 image, so none of this picture shows the
        // mask colour.
        dc.DrawRectangle(0, 0, 40, 65);
        // A round key in the middle of the upper part (level with the waveform's wave area).
        use(dc, playing ? ORANGE_COLOUR : DARK_GREY_COLOUR);
        dc.DrawCircle(20, 32, 17);
        use(dc, *wxWHITE);
        if (playing) {
            // Two 5-wide bars at x 13 and 22 sit evenly around the circle's centre at x 20.
            dc.DrawRectangle(13, 24, 5, 17);
            dc.DrawRectangle(22, 24, 5, 17);
        } else {
            const wxPoint triangle[] = {{15, 22}, {29, 32}, {15, 42}};
            dc.DrawPolygon(3, triangle);
        }
    });
}

wxImage zoom(bool in, Look look)
{
    return painted(16, 16, [in, look](wxDC& dc) {
        const wxColour c = ink(look);
        dc.SetPen(wxPen(c, 2));
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        // A 2-pixel ring centred at (6,6) with radius 5, plus a handle running diagonally to the
        // bottom-right corner.
        dc.DrawCircle(6, 6, 5);
        dc.DrawLine(10, 10, 15, 15);
        use(dc, c);
        // A horizontal 7x2 bar makes the minus sign; the vertical 2x7 bar below crosses it at the
        // same centre to make the plus.
        dc.DrawRectangle(3, 5, 7, 2);
        if (in)
            dc.DrawRectangle(5, 3, 2, 7);
    });
}

wxImage skip(bool forward, bool hover)
{
    return painted(20, 16, [forward, hover](wxDC& dc) {
        use(dc, hover ? ORANGE_COLOUR : ICON_WHITE);
        // Two 8-pixel-wide triangles, starting at x 2 and x 10, touch end to end and span x 2 to
        // 18 of the 20-pixel width.
        for (int x0 : {2, 10}) {
            if (forward) {
                const wxPoint t[] = {{x0, 2}, {x0 + 8, 8}, {x0, 14}};
                dc.DrawPolygon(3, t);
            } else {
                const wxPoint t[] = {{x0 + 8, 2}, {x0, 8}, {x0 + 8, 14}};
                dc.DrawPolygon(3, t);
            }
        }
    });
}

}  // namespace MediaBarImages
