#pragma once
// The image button of the tool bars: draws its normal, hover or inactive bitmap, can carry a short
// text badge at its lower edge, and posts wxEVT_COMMAND_BUTTON_CLICKED (its id, no payload) to its
// parent for a press and release over it. Toggle mode flips the highlighted state on every click;
// auto-repeat clicks every 40 ms while held, after a first delay of 400 ms. Pixels of the mask colour
// are transparent in every bitmap it gets.
#include <memory>

#include <wx/bitmap.h>
#include <wx/timer.h>

#include "widgets/MouseSavePanel.h"

class BitmapButton : public MouseSavePanel {
public:
    // Takes ownership of the normal and the hover bitmap (hover may be null).
    BitmapButton(wxWindow* parent, int id, const wxPoint& pos, const wxSize& size, wxBitmap* normalBitmap,
                 wxBitmap* hoverBitmap, bool toggleMode = false, bool autoRepeat = false);
    ~BitmapButton() override;

    void setHighlighted(bool on);
    bool isHighlighted() const { return highlighted_; }
    void setActive(bool on);
    bool isActive() const { return active_; }
    // Borrowed: it must live as long as the button may show it.
    void setInactiveBitmap(wxBitmap* bitmap);
    void setLabel(const wxString& text);
    wxString getLabel() const { return label_; }
    bool isHovered() const { return hovered_; }

    // Delay before a held auto-repeat button starts repeating, and the repeat period.
    static constexpr int REPEAT_DELAY_MS = 400;
    static constexpr int REPEAT_PERIOD_MS = 40;

    void draw(wxDC& dc);

protected:
    wxSize DoGetBestSize() const override;

private:
    void onLeftDown(wxMouseEvent& event);
    void onLeftUp(wxMouseEvent& event);
    void onEnter(wxMouseEvent& event);
    void onLeave(wxMouseEvent& event);
    void onTimer(wxTimerEvent& event);
    void onPaint(wxPaintEvent& event);
    void onEraseBackground(wxEraseEvent&) {}
    void postClick();

    bool hovered_ = false;
    std::unique_ptr<wxBitmap> normalBitmap_;
    std::unique_ptr<wxBitmap> hoverBitmap_;
    wxBitmap* inactiveBitmap_ = nullptr;
    bool toggleMode_;
    bool highlighted_ = false;
    bool active_ = true;
    bool autoRepeat_;
    bool repeating_ = false;
    wxTimer repeatTimer_;
    wxString label_;

    wxDECLARE_EVENT_TABLE();
};
