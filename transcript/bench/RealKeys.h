#pragma once
// A real key for the editor benchmarks: pressed and released through the X server.

namespace benchsupport {

// Presses and releases the key of a printable ASCII character or of Enter (WXK_RETURN) on the display
// the toolkit uses; false when there is no X display or no key for it.
bool sendRealKey(int key);

}  // namespace benchsupport
