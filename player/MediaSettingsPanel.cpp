/*
 * Builds the three setting sliders from the settings table and keeps them, the preference store
 * and the media dialog in step. A slider change stores its value and, for volume and rate, applies
 * it to the media dialog. A change in the store moves the matching slider and rewrites its value
 * label. A hotkey steps a setting through its slider, so the store write still comes from the
 * slider's change. Slider, title and value label i always belong to table entry i, which is how
 * every method finds its parts.
 */
#include "player/MediaSettingsPanel.h"

#include <wx/sizer.h>

#include "core/NumberText.h"
#include "core/PreferenceKeys.h"
#include "core/Stores.h"
#include "player/MediaDlg.h"
#include "player/MediaHotkeys.h"
#include "widgets/LvLabel.h"
#include "widgets/Sizers.h"
#include "widgets/Slider.h"
#include "widgets/TextWrap.h"
#include "widgets/WidgetEvents.h"

using MediaSettings::Index;

namespace {
constexpr int SLIDER_WIDTH = 73;
constexpr int SLIDER_HEIGHT = 16;
constexpr int LABEL_HEIGHT = 14;
constexpr int COLUMN_GAP = 8;
constexpr int ROW_GAP = 10;

// Gives empty text when there is no translation store, so the panel can still be built.
wxString translated(const wxString& key)
{
    return translationStore ? translationStore->getString(key) : wxString();
}

// Gives 0 when there is no preference store; the slider then clamps it into its range.
long storedValue(const wxString& key)
{
    return prefsStore ? prefsStore->getLong(key) : 0;
}
}  // namespace

MediaSettingsPanel::MediaSettingsPanel(wxWindow* parent, MediaDlg* mediaDlg, HintSink showHint)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER, "panel"),
      mediaDlg_(mediaDlg), showHint_(std::move(showHint))
{
    if (parent)
        SetBackgroundColour(parent->GetBackgroundColour());

    const auto& table = MediaSettings::settings();
    for (int i = 0; i < MediaSettings::COUNT; ++i) {
        const MediaSettings::Setting& s = table[i];
        // Each slider takes its table entry's window id; onSliderChanged finds the entry again by
        // that id.
        auto* slider = new Slider(s.windowId, this, wxDefaultPosition, wxSize(SLIDER_WIDTH, SLIDER_HEIGHT), s.snapping);
        slider->SetMinSize(wxSize(SLIDER_WIDTH, SLIDER_HEIGHT));
        slider->setRange(s.minimum, s.maximum);
        for (int p : s.snapPoints)
            slider->addSnapPoint(p);
        sliders_[i] = slider;
    }
    for (int i = 0; i < MediaSettings::COUNT; ++i) {
        titles_[i] = new LvLabel(this, translated(table[i].titleKey), wxSize(-1, LABEL_HEIGHT), false,
                                 wxALIGN_CENTRE_HORIZONTAL);
        titles_[i]->setWrapToWidth(true);
        values_[i] = new LvLabel(this, wxString(), wxSize(-1, LABEL_HEIGHT));
        // The rewind value gets a narrower minimum width (25 px against 35), since its label is
        // short, like "3s".
        values_[i]->SetMinSize(wxSize(i == MediaSettings::REWIND ? 25 : 35, -1));
    }

    // Three columns: slider, title, value. Each is as wide as its slider and the longest word of its
    // title; a row shares the room it leaves, titles wrap to their column, and columns that do not
    // fit beside the others move to a row of their own: no slider is ever left out. The values of a
    // row stand on one line, however many lines its titles take.
    columns_ = new WrapSizer();
    columns_->SetSpacing(COLUMN_GAP, ROW_GAP);
    columns_->setStretch(true);
    for (int i = 0; i < MediaSettings::COUNT; ++i) {
        auto* column = new wxBoxSizer(wxVERTICAL);
        column->Add(sliders_[i], 0, wxEXPAND);
        column->Add(17, 17);
        column->Add(titles_[i], 0, wxEXPAND);
        // This stretchable spacer takes the column's spare height and pushes the value label to
        // the bottom. That is how the values line up when titles wrap to different numbers of
        // lines.
        column->Add(5, 5, 1);
        column->Add(values_[i], 0, wxALIGN_CENTER_HORIZONTAL);
        columns_->Add(column, 0, wxEXPAND);
    }
    SetSizer(columns_);

    // The empty key loads all three settings. It runs before the change handlers and the store
    // observer are connected.
    updateFromPreferences(wxString());

    GlobalEventCatcher::connectGlobal(this, wxEVT_KEY_DOWN, false);
    for (int id : {108, 110, 109})
        Bind(EVT_SLIDER_CHANGED, &MediaSettingsPanel::onSliderChanged, this, id);
    // The store is remembered so that the destructor detaches only from the store it registered
    // with.
    observed_ = prefsStore;
    if (observed_) {
        for (const wxString& key : {PLAYER_RATE, PLAYER_SEEK, PLAYER_VOL})
            observed_->addObserver(this, key, false);
    }
}

