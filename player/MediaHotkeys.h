#pragma once
// Hotkeys for the media controls. The hotkey strings live in hotkeyStore; matching a key event against
// one and writing an action's label with its key belong to the input library, which lies beside this
// one: the application installs both at start-up. Without them no key matches and a label is the
// action's stored label alone. GUI thread only.
#include <functional>

#include <wx/string.h>

#include "core/InstalledHandlers.h"

class wxKeyEvent;

namespace MediaHotkeys {

struct Handlers {
    // True when the key event is the combination the hotkey string describes.
    std::function<bool(const wxString& hotkey, const wxKeyEvent& event)> matches;
    // The action's translated label followed by its current hotkey in brackets (for tooltips).
    std::function<wxString(const wxString& actionKey)> label;
};

// Installed::install(handlers) replaces them (an empty member falls back as described above);
// Installed::reset() removes them.
using Installed = InstalledHandlers<Handlers>;

// Whether the event is the hotkey stored in hotkeyStore under the action key.
bool matches(const wxString& actionKey, const wxKeyEvent& event);
wxString label(const wxString& actionKey);

}  // namespace MediaHotkeys
