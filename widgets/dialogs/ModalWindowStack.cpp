/*
 * Keeps the modal-window slots in one function-local vector, newest last, and answers the event
 * filter's questions by reading the window through the top slot and walking parent chains.
 */
#include "widgets/dialogs/ModalWindowStack.h"

#include <algorithm>
#include <vector>

#include <wx/window.h>

namespace {
std::vector<wxWindow**>& stack()
{
    static std::vector<wxWindow**> entries;
    return entries;
}

// Walks from the window up through its parents, so a window counts as inside itself.
bool lies_inside(const wxWindow* container, const wxWindow* window)
{
    for (const wxWindow* w = window; w; w = w->GetParent())
        if (w == container)
            return true;
    return false;
}
}  // namespace

void pushModalWindow(wxWindow** slot)
{
    stack().push_back(slot);
}

void popModalWindow(wxWindow** slot)
{
    auto& s = stack();
    // Erase-remove takes out every copy of the slot, so a slot pushed twice is gone after one pop.
    s.erase(std::remove(s.begin(), s.end(), slot), s.end());
}

bool hasModalWindow()
{
    return !stack().empty();
}

wxWindow* topModalWindow()
{
    const auto& s = stack();
    if (s.empty() || !s.back())
        return nullptr;
    return *s.back();
}

int modalWindowCount()
{
    return static_cast<int>(stack().size());
}

bool isOutsideModalWindow(wxWindow* mainWindow, wxWindow* window)
{
    if (!window || !hasModalWindow())
        return false;
    wxWindow* top = topModalWindow();
    if (!top)
        return false;
    if (lies_inside(top, window))
        return false;
    return mainWindow && lies_inside(mainWindow, window);
}
