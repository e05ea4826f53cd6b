#include "widgets/KeyNavable.h"

#include <algorithm>

#include <wx/checkbox.h>
#include <wx/frame.h>
#include <wx/window.h>

#include "core/GuiUtil.h"
#include "widgets/LvButton.h"
#include "widgets/LvTextCtrl.h"
#include "widgets/ScrollPanel.h"
#include "widgets/WindowTree.h"

// ---------------------------------------------------------------------------------------------
// FocusRing

wxWindow* FocusRing::ringWindow(wxWindow* window)
{
    if (auto* field = dynamic_cast<LvTextCtrl*>(window))
        return field->getTextField();
    return window;
}

void FocusRing::add(wxWindow* window)
{
    if (!window)
        return;
    windows.push_back(ringWindow(window));
}

void FocusRing::remove(wxWindow* window)
{
    if (!window)
        return;
    wxWindow* w = ringWindow(window);
    windows.erase(std::remove(windows.begin(), windows.end(), w), windows.end());
}

void FocusRing::removeAll(const FocusRing& other)
{
    windows.erase(std::remove_if(windows.begin(), windows.end(),
                                 [&other](wxWindow* w) {
                                     return std::find(other.windows.begin(), other.windows.end(), w) !=
                                            other.windows.end();
                                 }),
                  windows.end());
}

void FocusRing::append(const FocusRing& other)
{
    const std::vector<wxWindow*> copy = other.windows;  // other may be this ring
    windows.insert(windows.end(), copy.begin(), copy.end());
}

void FocusRing::insertBefore(const FocusRing& other, wxWindow* before)
{
    const std::vector<wxWindow*> copy = other.windows;
    auto at = std::find(windows.begin(), windows.end(), before);
    windows.insert(at, copy.begin(), copy.end());
}

void FocusRing::focusFirst()
{
    if (!windows.empty() && windows.front())
        windows.front()->SetFocus();
}

bool FocusRing::qualifies(wxWindow* window)
{
    // Shown and enabled (the toolkit's enabled state includes the parents': a window inside a
    // disabled panel cannot take the focus here), inside windows that are all shown.
    if (!window || !window->IsShown() || !window->IsEnabled())
        return false;
    for (wxWindow* w = window->GetParent(); w; w = w->GetParent()) {
        if (!w->IsShown())
            return false;
        if (w->IsTopLevel())
            break;
    }
    return true;
}

wxWindow* FocusRing::moveFocus(bool backwards)
{
    if (windows.empty())
        return nullptr;
    wxWindow* focus = wxWindow::FindFocus();
    auto it = std::find(windows.begin(), windows.end(), focus);
    if (it == windows.end() || !focus)
        return nullptr;
    const int n = static_cast<int>(windows.size());
    const int start = static_cast<int>(it - windows.begin());
    int i = start;
    wxWindow* result = nullptr;
    do {
        i = backwards ? (i + n - 1) % n : (i + 1) % n;
        if (qualifies(windows[i])) {
            result = windows[i];
            break;
        }
    } while (i != start);
    if (!result)
        result = focus;
    result->SetFocus();
    if (result->IsShown()) {
        if (ScrollPanel* panel = findAncestor<ScrollPanel>(result, true))
            panel->scrollToFocus(!backwards);
    }
    return result;
}

// ---------------------------------------------------------------------------------------------
// KeyNavable

KeyNavable::KeyNavable(bool root) : helper(this), root(root) {}

KeyNavable::~KeyNavable()
{
    stopListening();
}

KeyNavable::NavigationHelper::~NavigationHelper()
{
    GlobalEventCatcher::disconnectAll(this);
}

void KeyNavable::startListening()
{
    GlobalEventCatcher::connectGlobal(&helper, wxEVT_NAVIGATION_KEY, false);
    GlobalEventCatcher::connectGlobal(&helper, wxEVT_KEY_DOWN, false);
    listening = true;
}

void KeyNavable::stopListening()
{
    GlobalEventCatcher::disconnectGlobal(&helper, wxEVT_NAVIGATION_KEY);
    GlobalEventCatcher::disconnectGlobal(&helper, wxEVT_KEY_DOWN);
    listening = false;
}

void KeyNavable::addNavigable(wxWindow* window)
{
    const bool wasEmpty = ring.isEmpty();
    ring.add(window);
    if (root && wasEmpty && !ring.isEmpty())
        startListening();
}

