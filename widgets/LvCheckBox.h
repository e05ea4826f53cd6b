#pragma once
// The program's check box: an LvButton in toggle mode showing a box image carries the ticked state,
// a narrow gap and an LvLabel follow it. A click on the box, the gap or the label flips the state and
// posts wxEVT_COMMAND_CHECKBOX_CLICKED (its id, int value 1 ticked / 0 not) to the parent. It can
// highlight itself under the pointer and draw a frame; the label is word-wrapped to its width.
#include <wx/panel.h>

#include "widgets/KeyNavable.h"

class LvButton;
class LvLabel;

class LvCheckBox : public wxPanel, public KeyNavable {
public:
    LvCheckBox(wxWindow* parent, int id, const wxString& label, int leftSpace = 0, int boxAlign = 0);

    virtual void setLabelColour(const wxColour& colour);
    virtual LvButton* getBox() { return box_; }
    LvLabel* getLabelCtrl() const { return labelCtrl_; }

    // Sets the state silently (no event).
    void setValue(bool ticked);
    bool getValue() const;
    // Presses on the control's own area (outside box, gap and label) toggle too.
    void setClickable(bool on);
    void setBackgroundColour(const wxColour& colour) { backgroundColour_ = colour; }
    void setHighlightBackgroundColour(const wxColour& colour) { highlightBackgroundColour_ = colour; }
    void setHighlightFrameColour(const wxColour& colour) { highlightFrameColour_ = colour; }
    void setFocusFrameColour(const wxColour& colour) { focusFrameColour_ = colour; }
    void setBorderWidth(int px) { borderWidth_ = px; }
    void setHighlighted(bool on);
    bool isHighlighted() const { return highlighted_; }
    void setWrapLabel(bool on) { wrapLabel_ = on; }

    void SetFocus() override;

private:
    void onLabelDown(wxMouseEvent& event);
    void onBoxClicked(wxCommandEvent& event);
    void onBoxFocus(wxFocusEvent& event);
    void onBoxKillFocus(wxFocusEvent& event);
    void onMotion(wxMouseEvent& event);
    void onLeave(wxMouseEvent& event);
    void onSize(wxSizeEvent& event);
    void onPaint(wxPaintEvent& event);
    void onEraseBackground(wxEraseEvent&) {}
    void highlightTest();
    void post();

    LvButton* box_ = nullptr;
    wxPanel* gapPanel_ = nullptr;
    LvLabel* labelCtrl_ = nullptr;
    wxColour frameColour_;
    wxColour highlightFrameColour_;
    wxColour focusFrameColour_;
    wxColour highlightBackgroundColour_;
    wxColour backgroundColour_;
    int borderWidth_ = 0;
    bool focused_ = false;
    bool highlighted_ = false;
    bool clickable_ = false;
    bool wrapLabel_ = true;
};
