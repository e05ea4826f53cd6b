#include "widgets/dialogs/LvDialog.h"

#include <algorithm>
#include <cmath>

#include <gtk/gtk.h>

#include <wx/dcbuffer.h>
#include <wx/display.h>
#include <wx/evtloop.h>
#include <wx/toplevel.h>
#include <wx/utils.h>

#include "widgets/DialogRegistry.h"
#include "widgets/ScrollBar.h"
#include "widgets/Scrollable.h"
#include "widgets/dialogs/DialogUtil.h"
#include "widgets/dialogs/DropDownCtrl.h"
#include "widgets/dialogs/ModalWindowStack.h"
#include "widgets/dialogs/PopupCtrl.h"

// The X headers come last: their macros (None, Status, ...) clash with names in the headers above.
#include <gdk/gdkx.h>

namespace {
const wxColour kDialogBackground(234, 230, 233);

std::vector<LvDialog*>& shownList()
{
    static std::vector<LvDialog*> list;
    return list;
}

// Event types a shown dialog listens to; every one of them is dropped again when it hides.
const wxEventType* allGlobalTypes(size_t& count)
{
    static const wxEventType types[] = {wxEVT_NAVIGATION_KEY, wxEVT_KEY_DOWN, wxEVT_CLOSE_WINDOW,
                                        wxEVT_MOTION,         wxEVT_LEFT_UP,  wxEVT_MOVE,
                                        wxEVT_SIZE,           wxEVT_COMMAND_SCROLLBAR_UPDATED,
                                        wxEVT_ACTIVATE};
    count = sizeof(types) / sizeof(types[0]);
    return types;
}

// The X server's time now (a property change on the window, and its notification). A window manager
// that keeps windows from taking the focus without a user's action compares the times of focus
// requests with the user's last action: a request made with the toolkit's last known event time (none
// before the user's first key or click) loses, one with the server's time does not.
guint32 serverTimeOf(GdkWindow* window)
{
    if (!window || !GDK_IS_X11_WINDOW(window))
        return GDK_CURRENT_TIME;
    gdk_window_set_events(window, static_cast<GdkEventMask>(gdk_window_get_events(window) | GDK_PROPERTY_CHANGE_MASK));
    return gdk_x11_get_server_time(window);
}

// Raises a top-level window and asks for the focus for it with the server's time. That time also becomes
// the toolkit's time of the user's last action: without a window manager the X server sets the focus
// itself and afterwards ignores every focus request dated before this one, and the toolkit dates its
// own requests (a window raised, a file dialog shown) with that time - they would go nowhere until the
// user's next key or click.
void presentWindow(wxWindow* window)
{
    GtkWidget* widget = window ? window->GetHandle() : nullptr;
    if (!widget || !GTK_IS_WINDOW(widget) || !gtk_widget_get_mapped(widget))
        return;
    GdkWindow* gdkWindow = gtk_widget_get_window(widget);
    const guint32 now = serverTimeOf(gdkWindow);
    if (now != GDK_CURRENT_TIME)
        gdk_x11_window_set_user_time(gdkWindow, now);
    gtk_window_present_with_time(GTK_WINDOW(widget), now);
}

// True when a window manager that activates windows on request (EWMH) runs: it gives the focus back to
// the window a closed dialog belonged to by itself.
bool windowManagerActivates(GtkWidget* widget)
{
    GdkScreen* screen = widget ? gtk_widget_get_screen(widget) : gdk_screen_get_default();
    return screen && GDK_IS_X11_SCREEN(screen) &&
           gdk_x11_screen_supports_net_wm_hint(screen, gdk_atom_intern_static_string("_NET_ACTIVE_WINDOW"));
}

gboolean presentWhenMapped(GtkWidget*, GdkEvent*, gpointer dialog)
{
    static_cast<LvDialog*>(dialog)->placeAndPresentToAsk();
    return FALSE;
}
}  // namespace

