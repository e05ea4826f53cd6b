#pragma once
// The save-with-time-stamps setting as the transcript file handlers follow it: read from the
// preferences when a handler is made, kept up to date by observing SAVE_WITH_TIMESTAMPS, and
// forced on for a while by the autosave around its copy.
#include "core/Preferences.h"

class StampSaveSetting : public PreferenceObserver {
public:
    StampSaveSetting();
    virtual ~StampSaveSetting();
    StampSaveSetting(const StampSaveSetting&) = delete;
    StampSaveSetting& operator=(const StampSaveSetting&) = delete;

    void preferenceChanged(const wxString& key, int kind) override;

    // Whether saves keep the stamps (and, in RTF, the template).
    void setSaveWithTimestamps(bool on) { saveWithTimestamps = on; }
    bool savesWithTimestamps() const { return saveWithTimestamps; }

protected:
    bool saveWithTimestamps = true;

private:
    // The store observed; at the end of the process it may be gone already, so only the one we
    // registered with, while it is still the process's store, is told on destruction.
    Preferences* observedStore_ = nullptr;
};
