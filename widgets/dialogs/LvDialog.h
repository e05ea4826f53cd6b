#pragma once
// The base of every dialog and pop-up: a borderless top-level frame that paints its own background
// and 1 px frame line, runs its own modal loop, stays inside a display's work area, can be dragged,
// and closes or hides itself by the auto-close rules below. GUI thread only.
//
// Modal dialogs: construct, configure, showModal(), read the result, then Destroy().
// Pop-ups (menus, pickers, lists): constructed once by their owner, shown and hidden any number of
// times with Show() / endModal() / cancel().
//
// A dialog shown with showModal() asks something, and the user must see it and answer it with the keys
// alone: it is shown as a dialog of the window it belongs to (the top-level window of its parent, else
// the program's main window once that is shown; without either it stays above every window), stands
// above that window, and takes the keyboard focus when it appears, whatever the window manager (one that
// refuses the focus to a window that appears without a user's action gets a request with the X server's
// time; without a window manager the focus is set directly). When the window it belongs to becomes
// active while it waits for the answer (the window manager focused that window after it, or the user
// clicked it), the dialog comes forward with the focus again.
//
// Auto-close rules (the dialog is a global event catcher while it is shown):
//  - Tab / Shift+Tab (and the arrow keys on buttons) move the focus in the dialog's ring;
//  - Escape in the dialog cancels it (except in a drop-down's field while its list is open);
//  - the owning frame closing cancels it;
//  - mouse distance (on by default): the pointer moving away more than 40 px beyond the dialog cancels it;
//  - click outside (on by default): a left release outside the dialog, its children and its friend
//    windows cancels it (the release still reaches its target);
//  - owner activity (off by default): a move or resize of a frame that contains the dialog hides it;
//  - owner scroll (off by default): a custom scroll bar of a scroll area that contains it hides it.
#include <memory>
#include <vector>

#include <wx/frame.h>
#include <wx/region.h>
#include <wx/timer.h>
#include <wx/weakref.h>

#include "core/GlobalEventCatcher.h"
#include "widgets/KeyNavable.h"

class wxEventLoopBase;
class wxDC;

class LvDialog : public wxFrame, public GlobalEventCatcher, public KeyNavable {
public:
    static constexpr int kDelayedShowTimerId = 257;
    static constexpr int kMouseLeaveMargin = 40;

    // native true gives a frame that the window system decorates (nothing in the program uses it).
    // The position is not applied: place the dialog with centreOn() or moveOnDisplay().
    LvDialog(wxWindow* parent, const wxPoint& position, const wxSize& size, bool native = false, long extraStyle = 0);
    ~LvDialog() override;

    bool Show(bool show = true) override;

    // Shows the dialog and runs its own event loop until endModal(); returns the end code.
    int showModal();
    // Changes the visibility after a delay; an explicit Show() in between cancels it.
    void showDelayed(int delayMs, bool show);
    // Centres the dialog on the window, or on the display under the pointer without one.
    void centreOn(wxWindow* window);

    // Overridable operations.
    virtual void onShow(bool show) {}
    virtual bool isMouseOverFriendWindow();
    virtual void moveOnDisplay(wxPoint point);
    virtual void setDialogSize(const wxSize& size);
    virtual void endModal();
    virtual void accept();
    virtual void cancel();
    virtual void onPaint(wxPaintEvent& event);
    virtual void drawBackground(wxDC& dc);
    virtual void onClose(wxCloseEvent& event);
    bool onGlobalEvent(wxEvent& event) override;

    // The program's main window: the shown top-level window with kMainWindowId, or none.
    static constexpr int kMainWindowId = 99;
    static wxWindow* mainWindow();
    // The window this dialog belongs to while it asks (showModal), or none.
    wxWindow* askOwner() const { return askOwner_.get(); }
    // Brings a dialog that asks to the front with the keyboard focus (nothing for any other dialog).
    void presentToAsk();
    // When it appears: puts it back where it was placed if the window manager put it elsewhere, and
    // presents it.
    void placeAndPresentToAsk();

    // A child window (a text row) by which the dialog is dragged as by its own background.
    void addDragHandle(wxWindow* handle);

