#pragma once
// The foot-switch page ("Footswitch"): shown, with the rule above it, only while a foot switch is
// connected. It names the device and offers one drop-down per pedal with six playback and time-stamp
// actions; a choice is stored at once under the pedal's key ("FS_FUNCTION01" ...) in the preference
// store, and values written elsewhere show at once. GUI thread only.
#include "core/Preferences.h"
#include "options/HidingBar.h"
#include "options/OptionPanel.h"

#include <map>

class DropDownCtrl;
class LvLabel;

class FootSwitchOptPanel : public OptionPanel, public PreferenceObserver, public FootSwitchHost {
public:
    static constexpr int kFirstRowId = 253;
    static constexpr int kSinglePedalId = 254;

    FootSwitchOptPanel(wxWindow* parent, OptionSeparator* separator);
    ~FootSwitchOptPanel() override;

    // A device: shows its name and pedals (or "Not supported"); none: hides the page and its rule.
    void setFootSwitch(const FootSwitchDevice* device, bool notSupported) override;
    void preferenceChanged(const wxString& key, int kind) override;

    LvLabel* deviceLabel() const { return deviceLabel_; }
    // The drop-down of the row with this window id, or none.
    DropDownCtrl* choice(int id) const;
    // The preference key of the row with this window id, or empty.
    wxString rowKey(int id) const;
    size_t rowCount() const { return rows_.size(); }

    // The actions a pedal can take, in the order handed to the drop-downs.
    static const std::vector<wxString>& pedalActions();

private:
    struct PedalRow {
        DropDownCtrl* choice;
        wxString prefKey;
        wxSizer* sizer;
    };
    void showPedals(const FootSwitchDevice& device);
    void clearPedals();
    void onPedalChoice(wxCommandEvent& event);
    static wxString actionLabel(const wxString& prefKey);

    LvLabel* deviceLabel_ = nullptr;
    OptionSeparator* separator_ = nullptr;
    std::map<int, PedalRow> rows_;
};
