#pragma once
// The small panel of three sliders with which the user sets the playback volume, the playback rate
// and the rewind on resume while transcribing. Volume and rate act on the media window at once; all
// three are stored under PLAYER_VOL, PLAYER_RATE and PLAYER_SEEK and follow those keys when anything
// else changes them. Six hotkeys (VOLUME_PLUS_KEY ... KEY_SEEK_MINUS) step the settings from anywhere
// in the program and show the new value for half a second as a hint. GUI thread only.
#include <functional>

#include <wx/panel.h>

#include "core/GlobalEventCatcher.h"
#include "core/Preferences.h"
#include "player/MediaSettings.h"

class LvLabel;
class WrapSizer;
class MediaDlg;
class Slider;

class MediaSettingsPanel : public wxPanel, public GlobalEventCatcher, public PreferenceObserver {
public:
    // Shows a hint text for the given ms (the transcript panel's hint).
    using HintSink = std::function<void(const wxString& text, int ms)>;
    static constexpr int HINT_MS = 500;

    // mediaDlg and showHint may be empty (then nothing is applied or shown).
    MediaSettingsPanel(wxWindow* parent, MediaDlg* mediaDlg, HintSink showHint);
    ~MediaSettingsPanel() override;

    void onSliderChanged(wxCommandEvent& event);
    void preferenceChanged(const wxString& key, int kind) override;
    // Consumes (false) a key-down event that is one of the six hotkeys.
    bool onGlobalEvent(wxEvent& event) override;
    // Brings one setting (or all three for the empty key) into line with the preference store.
    void updateFromPreferences(const wxString& key);
    // One hotkey step: the stored value plus the step, through the slider (clamped, snapped); the
    // slider's change then stores and applies it. Shows "<title> <value>" as hint.
    void stepSetting(const wxString& key, Slider* slider, int step, const wxString& titleKey,
                     const wxString& format, int divisor);

    Slider* slider(MediaSettings::Index index) const { return sliders_[index]; }
    LvLabel* valueLabel(MediaSettings::Index index) const { return values_[index]; }
    LvLabel* titleLabel(MediaSettings::Index index) const { return titles_[index]; }

private:
    WrapSizer* columns_ = nullptr;
    Slider* sliders_[MediaSettings::COUNT] = {};
    LvLabel* values_[MediaSettings::COUNT] = {};
    LvLabel* titles_[MediaSettings::COUNT] = {};
    MediaDlg* mediaDlg_;
    HintSink showHint_;
    Preferences* observed_ = nullptr;  // the store this panel observes
};
