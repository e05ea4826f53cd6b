/*
 * Paints each menu entry itself into a buffered DC: onPaint clears to the background colour, lays
 * the optional rounded fill and outline over it, then calls the subclass's draw(). A left-button
 * release goes through isClickable(), so each kind decides whether it is reported as a click. The
 * report is queued to the parent rather than handled here. LabelItem measures its text once at
 * construction for its best size, and LabelItem and BitmapItem each keep a hover flag that enter
 * and leave events set, clear and repaint.
 */
#include "widgets/dialogs/MenuItem.h"

#include <wx/dcbuffer.h>

#include "core/AppFonts.h"

MenuItem::MenuItem(wxWindow* parent, int id)
{
    // wxBG_STYLE_PAINT has to be set before Create(), which is why the panel is built in two
    // steps; with it and the empty erase handler, onPaint alone covers every pixel.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Create(parent, id, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER, "panel");
    Bind(wxEVT_PAINT, &MenuItem::onPaint, this);
    Bind(wxEVT_ERASE_BACKGROUND, &MenuItem::onEraseBackground, this);
    Bind(wxEVT_SIZE, &MenuItem::onSize, this);
    Bind(wxEVT_LEFT_UP, &MenuItem::onLeftUp, this);
}

void MenuItem::setColours(const wxColour& fill, const wxColour& second, const wxColour& outline, const wxColour& fourth)
{
    fill_ = fill;
    second_ = second;
    outline_ = outline;
    fourth_ = fourth;
}

void MenuItem::postToParent(wxEventType type)
{
    // The event carries the item's id, so one parent handler can tell items apart; AddPendingEvent
    // queues it, so the parent handles it from the event loop after this mouse handler has
    // returned.
    wxCommandEvent event(type, GetId());
    if (wxWindow* parent = GetParent())
        parent->GetEventHandler()->AddPendingEvent(event);
}

void MenuItem::onPaint(wxPaintEvent& event)
{
    wxBufferedPaintDC dc(this);
    const wxSize size = GetSize();
    const wxColour bg = GetBackgroundColour();
    dc.SetBrush(wxBrush(bg, wxBRUSHSTYLE_SOLID));
    dc.SetPen(wxPen(bg, 1, wxPENSTYLE_SOLID));
    // Clearing to the background colour first leaves that colour in the corners that the radius-4
    // fill and outline do not reach.
    dc.DrawRectangle(0, 0, size.x, size.y);
    if (fill_.IsOk()) {
        dc.SetBrush(wxBrush(fill_, wxBRUSHSTYLE_SOLID));
        dc.SetPen(wxPen(fill_, 1, wxPENSTYLE_SOLID));
        dc.DrawRoundedRectangle(0, 0, size.x, size.y, 4.0);
    }
    if (outline_.IsOk()) {
        dc.SetBrush(wxBrush(outline_, wxBRUSHSTYLE_TRANSPARENT));
        dc.SetPen(wxPen(outline_, 1, wxPENSTYLE_SOLID));
        dc.DrawRoundedRectangle(0, 0, size.x, size.y, 4.0);
    }
    draw(dc);
}

void MenuItem::onSize(wxSizeEvent& event)
{
    Layout();
    Refresh(true);
}

void MenuItem::onLeftUp(wxMouseEvent& event)
{
    if (isClickable())
        postToParent(wxEVT_COMMAND_BUTTON_CLICKED);
}

LabelItem::LabelItem(wxWindow* parent, int id, const wxString& label) : MenuItem(parent, id), label_(label)
{
    wxClientDC dc(this);
    dc.SetFont(AppFonts::controlFont);
    const wxSize text = dc.GetTextExtent(label_);
    // Four pixels of padding on every side, matching the x = 4 where draw() places the text: a
    // 60x14 text gives a best size of 68x22.
    bestSize_ = wxSize(text.x + 8, text.y + 8);
    Bind(wxEVT_ENTER_WINDOW, &LabelItem::onEnter, this);
    Bind(wxEVT_LEAVE_WINDOW, &LabelItem::onLeave, this);
}

void LabelItem::draw(wxDC& dc)
{
    const wxSize size = GetSize();
    dc.SetFont(AppFonts::controlFont);
    dc.SetTextForeground(wxColour(29, 29, 29));
    const wxSize text = dc.GetTextExtent(label_);
    if (hover_) {
        dc.SetTextForeground(*wxWHITE);
        dc.SetBrush(wxBrush(wxColour(71, 71, 71), wxBRUSHSTYLE_SOLID));
        dc.SetPen(wxPen(wxColour(71, 71, 71), 1, wxPENSTYLE_SOLID));
        dc.DrawRoundedRectangle(0, 0, size.x, size.y, 3.0);
    }
    dc.DrawText(label_, 4, (size.y - text.y) / 2);
}

void LabelItem::onEnter(wxMouseEvent& event)
{
    hover_ = true;
    Refresh(true);
}

void LabelItem::onLeave(wxMouseEvent& event)
{
    hover_ = false;
    Refresh(true);
}

BitmapItem::BitmapItem(wxWindow* parent, int id, const wxBitmap& normal, const wxBitmap& hover)
    : MenuItem(parent, id), normal_(normal), hoverBitmap_(hover)
{
    Bind(wxEVT_ENTER_WINDOW, &BitmapItem::onEnter, this);
    Bind(wxEVT_LEAVE_WINDOW, &BitmapItem::onLeave, this);
}

wxSize BitmapItem::DoGetBestSize() const
{
    return normal_.IsOk() ? wxSize(normal_.GetWidth(), normal_.GetHeight()) : wxSize(0, 0);
}

void BitmapItem::draw(wxDC& dc)
{
    const wxSize size = GetSize();
    const wxBitmap* chosen = nullptr;
    if (hover_ && hoverBitmap_.IsOk())
        chosen = &hoverBitmap_;
    else if (normal_.IsOk())
        chosen = &normal_;
    if (!chosen)
        return;
    dc.DrawBitmap(*chosen, (size.x - chosen->GetWidth()) / 2, (size.y - chosen->GetHeight()) / 2, true);
}

void BitmapItem::onEnter(wxMouseEvent& event)
{
    // Entering with the left button held leaves hover_ false, and isClickable() returns hover_, so
    // a press begun elsewhere and released here is not a click.
    if (!wxGetMouseState().LeftIsDown()) {
        hover_ = true;
        Refresh(true);
    }
    postToParent(wxEVT_ENTER_WINDOW);
}

void BitmapItem::onLeave(wxMouseEvent& event)
{
    hover_ = false;
    Refresh(true);
    postToParent(wxEVT_LEAVE_WINDOW);
}