LvDialog::LvDialog(wxWindow* parent, const wxPoint& position, const wxSize& size, bool native, long extraStyle)
    : KeyNavable(true), dialogSize_(size), delayedShowTimer_(this, kDelayedShowTimerId)
{
    long style = native ? (wxCAPTION | wxCLOSE_BOX | wxSYSTEM_MENU | wxRESIZE_BORDER) : (wxNO_BORDER | wxFRAME_TOOL_WINDOW);
    style |= wxFRAME_NO_TASKBAR | extraStyle | wxWANTS_CHARS;
    style |= parent ? wxFRAME_FLOAT_ON_PARENT : wxSTAY_ON_TOP;
    if (!native)
        SetBackgroundStyle(wxBG_STYLE_PAINT);
    Create(parent, wxID_ANY, wxEmptyString, wxDefaultPosition, size, style, "frame");
    SetBackgroundColour(kDialogBackground);

    Bind(wxEVT_TIMER, &LvDialog::onTimer, this, kDelayedShowTimerId);
    const wxSize now = GetSize();
    hitTestRegion_ = wxRegion(0, 0, now.x, now.y);
    if (!native)
        Bind(wxEVT_PAINT, &LvDialog::onPaintEvent, this);
    Bind(wxEVT_LEFT_DOWN, &LvDialog::onMouse, this);
    Bind(wxEVT_CLOSE_WINDOW, &LvDialog::onCloseEvent, this);
    Bind(wxEVT_LEFT_UP, &LvDialog::onMouse, this);
    Bind(wxEVT_MOTION, &LvDialog::onMouse, this);
}

LvDialog::~LvDialog()
{
    // Nothing may reach a dialog that is going away: leave the shown list and the registry first.
    auto& list = shownList();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    DialogRegistry::remove(this);
    GlobalEventCatcher::disconnectAll(this);
    if (presentOnMapConnected_ && GetHandle())
        g_signal_handlers_disconnect_by_func(GetHandle(), reinterpret_cast<gpointer>(presentWhenMapped), this);
    delayedShowTimer_.Stop();
    if (HasCapture())
        ReleaseMouse();
    if (modalSlot_)
        *modalSlot_ = nullptr;
    if (modalLoop_) {
        if (loopRunning_)
            modalLoop_->ScheduleExit(0);  // showModal() deletes it once the loop has returned
        else
            delete modalLoop_;
        modalLoop_ = nullptr;
    }
}

bool LvDialog::Show(bool show)
{
    auto& list = shownList();
    if (show) {
        if (std::find(list.begin(), list.end(), this) == list.end())
            list.push_back(this);
        DialogRegistry::add(this);
        ownerRects_.clear();
        for (const wxWindow* w = GetParent(); w; w = w->GetParent())
            if (wxDynamicCast(w, wxFrame))
                ownerRects_.emplace_back(w, w->GetScreenRect());
        if (centreOnNextShow_) {
            centreOnNextShow_ = false;
            centreOn(GetParent());
        }
        registerGlobalEvents();
    } else {
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
        DialogRegistry::remove(this);
        if (HasCapture())
            ReleaseMouse();
        closestDistance_ = -1;
        unregisterGlobalEvents();
    }
    if (delayedShowTimer_.IsRunning())
        delayedShowTimer_.Stop();
    onShow(show);
    const bool result = wxFrame::Show(show);
    if (show) {
        if (asking_)
            presentToAsk();  // once it is mapped, if it is not yet
        else
            raiseDialog();
    }
    return result;
}

int LvDialog::showModal()
{
    wxWindow* slot = this;
    wxWindow** previousSlot = modalSlot_;
    modalSlot_ = &slot;
    pushModalWindow(&slot);
    wxWeakRef<LvDialog> alive(this);

    auto* loop = new wxGUIEventLoop;
    wxEventLoopBase* outerLoop = modalLoop_;
    const bool outerExitRequested = exitRequested_;
    const bool outerLoopRunning = loopRunning_;
    modalLoop_ = loop;
    exitRequested_ = false;
    loopRunning_ = false;
    const bool beginsAsking = !asking_;
    try {
        if (beginsAsking)
            beginAsking();
        Show(true);
        if (!exitRequested_) {
            loopRunning_ = true;
            loop->Run();
        }
    } catch (...) {
        popModalWindow(&slot);
        if (alive) {
            modalSlot_ = previousSlot;
            if (modalLoop_ == loop)
                loopRunning_ = false;  // the loop object stays held; the destructor deletes it
            if (beginsAsking)
                endAsking();
        }
        throw;
    }
    popModalWindow(&slot);
    if (!alive) {
        // Destroyed while its loop ran: the destructor left the loop to us.
        delete loop;
        return -1;
    }
    if (beginsAsking)
        endAsking();
    modalSlot_ = previousSlot;
    if (modalLoop_ == loop) {
        delete loop;
        modalLoop_ = outerLoop;
        exitRequested_ = outerExitRequested;
        loopRunning_ = outerLoopRunning;
    }
    return endCode_;
}

