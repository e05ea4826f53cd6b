/*
 * Answers hotkey queries through the handlers the input library installs, reading hotkey strings
 * and fallback labels from hotkeyStore.
 */
#include "player/MediaHotkeys.h"

#include "core/Stores.h"

namespace MediaHotkeys {

bool matches(const wxString& actionKey, const wxKeyEvent& event)
{
    // Without a match handler or a store, no key matches.
    if (!Installed::current().matches || !hotkeyStore)
        return false;
    return Installed::current().matches(hotkeyStore->getString(actionKey), event);
}

wxString label(const wxString& actionKey)
{
    if (Installed::current().label)
        return Installed::current().label(actionKey);
    return hotkeyStore ? hotkeyStore->getLabel(actionKey) : wxString();
}

}  // namespace MediaHotkeys
