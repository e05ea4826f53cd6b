/*
 * Keeps the scroll position in pixels and changes it mainly through scrollTo, which clamps the
 * start to the content, queues a wxEVT_COMMAND_SCROLLBAR_UPDATED event and repaints. Painting and
 * mouse mapping both use thumbGeometry, so the drawn thumb and positionAt agree on one track
 * length. Each bound target goes into a registry shared by every bar. isMouseOverTarget searches
 * that registry so that only the bar of the window under the pointer takes a wheel turn. Wheel
 * turns and presses reach the bar through the global catchers that setTarget connects. Two
 * one-shot timers hide the thumb after a pause and repeat auto-scrolling while a press is held
 * near the target's edge.
 */
#include "widgets/ScrollBar.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <wx/dcbuffer.h>
#include <wx/frame.h>
#include <wx/sizer.h>
#include <wx/utils.h>

#include "core/SharedConstants.h"
#include "widgets/WindowTree.h"

namespace {
// Both timers send to onTimer, which tells them apart by the event's id.
enum { AUTO_SCROLL_TIMER = 1, HIDE_TIMER = 2 };
// Shortest thumb in pixels; a shorter natural thumb is lengthened, and the track used for mapping
// shrinks by the same amount.
constexpr int MIN_THUMB = 32;
constexpr int HIDE_AFTER_MS = 2000;

// Every window a bar drives, for finding the targets under the pointer.
std::vector<wxWindow*>& targetRegistry()
{
    // Function-local static built on first use and shared by all bars; setTarget's duplicate check
    // keeps each window in it at most once.
    static std::vector<wxWindow*> registry;
    return registry;
}
}  // namespace

wxBEGIN_EVENT_TABLE(ScrollBar, wxPanel)
    EVT_PAINT(ScrollBar::onPaint)
    EVT_ERASE_BACKGROUND(ScrollBar::onEraseBackground)
    EVT_SIZE(ScrollBar::onSize)
    EVT_LEFT_DOWN(ScrollBar::onLeftDown)
    EVT_LEFT_UP(ScrollBar::onLeftUp)
    EVT_MOTION(ScrollBar::onMotion)
    EVT_TIMER(AUTO_SCROLL_TIMER, ScrollBar::onTimer)
    EVT_TIMER(HIDE_TIMER, ScrollBar::onTimer)
wxEND_EVENT_TABLE()

ScrollBar::ScrollBar(wxWindow* parent, int id, const wxPoint& pos, const wxSize& size)
    : wxPanel(parent, id, pos, size, wxTAB_TRAVERSAL | wxNO_BORDER, "panel"),
      hideTimer_(this, HIDE_TIMER),
      autoScrollTimer_(this, AUTO_SCROLL_TIMER),
      thumbColour_(THUMB_COLOUR)
{
    // The paint handler fills every pixel itself, so wx is told not to erase the background first.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetCursor(wxCursor(wxCURSOR_ARROW));
}

ScrollBar::~ScrollBar()
{
    // The global catchers are dropped first, so no caught event reaches a bar that is being torn
    // down.
    GlobalEventCatcher::disconnectAll(this);
    // Only a bar whose setTarget succeeded removes its window, so a bar that was refused never
    // removes another bar's entry.
    if (registeredTarget_) {
        wxWindow* w = targetWindow();
        auto& reg = targetRegistry();
        reg.erase(std::remove(reg.begin(), reg.end(), w), reg.end());
    }
    autoScrollTimer_.Stop();
    hideTimer_.Stop();
}

wxWindow* ScrollBar::targetWindow() const
{
    return targetWin_;
}

void ScrollBar::setTarget(Scrollable* newTarget, bool isVertical)
{
    // The registry and the screen hit test work on windows, so the target is also taken as a
    // window.
    wxWindow* w = dynamic_cast<wxWindow*>(newTarget);
    auto& reg = targetRegistry();
    // A window already registered is driven by a bar already, so the call changes nothing and this
    // bar keeps its old target or none.
    if (std::find(reg.begin(), reg.end(), w) != reg.end())
        return;
    reg.push_back(w);
    registeredTarget_ = true;
    target_ = newTarget;
    targetWin_ = w;
    vertical_ = isVertical;
    // From here on, wheel turns and presses anywhere reach onGlobalEvent; motion is connected only
    // while a press is held.
    GlobalEventCatcher::connectGlobal(this, wxEVT_MOUSEWHEEL, false);
    GlobalEventCatcher::connectGlobal(this, wxEVT_LEFT_DOWN, false);
}