void LvDialog::endModal()
{
    if (modalLoop_) {
        if (loopRunning_)
            modalLoop_->ScheduleExit(0);
        else
            exitRequested_ = true;  // ended before its loop started: showModal() will not run it
    }
    // Answered, a dialog that asks hands the keyboard back to the window it belongs to where no window
    // manager does (else the user's next keys would go nowhere). A window manager does it by itself; a
    // request of ours would come after it and could take the focus from the next box already shown.
    wxWindow* owner = asking_ && IsShown() && IsActive() && !windowManagerActivates(GetHandle()) ? askOwner_.get() : nullptr;
    Show(false);
    if (owner && owner->IsShown() && !owner->IsBeingDeleted())
        presentWindow(owner);
}

void LvDialog::accept()
{
    endCode_ = wxID_OK;
    endModal();
}

void LvDialog::cancel()
{
    endCode_ = wxID_CANCEL;
    endModal();
    // Hand the foreground back to the frame that owns the dialog.
    for (wxWindow* w = GetParent(); w; w = w->GetParent()) {
        if (!w->IsShown())
            break;
        if (wxDynamicCast(w, wxFrame)) {
            w->Raise();
            break;
        }
    }
}

void LvDialog::onClose(wxCloseEvent& event)
{
    cancel();
}

void LvDialog::showDelayed(int delayMs, bool show)
{
    if (show != delayedShowTarget_)
        delayedShowTimer_.Stop();
    if (IsShown() == show)
        return;
    delayedShowTarget_ = show;
    delayedShowTimer_.Start(delayMs, wxTIMER_ONE_SHOT);
}

void LvDialog::onTimer(wxTimerEvent& event)
{
    Show(delayedShowTarget_);
}

void LvDialog::moveOnDisplay(wxPoint p)
{
    const wxSize size = GetSize();
    int d = wxDisplay::GetFromPoint(p);
    if (d == wxNOT_FOUND) {
        d = wxDisplay::GetFromPoint(lastPosition_);
        if (d == wxNOT_FOUND)
            d = 0;
        p.x = std::max(p.x, 0);
        p.y = std::max(p.y, 0);
    }
    const wxRect area = wxDisplay(static_cast<unsigned>(d)).GetClientArea();
    if (p.x < area.x)
        p.x = area.x;
    if (p.y < area.y)
        p.y = area.y;
    if (p.x + size.x >= area.x + area.width)
        p.x = area.x + area.width - 1 - size.x;
    if (p.y + size.y >= area.y + area.height)
        p.y = area.y + area.height - 1 - size.y;
    lastPosition_ = p;
    SetSize(p.x, p.y, -1, -1, 0);
}

void LvDialog::centreOn(wxWindow* window)
{
    const wxSize own = GetSize();
    wxPoint p;
    if (window) {
        // A child window's position is relative to its parent: centre on where it is on the screen.
        const wxPoint pos = window->IsTopLevel() ? window->GetPosition() : window->GetScreenPosition();
        const wxSize size = window->GetSize();
        p = wxPoint(pos.x + (size.x - own.x) / 2, pos.y + (size.y - own.y) / 2);
    } else {
        p = DialogUtil::centreOnDisplay(own.x, own.y, false);
    }
    moveOnDisplay(p);
}