    // A pop-up that must leave the keyboard focus where it is (the list of a drop-down, whose field
    // keeps the focus while it is open) is raised without being given the focus.
    void setTakesFocus(bool takesFocus);
    bool takesFocus() const { return takesFocus_; }
    // Brings the dialog to the front (with the focus only when it takes the focus).
    void raiseDialog();
    void setFrameLineVisible(bool visible);
    bool isFrameLineVisible() const { return frameLineVisible_; }
    void disableDragging() { draggable_ = false; }

    void setCloseOnMouseLeave(bool armed);
    void disableCloseOnMouseLeave() { setCloseOnMouseLeave(false); }
    void setCloseOnClickOutside(bool armed);
    void disableCloseOnClickOutside();
    // These two take effect at the next Show(true).
    void setCloseOnOwnerScroll(bool armed) { closeOnOwnerScroll_ = armed; }
    void setHideOnOwnerActivity(bool armed) { hideOnOwnerActivity_ = armed; }
    // A click over a friend window does not count as outside (usually the control that opened the
    // pop-up). A friend that is destroyed simply drops out.
    void addFriendWindow(wxWindow* window);
    // True for a move or resize of a frame that contains this shown dialog.
    bool isOwnerActivity(const wxEvent& event) const;

    int getEndCode() const { return endCode_; }
    bool isModalRunning() const { return modalLoop_ != nullptr; }
    const wxRegion& getHitTestRegion() const { return hitTestRegion_; }
    const wxColour& getFrameColour() const { return frameColour_; }

    // The shown dialog whose screen rectangle holds the point (the one shown first wins), or none.
    static LvDialog* findAt(const wxPoint& screenPoint);
    // The shown dialogs in the order they were shown.
    static const std::vector<LvDialog*>& shownDialogs();

protected:
    // The pointer's distance now is where moving away is measured from (a dialog opened by a movement
    // of the pointer that it did not see itself).
    void measureLeavingFromHere() { closestDistance_ = pointerDistance(); }
    void setEndCode(int code) { endCode_ = code; }
    void setHitTestRegion(const wxRegion& region) { hitTestRegion_ = region; }
    void setDialogSizeMember(const wxSize& size) { dialogSize_ = size; }
    // When set, the next Show(true) centres the dialog on its parent and clears the flag.
    bool centreOnNextShow_ = false;

private:
    void onMouse(wxMouseEvent& event);
    void onHandleMouse(wxMouseEvent& event);
    void beginAsking();
    void endAsking();
    void onTimer(wxTimerEvent& event);
    void onCloseEvent(wxCloseEvent& event) { onClose(event); }
    void onPaintEvent(wxPaintEvent& event) { onPaint(event); }
    void registerGlobalEvents();
    void unregisterGlobalEvents();
    int pointerDistance() const;

    wxEventLoopBase* modalLoop_ = nullptr;
    // The modal-window stack slot of the innermost running showModal(); cleared if the dialog dies.
    wxWindow** modalSlot_ = nullptr;
    // endModal() came before the loop of showModal() started.
    bool exitRequested_ = false;
    // The modal loop is inside its Run().
    bool loopRunning_ = false;
    wxPoint lastPosition_{0, 0};
    std::vector<wxWeakRef<wxWindow>> friends_;
    wxColour frameColour_{210, 210, 210};
    wxRegion hitTestRegion_;
    int closestDistance_ = -1;
    bool delayedShowTarget_ = false;
    wxSize dialogSize_;
    wxTimer delayedShowTimer_;
    bool closeOnMouseLeave_ = true;
    bool closeOnClickOutside_ = true;
    bool closeOnOwnerScroll_ = false;
    bool hideOnOwnerActivity_ = false;
    // Where the frames that hold the dialog stood when it was shown: the toolkit also reports a size
    // event when a frame only lays its content out again, which is no move or resize.
    std::vector<std::pair<const wxWindow*, wxRect>> ownerRects_;
    bool draggable_ = true;
    int endCode_ = -1;
    bool dragging_ = false;
    wxPoint dragAnchor_{0, 0};
    bool frameLineVisible_ = true;
    bool takesFocus_ = true;
    // While showModal() runs: the window the dialog belongs to, and the type it had before.
    bool asking_ = false;
    wxWeakRef<wxWindow> askOwner_;
    int typeBeforeAsking_ = -1;
    bool keptAboveToAsk_ = false;
    bool presentOnMapConnected_ = false;
};
