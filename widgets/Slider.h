#pragma once
// The program's horizontal slider: a flat dark track, a round knob, tick marks at snap points, an
// integer range and an optional upper limit. Every change made with the mouse posts
// EVT_SLIDER_CHANGED (extra long value: the new value) to the parent; program changes only when asked.
// A drag keeps following the pointer outside the slider until the button is released anywhere.
#include <vector>

#include <wx/bitmap.h>

#include "core/GlobalEventCatcher.h"
#include "widgets/MouseSavePanel.h"
#include "widgets/WidgetEvents.h"

class Slider : public MouseSavePanel, public GlobalEventCatcher {
public:
    Slider(int id, wxWindow* parent, const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
           bool snapAlways = false);
    ~Slider() override;

    void setRange(int min, int max);
    int getMin() const { return minimum_; }
    int getMax() const { return maximum_; }
    // Snaps (when snapping always), clamps to the range and the limit, repaints; notifies on request.
    virtual void setValue(int value, bool notify);
    int getValue() const { return value_; }
    void addSnapPoint(int value) { snapPoints_.push_back(value); }
    // An upper limit below the maximum; a value below the minimum means none.
    void setLimit(int newLimit) { limit_ = newLimit; }
    int getLimit() const { return limit_; }
    // The value at a horizontal position (not clamped); the minimum when there is no track.
    int valueAt(int x);
    void setValueFromX(int x);
    void clampValue();
    virtual wxRect trackRect();
    virtual void draw(wxDC& dc);
    virtual void notifyValueChanged();
    void redraw();
    // One paint pass into a dc of the caller's.
    void paintOn(wxDC& dc);
    bool onGlobalEvent(wxEvent& event) override;

    // The snap point nearest to the value (0 counts as one; the earlier of two equally near wins).
    static int nearestSnap(const std::vector<int>& points, int value);

protected:
    void onMotion(wxMouseEvent& event);

private:
    void onPaint(wxPaintEvent& event);
    void onLeftDown(wxMouseEvent& event);
    void onEraseBackground(wxEraseEvent&) {}
    void onMouseLeaveSlider(wxMouseEvent&) {}
    void paintPass(wxDC& dc);

    wxBitmap knobBitmap_;
    int minimum_ = 0;
    int maximum_ = 0;
    int value_ = 0;
    bool snapAlways_;
    std::vector<int> snapPoints_;
    int limit_ = -1;

    wxDECLARE_EVENT_TABLE();
};
