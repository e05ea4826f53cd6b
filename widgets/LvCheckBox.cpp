/*
 * A check box built from three child windows in a horizontal sizer: a toggle-mode LvButton showing
 * an empty or ticked box image, a 6 px gap panel and an LvLabel. Presses on the label or the gap
 * reach onLabelDown, which flips the button and posts a checkbox-clicked command event to the
 * parent. A click on the button reaches onBoxClicked, which posts the button's current state the
 * same way. Motion and leave events re-test whether the pointer is inside the panel to switch
 * highlight colours. Button focus selects the frame colour that onPaint draws, and setValue
 * changes the state without posting.
 */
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
    // The paint style is needed by wxAutoBufferedPaintDC; onPaint fills the whole client area
    // itself, which is why onEraseBackground is empty.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetLabel(label);
    // This colour is used for the paint fill and for the children when not highlighted; without a
    // parent the panel's own default is used.
    backgroundColour_ = parent ? parent->GetBackgroundColour() : GetBackgroundColour();
    // The base-class call colours the window itself, while the lowercase setBackgroundColour only
    // stores the member.
    wxWindow::SetBackgroundColour(backgroundColour_);

    // The button shares the control's id, so its click event matches the id-filtered Bind below;
    // onBoxClicked then ignores events from other sources with that id.
    box_ = new LvButton(this, id, wxDefaultPosition, wxDefaultSize, wxString());
    box_->setToggleMode(true);
    box_->setFocusFrame(true);
    box_->setBitmaps(wxBitmap(ControlImages::emptyBox()), wxBitmap(ControlImages::tickedBox()));
    labelCtrl_ = new LvLabel(this, label, wxDefaultSize, false, 0);

    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    // The spacer is square, so a leftSpace of 8 indents by 8 px and also sets an 8 px minimum
    // height.
    if (leftSpace > 0)
        sizer->Add(leftSpace, leftSpace);
    // With the default boxAlign of 0 (top), the box gets a 1 px top border, which lines it up with
    // the label's 1 px border.
    if (boxAlign == wxALIGN_CENTER_VERTICAL)
        sizer->Add(box_, 0, wxALIGN_CENTER_VERTICAL, 0);
    else
        sizer->Add(box_, 0, boxAlign | wxTOP, 1);
    // The gap is a window rather than a spacer so that it can receive presses; these are bound
    // below, and pressing between box and label then toggles too.
    gapPanel_ = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxSize(6, 14), wxBORDER_NONE | wxTAB_TRAVERSAL, "panel");
    sizer->Add(gapPanel_, 0, wxTOP, 5);
    sizer->Add(labelCtrl_, 0, wxALIGN_CENTER_VERTICAL | wxTOP, 1);
    SetSizer(sizer);

    GuiUtil::connectRecursive(this, labelCtrl_, wxID_ANY, wxEVT_LEFT_DOWN,
                              wxMouseEventHandler(LvCheckBox::onLabelDown));
    gapPanel_->Bind(wxEVT_LEFT_DOWN, &LvCheckBox::onLabelDown, this);
    Bind(wxEVT_COMMAND_BUTTON_CLICKED, &LvCheckBox::onBoxClicked, this, id);
    box_->Bind(wxEVT_SET_FOCUS, &LvCheckBox::onBoxFocus, this);
    box_->Bind(wxEVT_KILL_FOCUS, &LvCheckBox::onBoxKillFocus, this);
    Bind(wxEVT_MOTION, &LvCheckBox::onMotion, this);
    Bind(wxEVT_LEAVE_WINDOW, &LvCheckBox::onLeave, this);
    Bind(wxEVT_SIZE, &LvCheckBox::onSize, this);
    Bind(wxEVT_PAINT, &LvCheckBox::onPaint, this);
    Bind(wxEVT_ERASE_BACKGROUND, &LvCheckBox::onEraseBackground, this);

    labelCtrl_->SetBackgroundColour(backgroundColour_);
    gapPanel_->SetBackgroundColour(backgroundColour_);
    // Registers the button with the KeyNavable base, so keyboard navigation lands on the box and
    // not on the panel.
    addNavigable(box_);
    Fit();
}

void LvCheckBox::setLabelColour(const wxColour& colour)
{
    labelCtrl_->SetForegroundColour(colour);
}

void LvCheckBox::setValue(bool ticked)
{
    // Only the button changes here; no event is posted, unlike a click.
    if (box_->isToggled() != ticked)
        box_->setToggled(ticked);
}

bool LvCheckBox::getValue() const
{
    return box_->isToggled();
}

