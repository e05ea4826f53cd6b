/*
 * Builds the single font chooser. A weak reference holds the one instance, so it is rebuilt after
 * being destroyed, and a process-wide factory supplies the format bar placed on the chooser's grey
 * panel. The constructor pads the bar's sizer and nests the panel below a 5 px strip where
 * drawBackground() paints the pointing arrow.
 */
#include "widgets/dialogs/FontDlg.h"

#include <wx/dcbuffer.h>
#include <wx/panel.h>
#include <wx/sizer.h>

#include "core/SharedConstants.h"

namespace {
constexpr int kMainFrameId = 99;

FontDlg::BarFactory& factory()
{
    // A function-local static, made on first use and shared by every chooser built later.
    static FontDlg::BarFactory f;
    return f;
}

// Gives a field 4 px above and below, without stretching or centring.
void setFieldMargins(wxSizer* sizer, wxWindow* field, size_t fallbackIndex)
{
    // Looks the field up in the sizer and falls back to the item at the given index. It does
    // nothing when neither exists.
    wxSizerItem* item = field ? sizer->GetItem(field) : nullptr;
    if (!item && fallbackIndex < sizer->GetItemCount())
        item = sizer->GetItem(fallbackIndex);
    if (!item)
        return;
    item->SetFlag(wxTOP | wxBOTTOM);
    item->SetBorder(4);
}
}  // namespace

void FontDlg::setBarFactory(BarFactory f)
{
    factory() = std::move(f);
}

wxWeakRef<FontDlg>& FontDlg::theChooser()
{
    static wxWeakRef<FontDlg> chooser;
    return chooser;
}

FontDlg* FontDlg::instance()
{
    wxWeakRef<FontDlg>& chooser = theChooser();
    // The weak reference becomes null when the chooser is destroyed, so the next call builds a new
    // one. FindWindowById() gives null when no window has id 99.
    if (!chooser)
        chooser = new FontDlg(wxWindow::FindWindowById(kMainFrameId), wxDefaultPosition);
    return chooser.get();
}

FontDlg* FontDlg::existing()
{
    return theChooser().get();
}

FontDlg::FontDlg(wxWindow* parent, const wxPoint& position)
    : LvShapedDialog(parent, position, wxSize(246, 45))
{
    SetId(kWindowId);
    SetBackgroundColour(FONT_DIALOG_BACKGROUND_COLOUR);
    // The same shift as moveOnDisplay(): the point is the arrow tip. At the initial width of 246,
    // x 500 places the window at 377.
    LvDialog::moveOnDisplay(wxPoint(position.x - GetSize().x / 2, position.y));

    panel_ = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER, "panel");
    panel_->SetBackgroundColour(PANEL_COLOUR);
    if (factory())
        bar_ = factory()(panel_);
    if (bar_) {
        wxSizer* sizer = bar_->getSizer();
        // Spacers of 3 x 30 at both ends. The fallback indexes count the spacer inserted at 0, so
        // 1 and 3 are the bar's own first and third items.
        sizer->Insert(0, 3, 30);
        sizer->Add(3, 30);
        setFieldMargins(sizer, bar_->getFaceField(), 1);
        setFieldMargins(sizer, bar_->getSizeField(), 3);
        // true: any sizer the panel had before is deleted, and the panel now owns the bar's sizer.
        panel_->SetSizer(sizer, true);
    }

    auto* outer = new wxBoxSizer(wxVERTICAL);
    outer->Add(5, 5);
    // The panel starts 10 px down, below the 5 px strip for the arrow, with 5 px all round; Fit()
    // sizes the window to this.
    outer->Add(panel_, 1, wxEXPAND | wxALL, 5);
    SetSizerAndFit(outer);

    disableCloseOnMouseLeave();
    setHideOnOwnerActivity(true);
    setCloseOnOwnerScroll(true);
    Bind(wxEVT_ERASE_BACKGROUND, &FontDlg::onEraseBackground, this);
    endModal();
}

FontDlg::~FontDlg()
{
    // The bar is detached from its target before the unique_ptr destroys it.
    if (bar_)
        bar_->detach();
}

void FontDlg::moveOnDisplay(wxPoint point)
{
    // Half the current width, so the tip lands on the point.
    point.x -= GetSize().x / 2;
    LvDialog::moveOnDisplay(point);
}

void FontDlg::onPaint(wxPaintEvent& event)
{
    wxBufferedPaintDC dc(this);
    drawBackground(dc);
}

void FontDlg::drawBackground(wxDC& dc)
{
    const wxSize size = GetSize();
    const wxColour bg = GetBackgroundColour();
    dc.SetBrush(wxBrush(bg, wxBRUSHSTYLE_SOLID));
    dc.SetPen(wxPen(bg, 1, wxPENSTYLE_SOLID));
    // The body starts 5 px down. The arrow's tip is at the top centre (x 123 for width 246) and
    // its base is 10 px wide on the body's top edge.
    dc.DrawRectangle(0, 5, size.x, size.y - 5);
    const int m = size.x / 2;
    const wxPoint arrow[] = {wxPoint(m, 0), wxPoint(m - 5, 5), wxPoint(m + 5, 5)};
    dc.DrawPolygon(3, arrow, 0, 0, wxODDEVEN_RULE);
}
