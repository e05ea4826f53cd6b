#pragma once
// Small window helpers of the dialog layer.
#include <wx/gdicmn.h>
#include <wx/window.h>

namespace DialogUtil {

// True when the container is the window itself or one of its ancestors along the parent chain
// (a top-level window's parent counts); false when either is none.
inline bool isAncestorOf(const wxWindow* container, const wxWindow* window)
{
    if (!container || !window)
        return false;
    for (const wxWindow* w = window; w; w = w->GetParent())
        if (w == container)
            return true;
    return false;
}

// The window itself or its nearest ancestor of class T, or none.
template <class T>
T* findAncestor(wxWindow* window)
{
    for (wxWindow* w = window; w; w = w->GetParent())
        if (auto* t = dynamic_cast<T*>(w))
            return t;
    return nullptr;
}

// The top-left corner that centres a width x height rectangle on a display's full geometry: the
// primary display, or the display under the mouse pointer.
wxPoint centreOnDisplay(int width, int height, bool primary);

}  // namespace DialogUtil
