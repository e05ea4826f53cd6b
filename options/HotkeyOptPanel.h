#pragma once
// The hotkey page ("Keyboard shortcuts"): one key-capture field per configurable action, grouped by
// category, and one per predefined text element, whose row shows the stored text. Collapsed it shows
// only the first five playback rows; "show more..." opens the rest. "set to default" gives every
// action its shipped hotkey, asking first when speakers hold some of those combinations. The page also
// keeps the five system-wide hotkeys registered: it registers one again whenever its hotkey changes.
// GUI thread only.
#include "core/Preferences.h"
#include "options/OptionPanel.h"
#include "options/OptionServices.h"

#include <map>
#include <vector>

class KeyPicker;
class LvButton;
class LvLabel;
class ScrollPanel;
class wxFlexGridSizer;

class HotkeyOptPanel : public OptionPanel, public PreferenceObserver, public HotkeyResetter {
public:
    enum Ids { SHOW_MORE_ID = 238, SET_DEFAULT_ID = 239 };

    // mainWindow receives the system-wide hotkeys (none: they are not registered); sideBar is scrolled
    // to the page when it opens or closes (may be none).
    HotkeyOptPanel(wxWindow* parent, wxEvtHandler* mainWindow, ScrollPanel* sideBar);
    ~HotkeyOptPanel() override;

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
};
