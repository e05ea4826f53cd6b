/*
 * Keeps one function-local static vector of dialog pointers with no duplicates. add and remove
 * edit it, and findAt scans it in insertion order, returning the first dialog whose screen
 * rectangle holds the point.
 */
#include "widgets/DialogRegistry.h"

#include <algorithm>
#include <vector>

#include <wx/window.h>

namespace DialogRegistry {
namespace {
std::vector<wxWindow*>& list()
{
    static std::vector<wxWindow*> dialogs;
    return dialogs;
}
}  // namespace

void add(wxWindow* dialog)
{
    if (!dialog)
        return;
    auto& l = list();
    if (std::find(l.begin(), l.end(), dialog) == l.end())
        l.push_back(dialog);
}

void remove(wxWindow* dialog)
{
    auto& l = list();
    l.erase(std::remove(l.begin(), l.end(), dialog), l.end());
}

wxWindow* findAt(const wxPoint& screenPoint)
{
    for (wxWindow* dialog : list()) {
        // The screen position together with the outer size gives the dialog's rectangle on screen.
        const wxRect r(dialog->GetScreenPosition(), dialog->GetSize());
        if (r.Contains(screenPoint))
            return dialog;
    }
    return nullptr;
}

}  // namespace DialogRegistry
