/*
 * Builds a vertical pair of bitmap arrow buttons with a stretching spacer between them, and turns
 * their clicks into steps of an attached number field. The spinner copies the field's range when
 * the field is attached, and setRange may replace it later. step reads the field's value, wraps
 * past either end to the opposite end and writes the result. When the value really changed, it
 * queues wxEVT_COMMAND_TEXT_ENTER with the field's id on the field's parent, as an edit would.
 */
#include "widgets/LvSpinner.h"

#include <wx/sizer.h>

#include "widgets/BitmapButton.h"
#include "widgets/ControlImages.h"
#include "widgets/LvTextCtrl.h"

LvSpinner::LvSpinner(wxWindow* parent, int id, LvNumberCtrl* field)
    : wxPanel(parent, id, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxBORDER_NONE, "panel")
{
    setNumberCtrl(field);
    upButton_ = new BitmapButton(this, UP_ID, wxDefaultPosition, wxSize(-1, 12),
                                new wxBitmap(ControlImages::spinnerArrow(true, false)),
                                new wxBitmap(ControlImages::spinnerArrow(true, true)), false, false);
    downButton_ = new BitmapButton(this, DOWN_ID, wxDefaultPosition, wxSize(-1, 12),
                                  new wxBitmap(ControlImages::spinnerArrow(false, false)),
                                  new wxBitmap(ControlImages::spinnerArrow(false, true)), false, false);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(upButton_, 0, 0, 0);
    // The stretching spacer pushes the down arrow to the bottom of whatever height the panel gets.
    sizer->Add(0, 0, 1);
    sizer->Add(downButton_, 0, 0, 0);
    SetSizer(sizer);
    Layout();
    Bind(wxEVT_COMMAND_BUTTON_CLICKED, &LvSpinner::onButton, this, UP_ID);
    Bind(wxEVT_COMMAND_BUTTON_CLICKED, &LvSpinner::onButton, this, DOWN_ID);
}

void LvSpinner::setNumberCtrl(LvNumberCtrl* field)
{
    numberCtrl_ = field;
    if (field) {
        minimum_ = field->getMin();
        maximum_ = field->getMax();
    }
}

void LvSpinner::setRange(int min, int max)
{
    minimum_ = min;
    maximum_ = max;
}

void LvSpinner::step(int delta)
{
    if (!numberCtrl_)
        return;
    const int old = numberCtrl_->getValue();
    // 64-bit, so that stepping past the ends of the int range wraps instead of overflowing.
    long long next = static_cast<long long>(old) + delta;
    // Stepping below the minimum lands on the maximum, and stepping above the maximum lands on the
    // minimum: with range 0..59, 59+1 gives 0 and 0-1 gives 59.
    if (next < minimum_)
        next = maximum_;
    else if (next > maximum_)
        next = minimum_;
    numberCtrl_->setValue(static_cast<int>(next));
    // Only an actual change is reported: with minimum 5, maximum 5 and value 5, a step writes 5
    // again and queues nothing.
    if (next != old) {
        wxCommandEvent event(wxEVT_COMMAND_TEXT_ENTER, numberCtrl_->GetId());
        // The event is queued, not processed, so the parent handles it after the click handler has
        // returned.
        if (wxWindow* parent = numberCtrl_->GetParent())
            parent->GetEventHandler()->AddPendingEvent(event);
    }
}

void LvSpinner::onButton(wxCommandEvent& event)
{
    if (!numberCtrl_)
        return;
    if (event.GetId() == UP_ID)
        step(+1);
    else if (event.GetId() == DOWN_ID)
        step(-1);
}