void ScrollBar::setBarSize(int bar, int thumb)
{
    barThickness_ = bar;
    thumbThickness_ = thumb;
    const wxSize s = GetSize();
    if (vertical_)
        SetSize(wxSize(bar, s.y));
    else
        SetSize(wxSize(s.x, bar));
    SetMinSize(wxSize(bar, GetSize().y));
}

void ScrollBar::setAlwaysShown(bool on)
{
    alwaysShown_ = on;
    // Turning it off also clears thumbVisible_, so the thumb stays hidden until the next activity
    // shows it for a while.
    thumbVisible_ = on;
}

void ScrollBar::setSuppressed(bool on)
{
    suppressed_ = on;
    // Lifting the suppression leaves the thumb hidden until activity shows it again.
    if (!on)
        thumbVisible_ = false;
}

bool ScrollBar::isThumbVisible() const
{
    // Always-shown wins over suppression; otherwise the thumb shows only when it is not suppressed
    // and was recently active.
    return alwaysShown_ || (!suppressed_ && thumbVisible_);
}

int ScrollBar::visibleLength() const
{
    if (!target_)
        return 0;
    const wxSize s = target_->visibleSize();
    return vertical_ ? s.y : s.x;
}

int ScrollBar::virtualLengthNow() const
{
    if (!target_)
        return 0;
    const wxSize s = target_->virtualSize();
    return vertical_ ? s.y : s.x;
}

int ScrollBar::trackLen() const
{
    return vertical_ ? trackRect_.height : trackRect_.width;
}

void ScrollBar::showThumbForAWhile()
{
    thumbVisible_ = true;
    // Each activity restarts the one-shot timer, so the thumb hides HIDE_AFTER_MS after the last
    // activity, not the first.
    hideTimer_.StartOnce(HIDE_AFTER_MS);
}

void ScrollBar::setPosition(int pos)
{
    position_ = pos;
    if (!alwaysShown_)
        showThumbForAWhile();
    Refresh();
}

void ScrollBar::scrollTo(int p, int flags)
{
    if (!target_)
        return;
    const int visible = visibleLength();
    const int virt = virtualLengthNow();
    // Cached for rescaleToContent, which scales the position by how far the content length has
    // changed since.
    virtualLength_ = virt;
    const int cur = position_;
    // A point already in view, from the current top to its bottom edge inclusive, moves nothing.
    if ((flags & SCROLL_ONLY_IF_HIDDEN) && cur <= p && p <= cur + visible)
        return;
    int start, end;
    // With visible 100 and p 500: centring gives start 450, bottom alignment gives 400 (p on the
    // bottom edge), and otherwise p becomes the top.
    if (flags & SCROLL_TO_CENTRE) {
        start = p - visible / 2;
        end = start + visible;
    }
    else if (flags & SCROLL_TO_BOTTOM) {
        start = p - visible;
        end = p;
    }
    else {
        start = p;
        end = p + visible;
    }
    // With virt 1000, visible 100 and start 950, end 1050 passes the content, so start becomes
    // 900. Content shorter than the view gives a negative start, which the next check raises to 0.
    if (virt < end)
        start = virt - visible;
    if (start < 0)
        start = 0;
    // An unchanged position sends no event, so rescrolling to the current position, as onSize
    // does, has no effect.
    if (start == cur)
        return;
    if (!alwaysShown_) {
        showThumbForAWhile();
        Refresh();
    }
    position_ = start;
    // The event is queued rather than handled now, so listeners move the content after the current
    // handler returns.
    wxScrollEvent event(wxEVT_COMMAND_SCROLLBAR_UPDATED, GetId(), position_, 0);
    event.SetEventObject(this);
    GetEventHandler()->AddPendingEvent(event);
    Refresh();
}

void ScrollBar::scrollBy(int distance)
{
    scrollTo(position_ + distance, 0);
}

void ScrollBar::rescaleToContent()
{
    const int old = virtualLength_;
    if (!target_)
        return;
    const int now = virtualLengthNow();
    if (now == old)
        return;
    int scaled = 0;
    // Keeps the same fraction of the content above the view: position 300 of 1000 becomes 600 when
    // the content grows to 2000. A position or old length below 1 goes to the top, which also
    // avoids a division by zero.
    if (position_ >= 1 && old >= 1)
        scaled = static_cast<int>(static_cast<double>(position_) / old * now);
    scrollTo(scaled, 0);
    virtualLength_ = now;
}

void ScrollBar::updateState()
{
    if (!target_)
        return;
    // Shown only while the content is longer than the view. The sizer is laid out again only on a
    // change, since onSize calls this on every resize.
    const bool show = !keptHidden_ && virtualLengthNow() > visibleLength();
    if (show == IsShown())
        return;
    Show(show);
    if (wxSizer* sizer = GetContainingSizer())
        sizer->Layout();
}

