#include "widgets/BitmapButton.h"
#include "widgets/LvTextCtrl.h"

#include <wx/dcbuffer.h>

#include "core/SharedConstants.h"

namespace {
void applyMask(wxBitmap* bitmap)
{
    if (bitmap && bitmap->IsOk())
        bitmap->SetMask(new wxMask(*bitmap, MASK_COLOUR));
}
}  // namespace

wxBEGIN_EVENT_TABLE(BitmapButton, MouseSavePanel)
    EVT_ENTER_WINDOW(BitmapButton::onEnter)
    EVT_LEAVE_WINDOW(BitmapButton::onLeave)
    EVT_TIMER(wxID_ANY, BitmapButton::onTimer)
    EVT_PAINT(BitmapButton::onPaint)
    EVT_ERASE_BACKGROUND(BitmapButton::onEraseBackground)
wxEND_EVENT_TABLE()

BitmapButton::BitmapButton(wxWindow* parent, int id, const wxPoint& pos, const wxSize& size, wxBitmap* normal,
                           wxBitmap* hover, bool toggle, bool repeat)
    : MouseSavePanel(parent, id, pos, size),
      normalBitmap(normal),
      hoverBitmap(hover),
      toggleMode(toggle),
      autoRepeat(repeat),
      repeatTimer(this)
{
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    if (parent)
        SetBackgroundColour(parent->GetBackgroundColour());
    const wxSize bitmapSize = normalBitmap && normalBitmap->IsOk() ? normalBitmap->GetSize() : wxSize(0, 0);
    SetMinSize(bitmapSize);
    SetMaxSize(bitmapSize);
    SetSize(bitmapSize);
    applyMask(normalBitmap.get());
    applyMask(hoverBitmap.get());
    Bind(wxEVT_LEFT_DOWN, &BitmapButton::onLeftDown, this, id);
    Bind(wxEVT_LEFT_UP, &BitmapButton::onLeftUp, this, id);
    // GTK delivers a quick second press as a double click: on a button that counts presses it is a
    // press all the same.
    if (autoRepeat)
        Bind(wxEVT_LEFT_DCLICK, &BitmapButton::onLeftDown, this, id);
}

BitmapButton::~BitmapButton()
{
    repeatTimer.Stop();
}

wxSize BitmapButton::DoGetBestSize() const
{
    return normalBitmap && normalBitmap->IsOk() ? normalBitmap->GetSize() : wxSize(0, 0);
}

void BitmapButton::setHighlighted(bool on)
{
    highlighted = on;
    Refresh();
}

void BitmapButton::setActive(bool on)
{
    active = on;
    Refresh();
}

void BitmapButton::setInactiveBitmap(wxBitmap* bitmap)
{
    inactiveBitmap = bitmap;
    applyMask(inactiveBitmap);
}

void BitmapButton::setLabel(const wxString& text)
{
    if (text == label)
        return;
    label = text;
    Refresh();
}

void BitmapButton::postClick()
{
    wxCommandEvent event(wxEVT_COMMAND_BUTTON_CLICKED, GetId());
    if (wxWindow* parent = GetParent())
        parent->GetEventHandler()->AddPendingEvent(event);
}

void BitmapButton::onLeftDown(wxMouseEvent& /*event*/)
{
    if (!active)
        return;
    pressedInside = true;
    if (autoRepeat) {
        // A first pause, so that an ordinary click is one click.
        repeating = false;
        repeatTimer.StartOnce(REPEAT_DELAY_MS);
    }
}

void BitmapButton::onTimer(wxTimerEvent& /*event*/)
{
    if (autoRepeat && hovered) {
        postClick();
        if (!repeating) {
            repeating = true;
            repeatTimer.Start(REPEAT_PERIOD_MS);
        }
    }
    else {
        repeatTimer.Stop();
        repeating = false;
    }
}

void BitmapButton::onLeftUp(wxMouseEvent& event)
{
    if (autoRepeat) {
        repeatTimer.Stop();
        repeating = false;
    }
    if (!(pressedInside && active))
        return;
    if (toggleMode) {
        highlighted = !highlighted;
        hovered = false;
    }
    LvTextCtrl::endFocusedEdit();  // the button takes no focus: the field being edited ends its edit
    postClick();
    Refresh();
    event.Skip();
}

void BitmapButton::onEnter(wxMouseEvent& /*event*/)
{
    hovered = true;
    Refresh();
}

void BitmapButton::onLeave(wxMouseEvent& /*event*/)
{
    pressedInside = false;
    hovered = false;
    Refresh();
}

void BitmapButton::onPaint(wxPaintEvent& /*event*/)
{
    wxBufferedPaintDC dc(this);
    draw(dc);
}

void BitmapButton::draw(wxDC& dc)
{
    const wxSize s = GetClientSize();
    const wxColour bg = GetBackgroundColour();
    dc.SetBrush(wxBrush(bg, wxBRUSHSTYLE_SOLID));
    dc.SetPen(wxPen(bg, 1, wxPENSTYLE_SOLID));
    dc.DrawRectangle(0, 0, s.x, s.y);
    const wxBitmap* chosen = normalBitmap.get();
    if (!active && inactiveBitmap)
        chosen = inactiveBitmap;
    else if (hoverBitmap && (hovered || highlighted))
        chosen = hoverBitmap.get();
    if (chosen && chosen->IsOk())
        dc.DrawBitmap(*chosen, 0, 0, true);
    if (!label.empty()) {
        dc.SetFont(wxFont(8, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_BOLD));
        wxCoord tw = 0, th = 0;
        dc.GetTextExtent(label, &tw, &th);
        const int x = (s.x - (tw + 2)) / 2;
        const int y = s.y - (th + 2);
        dc.SetBrush(wxBrush(SLIDER_ORANGE_COLOUR, wxBRUSHSTYLE_SOLID));
        dc.SetPen(wxPen(SLIDER_ORANGE_COLOUR, 1, wxPENSTYLE_SOLID));
        dc.DrawRectangle(x, y, tw + 2, th + 2);
        dc.SetTextForeground(*wxWHITE);
        dc.DrawText(label, x + 1, y + 1);
    }
}
