/*
 * Lays out BitmapItems in a horizontal sizer that starts with a 4x4 spacer, and paints its own
 * background as a buffered fill in the background colour.
 */
#include "widgets/dialogs/ToolPopup.h"

#include <wx/dcbuffer.h>
#include <wx/sizer.h>

#include "widgets/dialogs/MenuItem.h"

ToolPopup::ToolPopup(wxWindow* parent, int id, const wxPoint& position, const wxSize& size)
{
    // The paint handler covers the whole client area and the erase handler does nothing, so no
    // separate erase pass runs before painting.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Create(parent, id, position, size, wxTAB_TRAVERSAL | wxNO_BORDER, "panel");
    row_ = new wxBoxSizer(wxHORIZONTAL);
    row_->Add(4, 4);
    SetSizer(row_, true);
    Bind(wxEVT_PAINT, &ToolPopup::onPaint, this);
    Bind(wxEVT_ERASE_BACKGROUND, &ToolPopup::onEraseBackground, this);
    Bind(wxEVT_SIZE, &ToolPopup::onSize, this);
}

void ToolPopup::addItem(const wxBitmap& normal, int id, const wxBitmap& hover)
{
    auto* item = new BitmapItem(this, id, normal, hover);
    item->SetBackgroundColour(GetBackgroundColour());
    item->setColours(fill_, second_, outline_, fourth_);
    // The leading spacer makes the count 1 before any item, so the 6-pixel gap goes only between
    // items: none before the first, one before each later item.
    if (row_->GetItemCount() > 1)
        row_->Add(6, 6);
    row_->Add(item, 0, wxALIGN_CENTER_VERTICAL, 0);
    Layout();
    Fit();
}

bool ToolPopup::SetBackgroundColour(const wxColour& colour)
{
    for (wxWindow* child : GetChildren())
        if (dynamic_cast<MenuItem*>(child))
            child->SetBackgroundColour(colour);
    return wxPanel::SetBackgroundColour(colour);
}

void ToolPopup::onPaint(wxPaintEvent& event)
{
    wxBufferedPaintDC dc(this);
    const wxSize size = GetSize();
    const wxColour bg = GetBackgroundColour();
    dc.SetBrush(wxBrush(bg, wxBRUSHSTYLE_SOLID));
    dc.SetPen(wxPen(bg, 1, wxPENSTYLE_SOLID));
    dc.DrawRectangle(0, 0, size.x, size.y);
}

void ToolPopup::onSize(wxSizeEvent& event)
{
    Layout();
    Refresh(true);
}
