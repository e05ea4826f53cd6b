#pragma once
// Window-tree walkers.
#include <wx/window.h>

// The window itself or its nearest ancestor that is a T; null at the top of the tree, or (with
// stopAtHidden) at the first window on the way that is not shown.
template <class T>
T* findAncestor(wxWindow* window, bool stopAtHidden)
{
    for (wxWindow* w = window; w; w = w->GetParent()) {
        if (stopAtHidden && !w->IsShown())
            return nullptr;
        if (T* found = dynamic_cast<T*>(w))
            return found;
    }
    return nullptr;
}
