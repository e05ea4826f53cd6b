#include "widgets/dialogs/ModalEventFilter.h"

#include <gtk/gtk.h>

#include <functional>

#include <wx/event.h>
#include <wx/window.h>

#include "core/GlobalEventCatcher.h"
#include "widgets/dialogs/LvDialog.h"
#include "widgets/dialogs/ModalWindowStack.h"

namespace {
bool isConfinedType(wxEventType t)
{
    return t == wxEVT_MIDDLE_DOWN || t == wxEVT_MIDDLE_UP || t == wxEVT_RIGHT_DOWN || t == wxEVT_RIGHT_UP ||
           t == wxEVT_LEFT_DCLICK || t == wxEVT_MIDDLE_DCLICK || t == wxEVT_RIGHT_DCLICK || t == wxEVT_CHAR ||
           t == wxEVT_KEY_DOWN || t == wxEVT_KEY_UP || t == wxEVT_CLOSE_WINDOW;
}
// The window inside the top-level window that holds its keyboard focus, or will hold it once the
// top-level window is active; the top-level window itself when none does.
wxWindow* focusWithin(wxWindow* top)
{
    wxWindow* focused = wxWindow::FindFocus();
    for (wxWindow* w = focused; w; w = w->GetParent())
        if (w == top)
            return focused;
    GtkWidget* widget = GTK_IS_WINDOW(top->GetHandle()) ? gtk_window_get_focus(GTK_WINDOW(top->GetHandle())) : nullptr;
    std::function<wxWindow*(wxWindow*)> holder = [&](wxWindow* window) -> wxWindow* {
        if (window->GetHandle() == widget || window->m_wxwindow == widget)
            return window;
        for (wxWindow* child : window->GetChildren())
            if (wxWindow* found = holder(child))
                return found;
        return nullptr;
    };
    wxWindow* found = widget ? holder(top) : nullptr;
    return found ? found : top;
}

// Brings the modal window forward with the focus, and hands it the key (its press and its release):
// through the filter again, now as a key pressed inside it. The key answers the window also when the
// window manager keeps the focus where it was.
void handKeyToModalWindow(const wxKeyEvent& key)
{
    wxWindow* modal = topModalWindow();
    if (!modal || !modal->IsShown())
        return;
    wxWindow* target = focusWithin(modal);
    if (key.GetEventType() == wxEVT_KEY_DOWN) {
        if (auto* dialog = dynamic_cast<LvDialog*>(modal); dialog && dialog->isModalRunning())
            dialog->presentToAsk();
        else
            modal->Raise();
        target->SetFocus();
    }
    wxKeyEvent copy(key);
    copy.SetEventObject(target);
    copy.SetId(target->GetId());
    target->GetEventHandler()->ProcessEvent(copy);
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
            if (isOutsideModalWindow(mainWindow, window)) {
                if (type == wxEVT_KEY_DOWN || type == wxEVT_KEY_UP)
                    handKeyToModalWindow(static_cast<wxKeyEvent&>(event));
                return 1;
            }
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
