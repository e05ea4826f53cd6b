#include "widgets/BitmapButton.h"
#include "widgets/LvTextCtrl.h"

#include <algorithm>

#include <wx/dcbuffer.h>
#include <wx/dcmemory.h>
#include <wx/image.h>

#include "core/SharedConstants.h"

namespace {
void applyMask(wxBitmap* bitmap)
{
    if (bitmap && bitmap->IsOk())
        bitmap->SetMask(new wxMask(*bitmap, MASK_COLOUR));
}
// Where a text's ink lies when drawn at (0, 0) in the font: its first and last row with ink (the
// text's extent also holds the empty rows above and below the letters), and its width.
struct Ink {
    int top = 0;
    int bottom = -1;
    int width = 0;
};

Ink inkOf(const wxString& text, const wxFont& font)
{
    Ink ink;
    wxMemoryDC dc;
    dc.SetFont(font);
    wxCoord tw = 0, th = 0;
    dc.GetTextExtent(text, &tw, &th);
    ink.width = tw;
    if (tw <= 0 || th <= 0)
        return ink;
    wxBitmap bitmap(tw, th, 24);
    dc.SelectObject(bitmap);
    dc.SetBackground(*wxBLACK_BRUSH);
    dc.Clear();
    dc.SetTextForeground(*wxWHITE);
    dc.DrawText(text, 0, 0);
    dc.SelectObject(wxNullBitmap);
    const wxImage image = bitmap.ConvertToImage();
    ink.top = th;
    for (int y = 0; y < th; ++y)
        for (int x = 0; x < tw; ++x)
            if (image.GetRed(x, y) > 48) {
                ink.top = std::min(ink.top, y);
                ink.bottom = y;
                break;
            }
    return ink;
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
      normalBitmap_(normal),
      hoverBitmap_(hover),
      toggleMode_(toggle),
      autoRepeat_(repeat),
      repeatTimer_(this)
{
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    if (parent)
        SetBackgroundColour(parent->GetBackgroundColour());
    const wxSize bitmapSize = normalBitmap_ && normalBitmap_->IsOk() ? normalBitmap_->GetSize() : wxSize(0, 0);
    SetMinSize(bitmapSize);
    SetMaxSize(bitmapSize);
    SetSize(bitmapSize);
    applyMask(normalBitmap_.get());
    applyMask(hoverBitmap_.get());
    Bind(wxEVT_LEFT_DOWN, &BitmapButton::onLeftDown, this, id);
    Bind(wxEVT_LEFT_UP, &BitmapButton::onLeftUp, this, id);
    // GTK delivers a quick second press as a double click: on a button that counts presses it is a
    // press all the same.
    if (autoRepeat_)
        Bind(wxEVT_LEFT_DCLICK, &BitmapButton::onLeftDown, this, id);
}

BitmapButton::~BitmapButton()
{
    repeatTimer_.Stop();
}

wxSize BitmapButton::DoGetBestSize() const
{
    return normalBitmap_ && normalBitmap_->IsOk() ? normalBitmap_->GetSize() : wxSize(0, 0);
}

void BitmapButton::setHighlighted(bool on)
{
    highlighted_ = on;
    Refresh();
}

void BitmapButton::setActive(bool on)
{
    active_ = on;
    Refresh();
}

void BitmapButton::setInactiveBitmap(wxBitmap* bitmap)
{
    inactiveBitmap_ = bitmap;
    applyMask(inactiveBitmap_);
}

void BitmapButton::setLabel(const wxString& text)
{
    if (text == label_)
        return;
    label_ = text;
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
    if (!active_)
        return;
    pressedInside = true;
    if (autoRepeat_) {
        // A first pause, so that an ordinary click is one click.
        repeating_ = false;
        repeatTimer_.StartOnce(REPEAT_DELAY_MS);
    }
}

void BitmapButton::onTimer(wxTimerEvent& /*event*/)
{
    if (autoRepeat_ && hovered_) {
        postClick();
        if (!repeating_) {
            repeating_ = true;
            repeatTimer_.Start(REPEAT_PERIOD_MS);
        }
    }
    else {
        repeatTimer_.Stop();
        repeating_ = false;
    }
}

void BitmapButton::onLeftUp(wxMouseEvent& event)
{
    if (autoRepeat_) {
        repeatTimer_.Stop();
        repeating_ = false;
    }
    if (!(pressedInside && active_))
        return;
    if (toggleMode_) {
        highlighted_ = !highlighted_;
        hovered_ = false;
    }
    LvTextCtrl::endFocusedEdit();  // the button takes no focus: the field being edited ends its edit
    postClick();
    Refresh();
    event.Skip();
}

void BitmapButton::onEnter(wxMouseEvent& /*event*/)
{
    hovered_ = true;
    Refresh();
}

void BitmapButton::onLeave(wxMouseEvent& /*event*/)
{
    pressedInside = false;
    hovered_ = false;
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
    // Filled without an outline: a rectangle drawn with a pen leaves its last row and column of device
    // pixels unpainted at a scale factor of 2, and the buffered paint shows what another control drew.
    dc.SetBrush(wxBrush(bg, wxBRUSHSTYLE_SOLID));
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.DrawRectangle(0, 0, s.x, s.y);
    const wxBitmap* chosen = normalBitmap_.get();
    if (!active_ && inactiveBitmap_)
        chosen = inactiveBitmap_;
    else if (hoverBitmap_ && (hovered_ || highlighted_))
        chosen = hoverBitmap_.get();
    if (chosen && chosen->IsOk())
        dc.DrawBitmap(*chosen, 0, 0, true);
    if (!label_.empty()) {
        // The badge lies whole inside the button, one pixel of orange around the letters' ink: the font
        // is made smaller until that fits.
        wxFont font;
        Ink ink;
        for (int points = 8; points >= 4; --points) {
            font = wxFont(points, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_BOLD);
            ink = inkOf(label_, font);
            if (ink.width + 2 <= s.x && ink.bottom - ink.top + 3 <= s.y)
                break;
        }
        // Two pixels of orange above and below the letters where the button has the room.
        const int inkHeight = std::max(0, ink.bottom - ink.top + 1);
        const int margin = inkHeight + 4 <= s.y ? 2 : 1;
        const int width = ink.width + 2;
        const int height = inkHeight + 2 * margin;
        const int x = (s.x - width) / 2;
        const int y = s.y - height;
        dc.SetBrush(wxBrush(SLIDER_ORANGE_COLOUR, wxBRUSHSTYLE_SOLID));
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.DrawRectangle(x, y, width, height);
        dc.SetFont(font);
        dc.SetTextForeground(*wxWHITE);
        dc.DrawText(label_, x + 1, y + margin - ink.top);
    }
}
