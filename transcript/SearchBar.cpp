/*
 * Builds the search and replace bar: a close button and an inner panel whose two rows hold the
 * search field, arrow buttons, check boxes, replace field and replace buttons. Every control event
 * goes to onButton, which calls the textsearch functions on the transcript panel. Key-down events
 * are caught globally, so the search hotkey opens the bar from anywhere, while next, previous and
 * Escape act only when the bar is shown and holds the focus. The panel's hit painter is set in the
 * constructor and cleared in the destructor, but only if the weak reference still sees the panel.
 */
#include "transcript/SearchBar.h"

#include <wx/dcmemory.h>
#include <wx/sizer.h>

#include "core/GuiUtil.h"
#include "core/HotkeyKeys.h"
#include "core/Stores.h"
#include "input/Hotkeys.h"
#include "transcript/TextPanel.h"
#include "widgets/BitmapButton.h"
#include "widgets/LvButton.h"
#include "widgets/LvCheckBox.h"
#include "widgets/LvTextCtrl.h"
#include "widgets/Sizers.h"

namespace {

const wxColour kBarColour(116, 116, 116);
const wxColour kArrowGround(71, 71, 71);
// The colour that closeBitmap turns transparent through its mask.
const wxColour kMask(255, 0, 204);

wxString label(const char* key)
{
    // Empty when no translation store exists.
    return translationStore ? translationStore->getString(key) : wxString();
}

wxString hotkeyText(const wxString& key)
{
    return hotkeyStore ? hotkeyStore->getString(key) : wxString();
}

// A white triangle pointing left or right on the arrow buttons' ground.
wxBitmap* arrowBitmap(bool right)
{
    // 11 by 24 pixels; both triangles span x 3 to 7 and y 7 to 17, centred on y 12.
    auto* bitmap = new wxBitmap(11, 24);
    wxMemoryDC dc(*bitmap);
    dc.SetBackground(wxBrush(kArrowGround));
    dc.Clear();
    dc.SetPen(*wxWHITE_PEN);
    dc.SetBrush(*wxWHITE_BRUSH);
    const wxPoint toRight[3] = {wxPoint(3, 7), wxPoint(7, 12), wxPoint(3, 17)};
    const wxPoint toLeft[3] = {wxPoint(7, 7), wxPoint(3, 12), wxPoint(7, 17)};
    const wxPoint* points = right ? toRight : toLeft;
    dc.DrawPolygon(3, points);
    // Deselects the bitmap before it is returned, so it is no longer held by the DC.
    dc.SelectObject(wxNullBitmap);
    return bitmap;
}

// A white cross on the given ground, masked with the transparent colour around the square.
wxBitmap* closeBitmap(const wxColour& ground)
{
    // Everything outside the 14 by 14 square at (1,1) keeps the mask colour, so a one-pixel border
    // becomes transparent.
    auto* bitmap = new wxBitmap(16, 16);
    wxMemoryDC dc(*bitmap);
    dc.SetBackground(wxBrush(kMask));
    dc.Clear();
    dc.SetPen(wxPen(ground));
    dc.SetBrush(wxBrush(ground));
    dc.DrawRectangle(1, 1, 14, 14);
    dc.SetPen(wxPen(*wxWHITE, 2));
    dc.DrawLine(4, 4, 12, 12);
    dc.DrawLine(12, 4, 4, 12);
    dc.SelectObject(wxNullBitmap);
    bitmap->SetMask(new wxMask(*bitmap, kMask));
    return bitmap;
}

}  // namespace

