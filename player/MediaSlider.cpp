/*
 * Draws the time slider and keeps its value tied to the media window's reports and the waveform's
 * selection. Length and time events reset the range and the value without notifying, so reports
 * never come back as seeks. User changes go through notifyValueChanged, which queues the seek.
 * Every value passes setValue, where it is capped at the selection's end. Drawing reads the
 * waveform's visible range and the hover point that the mouse handlers record.
 */
#include "player/MediaSlider.h"

#include <algorithm>

#include <wx/dc.h>

#include "core/CommonUtil.h"
#include "core/GuiUtil.h"
#include "core/SharedConstants.h"
#include "player/MediaSliderMath.h"
#include "player/PlayerEvents.h"

namespace {
const wxString TIME_TEMPLATE = wxS("H:MM:SS-m");

// Leaves the pen and brush in the colour, also for an empty rectangle (which draws nothing).
void fillRect(wxDC& dc, const wxColour& colour, int x, int y, int w, int h)
{
    // The pen is set as well as the brush, because draw uses the pen this leaves behind for its
    // bracket lines.
    dc.SetPen(wxPen(colour, 1, wxPENSTYLE_SOLID));
    dc.SetBrush(wxBrush(colour, wxBRUSHSTYLE_SOLID));
    if (w > 0 && h > 0)
        dc.DrawRectangle(x, y, w, h);
}
}  // namespace

MediaSlider::MediaSlider(wxWindow* parent, int id)
    : Slider(id, parent, wxDefaultPosition, wxSize(-1, HEIGHT), false)
{
    Bind(wxEVT_LEAVE_WINDOW, &MediaSlider::onMouseHover, this);
    Bind(wxEVT_MOTION, &MediaSlider::onMouseHover, this);
}

void MediaSlider::setWaveform(WaveformView* waveform)
{
    waveform_ = waveform;
    // The ready event is bound only when the view has a window; otherwise nothing triggers a
    // repaint.
    if (waveform_ && waveform_->asWindow())
        waveform_->asWindow()->Bind(EVT_WAVEFORM_READY, &MediaSlider::onWaveformReady, this);
}

void MediaSlider::onPlayerLength(wxCommandEvent& event)
{
    setLength(static_cast<int>(event.GetExtraLong()));
    event.Skip();
}

void MediaSlider::onPlayerTime(wxCommandEvent& event)
{
    setPosition(static_cast<int>(event.GetExtraLong()));
    event.Skip();
}

void MediaSlider::setLength(int ms)
{
    // An unchanged length skips setRange and the repaint.
    if (ms == getMax())
        return;
    setRange(0, ms);
    Refresh();
}

void MediaSlider::setPosition(int ms)
{
    if (ms == getValue())
        return;
    // notify is false, so a position the media window reports is not sent back as a seek request.
    setValue(ms, false);
}

void MediaSlider::setValue(int v, bool notify)
{
    // Capping here covers every path through setValue, whether a click, a drag or a reported time.
    if (waveform_)
        v = MediaSliderMath::capAtSelectionEnd(v, waveform_->getSelection().second);
    Slider::setValue(v, notify);
}

void MediaSlider::notifyValueChanged()
{
    wxCommandEvent event(EVT_PLAYER_TIME, GetId());
    event.SetExtraLong(getValue());
    if (wxWindow* parent = GetParent())
        parent->GetEventHandler()->AddPendingEvent(event);
}

wxRect MediaSlider::trackRect()
{
    return wxRect(0, 0, GetClientSize().x, MediaSliderMath::TRACK_HEIGHT);
}

wxString MediaSlider::hoverText(int x)
{
    // valueAt can go past the maximum for a pointer beyond the track, so it is cut to the maximum.
    const int t = std::min(valueAt(x), getMax());
    return CommonUtil::formatTime(CommonUtil::applyTimeOffset(t), TIME_TEMPLATE);
}

wxRect MediaSlider::hoverBox()
{
    // No box for an empty range or while the pointer is outside.
    if (getMax() == getMin() || hoverX_ < 0 || hoverY_ < 0)
        return wxRect();
    const wxRect track = trackRect();
    return wxRect(MediaSliderMath::boxX(track.x, track.width, hoverX_),
                  MediaSliderMath::boxY(track.y, track.height), MediaSliderMath::BOX_WIDTH,
                  MediaSliderMath::BOX_HEIGHT);
}

void MediaSlider::draw(wxDC& dc)
{
    using namespace MediaSliderMath;
    const wxSize size = GetClientSize();
    const wxRect track = trackRect();
    fillRect(dc, GetBackgroundColour(), 0, 0, size.x, size.y);
    fillRect(dc, SLIDER_COLOUR, track.x, track.y, track.width, track.height);
    const int minimum = getMin();
    const int maximum = getMax();
    if (maximum == minimum)
        return;

    // Example: a 400 px track over 0..800,000 ms gives a scale of 0.0005, so 200,000 ms is drawn
    // at x 100.
    const float s = scale(track.width, minimum, maximum);
    const int p = xOf(getValue(), minimum, s);
    if (getValue() > minimum)
        fillRect(dc, SLIDER_ORANGE_COLOUR, track.x, track.y, p, track.height);

    if (waveform_) {
        const std::pair<int, int> range = waveform_->visibleRange();
        const int bandY = track.y + track.height / 2 - BAND_HEIGHT / 2;
        const int xs = xOf(range.first, minimum, s);
        const int xe = xOf(range.second, minimum, s);
        const int bottom = track.y + track.height - 1;
        // From the visible start to the play position the band is light orange; from there to the
        // visible end it is grey. between orders each pair, so this works with the play position
        // on either side of the visible stretch.
        Span before = between(xs, p);
        fillRect(dc, SLIDER_LIGHT_ORANGE_COLOUR, before.x, bandY, before.width, BAND_HEIGHT);
        // These lines use the pen the preceding fillRect left: light orange at the start, grey at
        // the end. xe - 1 keeps the end line on the stretch's last pixel.
        dc.DrawLine(xs, track.y, xs, bottom + 1);
        Span after = between(p, xe);
        fillRect(dc, SLIDER_GREY_COLOUR, after.x, bandY, after.width, BAND_HEIGHT);
        dc.DrawLine(xe - 1, track.y, xe - 1, bottom + 1);
    }

    const wxRect box = hoverBox();
    if (!box.IsEmpty())
        GuiUtil::drawTimeBox(dc, hoverText(hoverX_), box.x, box.y, box.width, box.height, WAVEFORM_MARK_COLOUR);
}

void MediaSlider::onMouseHover(wxMouseEvent& event)
{
    if (event.GetEventType() == wxEVT_LEAVE_WINDOW) {
        hoverX_ = -1;
        hoverY_ = -1;
    } else {
        hoverX_ = event.GetX();
        hoverY_ = event.GetY();
    }
    // Refresh(false) skips erasing the background, because draw paints the whole client area
    // itself.
    Refresh(false);
    event.Skip();
}

void MediaSlider::onWaveformReady(wxCommandEvent& event)
{
    Refresh(false);
    event.Skip();
}