void ScrollBar::setKeptHidden(bool on)
{
    keptHidden_ = on;
    updateState();
}

ScrollBar::Thumb ScrollBar::thumbGeometry(int trackLength, int visible, int virt, int pos)
{
    Thumb t;
    // There is no thumb when everything fits, when the track has no length, or when there is no
    // content.
    if (visible >= virt || trackLength <= 0 || virt <= 0)
        return t;
    const int L = trackLength;
    // With track 200, visible 100 and virtual 1000, natural is 20, below MIN_THUMB. The thumb
    // becomes 32 long with an effective track of 188, and position 450 gives offset 450 * 168 /
    // 900 = 84.
    const int natural = static_cast<int>(L * (static_cast<double>(visible) / virt));
    int offset;
    if (natural >= MIN_THUMB) {
        t.length = natural;
        t.effectiveTrack = L;
        offset = static_cast<int>(pos * (static_cast<double>(L - natural) / (virt - visible)));
    }
    else {
        // A track shorter than MIN_THUMB gets a thumb that fills it.
        t.length = std::min(MIN_THUMB, L);
        t.effectiveTrack = L - (t.length - natural);
        offset = static_cast<int>(pos * (static_cast<double>(L - t.length) / (virt - visible)));
    }
    // Clamps the start into 0 to L minus length, so a position past the end, as setPosition
    // allows, still draws inside the track.
    t.start = std::min(std::max(offset, 0) + t.length, L) - t.length;
    return t;
}

int ScrollBar::positionAt(int m) const
{
    if (!target_)
        return 0;
    const int L = trackLen();
    const int virt = virtualLengthNow();
    const Thumb t = thumbGeometry(L, visibleLength(), virt, position_);
    // No usable track (nothing to scroll, or a bar not yet sized): no position to map to.
    const double track = t.length > 0 ? t.effectiveTrack : L;
    if (track <= 0)
        return 0;
    // Half the slack lost to a lengthened thumb is taken off m before scaling by virt / track.
    // With L 200, track 188 and virt 1000, m = 100 maps to (100 - 6) * 1000 / 188 = 500.
    return static_cast<int>((m - (L - track) * 0.5) * (virt / track));
}

void ScrollBar::onPaint(wxPaintEvent& event)
{
    wxBufferedPaintDC dc(this);
    const wxColour bg = GetBackgroundColour();
    dc.SetPen(wxPen(bg, 1, wxPENSTYLE_SOLID));
    dc.SetBrush(wxBrush(bg, wxBRUSHSTYLE_SOLID));
    // Background erasing is off, so this fill is the only clearing before the thumb is drawn on
    // top.
    dc.DrawRectangle(wxPoint(0, 0), GetSize());
    if (target_) {
        const int L = trackLen();
        const Thumb t = thumbGeometry(L, visibleLength(), virtualLengthNow(), position_);
        if (t.length > 0) {
            // The rectangle is stored even while the thumb is hidden, so a press on an invisible
            // thumb still grabs it.
            trackLength_ = t.effectiveTrack;
            if (vertical_)
                thumbRect_ = wxRect(trackRect_.x, trackRect_.y + t.start, thumbThickness_, t.length);
            else
                thumbRect_ = wxRect(trackRect_.x + t.start, trackRect_.y, t.length, thumbThickness_);
            if (isThumbVisible()) {
                dc.SetPen(wxPen(thumbColour_, 1, wxPENSTYLE_SOLID));
                dc.SetBrush(wxBrush(thumbColour_, wxBRUSHSTYLE_SOLID));
                dc.DrawRectangle(thumbRect_);
            }
        }
    }
    event.Skip();
}

void ScrollBar::onSize(wxSizeEvent& event)
{
    Layout();
    updateState();
    const wxSize s = GetSize();
    if (vertical_) {
        // The track runs the full length and is centred across the bar: with bar 16 and thumb 8 it
        // starts 4 pixels in.
        trackRect_ = wxRect((barThickness_ - thumbThickness_) / 2, 0, thumbThickness_, s.y);
        // A thickness other than the one set is put back, and the resulting size event then finds
        // it right.
        if (barThickness_ > 0 && s.x != barThickness_)
            SetSize(wxSize(barThickness_, s.y));
    }
    else {
        trackRect_ = wxRect(0, (barThickness_ - thumbThickness_) / 2, s.x, thumbThickness_);
        if (barThickness_ > 0 && s.y != barThickness_)
            SetSize(wxSize(s.x, barThickness_));
    }
    trackLength_ = trackLen();
    Refresh();
    event.Skip();
    // Re-clamps the position, since a larger view may leave it past the content's end.
    scrollTo(position_, 0);
}

