#pragma once
// The hotkey page ("Keyboard shortcuts"): one key-capture field per configurable action, grouped by
// category, and one per predefined text element, whose row shows the stored text. Collapsed it shows
// only the first five playback rows; "show more..." opens the rest. "set to default" gives every
// action its shipped hotkey, asking first when speakers hold some of those combinations. The page also
// keeps the five system-wide hotkeys registered: it registers one again whenever its hotkey changes.
// Built in slices, it is made empty and gets its rows from buildSlice(), a few per call, and its
// buttons and layout in the call after the last row: the same page, in the same order, as at once.
// GUI thread only.
#include "core/Preferences.h"
#include "options/HidingBar.h"
#include "options/OptionPanel.h"
#include "options/OptionServices.h"

#include <map>
#include <vector>

class KeyPicker;
class LvButton;
class LvLabel;
class ScrollPanel;
class wxFlexGridSizer;

class HotkeyOptPanel : public OptionPanel, public PreferenceObserver, public HotkeyResetter, public SlicedPage {
public:
    enum Ids { SHOW_MORE_ID = 238, SET_DEFAULT_ID = 239 };

    // mainWindow receives the system-wide hotkeys (none: they are not registered); sideBar is scrolled
    // to the page when it opens or closes (may be none). inSlices: the rows come from buildSlice().
    HotkeyOptPanel(wxWindow* parent, wxEvtHandler* mainWindow, ScrollPanel* sideBar, bool inSlices = false);
    ~HotkeyOptPanel() override;

    bool buildSlice(long budgetMs) override;
    bool isComplete() const { return complete_; }

    void resetToDefaults();
    void resetHotkeysToDefaults() override { resetToDefaults(); }
    void setExpanded(bool expanded);
    bool isExpanded() const { return expanded_; }
    void preferenceChanged(const wxString& key, int kind) override;

    KeyPicker* picker(const wxString& actionKey) const;
    LvLabel* autotextLabel(int n) const { return autotextLabels_.at(static_cast<size_t>(n)); }
    LvButton* showMoreButton() const { return showMoreButton_; }
    LvButton* defaultButton() const { return defaultButton_; }

    // The categories of actions in display order: title key, then the action keys under it.
    static const std::vector<std::pair<wxString, std::vector<wxString>>>& categories();

private:
    // A row still to build: a category's title, an action, the predefined texts' title or text n.
    struct PendingRow {
        enum Kind { Title, Action, AutotextTitle, Autotext } kind;
        wxString key;
        int n;
    };

    void buildRow(const PendingRow& row);
    // The buttons, the column and the collapsed state, after the last row.
    void complete();
    void addTitleRow(const wxString& text);
    void addPickerRow(const wxString& actionKey, int id, LvLabel* label);
    void refreshAutotextLabels();
    void onButton(wxCommandEvent& event);

    wxEvtHandler* mainWindow_;
    ScrollPanel* sideBar_;
    bool expanded_ = true;
    wxFlexGridSizer* grid_ = nullptr;
    LvButton* showMoreButton_ = nullptr;
    LvButton* defaultButton_ = nullptr;
    std::map<wxString, KeyPicker*> pickers_;
    std::vector<LvLabel*> autotextLabels_;
    std::vector<PendingRow> pendingRows_;
    size_t nextRow_ = 0;
    bool complete_ = false;
};
