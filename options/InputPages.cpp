/*
 * Registers one factory per page slot. Each lambda builds its page from the context when the bar
 * asks for that slot, and the hotkey page also receives the context's inSlices flag.
 */
#include "options/InputPages.h"

#include "options/FootSwitchOptPanel.h"
#include "options/HidingBar.h"
#include "options/HotkeyOptPanel.h"

void registerInputPages()
{
    HidingBar::registerPage(OptionPageSlot::Hotkeys, [](const OptionPageContext& c) -> OptionPanel* {
        return new HotkeyOptPanel(c.parent, c.mainWindow, c.bar, c.inSlices);
    });
    HidingBar::registerPage(OptionPageSlot::FootSwitch, [](const OptionPageContext& c) -> OptionPanel* {
        return new FootSwitchOptPanel(c.parent, c.footSwitchSeparator);
    });
}