void LvDialog::setDialogSize(const wxSize& size)
{
    SetInitialSize(size);
    dialogSize_ = size;
    if (IsShown())
        raiseDialog();
    const wxSize now = GetSize();
    hitTestRegion_ = wxRegion(0, 0, now.x, now.y);
}

void LvDialog::raiseDialog()
{
    if (takesFocus_) {
        Raise();
    } else if (GtkWidget* widget = GetHandle()) {
        if (GdkWindow* window = gtk_widget_get_window(widget))
            gdk_window_raise(window);
    }
}

wxWindow* LvDialog::mainWindow()
{
    for (wxWindow* top : wxTopLevelWindows)
        if (top->GetId() == kMainWindowId && top->IsShown() && !top->IsBeingDeleted())
            return top;
    return nullptr;
}

void LvDialog::beginAsking()
{
    GtkWidget* widget = GetHandle();
    if (!widget || !GTK_IS_WINDOW(widget))
        return;
    GtkWindow* window = GTK_WINDOW(widget);
    asking_ = true;
    // The window it belongs to: its parent's, while that is shown; else the main window.
    wxWindow* owner = GetParent() ? wxGetTopLevelParent(GetParent()) : nullptr;
    if (!owner || owner == this || !owner->IsShown() || owner->IsBeingDeleted())
        owner = mainWindow();
    if (owner == this)
        owner = nullptr;
    askOwner_ = owner;
    GtkWidget* ownerWidget = owner ? owner->GetHandle() : nullptr;
    gtk_window_set_transient_for(window, ownerWidget && GTK_IS_WINDOW(ownerWidget) ? GTK_WINDOW(ownerWidget) : nullptr);
    // Without a window to stand above, it stands above every window.
    keptAboveToAsk_ = !askOwner_ && !HasFlag(wxSTAY_ON_TOP);
    if (keptAboveToAsk_)
        gtk_window_set_keep_above(window, TRUE);
    // A dialog, not a tool window: window managers give a tool window no focus when it appears.
    typeBeforeAsking_ = static_cast<int>(gtk_window_get_type_hint(window));
    gtk_window_set_type_hint(window, GDK_WINDOW_TYPE_HINT_DIALOG);
    gtk_window_set_accept_focus(window, TRUE);
    gtk_window_set_focus_on_map(window, TRUE);
    if (!presentOnMapConnected_) {
        g_signal_connect(widget, "map-event", G_CALLBACK(presentWhenMapped), this);
        presentOnMapConnected_ = true;
    }
    // Its time of the user's last action is now: a window manager focuses a window that appears with
    // no such time (or a time older than the user's last action elsewhere) not at all.
    gtk_widget_realize(widget);
    GdkWindow* gdkWindow = gtk_widget_get_window(widget);
    if (gdkWindow && GDK_IS_X11_WINDOW(gdkWindow))
        gdk_x11_window_set_user_time(gdkWindow, serverTimeOf(gdkWindow));
    connectGlobal(this, wxEVT_ACTIVATE, false);
}

void LvDialog::endAsking()
{
    asking_ = false;
    askOwner_ = nullptr;
    disconnectGlobal(this, wxEVT_ACTIVATE);
    GtkWidget* widget = GetHandle();
    if (!widget || !GTK_IS_WINDOW(widget))
        return;
    GtkWindow* window = GTK_WINDOW(widget);
    if (keptAboveToAsk_)
        gtk_window_set_keep_above(window, FALSE);
    keptAboveToAsk_ = false;
    // It floats on its parent again as it was made to (a dialog without a parent on nothing).
    wxWindow* parentTop = GetParent() ? wxGetTopLevelParent(GetParent()) : nullptr;
    GtkWidget* parentWidget = parentTop && HasFlag(wxFRAME_FLOAT_ON_PARENT) ? parentTop->GetHandle() : nullptr;
    gtk_window_set_transient_for(window, parentWidget && GTK_IS_WINDOW(parentWidget) ? GTK_WINDOW(parentWidget) : nullptr);
    // The type is the window's again for its next showing (a pop-up shown without asking).
    if (typeBeforeAsking_ >= 0 && !IsShown())
        gtk_window_set_type_hint(window, static_cast<GdkWindowTypeHint>(typeBeforeAsking_));
    typeBeforeAsking_ = -1;
}

