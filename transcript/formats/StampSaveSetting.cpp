/*
 * Keeps saveWithTimestamps in step with the SAVE_WITH_TIMESTAMPS preference. The constructor reads
 * the preference and registers as an observer, preferenceChanged reads it again, and the
 * destructor unregisters from the store it registered with.
 */
#include "transcript/formats/StampSaveSetting.h"

#include "core/PreferenceKeys.h"
#include "core/Stores.h"

StampSaveSetting::StampSaveSetting()
{
    if (prefsStore) {
        saveWithTimestamps = prefsStore->getBool(SAVE_WITH_TIMESTAMPS);
        observedStore_ = prefsStore;
        prefsStore->addObserver(this, SAVE_WITH_TIMESTAMPS, false);
    }
}

StampSaveSetting::~StampSaveSetting()
{
    if (observedStore_ && observedStore_ == prefsStore)
        observedStore_->removeObserver(this);
}

void StampSaveSetting::preferenceChanged(const wxString& key, int kind)
{
    // Any other key or kind of change leaves the setting as it was.
    if (key == SAVE_WITH_TIMESTAMPS && kind == 1 && prefsStore)
        saveWithTimestamps = prefsStore->getBool(SAVE_WITH_TIMESTAMPS);
}
