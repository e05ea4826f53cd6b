#pragma once
// The pop-up colour picker: three rows of eight swatches of the shared palette on a white card
// with a pointer triangle at its top centre. Non-modal: the owner keeps one, preselects the current
// colour, places the tip with moveOnDisplay() and shows it. A click on a swatch selects it and hides
// the picker, a click elsewhere in it hides it keeping the selection, a click outside cancels it.
// The owner watches the picker's wxEVT_SHOW (window id 103) and reads getColour() when it hides.
#include "widgets/dialogs/LvShapedDialog.h"

class ColourDlg : public LvShapedDialog {
public:
    static constexpr int kWindowId = 103;
    static constexpr int kSwatchSize = 23;
    static constexpr int kSwatchPitch = 28;

    // (x, y): the screen point for the tip of the triangle. The program's owners pass 229 x 94.
    ColourDlg(wxWindow* parent, int x, int y, int width, int height);
    ~ColourDlg() override;

    // Selects the first palette entry equal to the colour; none when no entry is equal.
    void setColour(const wxColour& colour);
    // The selected palette entry, or wxNullColour.
    wxColour getColour() const;
    int getSelectedIndex() const { return selected_; }
    // The square of swatch i in window coordinates.
    wxRect swatchRect(int index) const;
    wxRect getSwatchArea() const;
    // Puts the tip of the triangle on the point (kept on the display).
    void moveOnDisplay(wxPoint point) override;

    void onPaint(wxPaintEvent& event) override;
    void drawBackground(wxDC& dc) override;


private:
    void onEraseBackground(wxEraseEvent&) {}
    void onLeftUp(wxMouseEvent& event);
    void onMotion(wxMouseEvent& event);

    wxRect swatchArea_;
    int selected_ = -1;
    wxColour selectionFrameColour_;
    wxColour hoverFrameColour_;
};
