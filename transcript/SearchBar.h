#pragma once
// The search bar above the transcript editor: a search text (found as one types), previous and next,
// match case, highlight all hits, and replacing the current hit or all hits. It always works on the
// transcript panel it is built with. It starts hidden; the main window's search button, the search
// hotkey, its close button and Escape show and hide it.
//
// The search operations on the panel are free functions here too (the bar is their only user).
// GUI thread only.
#include <wx/panel.h>
#include <wx/weakref.h>

#include "core/GlobalEventCatcher.h"

class BitmapButton;
class LvButton;
class LvCheckBox;
class LvTextCtrl;
class TextPanel;
class WrapSizer;
class wxBoxSizer;
class wxDC;

class SearchBar : public wxPanel, public GlobalEventCatcher {
public:
    enum Ids { CLOSE_ID = 136, PREVIOUS_ID = 137, NEXT_ID = 138, SEARCH_FIELD_ID = 139, REPLACE_FIELD_ID = 140,
               CASE_ID = 141, MARK_ALL_ID = 142, REPLACE_ID = 143, REPLACE_ALL_ID = 144 };

    // The search button may be null (then nothing is highlighted).
    SearchBar(wxWindow* parent, BitmapButton* searchButton, TextPanel* transcriptPanel);
    ~SearchBar() override;

    void showBar(bool show);
    bool onGlobalEvent(wxEvent& event) override;

    LvTextCtrl* searchField() const { return searchField_; }
    LvTextCtrl* replaceField() const { return replaceField_; }
    LvCheckBox* caseBox() const { return caseBox_; }
    LvCheckBox* markAllBox() const { return markAllBox_; }

private:
    void onButton(wxCommandEvent& event);
    void onSize(wxSizeEvent& event);
    void fitHints();
    bool focusInside() const;

    TextPanel* transcriptPanel_;
    // Empties itself when the panel is destroyed first (siblings die in any order).
    wxWeakRef<wxWindow> panelAlive_;
    BitmapButton* searchButton_;
    LvTextCtrl* searchField_ = nullptr;
    LvTextCtrl* replaceField_ = nullptr;
    LvCheckBox* caseBox_ = nullptr;
    LvCheckBox* markAllBox_ = nullptr;
    LvButton* replaceButton_ = nullptr;
    LvButton* replaceAllButton_ = nullptr;
    BitmapButton* nextButton_ = nullptr;
    BitmapButton* previousButton_ = nullptr;
    wxPanel* innerPanel_ = nullptr;
    WrapSizer* wrapSizer_ = nullptr;
    wxBoxSizer* outerSizer_ = nullptr;
};

namespace textsearch {
// Stores the text and the case flag as the panel's last search, selects the hit in the direction
// (-1, 0 or +1) from the caret or the selection and scrolls to it; returns its position or -1.
long find(TextPanel& panel, const wxString& text, bool caseSensitive, int direction);
// Switches the highlighting of all hits.
void setMarkAll(TextPanel& panel, bool on);
// Replaces the selection when it is a hit of the last search, then finds the next hit in the
// direction; returns that hit's position or -1.
long replace(TextPanel& panel, const wxString& replacement, int direction);
// Replaces every hit of the last search in one frozen pass from the end, as one undo step; the caret
// keeps its place in the text. Returns the number of hits replaced.
int replaceAll(TextPanel& panel, const wxString& replacement);
// Draws the highlighting of the hits from the visible position on (installed as the panel's painter).
void paintHits(TextPanel& panel, wxDC& dc, long firstVisible, long lastVisible);
}  // namespace textsearch
