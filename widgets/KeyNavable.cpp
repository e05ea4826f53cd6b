/*
 * Moves the keyboard focus along flat rings of window pointers. A FocusRing is a plain vector that
 * moveFocus walks circularly from the focused entry, skipping entries that fail qualifies. A
 * KeyNavable owns one ring. A child's entries are copied into this navigable's ring and into its
 * parent's ring rather than linked, so removing a child removes those same windows again. A root
 * navigable has its helper catch global navigation and key-down events only while its ring is
 * non-empty. FocusGroup watches global focus changes and queues enter, move and leave notices.
 */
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
    // moveFocus compares ring entries with FindFocus, so the entry must be the field that actually
    // takes the focus.
    if (auto* field = dynamic_cast<LvTextCtrl*>(window))
        return field->getTextField();
    return window;
}

void FocusRing::add(wxWindow* window)
{
    if (!window)
        return;
    // There is no duplicate check, so adding a window twice gives it two entries.
    windows_.push_back(ringWindow(window));
}

void FocusRing::remove(wxWindow* window)
{
    if (!window)
        return;
    wxWindow* w = ringWindow(window);
    // This erases every entry of the window, duplicates included.
    windows_.erase(std::remove(windows_.begin(), windows_.end(), w), windows_.end());
}

void FocusRing::removeAll(const FocusRing& other)
{
    windows_.erase(std::remove_if(windows_.begin(), windows_.end(),
                                 [&other](wxWindow* w) {
                                     // Drops every entry also present in other, including windows
                                     // that were added directly and also appear there.
                                     return std::find(other.windows_.begin(), other.windows_.end(), w) !=
                                            other.windows_.end();
                                 }),
                  windows_.end());
}

void FocusRing::append(const FocusRing& other)
{
    // Inserting a vector's own range into itself would invalidate the source iterators.
    const std::vector<wxWindow*> copy = other.windows_;  // other may be this ring
    windows_.insert(windows_.end(), copy.begin(), copy.end());
}

void FocusRing::insertBefore(const FocusRing& other, wxWindow* before)
{
    const std::vector<wxWindow*> copy = other.windows_;
    // If before is not in the ring, at is end() and this behaves like append.
    auto at = std::find(windows_.begin(), windows_.end(), before);
    windows_.insert(at, copy.begin(), copy.end());
}

void FocusRing::focusFirst()
{
    if (!windows_.empty() && windows_.front())
        windows_.front()->SetFocus();
}

bool FocusRing::qualifies(wxWindow* window)
{
    // Shown and enabled (the toolkit's enabled state includes the parents': a window inside a
    // disabled panel cannot take the focus here), inside windows that are all shown.
    if (!window || !window->IsShown() || !window->IsEnabled())
        return false;
    // Only ancestors up to the top-level window are checked, so the shown state of windows beyond
    // it is ignored.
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
    if (windows_.empty())
        return nullptr;
    wxWindow* focus = wxWindow::FindFocus();
    auto it = std::find(windows_.begin(), windows_.end(), focus);
    // Focus outside the ring yields null, which the callers treat as not handled.
    if (it == windows_.end() || !focus)
        return nullptr;
    const int n = static_cast<int>(windows_.size());
    const int start = static_cast<int>(it - windows_.begin());
    int i = start;
    wxWindow* result = nullptr;
    do {
        // With n = 4 and start = 0, backwards steps to 3, 2, 1; forwards from 3 wraps to 0.
        i = backwards ? (i + n - 1) % n : (i + 1) % n;
        if (qualifies(windows_[i])) {
            result = windows_[i];
            break;
        }
    } while (i != start);
    // If nothing else qualifies, the current window is focused again, so the result is never null
    // past this point.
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

KeyNavable::KeyNavable(bool root) : helper_(this), root_(root) {}

// Unhooks the global catchers so they no longer reach a destroyed owner.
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
    GlobalEventCatcher::connectGlobal(&helper_, wxEVT_NAVIGATION_KEY, false);
    GlobalEventCatcher::connectGlobal(&helper_, wxEVT_KEY_DOWN, false);
    listening_ = true;
}

void KeyNavable::stopListening()
{
    GlobalEventCatcher::disconnectGlobal(&helper_, wxEVT_NAVIGATION_KEY);
    GlobalEventCatcher::disconnectGlobal(&helper_, wxEVT_KEY_DOWN);
    listening_ = false;
}

void KeyNavable::addNavigable(wxWindow* window)
{
    // Listening starts only when the ring goes from empty to non-empty.
    const bool wasEmpty = ring_.isEmpty();
    ring_.add(window);
    if (root_ && wasEmpty && !ring_.isEmpty())
        startListening();
}

void KeyNavable::removeNavigable(wxWindow* window)
{
    ring_.remove(window);
    if (root_ && ring_.isEmpty())
        stopListening();
}