void ScrollBar::onLeftDown(wxMouseEvent& event)
{
    // Motion is caught globally for the length of the press, so the drag continues when the
    // pointer leaves the bar.
    GlobalEventCatcher::connectGlobal(this, wxEVT_MOTION, false);
    dragging_ = true;
    const int m = vertical_ ? event.GetY() : event.GetX();
    if (thumbRect_.Contains(event.GetPosition())) {
        const int start = vertical_ ? thumbRect_.y : thumbRect_.x;
        const int len = vertical_ ? thumbRect_.height : thumbRect_.width;
        // The press's distance from the thumb's centre is kept, so the thumb does not jump to
        // centre itself under the pointer.
        dragOffset_ = m - (start + len / 2);
    }
    else {
        dragOffset_ = 0;
        // A press on the track centres the view on the spot pressed; further motion drags from
        // there.
        scrollTo(positionAt(m), SCROLL_TO_CENTRE);
    }
    Refresh();
}

void ScrollBar::onLeftUp(wxMouseEvent& /*event*/)
{
    GlobalEventCatcher::disconnectGlobal(this, wxEVT_MOTION);
    dragging_ = false;
    autoScrollArmed_ = false;
    autoScrollTimer_.Stop();
    dragOffset_ = 0;
    pressPoint_ = wxPoint(-1, -1);
    Refresh();
}

void ScrollBar::onMotion(wxMouseEvent& event)
{
    if (event.Dragging() && dragging_) {
        const int m = (vertical_ ? event.GetY() : event.GetX()) - dragOffset_;
        scrollTo(positionAt(m), SCROLL_TO_CENTRE);
    }
    else if (!alwaysShown_) {
        // Plain motion over the bar counts as activity and shows the thumb for a while.
        showThumbForAWhile();
        Refresh();
    }
}

bool ScrollBar::isMouseOverTarget(const wxPoint& p) const
{
    std::vector<wxWindow*> candidates;
    for (wxWindow* w : targetRegistry()) {
        // A target counts only if it and every ancestor are shown up to a frame; a chain that
        // reaches its top without a frame leaves it out.
        if (!w || !w->IsShown())
            continue;
        bool shownToFrame = false;
        for (wxWindow* a = w; a; a = a->GetParent()) {
            if (!a->IsShown())
                break;
            if (dynamic_cast<wxFrame*>(a)) {
                shownToFrame = true;
                break;
            }
        }
        if (!shownToFrame)
            continue;
        const wxRect r(w->ClientToScreen(wxPoint(0, 0)), w->GetSize());
        if (r.Contains(p))
            candidates.push_back(w);
    }
    const wxWindow* mine = targetWindow();
    auto isMine = [this, mine](const wxWindow* w) { return w == mine || w == this; };
    if (candidates.empty())
        return false;
    // With a single candidate, the answer is whether that candidate is this bar's target or the
    // bar itself.
    if (candidates.size() == 1)
        return isMine(candidates.front());
    // Overlapping targets are told apart by the frame of the window found at the point; this bar
    // answers when its target lies in that frame.
    wxWindow* under = wxFindWindowAtPoint(p);
    wxFrame* underFrame = under ? findAncestor<wxFrame>(under, false) : nullptr;
    for (wxWindow* c : candidates) {
        if (isMine(c) && findAncestor<wxFrame>(c, false) == underFrame)
            return true;
    }
    return false;
}

bool ScrollBar::onWheel(wxMouseEvent& event)
{
    // A turn away from the target is skipped on and true is returned; false comes back only after
    // the bar has scrolled.
    if (!isMouseOverTarget(wxGetMousePosition())) {
        event.Skip();
        return true;
    }
    // A sideways wheel (or touchpad swipe) does not move a vertical bar, nor the other way round.
    const bool verticalWheel = event.GetWheelAxis() == wxMOUSE_WHEEL_VERTICAL;
    if (verticalWheel != vertical_) {
        event.Skip();
        return true;
    }
    int r = event.GetWheelRotation();
    const int d = event.GetWheelDelta() > 0 ? event.GetWheelDelta() : 120;
    const int n = event.GetLinesPerAction() > 0 ? event.GetLinesPerAction() : 3;
    const int q = d / 4;
    // Small touchpad deltas are raised to a quarter notch so they add up: with delta 120, a
    // rotation of 5 counts as 30, and four of them make one notch.
    if (std::abs(r) < q)
        r = r < 0 ? -q : q;
    wheelRemainder_ += r;
    // Whole notches move the view and the rest carries over to the next turn. With 3 lines and a
    // step of 10, one notch moves 30 pixels, and positive rotation moves up.
    const int notches = wheelRemainder_ / d;
    wheelRemainder_ = wheelRemainder_ % d;
    scrollTo(position_ - notches * n * wheelStep_, 0);
    Refresh();
    return false;
}

