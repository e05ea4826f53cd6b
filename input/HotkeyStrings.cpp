/*
 * Builds hotkey strings from key parts and display labels from the hotkey store.
 */
#include "input/Hotkeys.h"

#include "core/CommonUtil.h"
#include "core/Stores.h"

wxString hotkeyString(int code, bool ctrl, bool shift, bool alt, wxString& prefix)
{
    prefix.clear();
    if (ctrl)
        prefix += "CTRL+";
    if (shift)
        prefix += "SHIFT+";
    if (alt)
        prefix += "ALT+";
    return prefix + keyName(code);
}

wxString hotkeyText(int code, bool ctrl, bool shift, bool alt)
{
    wxString prefix;
    hotkeyString(code, ctrl, shift, alt, prefix);
    // Reuses the prefix built by hotkeyString and drops its display text: (83, true, true, false)
    // gives "CTRL+SHIFT+83".
    return prefix + wxString::Format("%d", code);
}

wxString hotkeyDisplayText(const wxString& actionKey)
{
    // Without a hotkey store an empty string is passed on for conversion.
    return CommonUtil::hotkeyToText(hotkeyStore ? hotkeyStore->getString(actionKey) : wxString());
}

wxString appendHotkeyText(const wxString& text, const wxString& actionKey)
{
    return text + " (" + hotkeyDisplayText(actionKey) + ")";
}

wxString hotkeyLabel(const wxString& actionKey)
{
    const wxString label = hotkeyStore ? hotkeyStore->getLabel(actionKey) : wxString();
    return appendHotkeyText(label, actionKey);
}

wxString hotkeyOwnerLabel(const wxString& text)
{
    if (!hotkeyStore)
        return wxString();
    // When several actions share the combination, the first owner in key order is named.
    const wxString owner = hotkeyOwner(*hotkeyStore, text);
    if (owner.empty())
        return wxString();
    const wxString label = hotkeyStore->getLabel(owner);
    return label.empty() ? owner : label;
}
