#pragma once
// Keyboard navigation along explicit rings of windows. A KeyNavable owns a FocusRing and, when it
// is a root, listens (through the global event catchers) for Tab, Shift+Tab and, while a button or a
// check box has the focus, the arrow keys, and moves the focus along its ring. Non-root navigables
// lend their windows to the navigable they are added to. A FocusGroup tells an owner when the focus
// enters a set of windows, moves inside it, or leaves it. GUI thread only.
#include <vector>

#include <wx/event.h>

#include "core/GlobalEventCatcher.h"
#include "widgets/WidgetEvents.h"

class wxWindow;

// Ordered ring of focusable windows (not owned; duplicates allowed). An LvTextCtrl stands in it by
// its inner field, the window that really takes the focus.
class FocusRing {
public:
    void add(wxWindow* window);
    void remove(wxWindow* window);
    void removeAll(const FocusRing& other);
    void append(const FocusRing& other);
    void insertBefore(const FocusRing& other, wxWindow* before);
    bool isEmpty() const { return windows_.empty(); }
    size_t size() const { return windows_.size(); }
    const std::vector<wxWindow*>& entries() const { return windows_; }
    void focusFirst();
    // Moves the focus one step from the focused window of the ring to the next qualifying one
    // (shown, enabled, inside shown windows), wrapping around; returns the window that got the focus,
    // null when the focus is not in the ring.
    wxWindow* moveFocus(bool backwards);

    // The window that stands in the ring for the given one (the inner field of a text field).
    static wxWindow* ringWindow(wxWindow* window);
    static bool qualifies(wxWindow* window);

private:
    std::vector<wxWindow*> windows_;
};

class KeyNavable {
public:
    explicit KeyNavable(bool root);
    virtual ~KeyNavable();
    KeyNavable(const KeyNavable&) = delete;
    KeyNavable& operator=(const KeyNavable&) = delete;

    FocusRing* getFocusRing() { return &ring_; }
    void addNavigable(wxWindow* window);
    void removeNavigable(wxWindow* window);
    void addChildNavigable(KeyNavable* child);
    void insertChildNavigable(KeyNavable* child, wxWindow* before);
    void removeChildNavigable(KeyNavable* child);

    // Moves the focus for Tab / Shift+Tab / arrow keys; true when the focus was set.
    bool onKeyDown(wxKeyEvent& event);
    bool onNavigationKey(wxNavigationKeyEvent& event);

    void startListening();
    void stopListening();
    bool isListening() const { return listening_; }
    KeyNavable* getParentNavigable() const { return parent_; }

    class NavigationHelper : public GlobalEventCatcher {
    public:
        explicit NavigationHelper(KeyNavable* owner) : owner_(owner) {}
        ~NavigationHelper() override;
        bool onGlobalEvent(wxEvent& event) override;

    private:
        KeyNavable* owner_;
    };

private:
    void addChild(KeyNavable* child, wxWindow* before, bool insert);

    NavigationHelper helper_;
    FocusRing ring_;
    bool root_;
    KeyNavable* parent_ = nullptr;
    bool listening_ = false;
};

// Posts EVT_FOCUS_GROUP_ENTER, _MOVE and _LEAVE (with the group's id) to the target as the focus
// enters the member windows, moves among them, and leaves them.
class FocusGroup : public wxEvtHandler, public GlobalEventCatcher {
public:
    FocusGroup(wxEvtHandler* target, int id);
    ~FocusGroup() override;
    void addWindow(wxWindow* window);
    bool onGlobalEvent(wxEvent& event) override;

private:
    wxEvtHandler* target_;
    int id_;
    std::vector<wxWindow*> windows_;
    wxWindow* current_ = nullptr;
};