void LvDialog::placeAndPresentToAsk()
{
    GtkWidget* widget = GetHandle();
    GdkWindow* window = widget ? gtk_widget_get_window(widget) : nullptr;
    if (!asking_ || !window)
        return;
    // A window manager may place a dialog by rules of its own (openbox puts one that names its place
    // at the screen's corner): it stands where the program put it, over the window it belongs to.
    // (The frame's corner: a window with a title bar stands with its frame where it was placed.)
    GdkRectangle frame{};
    gdk_window_get_frame_extents(window, &frame);
    if (wxPoint(frame.x, frame.y) != lastPosition_)
        gdk_window_move(window, lastPosition_.x, lastPosition_.y);
    presentToAsk();
}

void LvDialog::presentToAsk()
{
    GtkWidget* widget = GetHandle();
    if (!asking_ || !IsShown() || !widget || !gtk_widget_get_mapped(widget))
        return;
    // Raises it and asks for the focus: from the window manager with the server's time, or, without
    // one, from the X server directly.
    presentWindow(this);
}

void LvDialog::addDragHandle(wxWindow* handle)
{
    if (!handle)
        return;
    handle->Bind(wxEVT_LEFT_DOWN, &LvDialog::onHandleMouse, this);
    handle->Bind(wxEVT_MOTION, &LvDialog::onHandleMouse, this);
    handle->Bind(wxEVT_LEFT_UP, &LvDialog::onHandleMouse, this);
}

void LvDialog::onHandleMouse(wxMouseEvent& event)
{
    event.Skip();
    auto* handle = wxDynamicCast(event.GetEventObject(), wxWindow);
    if (!draggable_ || !handle)
        return;
    const wxEventType type = event.GetEventType();
    if (type == wxEVT_LEFT_DOWN) {
        // The drag goes on as one begun on the background: the dialog takes the pointer until the
        // release (movements that reach the handle before that count as well).
        dragging_ = true;
        dragAnchor_ = ScreenToClient(handle->ClientToScreen(event.GetPosition()));
        if (!HasCapture())
            CaptureMouse();
    } else if (type == wxEVT_MOTION) {
        if (dragging_ && event.LeftIsDown())
            moveOnDisplay(wxGetMousePosition() - dragAnchor_);
    } else if (type == wxEVT_LEFT_UP) {
        dragging_ = false;
        if (HasCapture())
            ReleaseMouse();
    }
}

void LvDialog::setTakesFocus(bool takesFocus)
{
    takesFocus_ = takesFocus;
    if (GtkWidget* widget = GetHandle()) {
        gtk_window_set_accept_focus(GTK_WINDOW(widget), takesFocus);
        gtk_window_set_focus_on_map(GTK_WINDOW(widget), takesFocus);
    }
}

void LvDialog::setFrameLineVisible(bool visible)
{
    frameLineVisible_ = visible;
    Refresh();
}

void LvDialog::onMouse(wxMouseEvent& event)
{
    event.Skip();
    const wxEventType type = event.GetEventType();
    if (type == wxEVT_LEFT_DOWN) {
        dragging_ = true;
        dragAnchor_ = wxPoint(0, 0);
        if (draggable_) {
            dragAnchor_ = event.GetPosition();
            if (!HasCapture())
                CaptureMouse();
        }
    } else if (type == wxEVT_LEFT_UP) {
        if (HasCapture())
            ReleaseMouse();
        if (dragging_ && draggable_)
            dragging_ = false;
    } else if (type == wxEVT_MOTION) {
        if (!dragging_)
            return;
        if (!event.LeftIsDown()) {
            dragging_ = false;
            if (HasCapture())
                ReleaseMouse();
            return;
        }
        if (draggable_)
            moveOnDisplay(wxGetMousePosition() - dragAnchor_);
    }
}

