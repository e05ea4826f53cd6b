/*
 * Builds the foot switch page, which stays hidden, separator included, until setFootSwitch reports
 * a device. For a supported device it makes one drop-down row per pedal. Each row is tied to a
 * preference key and lists the six playback actions by their hotkey labels. A choice stores the
 * action key found from the chosen label, and store changes to those keys are copied back into the
 * rows. Each setFootSwitch call rebuilds the rows, their observers and their navigation entries
 * from scratch.
 */
#include "options/FootSwitchOptPanel.h"

#include <wx/sizer.h>

#include "core/GuiUtil.h"
#include "core/HotkeyKeys.h"
#include "core/PreferenceKeys.h"
#include "core/Stores.h"
#include "input/FootSwitch.h"
#include "options/OptionUtil.h"
#include "widgets/LvLabel.h"
#include "widgets/LvTextCtrl.h"
#include "widgets/dialogs/DropDownCtrl.h"

using OptionUtil::tr;

namespace {
const wxSize kChoiceSize(108, 24);
}

// Built on the first call and shared after that; this order is the order of the choices in every
// drop-down.
const std::vector<wxString>& FootSwitchOptPanel::pedalActions()
{
    static const std::vector<wxString> actions = {PLAY_HOTKEY, PLAYPAUSE_HOTKEY, STOP_HOTKEY,
                                                  REWIND_HOTKEY, FORWARD_HOTKEY, TIMESTAMP_HOTKEY};
    return actions;
}

FootSwitchOptPanel::FootSwitchOptPanel(wxWindow* parent, OptionSeparator* separator)
    : OptionPanel(parent, wxID_ANY, tr("FOOTSWITCH_PANEL_TITLE")), separator_(separator)
{
    deviceLabel_ = new LvLabel(this, " - ");
    contentSizer()->Add(deviceLabel_, 0, wxEXPAND | wxLEFT, 20);
    contentSizer()->Add(7, 7);
    Fit();
    Hide();
    if (separator_)
        separator_->Hide();
    // Handlers for four ids starting at kFirstRowId are bound before any row exists. onPedalChoice
    // ignores an id that has no row.
    for (int id = kFirstRowId; id < kFirstRowId + 4; ++id)
        Bind(wxEVT_TEXT, &FootSwitchOptPanel::onPedalChoice, this, id);
}

FootSwitchOptPanel::~FootSwitchOptPanel()
{
    if (prefsStore)
        prefsStore->removeObserver(this);
}

// Returns the hotkey label of the action stored under the pedal's key. It returns an empty string
// when a store is missing or no action is stored.
wxString FootSwitchOptPanel::actionLabel(const wxString& prefKey)
{
    if (!prefsStore || !hotkeyStore)
        return wxString();
    const wxString action = prefsStore->getString(prefKey);
    return action.empty() ? wxString() : hotkeyStore->getLabel(action);
}

DropDownCtrl* FootSwitchOptPanel::choice(int id) const
{
    auto it = rows_.find(id);
    return it == rows_.end() ? nullptr : it->second.choice;
}

wxString FootSwitchOptPanel::rowKey(int id) const
{
    auto it = rows_.find(id);
    return it == rows_.end() ? wxString() : it->second.prefKey;
}

void FootSwitchOptPanel::setFootSwitch(const FootSwitchDevice* device, bool notSupported)
{
    // The old rows are cleared in every case, so a change or removal of device never leaves the
    // previous device's rows behind.
    clearPedals();
    if (!device) {
        if (separator_)
            separator_->Hide();
        Hide();
    }
    else {
        if (separator_)
            separator_->Show();
        if (notSupported) {
            deviceLabel_->SetLabel(tr("FOOTSWITCH_NOT_SUPPORTED"));
        }
        else {
            deviceLabel_->SetLabel(wxString::FromAscii(device->name.c_str()));
            showPedals(*device);
        }
        Show();
    }
    // The parents are laid out again so they take up this panel's new size after rows are added or
    // removed.
    Fit();
    GuiUtil::relayoutParents(this, 3);
}

void FootSwitchOptPanel::showPedals(const FootSwitchDevice& device)
{
    wxArrayString choices;
    for (const wxString& action : pedalActions())
        choices.Add(hotkeyStore ? hotkeyStore->getLabel(action) : action);
    // One pedal gives a single unnamed row under kSinglePedalId, tied to FS_FUNCTION02. With two
    // or more pedals, the rows are numbered from 1. For example, three pedals give ids kFirstRowId
    // to kFirstRowId+2 with labels FOOTSWITCH_CONFIG_01 to 03. A count below one adds no rows.
    const int n = device.pedalCount();
    auto addRow = [&](int id, const wxString& key, const wxString& text) {
        // The pedal's name above its choice, which is as wide as its longest action.
        auto* row = new wxBoxSizer(wxVERTICAL);
        auto* drop = new DropDownCtrl(this, id, actionLabel(key), choices, wxDefaultPosition, kChoiceSize);
        drop->fitToChoices();
        // rows_ keeps the drop-down, its key and its sizer, so that clearPedals can remove them
        // and the handlers can find the key from the event id.
        rows_[id] = PedalRow{drop, key, row};
        addNavigable(drop->getTextCtrl());
        if (!text.empty()) {
            auto* label = new LvLabel(this, text);
            label->setWrapToWidth(true);
            row->Add(label, 0, wxEXPAND | wxTOP, 4);
        }
        row->Add(drop, 0, wxEXPAND | wxBOTTOM, 1);
        contentSizer()->Add(row, 0, wxEXPAND | wxLEFT, 20);
        // Each row observes only its own key; clearPedals removes all of them at once.
        if (prefsStore)
            prefsStore->addObserver(this, key, false);
    };
    if (n == 1) {
        addRow(kSinglePedalId, FS_FUNCTION02, wxString());
        return;
    }
    for (int i = 1; n >= 2 && i <= n; ++i)
        addRow(kFirstRowId + i - 1, Preferences::numberedKey(FS_FUNCTION0, i),
               tr(wxString::Format("FOOTSWITCH_CONFIG_0%d", i)));
}

void FootSwitchOptPanel::clearPedals()
{
    // Each row leaves navigation and is detached from the content sizer. Clear(true) then deletes
    // the label and the drop-down, and the sizer itself is deleted last.
    for (auto& entry : rows_) {
        removeNavigable(entry.second.choice->getTextCtrl());
        contentSizer()->Detach(entry.second.sizer);
        entry.second.sizer->Clear(true);
        delete entry.second.sizer;
    }
    rows_.clear();
    if (prefsStore)
        prefsStore->removeObserver(this);
}

void FootSwitchOptPanel::onPedalChoice(wxCommandEvent& event)
{
    auto it = rows_.find(event.GetId());
    if (it == rows_.end() || !prefsStore || !hotkeyStore)
        return;  // a choice posted just before its row went away
    // The shown label is mapped back to an action key through the hotkey store, and that key, not
    // the label, is stored.
    const wxString action = hotkeyStore->findKeyByLabel(it->second.choice->getValue());
    prefsStore->setString(it->second.prefKey, action);
}

void FootSwitchOptPanel::preferenceChanged(const wxString& key, int kind)
{
    // Other change kinds are ignored. For the row holding this key, the drop-down is set only when
    // its text differs, so the echo of onPedalChoice's own write does nothing.
    if (kind != 1)
        return;
    for (auto& entry : rows_) {
        if (entry.second.prefKey != key)
            continue;
        const wxString label = actionLabel(key);
        if (entry.second.choice->getValue() != label)
            entry.second.choice->setValue(label);
        return;
    }
}