void KeyNavable::addChild(KeyNavable* child, wxWindow* before, bool insert)
{
    if (!child || child == this)
        return;
    // The child's own listener stops so that only the ring holding its windows reacts to the keys.
    if (child->root_ && !child->ring_.isEmpty())
        child->stopListening();
    if (insert)
        ring_.insertBefore(child->ring_, before);
    else
        ring_.append(child->ring_);
    // A child keeps its first parent; a second addChild copies its entries but does not change
    // parent_.
    if (!child->parent_)
        child->parent_ = this;
    // The copy goes exactly one level further up; a grandparent's ring is not updated.
    if (parent_) {
        if (insert)
            parent_->ring_.insertBefore(child->ring_, before);
        else
            parent_->ring_.append(child->ring_);
    }
    if (root_ && !ring_.isEmpty())
        startListening();
}

void KeyNavable::addChildNavigable(KeyNavable* child)
{
    addChild(child, nullptr, false);
}

void KeyNavable::insertChildNavigable(KeyNavable* child, wxWindow* before)
{
    // Maps a text control to its field so it matches that control's entry in the ring.
    addChild(child, FocusRing::ringWindow(before), true);
}

void KeyNavable::removeChildNavigable(KeyNavable* child)
{
    if (!child)
        return;
    // A detached root child resumes handling keys for its own ring.
    if (child->root_ && !child->ring_.isEmpty())
        child->startListening();
    ring_.removeAll(child->ring_);
    child->parent_ = nullptr;
    if (parent_)
        parent_->ring_.removeAll(child->ring_);
    if (root_ && ring_.isEmpty())
        stopListening();
}

bool KeyNavable::onKeyDown(wxKeyEvent& event)
{
    const int code = event.GetKeyCode();
    // Tab is always taken; Shift reverses the direction.
    if (code == WXK_TAB)
        return ring_.moveFocus(event.ShiftDown()) != nullptr;
    const bool forward = code == WXK_RIGHT || code == WXK_DOWN;
    const bool backward = code == WXK_LEFT || code == WXK_UP;
    if (!forward && !backward)
        return false;
    wxWindow* focus = wxWindow::FindFocus();
    // Arrow keys move the focus only from buttons and check boxes, so text fields keep their
    // cursor keys.
    if (!focus || !(dynamic_cast<LvButton*>(focus) || dynamic_cast<wxCheckBox*>(focus)))
        return false;
    return ring_.moveFocus(backward) != nullptr;
}

bool KeyNavable::onNavigationKey(wxNavigationKeyEvent& event)
{
    // GetDirection is true for forward, so its negation is the backwards flag.
    return ring_.moveFocus(!event.GetDirection()) != nullptr;
}

bool KeyNavable::NavigationHelper::onGlobalEvent(wxEvent& event)
{
    if (event.GetEventType() == wxEVT_NAVIGATION_KEY) {
        auto& nav = static_cast<wxNavigationKeyEvent&>(event);
        // Returns true only when the focus was not in the ring, which is the inverse of moveFocus
        // succeeding.
        return owner_->ring_.moveFocus(!nav.GetDirection()) == nullptr;
    }
    if (event.GetEventType() == wxEVT_KEY_DOWN)
        return !owner_->onKeyDown(static_cast<wxKeyEvent&>(event));
    // Event types other than these two always give true.
    return true;
}

// ---------------------------------------------------------------------------------------------
// FocusGroup

FocusGroup::FocusGroup(wxEvtHandler* target, int id) : target_(target), id_(id)
{
    GlobalEventCatcher::connectGlobal(this, wxEVT_SET_FOCUS, true);
}

FocusGroup::~FocusGroup()
{
    GlobalEventCatcher::disconnectGlobal(this, wxEVT_SET_FOCUS);
}

void FocusGroup::addWindow(wxWindow* window)
{
    windows_.push_back(window);
}

bool FocusGroup::onGlobalEvent(wxEvent& event)
{
    // Skip lets the focus event still reach its usual handlers.
    event.Skip();
    if (event.GetEventType() != wxEVT_SET_FOCUS)
        return true;
    wxWindow* previous = current_;
    // If the event object is not a window, the current focus window is used instead.
    auto* focus = dynamic_cast<wxWindow*>(event.GetEventObject());
    if (!focus)
        focus = wxWindow::FindFocus();
    wxWindow* found = nullptr;
    // The last matching member in the list wins when members are nested.
    for (wxWindow* member : windows_) {
        if (GuiUtil::isAncestorOf(member, focus))
            found = member;
    }
    wxEventType type = wxEVT_NULL;
    if (found) {
        current_ = found;
        // Focus moving inside the same member also counts as a move, so each focus change there
        // posts MOVE.
        type = previous ? EVT_FOCUS_GROUP_MOVE : EVT_FOCUS_GROUP_ENTER;
    }
    else {
        current_ = nullptr;
        if (previous)
            type = EVT_FOCUS_GROUP_LEAVE;
    }
    // With no target, the state is still updated but nothing is posted.
    if (type != wxEVT_NULL && target_) {
        wxCommandEvent notice(type, id_);
        target_->AddPendingEvent(notice);
    }
    return true;
}
