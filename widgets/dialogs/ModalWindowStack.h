#pragma once
// The process-wide list of open modal windows.
//
// Our dialogs run their own modal loops instead of the toolkit's, so the application's event filter
// asks this stack which window input is confined to. An entry is a slot: the address of a
// window-pointer variable owned by whoever pushed it. The window is read through the slot when it is
// needed and may be absent (long editor operations push an empty slot to switch the hotkeys off).
// Entries are told apart by slot address. GUI thread only.
//
// Rule for every user: pop a slot before the variable it points to ceases to exist, on every path
// out of the pushing function (ModalSlotGuard does this).
class wxWindow;

// Appends the slot as the new top.
void pushModalWindow(wxWindow** slot);
// Removes every entry with this slot, wherever it stands; a slot not on the stack is ignored.
void popModalWindow(wxWindow** slot);
// True while the stack is not empty.
bool hasModalWindow();
// The window in the top entry's slot (possibly none); none when the stack is empty.
wxWindow* topModalWindow();
// Number of entries (a slot pushed twice counts twice).
int modalWindowCount();
// True only when a window is given, the top entry holds a window, the given window is not inside it,
// and the given window is inside the main window.
bool isOutsideModalWindow(wxWindow* mainWindow, wxWindow* window);

// Pushes a slot for its lifetime, so that the entry is popped on every path, exceptions included.
class ModalSlotGuard {
public:
    explicit ModalSlotGuard(wxWindow* window = nullptr) : window_(window) { pushModalWindow(&window_); }
    ~ModalSlotGuard() { popModalWindow(&window_); }
    ModalSlotGuard(const ModalSlotGuard&) = delete;
    ModalSlotGuard& operator=(const ModalSlotGuard&) = delete;

private:
    wxWindow* window_;
};
