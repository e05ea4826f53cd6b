#include "widgets/dialogs/LvShapedDialog.h"

#include <wx/dcmemory.h>
#include <wx/graphics.h>
#include <wx/log.h>

const wxColour& LvShapedDialog::keyColour()
{
    static const wxColour key(240, 0, 0);
    return key;
}

LvShapedDialog::LvShapedDialog(wxWindow* parent, const wxPoint& position, const wxSize& size)
    : LvDialog(parent, position, size, false, wxFRAME_SHAPED)
{
}

void LvShapedDialog::onShow(bool show)
{
    if (show)
        updateShape();
}

void LvShapedDialog::setDialogSize(const wxSize& size)
{
    SetInitialSize(size);
    setDialogSizeMember(size);
    updateShape();
    if (IsShown())
        raiseDialog();
}

void LvShapedDialog::updateShape()
{
    const wxSize size = GetSize();
    if (size.x <= 0 || size.y <= 0)
        return;
    wxBitmap mask(size.x, size.y, 24);
    {
        wxMemoryDC dc(mask);
        // The mask must be exact: an anti-aliased edge would leave a fringe of near-key pixels.
        if (wxGraphicsContext* gc = dc.GetGraphicsContext())
            gc->SetAntialiasMode(wxANTIALIAS_NONE);
        dc.SetBrush(wxBrush(keyColour(), wxBRUSHSTYLE_SOLID));
        dc.SetPen(wxPen(keyColour(), 1, wxPENSTYLE_SOLID));
        dc.DrawRectangle(0, 0, size.x, size.y);
        drawBackground(dc);
    }
    const wxRegion region(mask, keyColour(), 0);
    shaped_ = SetShape(region);
    // Where the window cannot be shaped it shows as a rectangle, and the rectangle is what counts.
    setHitTestRegion(shaped_ ? region : wxRegion(0, 0, size.x, size.y));
}
