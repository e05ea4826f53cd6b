// CommonUtil::hotkeyToText lives here rather than in core: it needs the key names of the input library,
// which links after core.
#include "core/CommonUtil.h"
#include "input/Hotkeys.h"

wxString CommonUtil::hotkeyToText(const wxString& hotkey)
{
    wxString out;
    const wxString modifiers = hotkeyModifierPrefix(hotkey);
    if (!modifiers.empty())
        out << modifiers << "+";
    out << keyName(hotkeyKeyCode(hotkey));
    return out;
}
