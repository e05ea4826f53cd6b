/*
 * Thin wrappers over the global translation and preference stores. When a store does not exist,
 * reads give empty text and writes do nothing.
 */
#include "widgets/dialogs/DialogStores.h"

#include "core/Stores.h"

namespace DialogStores {

wxString tr(const wxString& key)
{
    return translationStore ? translationStore->getString(key) : wxString();
}

wxString pref(const wxString& key)
{
    return prefsStore ? prefsStore->getString(key) : wxString();
}

void setPref(const wxString& key, const wxString& value)
{
    if (prefsStore)
        prefsStore->setString(key, value);
}

void removePref(const wxString& key)
{
    // Checking has() first means remove() runs only for a key the store holds.
    if (prefsStore && prefsStore->has(key))
        prefsStore->remove(key);
}

}  // namespace DialogStores
