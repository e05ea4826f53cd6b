#pragma once
// The base of every page of the preferences side bar: a bold title, an information icon whose tooltip
// carries the page's hint (hidden while there is none), and an empty column for the page's controls,
// inside fixed margins (28 px left, 27 px right, 13 px above the title, 15 px below the column).
// OptionSeparator is the thin rule that the side bar puts between two pages. GUI thread only.
#include <wx/panel.h>

#include "widgets/KeyNavable.h"

class BitmapButton;
class LvCheckBox;
class LvLabel;
class wxBoxSizer;

class OptionPanel : public wxPanel, public KeyNavable {
public:
    static constexpr int kInfoButtonId = 237;

    OptionPanel(wxWindow* parent, int id, const wxString& title);
    ~OptionPanel() override;

    void setTitle(const wxString& text);
    // Shows the information icon with the text as tooltip; an empty text hides it.
    void setHint(const wxString& text);
    wxBoxSizer* contentSizer() const { return content_; }
    BitmapButton* infoButton() const { return infoButton_; }
    LvLabel* titleLabel() const { return titleLabel_; }

    // Focuses the first control of the page's ring and scrolls the side bar to it; nothing for a page
    // without controls.
    void SetFocus() override;

    // Lays the page out again after it grew or shrank, and the scrolling column that holds it.
    void relayoutInBar();

    // Sets the box to the stored boolean when it differs, without an event.
    static void syncCheckBox(const wxString& key, LvCheckBox* box);

private:
    wxBoxSizer* content_ = nullptr;
    wxBoxSizer* titleRow_ = nullptr;
    BitmapButton* infoButton_ = nullptr;
    LvLabel* titleLabel_ = nullptr;
};

// A 12 px high rule in (71,71,71) between two pages, inset 6 px from both ends.
class OptionSeparator : public wxPanel {
public:
    explicit OptionSeparator(wxWindow* parent);

private:
    void onPaint(wxPaintEvent& event);
    void onEraseBackground(wxEraseEvent&) {}
};
