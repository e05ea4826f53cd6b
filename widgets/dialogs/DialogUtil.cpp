/*
 * Computes the top-left corner that centres a window on one display's full geometry.
 */
#include "widgets/dialogs/DialogUtil.h"

#include <wx/display.h>
#include <wx/utils.h>

namespace DialogUtil {

wxPoint centreOnDisplay(int width, int height, bool primary)
{
    // Passing wxNOT_FOUND, or a pointer position on no display, falls back to wxDisplay(), the
    // primary display. For example, 1920 px wide at x 0 with width 300 gives x 810.
    const int d = primary ? wxNOT_FOUND : wxDisplay::GetFromPoint(wxGetMousePosition());
    const wxRect g = d == wxNOT_FOUND ? wxDisplay().GetGeometry() : wxDisplay(static_cast<unsigned>(d)).GetGeometry();
    return wxPoint(g.x + g.width / 2 - width / 2, g.y + g.height / 2 - height / 2);
}

}  // namespace DialogUtil
