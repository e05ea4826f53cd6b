#pragma once
// Small self-painting entries of a row of clickable items: the abstract MenuItem and its kinds
// SeparatorItem (no content), LabelItem (a text with a rounded hover highlight) and BitmapItem (an
// icon that shows a second bitmap while the pointer is over it). A click is reported to the parent
// as a queued wxEVT_COMMAND_BUTTON_CLICKED with the item's id; a BitmapItem also reports the
// pointer entering and leaving as queued command events of those types.
#include <wx/bitmap.h>
#include <wx/panel.h>

class MenuItem : public wxPanel {
public:
    MenuItem(wxWindow* parent, int id);

    // Fill, second, outline and fourth colour; wxNullColour leaves a part undrawn. No repaint.
    void setColours(const wxColour& fill, const wxColour& second, const wxColour& outline, const wxColour& fourth);
    const wxColour& getFillColour() const { return fill_; }

    virtual void draw(wxDC& dc) = 0;
    virtual bool isClickable() = 0;

protected:
    void postToParent(wxEventType type);

private:
    void onPaint(wxPaintEvent& event);
    void onEraseBackground(wxEraseEvent&) {}
    void onSize(wxSizeEvent& event);
    void onLeftUp(wxMouseEvent& event);

    wxColour fill_;
    wxColour second_;
    wxColour outline_;
    wxColour fourth_;
};

class SeparatorItem : public MenuItem {
public:
    explicit SeparatorItem(wxWindow* parent) : MenuItem(parent, wxID_ANY) {}
    void draw(wxDC&) override {}
    bool isClickable() override { return false; }
};

class LabelItem : public MenuItem {
public:
    LabelItem(wxWindow* parent, int id, const wxString& label);
    void draw(wxDC& dc) override;
    bool isClickable() override { return true; }
    bool isHovered() const { return hover_; }

protected:
    wxSize DoGetBestSize() const override { return bestSize_; }

private:
    void onEnter(wxMouseEvent& event);
    void onLeave(wxMouseEvent& event);

    wxString label_;
    wxSize bestSize_;
    bool hover_ = false;
};

class BitmapItem : public MenuItem {
public:
    BitmapItem(wxWindow* parent, int id, const wxBitmap& normal, const wxBitmap& hover);
    void draw(wxDC& dc) override;
    // A release counts only while the pointer is over the item having entered it with the button up.
    bool isClickable() override { return hover_; }
    bool isHovered() const { return hover_; }

protected:
    wxSize DoGetBestSize() const override;

private:
    void onEnter(wxMouseEvent& event);
    void onLeave(wxMouseEvent& event);

    wxBitmap normal_;
    wxBitmap hoverBitmap_;
    bool hover_ = false;
};
