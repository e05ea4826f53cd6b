#pragma once
// A small borderless panel with one row of BitmapItems: a floating action bar that its owner moves
// beside the list row under the pointer, shows and hides. It is an ordinary child window (no
// dialog, no auto-close rules); its items' command events travel on to the owner.
#include <wx/panel.h>

class wxBoxSizer;

class ToolPopup : public wxPanel {
public:
    ToolPopup(wxWindow* parent, int id, const wxPoint& position, const wxSize& size);

    // Appends an item with the pop-up's background and colours and fits the pop-up to the row.
    void addItem(const wxBitmap& normal, int id, const wxBitmap& hover);
    // Gives the colour to every item, then to the pop-up itself.
    bool SetBackgroundColour(const wxColour& colour) override;

private:
    void onPaint(wxPaintEvent& event);
    void onEraseBackground(wxEraseEvent&) {}
    void onSize(wxSizeEvent& event);

    wxBoxSizer* row_ = nullptr;
    wxColour fill_;
    wxColour second_;
    wxColour outline_;
    wxColour fourth_;
};
