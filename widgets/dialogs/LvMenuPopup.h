#pragma once
// The program's hover menu: a shaped pop-up that hangs under an anchor window (a tool-bar button)
// with a notch pointing at the anchor's centre, holding one column of items: buttons, check boxes,
// labels and separator lines. It opens when the mouse moves onto the anchor (or on popup()): a window
// that appears under a resting pointer opens nothing, so keys typed then reach the text. It closes
// when the mouse leaves the anchor other than downwards, by the dialog rules (pointer moving away,
// click outside), when another menu opens, when its frame moves, and when an item is clicked.
//
// The menu does not act on items: a click is a command event with the item's id that travels on to
// the menu's parent window, which handles it by id. At most one menu is open at a time.
#include <set>
#include <vector>

#include "widgets/dialogs/LvShapedDialog.h"

class wxBoxSizer;
class LvButton;
class LvCheckBox;

class LvMenuPopup : public LvShapedDialog {
public:
    // Items with this id count as separators wherever they come from.
    static constexpr int kSeparatorId = 147;
    static constexpr int kMinItemWidth = 240;

    explicit LvMenuPopup(wxWindow* parent);
    ~LvMenuPopup() override;

    // Hangs the menu under the anchor and opens it when the mouse moves onto the anchor. The anchor
    // is not owned; should it be destroyed first, the menu simply has no anchor any more.
    void attachToAnchor(wxWindow* anchor);
    wxWindow* getAnchor() const { return anchor_.get(); }
    // Places, fits and shows the menu, focuses its first item and closes every other menu.
    void popup();

    virtual void createLayout();
    virtual void connectEvents();
    virtual void onRebuilt() {}
    virtual void rebuild();
    virtual void addItem(const wxString& label, int id, const wxString& tooltip);
    virtual void setItemToolTip(int id, const wxString& text);
    virtual void addCheckItem(const wxString& label, int id, bool checked);
    virtual void addLabel(const wxString& text, int id, const wxFont& font);
    virtual void addSeparator(int id);
    virtual void removeItem(int id);
    virtual void setItemChecked(int id, bool checked);

    void drawBackground(wxDC& dc) override;

    const std::vector<wxWindow*>& getItems() const { return items_; }
    // Every live menu of the process, in order of creation.
    static const std::vector<LvMenuPopup*>& allMenus();

protected:
    void onItemClicked(wxCommandEvent& event);
    void placeUnderAnchor();
    void updateSeparators();
    void fitWidth();
    bool isSeparator(const wxWindow* item) const;

private:
    void styleButton(LvButton* button);
    void onAnchorEnter(wxMouseEvent& event);
    void onAnchorLeave(wxMouseEvent& event);
    void onAnchorMotion(wxMouseEvent& event);

    wxColour textColour_{32, 32, 32};
    wxColour fillColour_{255, 255, 255};
    wxColour highlightColour_{210, 210, 210};
    wxColour separatorColour_{210, 210, 210};
    int margin_ = 5;
    int indent_ = 9;
    std::vector<wxWindow*> items_;
    std::set<int> separatorIds_;
    wxWeakRef<wxWindow> anchor_;
    bool openOnMove_ = false;
    wxBoxSizer* outerSizer_ = nullptr;
    wxBoxSizer* itemSizer_ = nullptr;
};