SearchBar::SearchBar(wxWindow* parent, BitmapButton* searchButton, TextPanel* transcriptPanel)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER, "panel"),
      transcriptPanel_(transcriptPanel), searchButton_(searchButton)
{
    SetBackgroundColour(kBarColour);
    // The second image is the same cross on a darker ground.
    auto* close = new BitmapButton(this, CLOSE_ID, wxDefaultPosition, wxDefaultSize, closeBitmap(kBarColour),
                                   closeBitmap(wxColour(98, 98, 98)));
    close->SetBackgroundColour(kBarColour);

    innerPanel_ = new wxPanel(this, wxID_ANY);
    innerPanel_->SetBackgroundColour(kBarColour);
    previousButton_ = new BitmapButton(innerPanel_, PREVIOUS_ID, wxDefaultPosition, wxDefaultSize, arrowBitmap(false), nullptr);
    nextButton_ = new BitmapButton(innerPanel_, NEXT_ID, wxDefaultPosition, wxDefaultSize, arrowBitmap(true), nullptr);
    previousButton_->SetBackgroundColour(kBarColour);
    nextButton_->SetBackgroundColour(kBarColour);
    previousButton_->SetToolTip(hotkeyLabel(SEARCH_PREV_KEY));
    nextButton_->SetToolTip(hotkeyLabel(SEARCH_NEXT_KEY));
    searchField_ = new LvTextCtrl(innerPanel_, SEARCH_FIELD_ID, wxString(), 90, 24, *wxWHITE);
    searchField_->SetMinSize(wxSize(90, 24));
    replaceField_ = new LvTextCtrl(innerPanel_, REPLACE_FIELD_ID, wxString(), 90, 24, *wxWHITE);
    replaceField_->SetMinSize(wxSize(90, 24));
    // The hit found stays selected in the transcript while the user works in the bar's fields: Replace
    // acts on the hit that is shown.
    searchField_->setEditorFocusFlag(false);
    replaceField_->setEditorFocusFlag(false);
    caseBox_ = new LvCheckBox(innerPanel_, CASE_ID, label("CASE_SENSE_LABEL"), 0, wxALIGN_CENTER_VERTICAL);
    markAllBox_ = new LvCheckBox(innerPanel_, MARK_ALL_ID, label("MARK_ALL_LABEL"), 0, wxALIGN_CENTER_VERTICAL);
    caseBox_->setWrapLabel(false);
    markAllBox_->setWrapLabel(false);
    replaceButton_ = new LvButton(innerPanel_, REPLACE_ID, wxDefaultPosition, wxSize(-1, 24), label("REPLACE_LABEL"));
    replaceAllButton_ = new LvButton(innerPanel_, REPLACE_ALL_ID, wxDefaultPosition, wxSize(-1, 24), label("REPLACE_ALL_LABEL"));
    replaceAllButton_->SetMinSize(wxSize(-1, 24));

    auto* searchRow = new wxBoxSizer(wxHORIZONTAL);
    searchRow->Add(searchField_, 1);
    searchRow->Add(previousButton_);
    searchRow->Add(nextButton_);
    searchRow->Add(markAllBox_, 0, wxEXPAND | wxLEFT, 4);
    searchRow->Add(caseBox_, 0, wxEXPAND | wxLEFT, 4);
    auto* replaceRow = new wxBoxSizer(wxHORIZONTAL);
    replaceRow->Add(replaceField_, 1);
    replaceRow->Add(4, 4);
    replaceRow->Add(replaceButton_, 0, wxEXPAND);
    replaceRow->Add(replaceAllButton_, 0, wxEXPAND | wxLEFT, 4);
    wrapSizer_ = new WrapSizer();
    wrapSizer_->SetSpacing(0, 0);
    wrapSizer_->Add(searchRow, 0, wxRIGHT | wxTOP | wxBOTTOM, 4);
    wrapSizer_->Add(replaceRow, 0, wxRIGHT | wxTOP | wxBOTTOM, 4);
    innerPanel_->SetSizer(wrapSizer_);
    outerSizer_ = new wxBoxSizer(wxHORIZONTAL);
    // The inner panel takes all the width except a 40-pixel left margin and the close button.
    outerSizer_->Add(innerPanel_, 1, wxEXPAND | wxLEFT, 40);
    outerSizer_->Add(close, 0, wxEXPAND | wxRIGHT | wxTOP, 4);
    SetSizer(outerSizer_);
    Hide();

    // Changes in the replace field also reach onButton, where REPLACE_FIELD_ID falls to the
    // default case and does nothing.
    Bind(wxEVT_TEXT, &SearchBar::onButton, this, SEARCH_FIELD_ID);
    Bind(wxEVT_TEXT, &SearchBar::onButton, this, REPLACE_FIELD_ID);
    Bind(wxEVT_CHECKBOX, &SearchBar::onButton, this, CASE_ID);
    Bind(wxEVT_CHECKBOX, &SearchBar::onButton, this, MARK_ALL_ID);
    for (int id : {CLOSE_ID, PREVIOUS_ID, NEXT_ID, REPLACE_ID, REPLACE_ALL_ID})
        Bind(wxEVT_BUTTON, &SearchBar::onButton, this, id);
    Bind(wxEVT_SIZE, &SearchBar::onSize, this);
    // Set before the painter is installed, so later checks notice when the panel has been
    // destroyed.
    panelAlive_ = transcriptPanel_;
    if (transcriptPanel_)
        transcriptPanel_->setHitPainter([panel = transcriptPanel_](wxDC& dc, long first, long last) {
            textsearch::paintHits(*panel, dc, first, last);
        });
    // From here on, key-down events reach onGlobalEvent.
    GlobalEventCatcher::connectGlobal(this, wxEVT_KEY_DOWN, false);
}