void KeyNavable::removeNavigable(wxWindow* window)
{
    ring.remove(window);
    if (root && ring.isEmpty())
        stopListening();
}

void KeyNavable::addChild(KeyNavable* child, wxWindow* before, bool insert)
{
    if (!child || child == this)
        return;
    if (child->root && !child->ring.isEmpty())
        child->stopListening();
    if (insert)
        ring.insertBefore(child->ring, before);
    else
        ring.append(child->ring);
    if (!child->parent)
        child->parent = this;
    if (parent) {
        if (insert)
            parent->ring.insertBefore(child->ring, before);
        else
            parent->ring.append(child->ring);
    }
    if (root && !ring.isEmpty())
        startListening();
}

void KeyNavable::addChildNavigable(KeyNavable* child)
{
    addChild(child, nullptr, false);
}

void KeyNavable::insertChildNavigable(KeyNavable* child, wxWindow* before)
{
    addChild(child, FocusRing::ringWindow(before), true);
}

void KeyNavable::removeChildNavigable(KeyNavable* child)
{
    if (!child)
        return;
    if (child->root && !child->ring.isEmpty())
        child->startListening();
    ring.removeAll(child->ring);
    child->parent = nullptr;
    if (parent)
        parent->ring.removeAll(child->ring);
    if (root && ring.isEmpty())
        stopListening();
}

bool KeyNavable::onKeyDown(wxKeyEvent& event)
{
    const int code = event.GetKeyCode();
    if (code == WXK_TAB)
        return ring.moveFocus(event.ShiftDown()) != nullptr;
    const bool forward = code == WXK_RIGHT || code == WXK_DOWN;
    const bool backward = code == WXK_LEFT || code == WXK_UP;
    if (!forward && !backward)
        return false;
    wxWindow* focus = wxWindow::FindFocus();
    if (!focus || !(dynamic_cast<LvButton*>(focus) || dynamic_cast<wxCheckBox*>(focus)))
        return false;
    return ring.moveFocus(backward) != nullptr;
}

bool KeyNavable::onNavigationKey(wxNavigationKeyEvent& event)
{
    return ring.moveFocus(!event.GetDirection()) != nullptr;
}

bool KeyNavable::NavigationHelper::onGlobalEvent(wxEvent& event)
{
    if (event.GetEventType() == wxEVT_NAVIGATION_KEY) {
        auto& nav = static_cast<wxNavigationKeyEvent&>(event);
        return owner->ring.moveFocus(!nav.GetDirection()) == nullptr;
    }
    if (event.GetEventType() == wxEVT_KEY_DOWN)
        return !owner->onKeyDown(static_cast<wxKeyEvent&>(event));
    return true;
}

// ---------------------------------------------------------------------------------------------
// FocusGroup

FocusGroup::FocusGroup(wxEvtHandler* target, int id) : target(target), id(id)
{
    GlobalEventCatcher::connectGlobal(this, wxEVT_SET_FOCUS, true);
}

FocusGroup::~FocusGroup()
{
    GlobalEventCatcher::disconnectGlobal(this, wxEVT_SET_FOCUS);
}

void FocusGroup::addWindow(wxWindow* window)
{
    windows.push_back(window);
}

bool FocusGroup::onGlobalEvent(wxEvent& event)
{
    event.Skip();
    if (event.GetEventType() != wxEVT_SET_FOCUS)
        return true;
    wxWindow* previous = current;
    auto* focus = dynamic_cast<wxWindow*>(event.GetEventObject());
    if (!focus)
        focus = wxWindow::FindFocus();
    wxWindow* found = nullptr;
    for (wxWindow* member : windows) {
        if (GuiUtil::isAncestorOf(member, focus))
            found = member;
    }
    wxEventType type = wxEVT_NULL;
    if (found) {
        current = found;
        type = previous ? EVT_FOCUS_GROUP_MOVE : EVT_FOCUS_GROUP_ENTER;
    }
    else {
        current = nullptr;
        if (previous)
            type = EVT_FOCUS_GROUP_LEAVE;
    }
    if (type != wxEVT_NULL && target) {
        wxCommandEvent notice(type, id);
        target->AddPendingEvent(notice);
    }
    return true;
}
