#pragma once
// Two layout classes. WrapSizer lays its items out left to right and starts a new row when the next
// item would pass the right edge. LvPriorityBoxSizer is a box sizer whose items carry a priority: when
// the box is too short it hides the lowest-priority items one by one, and shows them again, highest
// priority first, when there is room.
#include <wx/sizer.h>

class WrapSizer : public wxSizer {
public:
    WrapSizer() = default;
    void SetSpacing(int horizontalGap, int verticalGap)
    {
        hgap_ = horizontalGap;
        vgap_ = verticalGap;
    }
    // With stretch on, the room left in each row is shared out evenly among the row's items. Items
    // added with wxEXPAND are as high as the highest item of their row.
    void setStretch(bool on) { stretch_ = on; }

    // Widest item by the height of the rows at the width the sizer was told or last given.
    wxSize CalcMin() override;
    // A containing box sizer tells the width before it places the sizer: the rows follow it.
    bool InformFirstDirection(int direction, int size, int availableOtherDir) override;
    void RepositionChildren(const wxSize& minSize) override;
    void RecalcSizes() override { RepositionChildren(CalcMin()); }

private:
    int availableWidth() const;

    int hgap_ = 0;
    int vgap_ = 0;
    bool stretch_ = false;
    int informedWidth_ = -1;

    wxDECLARE_CLASS(WrapSizer);
};

class LvPrioritySizerItem : public wxSizerItem {
public:
    LvPrioritySizerItem(int priority, wxWindow* window, int proportion, int flag, int border);
    LvPrioritySizerItem(int priority, wxSizer* sizer, int proportion, int flag, int border);
    LvPrioritySizerItem(int priority, int width, int height);
    int getPriority() const { return priority_; }

private:
    int priority_;
};

class LvPriorityBoxSizer : public wxBoxSizer {
public:
    explicit LvPriorityBoxSizer(int orient) : wxBoxSizer(orient) {}

    LvPrioritySizerItem* add(int priority, wxWindow* window, int proportion = 0, int flag = 0, int border = 0);
    LvPrioritySizerItem* add(int priority, wxSizer* sizer, int proportion = 0, int flag = 0, int border = 0);
    LvPrioritySizerItem* addSpacer(int priority, int size);

    void RepositionChildren(const wxSize& minSize) override;
    void RecalcSizes() override { RepositionChildren(CalcMin()); }

    // Hides and shows items by priority so that the shown ones fit the current length.
    void fitItems();

private:
    static int priorityOf(const wxSizerItem* item);
};
