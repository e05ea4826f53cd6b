#include "widgets/LvCheckBox.h"

#include <wx/dcbuffer.h>
#include <wx/sizer.h>

#include "core/GuiUtil.h"
#include "widgets/ControlImages.h"
#include "widgets/LvButton.h"
#include "widgets/LvLabel.h"

LvCheckBox::LvCheckBox(wxWindow* parent, int id, const wxString& label, int leftSpace, int boxAlign)
    : wxPanel(parent, id, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE | wxTAB_TRAVERSAL, "panel"),
      KeyNavable(true)
{
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetLabel(label);
    backgroundColour = parent ? parent->GetBackgroundColour() : GetBackgroundColour();
    wxWindow::SetBackgroundColour(backgroundColour);

    box = new LvButton(this, id, wxDefaultPosition, wxDefaultSize, wxString());
    box->setToggleMode(true);
    box->setFocusFrame(true);
    box->setBitmaps(wxBitmap(ControlImages::emptyBox()), wxBitmap(ControlImages::tickedBox()));
    labelCtrl = new LvLabel(this, label, wxDefaultSize, false, 0);

    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    if (leftSpace > 0)
        sizer->Add(leftSpace, leftSpace);
    if (boxAlign == wxALIGN_CENTER_VERTICAL)
        sizer->Add(box, 0, wxALIGN_CENTER_VERTICAL, 0);
    else
        sizer->Add(box, 0, boxAlign | wxTOP, 1);
    gapPanel = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxSize(6, 14), wxBORDER_NONE | wxTAB_TRAVERSAL, "panel");
    sizer->Add(gapPanel, 0, wxTOP, 5);
    sizer->Add(labelCtrl, 0, wxALIGN_CENTER_VERTICAL | wxTOP, 1);
    SetSizer(sizer);

    GuiUtil::connectRecursive(this, labelCtrl, wxID_ANY, wxEVT_LEFT_DOWN,
                              wxMouseEventHandler(LvCheckBox::onLabelDown));
    gapPanel->Bind(wxEVT_LEFT_DOWN, &LvCheckBox::onLabelDown, this);
    Bind(wxEVT_COMMAND_BUTTON_CLICKED, &LvCheckBox::onBoxClicked, this, id);
    box->Bind(wxEVT_SET_FOCUS, &LvCheckBox::onBoxFocus, this);
    box->Bind(wxEVT_KILL_FOCUS, &LvCheckBox::onBoxKillFocus, this);
    Bind(wxEVT_MOTION, &LvCheckBox::onMotion, this);
    Bind(wxEVT_LEAVE_WINDOW, &LvCheckBox::onLeave, this);
    Bind(wxEVT_SIZE, &LvCheckBox::onSize, this);
    Bind(wxEVT_PAINT, &LvCheckBox::onPaint, this);
    Bind(wxEVT_ERASE_BACKGROUND, &LvCheckBox::onEraseBackground, this);

    labelCtrl->SetBackgroundColour(backgroundColour);
    gapPanel->SetBackgroundColour(backgroundColour);
    addNavigable(box);
    Fit();
}

void LvCheckBox::setLabelColour(const wxColour& colour)
{
    labelCtrl->SetForegroundColour(colour);
}

void LvCheckBox::setValue(bool ticked)
{
    if (box->isToggled() != ticked)
        box->setToggled(ticked);
}

bool LvCheckBox::getValue() const
{
    return box->isToggled();
}

void LvCheckBox::setClickable(bool on)
{
    if (on == clickable)
        return;
    clickable = on;
    if (on)
        Bind(wxEVT_LEFT_DOWN, &LvCheckBox::onLabelDown, this, GetId());
    else
        Unbind(wxEVT_LEFT_DOWN, &LvCheckBox::onLabelDown, this, GetId());
}

void LvCheckBox::setHighlighted(bool on)
{
    if (on == highlighted)
        return;
    highlighted = on;
    const wxColour bg =
        highlighted && highlightBackgroundColour.IsOk() ? highlightBackgroundColour : backgroundColour;
    labelCtrl->SetBackgroundColour(bg);
    gapPanel->SetBackgroundColour(bg);
    labelCtrl->Refresh();
    gapPanel->Refresh();
    Refresh();
}

void LvCheckBox::SetFocus()
{
    box->SetFocus();
}

void LvCheckBox::post()
{
    wxCommandEvent event(wxEVT_COMMAND_CHECKBOX_CLICKED, GetId());
    event.SetInt(box->isToggled() ? 1 : 0);
    if (wxWindow* parent = GetParent())
        parent->GetEventHandler()->AddPendingEvent(event);
}

void LvCheckBox::onLabelDown(wxMouseEvent& event)
{
    // Only presses on this control's own area count (a child bound through the panel's id is not).
    if (event.GetEventObject() == this && !clickable)
        return;
    box->setToggled(!box->isToggled());
    post();
}

void LvCheckBox::onBoxClicked(wxCommandEvent& event)
{
    if (event.GetEventObject() != box) {
        event.Skip();
        return;
    }
    post();
}

void LvCheckBox::onBoxFocus(wxFocusEvent& event)
{
    focused = true;
    Refresh();
    event.Skip();
}

void LvCheckBox::onBoxKillFocus(wxFocusEvent& event)
{
    focused = false;
    Refresh();
    event.Skip();
}

void LvCheckBox::highlightTest()
{
    const wxRect r(GetScreenPosition(), GetSize());
    setHighlighted(r.Contains(wxGetMousePosition()));
}

void LvCheckBox::onMotion(wxMouseEvent& /*event*/)
{
    highlightTest();
}

void LvCheckBox::onLeave(wxMouseEvent& /*event*/)
{
    highlightTest();
}

void LvCheckBox::onSize(wxSizeEvent& event)
{
    Layout();
    const int width = event.GetSize().GetWidth() - box->GetSize().GetWidth() - gapPanel->GetSize().GetWidth();
    if (wrapLabel)
        labelCtrl->Wrap(width);
    const wxRect r = labelCtrl->GetRect();
    labelCtrl->SetSize(r.x, r.y, width, r.height);
    event.Skip();
}

void LvCheckBox::onPaint(wxPaintEvent& /*event*/)
{
    wxBufferedPaintDC dc(this);
    const wxSize s = GetClientSize();
    wxColour frame = frameColour;
    if (focused && focusFrameColour.IsOk())
        frame = focusFrameColour;
    else if (highlighted && highlightFrameColour.IsOk())
        frame = highlightFrameColour;
    if (!frame.IsOk())
        frame = backgroundColour;
    dc.SetPen(wxPen(frame, 1, wxPENSTYLE_SOLID));
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.DrawRectangle(0, 0, s.x, s.y);
    const wxColour fill =
        highlighted && highlightBackgroundColour.IsOk() ? highlightBackgroundColour : backgroundColour;
    dc.SetPen(wxPen(fill, 1, wxPENSTYLE_SOLID));
    dc.SetBrush(wxBrush(fill, wxBRUSHSTYLE_SOLID));
    dc.DrawRectangle(borderWidth, borderWidth, s.x - 2 * borderWidth, s.y - 2 * borderWidth);
}