bool ScrollBar::onGlobalEvent(wxEvent& event)
{
    const wxEventType type = event.GetEventType();
    if (type == wxEVT_LEFT_DOWN) {
        // A press in the target arms auto-scroll: after 200 ms the timer checks whether the
        // pointer has moved past an edge while the button is still down. Skip lets the press reach
        // its window too.
        if (isMouseOverTarget(wxGetMousePosition())) {
            autoScrollArmed_ = true;
            autoScrollTimer_.StartOnce(200);
            GlobalEventCatcher::connectGlobal(this, wxEVT_MOTION, false);
            event.Skip();
        }
        return true;
    }
    if (type == wxEVT_MOUSEWHEEL) {
        // With a modifier the wheel means something else to the window under the pointer. The turn's
        // own modifiers count: the keys may be up again by the time the turn is handled.
        auto& wheel = static_cast<wxMouseEvent&>(event);
        if (wheel.AltDown() || wheel.ControlDown() || wheel.ShiftDown())
            return true;
        return onWheel(wheel);
    }
    if (type == wxEVT_MOTION) {
        if (wxGetMouseState().LeftIsDown()) {
            // While the button is down, global motion continues the drag, with the pointer
            // converted to bar coordinates even when it is beyond the bar.
            if (dragging_) {
                const wxPoint origin = ClientToScreen(wxPoint(0, 0));
                const wxPoint p = wxGetMousePosition();
                const int m = (vertical_ ? p.y - origin.y : p.x - origin.x) - dragOffset_;
                scrollTo(positionAt(m), SCROLL_TO_CENTRE);
            }
            return true;
        }
        // The first motion with the button up ends any drag and auto-scroll and drops the motion
        // catch, which covers releases the bar never receives.
        dragging_ = false;
        autoScrollArmed_ = false;
        autoScrollTimer_.Stop();
        GlobalEventCatcher::disconnectGlobal(this, wxEVT_MOTION);
        pressPoint_ = wxPoint(-1, -1);
        return true;
    }
    return true;
}

void ScrollBar::onTimer(wxTimerEvent& event)
{
    // The hide timer only hides the thumb; everything below is auto-scroll.
    if (event.GetId() == HIDE_TIMER) {
        thumbVisible_ = false;
        Refresh();
        return;
    }
    wxWindow* w = targetWindow();
    // No new tick is started here, so auto-scrolling stops once the button is up or the press was
    // not armed.
    if (!wxGetMouseState().LeftIsDown() || !autoScrollArmed_ || !w)
        return;
    const wxPoint p = wxGetMousePosition();
    // The first tick records the pointer, so horizontal scrolling runs only once the pointer is
    // further out than that.
    if (pressPoint_ == wxPoint(-1, -1))
        pressPoint_ = p;
    const wxPoint origin = w->ClientToScreen(wxPoint(0, 0));
    const wxSize size = w->GetSize();
    int interval = 200;
    if (vertical_) {
        if (p.y < origin.y + 4) {
            const int d = origin.y + 4 - p.y;
            // The step is 15 plus a fifth of the distance, and the wait shortens by the distance:
            // 40 pixels above the top gives d = 44, a step of 23 and a wait of 156 ms.
            scrollTo(position_ - d / 5 - 15, 0);
            interval -= d;
        }
        if (p.y > origin.y + size.y - 6) {
            const int e = p.y - (origin.y + size.y - 2);
            scrollTo(position_ + e / 5 + 15, 0);
            interval -= e;
        }
    }
    else {
        if (p.x < origin.x + 4 && p.x < pressPoint_.x) {
            const int d = origin.x + 4 - p.x;
            scrollTo(position_ - d / 5 - 15, 0);
            interval -= d;
        }
        if (p.x > origin.x + size.x - 6 && p.x > pressPoint_.x) {
            const int e = p.x - (origin.x + size.x - 2);
            scrollTo(position_ + e / 5 + 15, 0);
            interval -= e;
        }
    }
    // Clamped to 50 to 200 ms; the one-shot timer restarts on each tick until the release or
    // disarming stops it.
    autoScrollTimer_.StartOnce(std::clamp(interval, 50, 200));
}
