/*
 * Builds the statistics panel: a title row with a copy button on the parent's background, above a
 * white scroll panel that holds a two-column grid of figures and captions. update() writes each
 * figure's text and tooltips, lays out, then rewraps the captions; every size event rewraps them
 * too. The minimum and best heights follow rowsHeight(), so the panel is never made lower than its
 * rows. The copy button's click is bound to onCopyClipboard, which puts both figures with their
 * captions on the clipboard as tab-separated lines.
 */
#include "stats/StatisticPanel.h"

#include <algorithm>
#include <memory>

#include <wx/clipbrd.h>
#include <wx/dcmemory.h>
#include <wx/log.h>
#include <wx/sizer.h>

#include "core/AppFonts.h"
#include "core/GuiUtil.h"
#include "core/SharedConstants.h"
#include "core/Stores.h"
#include "widgets/BitmapButton.h"
#include "widgets/LvLabel.h"
#include "widgets/ScrollPanel.h"

namespace {

// Without a translation store every caption and the unit come out empty.
wxString tr(const char* key) { return translationStore ? translationStore->getString(key) : wxString(); }

// 15 x 15 on dark grey: a sheet with three text lines in front of a second sheet.
wxBitmap* copyImage(const wxColour& ink)
{
    // Returns a new bitmap; selecting wxNullBitmap at the end detaches it from the memory DC,
    // which wx needs before the bitmap is used elsewhere.
    auto* bitmap = new wxBitmap(15, 15, 24);
    wxMemoryDC dc(*bitmap);
    dc.SetBackground(wxBrush(wxColour(0x47, 0x47, 0x47)));
    dc.Clear();
    // The sheet behind: its edges in two greys.
    dc.SetPen(wxPen(wxColour(0x72, 0x72, 0x72)));
    dc.DrawLine(5, 1, 13, 1);
    dc.DrawLine(13, 1, 13, 10);
    dc.SetPen(wxPen(wxColour(0x52, 0x52, 0x52)));
    dc.DrawLine(5, 1, 5, 3);
    dc.DrawLine(11, 10, 13, 10);
    // The sheet in front with three lines of text.
    dc.SetPen(wxPen(ink));
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.DrawRectangle(2, 4, 9, 10);
    for (int y : {6, 8, 10})
        dc.DrawLine(4, y, 9, y);
    dc.SelectObject(wxNullBitmap);
    return bitmap;
}

LvLabel* gridLabel(wxWindow* parent, const wxString& text)
{
    auto* label = new LvLabel(parent, text, wxDefaultSize, false, 0);
    label->SetForegroundColour(STATISTIC_TEXT_COLOUR);
    return label;
}

}  // namespace

StatisticPanel::StatisticPanel(wxWindow* parent)
{
    Create(parent, kPanelId, wxDefaultPosition, wxSize(100, -1), wxTAB_TRAVERSAL | wxNO_BORDER, "panel");
    SetBackgroundColour(parent->GetBackgroundColour());

    scrollPanel_ = new ScrollPanel(this, wxDefaultPosition, wxDefaultSize, kScrollBarId);
    scrollPanel_->SetBackgroundColour(*wxWHITE);
    scrollPanel_->setShowScrollBar(false);

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* title = new LvLabel(this, tr("STATISTIC_PANEL_TITLE"), wxDefaultSize, false, 0);
    title->SetFont(AppFonts::controlBoldFont);
    auto* header = new wxBoxSizer(wxHORIZONTAL);
    header->Add(title, 0, wxEXPAND);
    sizer->Add(header, 0, wxEXPAND);
    sizer->Add(8, 8);
    // The spacer after the title pushes the copy button, added later, to the right edge of the
    // header.
    header->AddStretchSpacer(1);

    // The same drawing twice, once in white ink and once in grey, for the button's two images.
    copyButton_ = new BitmapButton(this, kCopyButtonId, wxDefaultPosition, wxDefaultSize, copyImage(*wxWHITE),
                                   copyImage(wxColour(0x90, 0x90, 0x90)));
    copyButton_->SetBackgroundColour(GetBackgroundColour());
    copyButton_->SetToolTip(tr("COPY_CLIPBOARD"));
    header->Add(copyButton_, 0, wxEXPAND);
    Bind(wxEVT_COMMAND_BUTTON_CLICKED, &StatisticPanel::onCopyClipboard, this, kCopyButtonId);

    buildValueRows();
    sizer->Add(scrollPanel_, 1, wxEXPAND);
    SetSizer(sizer);
    GuiUtil::relayoutParents(this, 2);
    scrollPanel_->getContentPanel()->Layout();
    SetMinSize(wxSize(100, -1));
    // Skip lets the sizer still lay the panel out; the wrap then uses the new client width.
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        event.Skip();
        wrapCaptions();
    });
}

