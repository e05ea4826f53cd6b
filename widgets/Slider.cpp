/*
 * Draws a flat track with tick marks at the snap points and a masked knob bitmap at the current
 * value, painting into a buffer so nothing flickers. A mouse press turns the pointer's x into a
 * value through valueAt, which is snapped, clamped to the range and the limit, and then posted to
 * the parent. During a press the slider registers with GlobalEventCatcher for motion and release,
 * so a drag keeps following the pointer outside the slider until the button comes up anywhere.
 * Program changes go through setValue, which posts only when asked.
 */
#include "widgets/Slider.h"

#include <cstdlib>

#include <wx/dcbuffer.h>
#include <wx/dcclient.h>

#include "core/SharedConstants.h"
#include "widgets/ControlImages.h"

wxBEGIN_EVENT_TABLE(Slider, MouseSavePanel)
    EVT_PAINT(Slider::onPaint)
    EVT_LEFT_DOWN(Slider::onLeftDown)
    // GTK delivers a quick second press as a double click only: it is a press all the same.
    EVT_LEFT_DCLICK(Slider::onLeftDown)
    EVT_MOTION(Slider::onMotion)
    EVT_ERASE_BACKGROUND(Slider::onEraseBackground)
    EVT_LEAVE_WINDOW(Slider::onMouseLeaveSlider)
wxEND_EVENT_TABLE()

Slider::Slider(int id, wxWindow* parent, const wxPoint& pos, const wxSize& size, bool snap)
    : MouseSavePanel(parent, id, pos, size), snapAlways_(snap)
{
    // With the paint background style the toolkit leaves erasing to the paint handler, which
    // covers the whole window through the buffer.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    wxImage knob = ControlImages::sliderKnob();
    knobBitmap_ = wxBitmap(knob);
    // Pixels of MASK_COLOUR become transparent; DrawBitmap in paintPass passes true so the mask is
    // used.
    knobBitmap_.SetMask(new wxMask(knobBitmap_, MASK_COLOUR));
    if (parent)
        SetBackgroundColour(parent->GetBackgroundColour());
}

Slider::~Slider()
{
    // Drops the global connections made on a press, which would otherwise outlive a slider
    // destroyed mid-drag.
    GlobalEventCatcher::disconnectAll(this);
}

int Slider::nearestSnap(const std::vector<int>& points, int v)
{
    // Starting from 0 makes 0 compete as a snap point, and the strict < keeps the earlier of two
    // equally near points.
    int candidate = 0;
    for (int p : points) {
        if (std::abs(v - p) < std::abs(v - candidate))
            candidate = p;
    }
    return candidate;
}

void Slider::setRange(int min, int max)
{
    if (limit_ < minimum_)
        limit_ = min - 1;
    minimum_ = min;
    maximum_ = max;
    redraw();
}

void Slider::setValue(int v, bool notify)
{
    if (snapAlways_ && !snapPoints_.empty())
        v = nearestSnap(snapPoints_, v);
    value_ = v;
    clampValue();
    redraw();
    if (notify)
        notifyValueChanged();
}

void Slider::clampValue()
{
    if (value_ < minimum_)
        value_ = minimum_;
    else {
        if (value_ > maximum_)
            value_ = maximum_;
        // The limit takes part only when it is at least the minimum; for example, with a range of
        // 0..100 and a limit of 60, 80 becomes 60, while a limit of -1 leaves 80 as it is.
        if (limit_ >= minimum_ && value_ > limit_)
            value_ = limit_;
    }
}

wxRect Slider::trackRect()
{
    const wxSize s = GetSize();
    return wxRect(8, s.y / 2 - 2, s.x - 16, 4);
}

int Slider::valueAt(int x)
{
    const wxRect r = trackRect();
    if (r.width <= 0)  // no usable track (a slider 16 px wide or less)
        return minimum_;
    // The pixel offset from the track's left end is scaled to the range; for example, a slider 216
    // px wide has a 200 px track at x 8, so with a range of 0..100, x = 108 gives 0 + 100/200 *
    // 100 = 50.
    return minimum_ + static_cast<int>(static_cast<double>(maximum_ - minimum_) / r.width * (x - r.x));
}