MediaSettingsPanel::~MediaSettingsPanel()
{
    GlobalEventCatcher::disconnectAll(this);
    // Detaches only while the global store is still the one observed here.
    if (observed_ && observed_ == prefsStore)
        observed_->removeObserver(this);
}

void MediaSettingsPanel::onSliderChanged(wxCommandEvent& event)
{
    const auto& table = MediaSettings::settings();
    // Finds the table entry by window id. Only volume and rate reach the media dialog; rewind is
    // only stored.
    for (int i = 0; i < MediaSettings::COUNT; ++i) {
        if (table[i].windowId != event.GetId())
            continue;
        const int value = sliders_[i]->getValue();
        if (prefsStore)
            prefsStore->setInt(table[i].key, value);
        if (mediaDlg_ && i == MediaSettings::VOLUME)
            mediaDlg_->setVolume(value);
        else if (mediaDlg_ && i == MediaSettings::RATE)
            mediaDlg_->setRate(value);
    }
    // Skip lets the change event go on to further handlers.
    event.Skip();
}

void MediaSettingsPanel::preferenceChanged(const wxString& key, int kind)
{
    // Only kind 1 refreshes a slider; the panel ignores every other kind.
    if (kind == 1)
        updateFromPreferences(key);
}

void MediaSettingsPanel::updateFromPreferences(const wxString& key)
{
    const auto& table = MediaSettings::settings();
    for (int i = 0; i < MediaSettings::COUNT; ++i) {
        // A non-empty key refreshes only its own setting. A key that matches no entry changes
        // nothing.
        if (!key.empty() && key != table[i].key)
            continue;
        const int v = clampToInt(storedValue(table[i].key));
        // The slider moves, with notification, only when the stored value differs, so an unchanged
        // value is not written again. The label shows the slider's value after clamping and
        // snapping, not the raw stored one.
        if (v != sliders_[i]->getValue())
            sliders_[i]->setValue(v, true);
        values_[i]->SetLabel(MediaSettings::valueText(table[i], sliders_[i]->getValue()));
    }
}

bool MediaSettingsPanel::onGlobalEvent(wxEvent& event)
{
    // Any other event type passes on untouched (true).
    if (event.GetEventType() != wxEVT_KEY_DOWN)
        return true;
    const auto& keyEvent = static_cast<const wxKeyEvent&>(event);
    const auto& table = MediaSettings::settings();
    // The first matching hotkey steps its setting and consumes the key. A key that matches none
    // passes on.
    for (const MediaSettings::Hotkey& h : MediaSettings::hotkeys()) {
        if (!MediaHotkeys::matches(h.hotkeyKey, keyEvent))
            continue;
        const MediaSettings::Setting& s = table[h.setting];
        stepSetting(s.key, sliders_[h.setting], h.step, s.titleKey, s.format, s.divisor);
        return false;
    }
    return true;
}

void MediaSettingsPanel::stepSetting(const wxString& key, Slider* slider, int step, const wxString& titleKey,
                                     const wxString& format, int divisor)
{
    // The step starts from the stored value, not from the slider. The sum is taken in 64 bits, so
    // a stored value near the int limits cannot overflow before clampToInt.
    slider->setValue(clampToInt(static_cast<int64_t>(storedValue(key)) + step), true);
    // Integer division rounds the shown value down: with divisor 1000, a value of 3500 shows as 3.
    const wxString hint = TextWrap::withoutSoftHyphens(translated(titleKey)) + " " + wxString::Format(format, static_cast<long>(slider->getValue() / divisor));
    if (showHint_)
        showHint_(hint, HINT_MS);
}