void LvDialog::drawBackground(wxDC& dc)
{
    const wxSize size = GetSize();
    dc.SetBrush(wxBrush(GetBackgroundColour(), wxBRUSHSTYLE_SOLID));
    dc.SetPen(wxPen(GetBackgroundColour(), 1, wxPENSTYLE_SOLID));
    dc.DrawRectangle(0, 0, size.x, size.y);
    if (frameLineVisible_) {
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        dc.SetPen(wxPen(frameColour_, 1, wxPENSTYLE_SOLID));
        dc.DrawRectangle(0, 0, size.x, size.y);
    }
}

void LvDialog::onPaint(wxPaintEvent& event)
{
    wxBufferedPaintDC dc(this, wxBUFFER_CLIENT_AREA);
    drawBackground(dc);
}

LvDialog* LvDialog::findAt(const wxPoint& screenPoint)
{
    for (LvDialog* d : shownList())
        if (d->GetRect().Contains(screenPoint))
            return d;
    return nullptr;
}

const std::vector<LvDialog*>& LvDialog::shownDialogs()
{
    return shownList();
}

// --- auto-close rules -------------------------------------------------------------------------

void LvDialog::registerGlobalEvents()
{
    connectGlobal(this, wxEVT_NAVIGATION_KEY, false);
    connectGlobal(this, wxEVT_KEY_DOWN, true);
    connectGlobal(this, wxEVT_CLOSE_WINDOW, false);
    if (closeOnMouseLeave_)
        connectGlobal(this, wxEVT_MOTION, false);
    if (closeOnClickOutside_)
        connectGlobal(this, wxEVT_LEFT_UP, false);
    if (hideOnOwnerActivity_) {
        connectGlobal(this, wxEVT_MOVE, false);
        connectGlobal(this, wxEVT_SIZE, false);
    }
    if (closeOnOwnerScroll_)
        connectGlobal(this, wxEVT_COMMAND_SCROLLBAR_UPDATED, false);
}

void LvDialog::unregisterGlobalEvents()
{
    size_t count = 0;
    const wxEventType* types = allGlobalTypes(count);
    for (size_t i = 0; i < count; ++i)
        disconnectGlobal(this, types[i]);
}

void LvDialog::setCloseOnMouseLeave(bool armed)
{
    closeOnMouseLeave_ = armed;
    closestDistance_ = pointerDistance();
    if (IsShown()) {
        if (armed)
            connectGlobal(this, wxEVT_MOTION, false);
        else
            disconnectGlobal(this, wxEVT_MOTION);
    }
}

void LvDialog::setCloseOnClickOutside(bool armed)
{
    closeOnClickOutside_ = armed;
    if (IsShown()) {
        if (armed)
            connectGlobal(this, wxEVT_LEFT_UP, false);
        else
            disconnectGlobal(this, wxEVT_LEFT_UP);
    }
}

void LvDialog::disableCloseOnClickOutside()
{
    closeOnClickOutside_ = false;
    if (IsShown())
        disconnectGlobal(this, wxEVT_LEFT_UP);
}

void LvDialog::addFriendWindow(wxWindow* window)
{
    friends_.emplace_back(window);
}

bool LvDialog::isMouseOverFriendWindow()
{
    if (friends_.empty())
        return false;
    wxPoint pointer;
    wxWindow* under = wxFindWindowAtPointer(pointer);
    if (!under)
        return false;
    for (const auto& f : friends_)
        if (f.get() == under)
            return true;
    return false;
}

int LvDialog::pointerDistance() const
{
    const wxPoint p = wxGetMousePosition();
    const wxRect r = GetRect();
    const double dx = r.x + r.width / 2 - p.x;
    const double dy = r.y + r.height / 2 - p.y;
    return static_cast<int>(std::sqrt(dx * dx + dy * dy));
}

bool LvDialog::isOwnerActivity(const wxEvent& event) const
{
    if (!IsShown())
        return false;
    const wxEventType type = event.GetEventType();
    if (type != wxEVT_MOVE && type != wxEVT_SIZE)
        return false;
    wxObject* object = event.GetEventObject();
    if (!object || object == this)
        return false;
    auto* frame = wxDynamicCast(object, wxFrame);
    if (!frame || !DialogUtil::isAncestorOf(frame, this))
        return false;
    for (const auto& [owner, rect] : ownerRects_)
        if (owner == frame && rect == frame->GetScreenRect())
            return false;
    return true;
}

