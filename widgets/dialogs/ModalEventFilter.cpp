#include "widgets/dialogs/ModalEventFilter.h"

#include <wx/event.h>
#include <wx/window.h>

#include "core/GlobalEventCatcher.h"
#include "widgets/dialogs/ModalWindowStack.h"

namespace {
bool isConfinedType(wxEventType t)
{
    return t == wxEVT_MIDDLE_DOWN || t == wxEVT_MIDDLE_UP || t == wxEVT_RIGHT_DOWN || t == wxEVT_RIGHT_UP ||
           t == wxEVT_LEFT_DCLICK || t == wxEVT_MIDDLE_DCLICK || t == wxEVT_RIGHT_DCLICK || t == wxEVT_CHAR ||
           t == wxEVT_KEY_DOWN || t == wxEVT_KEY_UP || t == wxEVT_CLOSE_WINDOW;
}
}  // namespace

int ModalEventFilter::filter(wxEvent& event, wxWindow* mainWindow, bool& matchHotkeys)
{
    matchHotkeys = false;
    const wxEventType type = event.GetEventType();
    wxObject* object = event.GetEventObject();

    if (type == wxEVT_LEFT_DOWN && mainWindow && !hasModalWindow())
        leftDownTarget_ = object;

    if (mainWindow && hasModalWindow()) {
        bool confine = false;
        if (type == wxEVT_LEFT_DOWN) {
            leftDownTarget_ = nullptr;
            confine = true;
        } else if (isConfinedType(type)) {
            confine = true;
        } else if (type == wxEVT_LEFT_UP) {
            // The release of a press begun before the modal window opened passes untouched.
            if (object == leftDownTarget_)
                return -1;
            leftDownTarget_ = nullptr;
            if (!object)
                return -1;
            confine = true;
        }
        if (confine) {
            wxWindow* window = wxDynamicCast(object, wxWindow);
            if (isOutsideModalWindow(mainWindow, window))
                return 1;
            return GlobalEventCatcher::dispatchGlobal(event, topModalWindow()) ? -1 : 1;
        }
    }

    if (type == wxEVT_LEFT_UP && object != leftDownTarget_)
        leftDownTarget_ = nullptr;
    if (!GlobalEventCatcher::dispatchGlobal(event, nullptr))
        return 1;
    matchHotkeys = true;
    return -1;
}
