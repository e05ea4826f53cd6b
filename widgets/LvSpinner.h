#pragma once
// Two small arrow buttons that step a number field up or down by one, wrapping around at the ends of
// the range, and report the step like a finished edit of the field (wxEVT_COMMAND_TEXT_ENTER with the
// field's id, queued on the field's parent).
#include <wx/panel.h>

class LvNumberCtrl;
class BitmapButton;

class LvSpinner : public wxPanel {
public:
    enum { UP_ID = 171, DOWN_ID = 172 };

    LvSpinner(wxWindow* parent, int id, LvNumberCtrl* numberCtrl);
    // Attaches another field and copies its range.
    void setNumberCtrl(LvNumberCtrl* numberCtrl);
    LvNumberCtrl* getNumberCtrl() const { return numberCtrl_; }
    void setRange(int minimum, int maximum);
    void step(int delta);
    BitmapButton* getUpButton() const { return upButton_; }
    BitmapButton* getDownButton() const { return downButton_; }

private:
    void onButton(wxCommandEvent& event);

    LvNumberCtrl* numberCtrl_ = nullptr;
    int minimum_ = 0;
    int maximum_ = 0;
    BitmapButton* upButton_ = nullptr;
    BitmapButton* downButton_ = nullptr;
};
