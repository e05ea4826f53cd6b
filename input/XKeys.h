#pragma once
// Key codes of the program (the toolkit's numbering, stored in "hotkeys.pref") and the X server's key
// symbols, both ways. No windows; the layout look-up reads the display's current key map.
#include <vector>

// The X key symbol of a key code; 0 when the code names no key we can grab. Codes are checked against
// the known ranges first: a number read from a file never becomes a key symbol by accident (127 is
// Delete, not the character 127).
unsigned long keysymForKeyCode(int code);

// The key code of a Latin key symbol ("a" and "A" give 65, "5" gives 53); 0 for any other symbol.
int latinKeyCode(unsigned long keysym);

// One meaning of a hardware key in the key map: its layout group, shift level and key symbol.
struct KeymapEntry {
    int group;
    int level;
    unsigned long keysym;
};
// The key code that a hardware key has in the first group giving it a Latin meaning (level 0 of each
// group, lowest group first); 0 when none does.
int chooseLayoutKeyCode(const std::vector<KeymapEntry>& entries);
// chooseLayoutKeyCode over the display's key map for this hardware key code; 0 without a display.
int layoutKeyCode(unsigned hardwareCode);
