/*
 * Implements the cursor singleton. Every shape change goes through set() or beginBusy(), which
 * refuse anyone but the current owner, apply the shape to one window or to the whole application,
 * and yield once. restore() drops the owner and undoes either the busy cursor or the remembered
 * window's shape. While an owner holds the lock, onGlobalEvent consumes every set-cursor event, so
 * windows cannot put their own shape back. remember() keeps window_ usable by moving its destroy
 * binding to each new target and clearing the pointer when that window goes away.
 */
#include "core/CursorManager.h"

#include <wx/app.h>
#include <wx/cursor.h>
#include <wx/utils.h>

CursorManager& CursorManager::instance()
{
    // Lives until the process ends; never deleted.
    static CursorManager* manager = new CursorManager;
    return *manager;
}

CursorManager::CursorManager()
{
    // Registered at the front, so the lock decides before any other catcher of set-cursor events
    // sees one.
    GlobalEventCatcher::connectGlobal(this, wxEVT_SET_CURSOR, true);
}

CursorManager::~CursorManager()
{
    GlobalEventCatcher::disconnectGlobal(this, wxEVT_SET_CURSOR);
}

void CursorManager::yieldOnce()
{
    // Only if needed: a nested yield (a handler running inside one) must not recurse.
    if (wxTheApp)
        wxTheApp->Yield(true);
}

void CursorManager::remember(wxWindow* target)
{
    // Returning early for the same window avoids binding its destroy handler a second time.
    if (window_ == target)
        return;
    if (window_)
        window_->Unbind(wxEVT_DESTROY, &CursorManager::onWindowDestroyed, this);
    window_ = target;
    if (window_)
        window_->Bind(wxEVT_DESTROY, &CursorManager::onWindowDestroyed, this);
}

void CursorManager::onWindowDestroyed(wxWindowDestroyEvent& event)
{
    // Only the remembered window's own destruction clears the pointer; any other object's event
    // reaching this handler leaves it set.
    if (event.GetEventObject() == window_)
        window_ = nullptr;
    event.Skip();
}

void CursorManager::set(wxStockCursor cursor, wxWindow* target, const void* newOwner)
{
    // A request with a null owner is also refused while locked, because null never equals the
    // current owner.
    if (owner_ && owner_ != newOwner)
        return;
    remember(target);
    if (target)
        target->SetCursor(wxCursor(cursor));
    else
        ::wxSetCursor(wxCursor(cursor));
    yieldOnce();
    // A null owner changes the shape without taking the lock.
    if (newOwner)
        owner_ = newOwner;
}

void CursorManager::setSizeWECursor(wxWindow* w, const void* o) { set(wxCURSOR_SIZEWE, w, o); }
void CursorManager::setSizeNSCursor(wxWindow* w, const void* o) { set(wxCURSOR_SIZENS, w, o); }
void CursorManager::setHandCursor(wxWindow* w, const void* o) { set(wxCURSOR_HAND, w, o); }
void CursorManager::setIBeamCursor(wxWindow* w, const void* o) { set(wxCURSOR_IBEAM, w, o); }
void CursorManager::setArrowCursor(wxWindow* w, const void* o) { set(wxCURSOR_ARROW, w, o); }

void CursorManager::beginBusy(wxWindow* /*window*/, const void* newOwner)
{
    if (owner_ && owner_ != newOwner)
        return;
    owner_ = newOwner;
    ::wxBeginBusyCursor(wxHOURGLASS_CURSOR);
    busy_ = true;
    yieldOnce();
}

void CursorManager::restore()
{
    owner_ = nullptr;
    // The busy cursor comes first: ending it returns without resetting the remembered window's
    // shape.
    if (busy_) {
        ::wxEndBusyCursor();
        busy_ = false;
        yieldOnce();
        return;
    }
    if (window_)
        window_->SetCursor(wxNullCursor);
    else
        ::wxSetCursor(wxNullCursor);
    yieldOnce();
}

bool CursorManager::onGlobalEvent(wxEvent& /*event*/)
{
    return owner_ == nullptr;
}
