#pragma once
// The borderless pop-up that holds the scrolling list of a DropDownCtrl: a panel with a ScrollPanel
// whose content panel (id 105) the drop-down fills and paints. It cannot be dragged, stays open
// when the pointer moves away, closes on a click outside, hides when its frame moves or resizes, and
// makes a fixed drop-down show its committed value again whenever it hides, whatever hid it.
#include "widgets/dialogs/LvDialog.h"

class DropDownCtrl;
class ScrollPanel;
class wxPanel;

class PopupCtrl : public LvDialog {
public:
    static constexpr int kContentPanelId = 105;
    static constexpr int kScrollBarId = 100;

    PopupCtrl(DropDownCtrl* parent, int id, const wxPoint& position, const wxSize& size);
    ~PopupCtrl() override;

    bool Show(bool show = true) override;
    ScrollPanel* getScrollPanel() const { return scrollPanel_; }
    wxWindow* getContentPanel() const;
    // The drop-down is going away: no more calls back into it.
    void detachOwner() { owner_ = nullptr; }

private:
    void onKeyDown(wxKeyEvent&) {}
    void onLeaveWindow(wxMouseEvent& event);

    DropDownCtrl* owner_;
    wxPanel* panel_ = nullptr;
    ScrollPanel* scrollPanel_ = nullptr;
};