void Slider::setValueFromX(int x)
{
    int v = valueAt(x);
    if (!snapPoints_.empty()) {
        const int c = nearestSnap(snapPoints_, v);
        const int d = std::abs(v - c);
        if (snapAlways_)
            v = c;
        else {
            const wxRect r = trackRect();
            if (r.width > 0) {
                // t is the part of the range covered by 4 px of track; with 0..100 over 200 px it
                // is 2, so a value snaps only when it lies within 2 of its nearest point.
                const int t = static_cast<int>(static_cast<double>(maximum_ - minimum_) / r.width * 4);
                if (t >= d)
                    v = c;
            }
        }
    }
    setValue(v, false);
}

void Slider::notifyValueChanged()
{
    wxCommandEvent event(EVT_SLIDER_CHANGED, GetId());
    event.SetString("Value changed by User");
    event.SetExtraLong(value_);
    // Queued rather than processed at once, so the parent handles it after the current mouse
    // handler returns.
    if (wxWindow* parent = GetParent())
        parent->GetEventHandler()->AddPendingEvent(event);
}

void Slider::redraw()
{
    Refresh(false);
}

void Slider::onPaint(wxPaintEvent& /*event*/)
{
    wxBufferedPaintDC dc(this);
    paintPass(dc);
}

void Slider::paintOn(wxDC& dc)
{
    // The buffered dc copies its content onto the caller's dc when it is destroyed at the end of
    // this method.
    wxBufferedDC buffered(&dc, GetClientSize());
    paintPass(buffered);
}

void Slider::paintPass(wxDC& dc)
{
    draw(dc);
    if (maximum_ == minimum_)
        return;
    const wxRect r = trackRect();
    const int x = r.x + static_cast<int>(static_cast<double>(r.width) / (maximum_ - minimum_) * (value_ - minimum_)) - 8;
    const int y = r.y + r.height / 2 - 8;
    dc.DrawBitmap(knobBitmap_, x, y, true);
}

void Slider::draw(wxDC& dc)
{
    const wxSize s = GetSize();
    const wxColour bg = GetBackgroundColour();
    dc.SetPen(wxPen(bg, 1, wxPENSTYLE_SOLID));
    dc.SetBrush(wxBrush(bg, wxBRUSHSTYLE_SOLID));
    dc.DrawRectangle(0, 0, s.x, s.y);
    const wxRect r = trackRect();
    const wxPen trackPen(SLIDER_COLOUR, 1, wxPENSTYLE_SOLID);
    dc.SetPen(trackPen);
    dc.SetBrush(wxBrush(SLIDER_COLOUR, wxBRUSHSTYLE_SOLID));
    dc.DrawRectangle(r);
    if (!snapPoints_.empty() && maximum_ != minimum_) {
        const float scale = static_cast<float>(r.width) / (maximum_ - minimum_);
        for (int p : snapPoints_) {
            // Points at or beyond the ends get no tick.
            if (p <= minimum_ || p >= maximum_)
                continue;
            const int x = static_cast<int>((p - minimum_) * scale + r.x);
            dc.DrawLine(x, r.y - 4, x, r.y + r.height + 3);
        }
    }
}

void Slider::onLeftDown(wxMouseEvent& event)
{
    pressedInside = true;
    GlobalEventCatcher::connectGlobal(this, wxEVT_MOTION, false);
    GlobalEventCatcher::connectGlobal(this, wxEVT_LEFT_UP, false);
    setValueFromX(event.GetX());
    notifyValueChanged();
    redraw();
    event.Skip();
}

void Slider::onMotion(wxMouseEvent& event)
{
    if (!(event.LeftIsDown() || event.MiddleIsDown() || event.RightIsDown()) || !pressedInside)
        return;
    // The pointer is read in screen coordinates because motion forwarded from onGlobalEvent may
    // come from another window, whose event x would be relative to that window.
    const int x = wxGetMousePosition().x - GetScreenPosition().x;
    setValueFromX(x);
    notifyValueChanged();
    redraw();
}

bool Slider::onGlobalEvent(wxEvent& event)
{
    if (event.GetEventType() == wxEVT_MOTION) {
        wxMouseEvent copy(static_cast<wxMouseEvent&>(event));
        onMotion(copy);
    }
    else if (event.GetEventType() == wxEVT_LEFT_UP) {
        pressedInside = false;
        GlobalEventCatcher::disconnectGlobal(this, wxEVT_MOTION);
        GlobalEventCatcher::disconnectGlobal(this, wxEVT_LEFT_UP);
    }
    event.Skip();
    return true;
}
