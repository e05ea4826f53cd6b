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
    LvNumberCtrl* getNumberCtrl() const { return numberCtrl; }
    void setRange(int minimum, int maximum);
    void step(int delta);
    BitmapButton* getUpButton() const { return upButton; }
    BitmapButton* getDownButton() const { return downButton; }

private:
    void onButton(wxCommandEvent& event);

    LvNumberCtrl* numberCtrl = nullptr;
    int minimum = 0;
    int maximum = 0;
    BitmapButton* upButton = nullptr;
    BitmapButton* downButton = nullptr;
};