void StatisticPanel::wrapCaptions()
{
    // The captions wrap to the room beside the figures; the panel then asks for the height of all rows.
    const int room = GetClientSize().x - 10 - 6 - std::max({50, workValue_->GetBestSize().x, etaValue_->GetBestSize().x});
    bool changed = false;
    for (LvLabel* caption : {workLabel_, etaLabel_})
        changed = caption->wrapWithin(room) || changed;
    if (changed) {
        // Dropping the cached best size makes DoGetBestSize ask for the new row heights before the
        // parent lays out again.
        InvalidateBestSize();
        if (GetParent())
            GetParent()->Layout();
        scrollPanel_->getContentPanel()->Layout();
    }
}

int StatisticPanel::rowsHeight() const
{
    // The panel has no scroll bar, so nothing may lie below its edge: the title, the gap under it and
    // the rows with their margins, as the sizers ask for them now.
    wxSizer* rows = scrollPanel_ ? scrollPanel_->getContentPanel()->GetSizer() : nullptr;
    if (!rows || !GetSizer())
        return 0;  // not built yet
    // Item 0 is the header row and 8 the spacer under it; e.g. a header of 20 and rows of 60 give
    // 88.
    return GetSizer()->GetItem(size_t(0))->CalcMin().y + 8 + rows->CalcMin().y;
}

wxSize StatisticPanel::GetMinSize() const
{
    wxSize minimum = wxPanel::GetMinSize();
    minimum.y = std::max(minimum.y, rowsHeight());
    return minimum;
}

wxSize StatisticPanel::DoGetBestSize() const
{
    // The width stays 100 and the height is at least 90, even before the rows exist.
    return wxSize(100, std::max(90, rowsHeight()));
}

void StatisticPanel::buildValueRows()
{
    wxWindow* content = scrollPanel_->getContentPanel();
    auto* rows = new wxBoxSizer(wxHORIZONTAL);
    // Two columns with 6-pixel gaps; only column 1, the captions, grows. The first row is
    // "Current" beside an empty cell.
    auto* grid = new wxFlexGridSizer(2, 6, 6);
    grid->AddGrowableCol(1, 0);
    grid->Add(gridLabel(content, tr("CURRENT")));
    grid->Add(1, 1);
    workValue_ = gridLabel(content, wxString());
    // This width of 50 is the lowest figure width that wrapCaptions reserves.
    workValue_->SetMinSize(wxSize(50, -1));
    grid->Add(workValue_);
    workLabel_ = gridLabel(content, tr("STATISTIC_PANEL_WORK_PER_MEDIA"));
    grid->Add(workLabel_, 0, wxEXPAND);
    etaValue_ = gridLabel(content, wxString());
    etaValue_->SetMinSize(wxSize(50, -1));
    grid->Add(etaValue_);
    etaLabel_ = gridLabel(content, tr("STATISTIC_PANEL_ETA"));
    grid->Add(etaLabel_, 0, wxEXPAND);
    rows->Add(grid, 1, wxALL, 5);  // as tall as its rows: no gaps between them
    content->SetSizer(rows);
}

wxString StatisticPanel::minutesText(int minutes)
{
    if (minutes < 0)
        return "-";
    if (minutes == 0)
        return "<1 " + tr("MINUTES_SHORT");
    return wxString::Format("%d ", minutes) + tr("MINUTES_SHORT");
}

void StatisticPanel::showFigure(LvLabel* value, LvLabel* label, int minutes, const char* captionKey)
{
    const wxString text = minutesText(minutes);
    value->SetLabel(text);
    // Only figures above 0 get a tooltip; "<1" and "-" have none, so any old tooltip is removed.
    if (minutes > 0) {
        const wxString tip = text + " " + tr(captionKey);
        value->SetToolTip(tip);
        label->SetToolTip(tip);
    } else {
        value->UnsetToolTip();
        label->UnsetToolTip();
    }
}

void StatisticPanel::update(const StatisticValues& values)
{
    showFigure(workValue_, workLabel_, values.workPerMedia(), "STATISTIC_PANEL_WORK_PER_MEDIA");
    showFigure(etaValue_, etaLabel_, values.eta(), "STATISTIC_PANEL_ETA");
    // The content is laid out before the wrap so the figures' new widths decide the room left for
    // the captions.
    scrollPanel_->getContentPanel()->Layout();
    Layout();
    wrapCaptions();
}

wxString StatisticPanel::clipboardText() const
{
    // Before any figure the value labels are empty, so each line starts with the tab.
    return workValue_->getFullText() + "\t" + tr("STATISTIC_PANEL_WORK_PER_MEDIA") + "\n" + etaValue_->getFullText() +
           "\t" + tr("STATISTIC_PANEL_ETA");
}

void StatisticPanel::onCopyClipboard(wxCommandEvent&)
{
    wxClipboard* clipboard = wxTheClipboard;
    // If the clipboard cannot be opened, nothing is cleared or copied.
    if (!clipboard->Open()) {
        wxLogMessage("Can't open clipboard");
        return;
    }
    clipboard->Clear();
    if (!clipboard->SetData(new wxTextDataObject(clipboardText())))
        wxLogMessage("Can't set data to clipboard");
    // Flush keeps the text on the clipboard after the program exits.
    clipboard->Flush();
    clipboard->Close();
}