bool LvDialog::onGlobalEvent(wxEvent& event)
{
    const wxEventType type = event.GetEventType();
    wxObject* object = event.GetEventObject();

    // 1. Tab and Shift+Tab as navigation events.
    if (type == wxEVT_NAVIGATION_KEY) {
        if (onNavigationKey(static_cast<wxNavigationKeyEvent&>(event)))
            return false;
    }

    // 2. A frame that contains the dialog moved or was resized.
    if (IsShown() && hideOnOwnerActivity_ && isOwnerActivity(event))
        Show(false);

    // 3. A scroll area that contains the dialog scrolled.
    if (type == wxEVT_COMMAND_SCROLLBAR_UPDATED && IsShown() && closeOnOwnerScroll_) {
        if (auto* bar = dynamic_cast<ScrollBar*>(object)) {
            auto* target = dynamic_cast<wxWindow*>(bar->getTarget());
            if (target && DialogUtil::isAncestorOf(target, this))
                Show(false);
        }
    }

    // 4. The window it belongs to became active while it asks (the window manager focused that one
    // after it, or the user clicked it): it comes forward with the focus again.
    if (type == wxEVT_ACTIVATE) {
        const bool active = static_cast<wxActivateEvent&>(event).GetActive();
        if (asking_ && active && object && object != this && topModalWindow() == this &&
            (object == askOwner_.get() || object == mainWindow())) {
            wxWeakRef<LvDialog> self(this);
            CallAfter([self] {
                if (self)
                    self->presentToAsk();
            });
        }
        return true;
    }

    // 5. The owning frame is closing: cancel, and let it close.
    if (type == wxEVT_CLOSE_WINDOW) {
        auto* frame = wxDynamicCast(object, wxFrame);
        if (frame && frame != this && DialogUtil::isAncestorOf(frame, this)) {
            cancel();
            return true;
        }
    }

    // 6. Keys pressed in this dialog.
    if (type == wxEVT_KEY_DOWN) {
        auto* k = wxDynamicCast(object, wxWindow);
        if (k && DialogUtil::findAncestor<wxFrame>(k) == this) {
            auto& key = static_cast<wxKeyEvent&>(event);
            if (key.GetKeyCode() == WXK_ESCAPE) {
                if (event.GetId() == DropDownCtrl::kTextHolderId) {
                    auto* dropDown = DialogUtil::findAncestor<DropDownCtrl>(k);
                    if (dropDown && dropDown->getPopup() && dropDown->getPopup()->IsShown())
                        return true;  // the drop-down closes its own list
                }
                cancel();
                return false;
            }
            if (KeyNavable::onKeyDown(key))
                return false;
        }
    }

    if (type != wxEVT_MOTION && type != wxEVT_LEFT_UP)
        return true;

    // 7. Pointer and dialog rectangle, at the time the event is handled.
    const wxPoint p = wxGetMousePosition();
    const wxRect r = GetRect();

    // 8. The pointer moving away.
    if (type == wxEVT_MOTION && closeOnMouseLeave_) {
        const double dx = r.x + r.width / 2 - p.x;
        const double dy = r.y + r.height / 2 - p.y;
        const int d = static_cast<int>(std::sqrt(dx * dx + dy * dy));
        if (closestDistance_ < 0 || d < closestDistance_) {
            closestDistance_ = d;
        } else if (d > closestDistance_) {
            const int m = kMouseLeaveMargin;
            if (p.x < r.x - m || p.x > r.x + r.width + m || p.y < r.y - m || p.y > r.y + r.height + m) {
                cancel();
                return false;
            }
        }
    }

    // 9. A click outside.
    if (type == wxEVT_LEFT_UP && closeOnClickOutside_) {
        if (hitTestRegion_.Contains(p.x - r.x, p.y - r.y) != wxOutRegion)
            return true;
        if (isMouseOverFriendWindow())
            return true;
        auto* w = wxDynamicCast(object, wxWindow);
        if (w && DialogUtil::isAncestorOf(this, w))
            return true;
        cancel();
        return true;
    }
    return true;
}
