#pragma once
// Registers the hotkey page and the foot-switch page for their places in the preferences side bar
// (before the bar is built). The hotkey page registers the system-wide hotkeys on the main window.
void registerInputPages();