SearchBar::~SearchBar()
{
    if (transcriptPanel_ && panelAlive_)
        transcriptPanel_->setHitPainter(nullptr);
}

void SearchBar::fitHints()
{
    // The minimum size follows the wrap sizer's minimum, with no maximum.
    SetSizeHints(wrapSizer_->GetMinSize(), wxDefaultSize);
}

void SearchBar::showBar(bool show)
{
    wxSizer* container = GetContainingSizer();
    if (container) {
        // When the bar sits in a sizer, that sizer hides or shows it, so its siblings take or give
        // back the space.
        container->Show(this, show, false);
        container->Layout();
    }
    else {
        Show(show);
    }
    if (show) {
        searchField_->focusText(true);
        // The hints are refitted after showing and the container is laid out again, because the
        // minimum size may have changed.
        fitHints();
        if (container)
            container->Layout();
    }
    else if (transcriptPanel_) {
        // Hiding gives the focus back to the transcript.
        transcriptPanel_->SetFocus();
    }
    if (searchButton_)
        searchButton_->setHighlighted(show);
}

bool SearchBar::focusInside() const
{
    return GuiUtil::isAncestorOf(this, wxWindow::FindFocus());
}

bool SearchBar::onGlobalEvent(wxEvent& event)
{
    if (event.GetEventType() != wxEVT_KEY_DOWN)
        return true;
    const auto& key = static_cast<wxKeyEvent&>(event);
    // The search hotkey is checked before the shown and focus tests, so it opens the bar from
    // anywhere; false is returned for each key the bar handles, true lets the key go on.
    if (hotkeyMatches(hotkeyText(SEARCH_KEY), key)) {
        showBar(true);
        return false;
    }
    if (!IsShown() || !focusInside())
        return true;
    for (const auto& [hotkey, id] : {std::make_pair(SEARCH_NEXT_KEY, int(NEXT_ID)), std::make_pair(SEARCH_PREV_KEY, int(PREVIOUS_ID))}) {
        if (hotkeyMatches(hotkeyText(hotkey), key)) {
            wxCommandEvent click(wxEVT_BUTTON, id);
            // Posted as a pending button click, so it runs through onButton later, like a mouse
            // click.
            GetEventHandler()->AddPendingEvent(click);
            return false;
        }
    }
    if (key.GetKeyCode() == WXK_ESCAPE) {
        showBar(false);
        return false;
    }
    return true;
}

void SearchBar::onButton(wxCommandEvent& event)
{
    // Does nothing once the panel is gone or when none was given.
    if (!transcriptPanel_ || !panelAlive_)
        return;
    TextPanel& panel = *transcriptPanel_;
    const wxString text = searchField_->getValue();
    const wxString replacement = replaceField_->getValue();
    switch (event.GetId()) {
    case CLOSE_ID:
        showBar(false);
        break;
    case PREVIOUS_ID:
        textsearch::find(panel, text, caseBox_->getValue(), -1);
        break;
    case NEXT_ID:
        textsearch::find(panel, text, caseBox_->getValue(), +1);
        break;
    case SEARCH_FIELD_ID:
    case CASE_ID:
        // A new search text or case setting searches again with direction 0, which starts from the
        // caret or the selection start.
        textsearch::find(panel, text, caseBox_->getValue(), 0);
        break;
    case MARK_ALL_ID:
        textsearch::setMarkAll(panel, markAllBox_->getValue());
        break;
    case REPLACE_ID:
        if (replacement != text) {
            // Batching makes the removal and the rewrite one undo step; nothing is done when the
            // replacement equals the search text.
            panel.BeginBatchUndo("REPLACE");
            textsearch::replace(panel, replacement, +1);
            panel.EndBatchUndo();
        }
        break;
    case REPLACE_ALL_ID:
        if (replacement != text)
            textsearch::replaceAll(panel, replacement);
        break;
    default:
        break;
    }
}

void SearchBar::onSize(wxSizeEvent& event)
{
    Layout();
    fitHints();
    Refresh();
    // Skipped so the event still gets its default handling after the relayout.
    event.Skip();
}
