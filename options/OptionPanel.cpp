#include "options/OptionPanel.h"

#include <wx/dcbuffer.h>
#include <wx/dcmemory.h>
#include <wx/graphics.h>
#include <wx/sizer.h>

#include "core/AppFonts.h"
#include "core/GuiUtil.h"
#include "core/Stores.h"
#include "widgets/BitmapButton.h"
#include "widgets/LvCheckBox.h"
#include "widgets/LvLabel.h"
#include "widgets/ScrollPanel.h"
#include "widgets/TextWrap.h"

namespace {

const wxColour kMask(255, 0, 204);

// The 14 x 14 information icon: a grey disc bearing a white "i", lighter when hovered.
wxBitmap* infoIcon(bool hover)
{
    wxBitmap bitmap(14, 14, 24);
    {
        wxMemoryDC dc(bitmap);
        // Drawn without anti-aliasing: a soft edge blends the disc into the mask colour, and the mask,
        // which takes away the mask colour itself only, leaves the blend on the screen as a pink fringe
        // (as it did at a scale factor of 2).
        if (wxGraphicsContext* gc = dc.GetGraphicsContext())
            gc->SetAntialiasMode(wxANTIALIAS_NONE);
        dc.SetBackground(wxBrush(kMask));
        dc.Clear();
        const wxColour disc = hover ? wxColour(190, 190, 190) : wxColour(150, 150, 150);
        dc.SetPen(wxPen(disc));
        dc.SetBrush(wxBrush(disc));
        dc.DrawCircle(7, 7, 6);
        dc.SetPen(wxPen(*wxWHITE));
        dc.SetBrush(wxBrush(*wxWHITE));
        dc.DrawRectangle(6, 3, 2, 2);
        dc.DrawRectangle(6, 6, 2, 5);
    }
    bitmap.SetMask(new wxMask(bitmap, kMask));
    return new wxBitmap(bitmap);
}

// The title row: the title wraps to the room its row leaves beside the information icon, so that
// neither is cut. The row learns its width from the page's column before it is placed, and again
// when it is placed.
class TitleRow : public wxBoxSizer {
public:
    TitleRow(LvLabel* title, wxWindow* icon) : wxBoxSizer(wxHORIZONTAL), title_(title), icon_(icon) {}

    bool InformFirstDirection(int direction, int size, int /*availableOtherDir*/) override
    {
        return direction == wxHORIZONTAL && size > 0 && fit(size);
    }

    void RepositionChildren(const wxSize& minSize) override
    {
        if (fit(m_size.x))
            TextWrap::relayoutAround(title_);
        wxBoxSizer::RepositionChildren(minSize);
    }

private:
    bool fit(int width)
    {
        int room = width;
        if (icon_->IsShown())
            room -= 7 + icon_->GetBestSize().x;
        return room > 0 && title_->wrapWithin(room);
    }

    LvLabel* title_;
    wxWindow* icon_;
};

}  // namespace

OptionPanel::OptionPanel(wxWindow* parent, int id, const wxString& title)
    : wxPanel(parent, id, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER, "panel"),
      KeyNavable(false)
{
    if (parent)
        SetBackgroundColour(parent->GetBackgroundColour());
    content_ = new wxBoxSizer(wxVERTICAL);
    auto* main = new wxBoxSizer(wxVERTICAL);
    auto* outer = new wxBoxSizer(wxHORIZONTAL);

    titleLabel_ = new LvLabel(this, title, wxDefaultSize, false);
    if (AppFonts::controlBoldFont.IsOk())
        titleLabel_->SetFont(AppFonts::controlBoldFont);
    infoButton_ = new BitmapButton(this, kInfoButtonId, wxDefaultPosition, wxDefaultSize, infoIcon(false),
                                   infoIcon(true), false, false);
    titleRow_ = new TitleRow(titleLabel_, infoButton_);
    titleRow_->Add(titleLabel_, 0, wxEXPAND);
    infoButton_->SetBackgroundColour(GetBackgroundColour());
    titleRow_->Add(7, 7);
    titleRow_->Add(infoButton_, 0, wxEXPAND);
    infoButton_->Hide();

    main->Add(13, 13);
    main->Add(titleRow_, 0, wxEXPAND);
    main->Add(8, 8);
    main->Add(content_, 0, wxEXPAND);
    main->Add(15, 15);
    outer->Add(28, 28);
    outer->Add(main, 1, wxEXPAND);
    outer->Add(27, 27);
    SetSizer(outer);
}

OptionPanel::~OptionPanel() = default;

void OptionPanel::setTitle(const wxString& text)
{
    titleLabel_->SetLabel(text);
    Layout();
}

void OptionPanel::setHint(const wxString& text)
{
    infoButton_->SetToolTip(text);
    infoButton_->Show(!text.empty());
    Layout();
}

void OptionPanel::SetFocus()
{
    FocusRing* ring = getFocusRing();
    if (ring->isEmpty())
        return;
    ring->focusFirst();
    wxWindow* focused = wxWindow::FindFocus();
    for (wxWindow* w = focused; w && w->IsShown(); w = w->GetParent()) {
        if (auto* scroll = dynamic_cast<ScrollPanel*>(w)) {
            scroll->scrollToFocus(false);
            return;
        }
    }
}

void OptionPanel::relayoutInBar()
{
    Layout();
    GuiUtil::relayoutParents(this, 3);
    for (wxWindow* w = GetParent(); w; w = w->GetParent()) {
        if (auto* scroll = dynamic_cast<ScrollPanel*>(w)) {
            scroll->relayout();
            return;
        }
    }
}

void OptionPanel::syncCheckBox(const wxString& key, LvCheckBox* box)
{
    if (!box || !prefsStore)
        return;
    const bool stored = prefsStore->getBool(key);
    if (stored != box->getValue())
        box->setValue(stored);
}

OptionSeparator::OptionSeparator(wxWindow* parent)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxSize(-1, 12), wxTAB_TRAVERSAL | wxNO_BORDER, "panel")
{
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    if (parent)
        SetBackgroundColour(parent->GetBackgroundColour());
    SetMinSize(wxSize(-1, 12));
    Bind(wxEVT_PAINT, &OptionSeparator::onPaint, this);
    Bind(wxEVT_ERASE_BACKGROUND, &OptionSeparator::onEraseBackground, this);
}

void OptionSeparator::onPaint(wxPaintEvent&)
{
    wxBufferedPaintDC dc(this);
    const wxSize size = GetClientSize();
    // Filled without an outline, to the last device pixel also at a scale factor of 2.
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(GetBackgroundColour()));
    dc.DrawRectangle(0, 0, size.x, size.y);
    dc.SetPen(wxPen(wxColour(71, 71, 71), 1));
    dc.DrawLine(6, size.y / 2, size.x - 6, size.y / 2);
}
