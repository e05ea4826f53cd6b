#pragma once
// The program's push and toggle button: a self-painted panel with a text label or a bitmap and looks
// for hovered, focused, toggled and disabled. A click is a press inside followed by a release inside
// (the release is caught through the global event catchers; two quick clicks, which the toolkit
// delivers as a double click, are two clicks), or Enter, keypad Enter or Space on the
// focused button; it is posted as wxEVT_COMMAND_BUTTON_CLICKED with the button's id (event object:
// the button) to the parent.
#include <vector>

#include <wx/bitmap.h>
#include <wx/panel.h>

#include "core/GlobalEventCatcher.h"

class LvButton : public wxPanel, public GlobalEventCatcher {
public:
    LvButton(wxWindow* parent, int id, const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
             const wxString& label = wxString());
    ~LvButton() override;

    void applyDefaultColours();

    // Shows the text as label; a null font or colour keeps the current one. The size is not changed.
    void setLabel(const wxString& text, const wxFont& font = wxNullFont, const wxColour& colour = wxNullColour);
    wxString getLabel() const { return label_; }
    // A label too wide for the button's width is word-wrapped onto more lines, and the button asks
    // for the height of those lines (and at least the width of the longest word).
    void setWrapLabel(bool on);
    // The label as drawn: the label itself, or its wrapped lines.
    wxString shownLabel() const { return wrapLabel_ ? wrappedLabel_ : label_; }
    bool InformFirstDirection(int direction, int size, int availableOtherDir) override;

    void setToggleMode(bool on) { toggleMode = on; }
    void setToggled(bool on);
    bool isToggled() const { return toggleMode && toggled; }
    void setToggleToolTips(const wxString& untoggledText, const wxString& toggledText);
    void showToggleToolTip(bool state);

    // With a valid normal bitmap the button shows bitmaps instead of its label.
    void setBitmaps(const wxBitmap& normal, const wxBitmap& toggledBitmap = wxNullBitmap,
                    const wxBitmap& hover = wxNullBitmap, const wxBitmap& disabled = wxNullBitmap);
    // 1 centre vertically, 2 centre horizontally, 4 bottom, 8 right (combinable).
    void setBitmapAlignment(int flags) { bitmapFlags_ = flags; }
    void setFocusFrame(bool on) { focusFrame_ = on; }
    // 0: label 9 px from the left edge; anything else centres it.
    void setLabelAlignment(int alignment) { labelAlignment_ = alignment; }
    void setBorderWidth(int px) { borderWidth_ = px; }

    void setTextColour(const wxColour& c) { labelColour_ = c; }
    void setMouseOverTextColour(const wxColour& c) { hoverLabelColour_ = c; }
    void setBorderColour(const wxColour& c) { borderColour_ = c; }
    void setMouseOverBorderColour(const wxColour& c) { hoverBorderColour_ = c; }
    void setFocusBorderColour(const wxColour& c) { focusBorderColour_ = c; }
    void setFillColour(const wxColour& c);
    void setMouseOverFillColour(const wxColour& c) { hoverFillColour_ = c; }
    void setFocusFillColour(const wxColour& c) { focusFillColour_ = c; }
    wxColour getFillColour() const { return fillColour_; }

    bool Enable(bool enable = true) override;

    virtual void drawBackground(wxDC& dc, int x, int y, int width, int height);
    virtual void draw(wxDC& dc);
    // Clicks the button as the user would; also for code.
    virtual void click();
    bool onGlobalEvent(wxEvent& event) override;

    bool isHovered() const { return hovered_; }

protected:
    wxSize DoGetBestSize() const override;
    void drawBitmap(wxDC& dc, const wxBitmap& bitmap, int width, int height);
    // Wraps the label to the button width; true when the minimum size changed.
    bool wrapLabelTo(int width);

    bool toggleMode = false;
    bool toggled = false;
    bool untoggledByClick = false;
    bool toggledByClick = false;

private:
    void onPaint(wxPaintEvent& event);
    void onEraseBackground(wxEraseEvent&) {}
    void onSize(wxSizeEvent& event);
    void onLeftDown(wxMouseEvent& event);
    void onKeyDown(wxKeyEvent& event);
    void onMotion(wxMouseEvent& event);
    void onEnter(wxMouseEvent& event);
    void onLeave(wxMouseEvent& event);
    void onFocus(wxFocusEvent& event);

    int bitmapFlags_ = 0x3;  // centred until told otherwise
    bool hovered_ = false;
    bool focused_ = false;
    wxFont font_;
    wxColour labelColour_, hoverLabelColour_, borderColour_, disabledBorderColour_, hoverBorderColour_,
        focusBorderColour_, fillColour_, disabledFillColour_, hoverFillColour_, toggledFillColour_, focusFillColour_;
    int borderWidth_ = 1;
    wxBitmap normalBitmap_;
    bool focusFrame_ = false;
    wxBitmap hoverBitmap_, toggledBitmap_, disabledBitmap_;
    wxString untoggledToolTip_, toggledToolTip_;
    int labelAlignment_ = wxALIGN_CENTRE;
    wxString label_;
    bool wrapLabel_ = false;
    wxString wrappedLabel_;
    int wrappedWidth_ = -1;

    wxDECLARE_EVENT_TABLE();
};

// A toggle button of a group of which at most one is toggled, like radio buttons.
class LvGroupedButton : public LvButton {
public:
    LvGroupedButton(wxWindow* parent, int id, const wxPoint& pos = wxDefaultPosition,
                    const wxSize& size = wxDefaultSize);
    void setGroup(const std::vector<LvButton*>& buttons) { group_ = buttons; }
    void click() override;

private:
    std::vector<LvButton*> group_;
};
