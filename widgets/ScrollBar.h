#pragma once
// The program's own scroll bar: a thin self-painted strip with a flat thumb that drives one
// Scrollable target. It keeps the scroll position in pixels and announces each change with a
// wxEVT_COMMAND_SCROLLBAR_UPDATED wxScrollEvent (position in pixels) queued on itself. Through the
// global event catchers it also takes wheel turns over its target and scrolls while a press that
// began in the target is held beyond the target's edge. GUI thread only.
#include <vector>

#include <wx/panel.h>
#include <wx/timer.h>

#include "core/GlobalEventCatcher.h"
#include "widgets/Scrollable.h"

enum ScrollAlign {
    SCROLL_TO_TOP = 1,
    SCROLL_TO_CENTRE = 2,
    SCROLL_TO_BOTTOM = 4,
    SCROLL_ONLY_IF_HIDDEN = 8,
};

class ScrollBar : public wxPanel, public GlobalEventCatcher {
public:
    ScrollBar(wxWindow* parent, int id, const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize);
    ~ScrollBar() override;

    // Binds the bar to its target (once; a target already driven by a bar is refused).
    void setTarget(Scrollable* target, bool vertical);
    Scrollable* getTarget() const { return target_; }
    bool isVertical() const { return vertical_; }
    void setBarSize(int barThickness, int thumbThickness);
    void setThumbColour(const wxColour& colour) { thumbColour_ = colour; }
    void setAlwaysShown(bool on);
    void setSuppressed(bool on);
    int getPosition() const { return position_; }
    // Stores the position as it is (no clamping, no event): for a target that scrolls itself.
    void setPosition(int pos);
    void scrollTo(int pos, int flags);
    void scrollBy(int distance);
    void rescaleToContent();
    // Shows the bar exactly when there is something to scroll, unless it is kept hidden.
    void updateState();
    // Keeps the bar hidden whatever the content (its target still scrolls by wheel and focus).
    void setKeptHidden(bool on);

    void SetFocus() override {}
    bool AcceptsFocus() const override { return false; }
    bool AcceptsFocusFromKeyboard() const override { return false; }

    bool onGlobalEvent(wxEvent& event) override;

    // Where the thumb was last painted (bar coordinates); for tests and hit tests.
    wxRect getThumbRect() const { return thumbRect_; }
    bool isThumbVisible() const;
    // Content position for a mouse coordinate along the axis (bar coordinates).
    int positionAt(int m) const;
    bool isMouseOverTarget(const wxPoint& screenPoint) const;

    // Thumb geometry for a track of length L: start and length of the thumb, and the effective track
    // length used for mouse conversion. No thumb (length 0) when nothing can be scrolled.
    struct Thumb {
        int start = 0;
        int length = 0;
        double effectiveTrack = 0;
    };
    static Thumb thumbGeometry(int trackLength, int visible, int virtualLength, int position);

private:
    int visibleLength() const;
    int virtualLengthNow() const;
    int trackLen() const;
    wxWindow* targetWindow() const;
    void showThumbForAWhile();
    bool onWheel(wxMouseEvent& event);

    void onPaint(wxPaintEvent& event);
    void onEraseBackground(wxEraseEvent&) {}
    void onSize(wxSizeEvent& event);
    void onLeftDown(wxMouseEvent& event);
    void onLeftUp(wxMouseEvent& event);
    void onMotion(wxMouseEvent& event);
    void onTimer(wxTimerEvent& event);

    int position_ = 0;
    wxRect trackRect_{0, 0, 0, 0};
    double trackLength_ = 0;
    Scrollable* target_ = nullptr;
    wxWindow* targetWin_ = nullptr;  // the target as a window, kept so that it can be unregistered
    bool vertical_ = true;
    bool alwaysShown_ = true;
    bool suppressed_ = false;
    bool keptHidden_ = false;
    bool thumbVisible_ = true;
    wxTimer hideTimer_;
    int virtualLength_ = 0;
    wxRect thumbRect_{-1, -1, -1, -1};
    int dragOffset_ = 0;
    bool dragging_ = false;
    bool autoScrollArmed_ = false;
    wxPoint pressPoint_{-1, -1};
    wxTimer autoScrollTimer_;
    wxColour thumbColour_;
    int wheelStep_ = 10;
    int wheelRemainder_ = 0;
    int barThickness_ = 0;
    int thumbThickness_ = 0;
    bool registeredTarget_ = false;

    wxDECLARE_EVENT_TABLE();
};