void LvCheckBox::setClickable(bool on)
{
    if (on == clickable_)
        return;
    clickable_ = on;
    // Binding with the panel's id catches presses on the panel's own area; onLabelDown still
    // rejects those while clickable_ is false.
    if (on)
        Bind(wxEVT_LEFT_DOWN, &LvCheckBox::onLabelDown, this, GetId());
    else
        Unbind(wxEVT_LEFT_DOWN, &LvCheckBox::onLabelDown, this, GetId());
}

void LvCheckBox::setHighlighted(bool on)
{
    if (on == highlighted_)
        return;
    highlighted_ = on;
    // An unset (invalid) highlight colour falls back to the plain background, so highlighting then
    // has no visible effect on the children.
    const wxColour bg =
        highlighted_ && highlightBackgroundColour_.IsOk() ? highlightBackgroundColour_ : backgroundColour_;
    labelCtrl_->SetBackgroundColour(bg);
    gapPanel_->SetBackgroundColour(bg);
    labelCtrl_->Refresh();
    gapPanel_->Refresh();
    // The panel's own repaint is needed too, because onPaint draws the fill and frame around the
    // children.
    Refresh();
}

void LvCheckBox::SetFocus()
{
    box_->SetFocus();
}

void LvCheckBox::post()
{
    // AddPendingEvent queues the event, so the parent handles it after the current mouse handler
    // returns. The int is 1 when ticked and 0 otherwise, and without a parent nothing is sent.
    wxCommandEvent event(wxEVT_COMMAND_CHECKBOX_CLICKED, GetId());
    event.SetInt(box_->isToggled() ? 1 : 0);
    if (wxWindow* parent = GetParent())
        parent->GetEventHandler()->AddPendingEvent(event);
}

void LvCheckBox::onLabelDown(wxMouseEvent& event)
{
    // Only presses on this control's own area count (a child bound through the panel's id is not).
    if (event.GetEventObject() == this && !clickable_)
        return;
    // Label and gap presses never reach the button, so the state is flipped here before posting.
    box_->setToggled(!box_->isToggled());
    post();
}

void LvCheckBox::onBoxClicked(wxCommandEvent& event)
{
    // Command events from other windows using the same id are passed on untouched.
    if (event.GetEventObject() != box_) {
        event.Skip();
        return;
    }
    post();
}

void LvCheckBox::onBoxFocus(wxFocusEvent& event)
{
    focused_ = true;
    Refresh();
    event.Skip();
}

void LvCheckBox::onBoxKillFocus(wxFocusEvent& event)
{
    focused_ = false;
    Refresh();
    event.Skip();
}

void LvCheckBox::highlightTest()
{
    // The panel's screen rectangle is compared with the global pointer position, so crossing from
    // the panel into a child does not clear the highlight.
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
    // The label gets what remains after the box and gap. For example, a 200 px panel with a 16 px
    // box and a 6 px gap leaves 178 px to wrap to.
    const int width = event.GetSize().GetWidth() - box_->GetSize().GetWidth() - gapPanel_->GetSize().GetWidth();
    if (wrapLabel_)
        labelCtrl_->Wrap(width);
    const wxRect r = labelCtrl_->GetRect();
    // The label keeps its laid-out position and height, and only its width is forced.
    labelCtrl_->SetSize(r.x, r.y, width, r.height);
    event.Skip();
}

void LvCheckBox::onPaint(wxPaintEvent& /*event*/)
{
    // Areas are filled without an outline: a rectangle drawn with a pen is drawn half a pixel in, and
    // at a scale factor of 2 its last row and column of device pixels stay unpainted (through the
    // shared buffer of a buffered paint they showed whatever another control had drawn there: lines
    // under the label and beside it).
    wxAutoBufferedPaintDC dc(this);
    const wxSize s = GetClientSize();
    // Precedence is focus frame, then highlight frame, then frameColour_; if none is valid, the
    // frame takes the background colour and so does not show.
    wxColour frame = frameColour_;
    if (focused_ && focusFrameColour_.IsOk())
        frame = focusFrameColour_;
    else if (highlighted_ && highlightFrameColour_.IsOk())
        frame = highlightFrameColour_;
    if (!frame.IsOk())
        frame = backgroundColour_;
    const wxColour fill =
        highlighted_ && highlightBackgroundColour_.IsOk() ? highlightBackgroundColour_ : backgroundColour_;
    // The frame shows in the border (none without one).
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(frame, wxBRUSHSTYLE_SOLID));
    dc.DrawRectangle(0, 0, s.x, s.y);
    dc.SetBrush(wxBrush(fill, wxBRUSHSTYLE_SOLID));
    // The fill is inset by borderWidth_ on every side. A 100x20 control with a border of 1 fills
    // 98x18 at (1,1), and with a border of 0 the fill covers the frame entirely.
    dc.DrawRectangle(borderWidth_, borderWidth_, s.x - 2 * borderWidth_, s.y - 2 * borderWidth_);
}
