/*
 * Shows a popup palette of colour swatches, eight to a row, under a small triangle that points up
 * at the spot it was opened for. setColour marks the swatch whose colour matches exactly, and a
 * click selects the swatch under the pointer and accepts the dialog. Painting reads the pointer
 * position directly, so every motion repaints to move the hover frame, and the hover frame wins
 * over the selection frame.
 */
#include "widgets/dialogs/ColourDlg.h"

#include <wx/dcbuffer.h>

#include "core/SharedConstants.h"

namespace {
// The frame grey of the shared constants, once as selection and once as hover frame.
const wxColour kSelectionFrame(165, 165, 165);
const wxColour kHoverFrame(165, 165, 165);
}  // namespace

ColourDlg::ColourDlg(wxWindow* parent, int x, int y, int width, int height)
    : LvShapedDialog(parent, wxPoint(x, y), wxSize(width, height)),
      selectionFrameColour_(kSelectionFrame),
      hoverFrameColour_(kHoverFrame)
{
    SetId(kWindowId);
    SetBackgroundColour(COLOUR_DIALOG_BACKGROUND_COLOUR);
    // Shifts left by half the width so the dialog's middle, where the triangle is drawn, sits at
    // x.
    LvDialog::moveOnDisplay(wxPoint(x - GetSize().x / 2, y));
    disableDragging();
    disableCloseOnMouseLeave();
    setCloseOnClickOutside(true);
    setHideOnOwnerActivity(true);
    endModal();
    swatchArea_ = wxRect(0, 5, GetSize().x, 89);

    Bind(wxEVT_ERASE_BACKGROUND, &ColourDlg::onEraseBackground, this);
    Bind(wxEVT_LEFT_UP, &ColourDlg::onLeftUp, this);
    Bind(wxEVT_MOTION, &ColourDlg::onMotion, this);
}

ColourDlg::~ColourDlg() = default;

void ColourDlg::setColour(const wxColour& colour)
{
    // -1 means no selection, and getColour then returns wxNullColour; the same applies to a colour
    // that is not in the palette.
    selected_ = -1;
    if (!colour.IsOk())
        return;
    for (size_t i = 0; i < COLOUR_PALETTE.size(); ++i) {
        if (COLOUR_PALETTE[i] == colour) {
            selected_ = static_cast<int>(i);
            return;
        }
    }
}

wxColour ColourDlg::getColour() const
{
    if (selected_ >= 0 && selected_ < static_cast<int>(COLOUR_PALETTE.size()))
        return COLOUR_PALETTE[static_cast<size_t>(selected_)];
    return wxNullColour;
}

wxRect ColourDlg::swatchRect(int index) const
{
    // For example, index 10 falls in row 1 and column 2, so its left edge is 5 + 2 * kSwatchPitch.
    const int row = index / 8;
    const int column = index % 8;
    return wxRect(5 + kSwatchPitch * column, swatchArea_.y + 5 + kSwatchPitch * row, kSwatchSize, kSwatchSize);
}

wxRect ColourDlg::getSwatchArea() const
{
    return wxRect(0, 5, GetSize().x, 89);
}

void ColourDlg::moveOnDisplay(wxPoint point)
{
    point.x -= GetSize().x / 2;
    LvDialog::moveOnDisplay(point);
}

void ColourDlg::onPaint(wxPaintEvent& event)
{
    wxBufferedPaintDC dc(this);
    drawBackground(dc);
    const wxPoint mouse = wxGetMousePosition() - GetScreenPosition();
    for (int i = 0; i < static_cast<int>(COLOUR_PALETTE.size()); ++i) {
        const wxColour& c = COLOUR_PALETTE[static_cast<size_t>(i)];
        const wxRect r = swatchRect(i);
        dc.SetBrush(wxBrush(c, wxBRUSHSTYLE_SOLID));
        dc.SetPen(wxPen(c, 1, wxPENSTYLE_SOLID));
        dc.DrawRectangle(r.x, r.y, kSwatchSize, kSwatchSize);
        wxColour frame;
        if (hoverFrameColour_.IsOk() && r.Contains(mouse))
            frame = hoverFrameColour_;
        else if (selectionFrameColour_.IsOk() && i == selected_)
            frame = selectionFrameColour_;
        if (frame.IsOk()) {
            dc.SetBrush(*wxTRANSPARENT_BRUSH);
            dc.SetPen(wxPen(frame, 1, wxPENSTYLE_SOLID));
            dc.DrawRectangle(r.x - 2, r.y - 2, kSwatchSize + 4, kSwatchSize + 4);
        }
    }
}

void ColourDlg::drawBackground(wxDC& dc)
{
    const int w = getSwatchArea().width;
    const int a = 5;
    const int h = 89;
    // b is the horizontal middle, where the triangle's tip sits on the top edge at y 0.
    const int b = w / 2;
    const wxColour bg = GetBackgroundColour();
    dc.SetBrush(wxBrush(bg, wxBRUSHSTYLE_SOLID));
    dc.SetPen(wxPen(isFrameLineVisible() ? getFrameColour() : bg, 1, wxPENSTYLE_SOLID));
    const wxPoint triangle[] = {wxPoint(0, 0), wxPoint(-5, a), wxPoint(5, a)};
    dc.DrawPolygon(3, triangle, b, 0, wxODDEVEN_RULE);
    dc.SetPen(wxPen(bg, 1, wxPENSTYLE_SOLID));
    dc.DrawRectangle(0, a, w, h);
    if (isFrameLineVisible()) {
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        dc.SetPen(wxPen(getFrameColour(), 1, wxPENSTYLE_SOLID));
        dc.DrawLine(0, a, 0, a + h - 1);
        dc.DrawLine(0, a + h - 1, w - 1, a + h - 1);
        dc.DrawLine(w - 1, a, w - 1, a + h - 1);
        // The top border is split from b - 4 to b + 6 so the triangle's base stays open into the
        // body.
        dc.DrawLine(0, a, b - 4, a);
        dc.DrawLine(b + 6, a, w - 1, a);
    }
}

void ColourDlg::onLeftUp(wxMouseEvent& event)
{
    event.Skip();
    const wxPoint p = event.GetPosition();
    for (int i = 0; i < static_cast<int>(COLOUR_PALETTE.size()); ++i) {
        if (swatchRect(i).Contains(p)) {
            selected_ = i;
            break;
        }
    }
    // The dialog is accepted even when the click hit no swatch, keeping the earlier selection.
    accept();
}

void ColourDlg::onMotion(wxMouseEvent& event)
{
    // Repaints on every move because onPaint finds the hovered swatch from the current pointer
    // position.
    if (hoverFrameColour_.IsOk())
        Refresh(true);
}
