#pragma once
// Lets the user move the border between two groups of panes laid out by ordinary sizers. It has no
// window of its own on screen: it watches the mouse over the whole program through the global event
// catchers. A press in the gap between a first-side pane (left or above) and a second-side pane
// (right or below) starts a drag; moving resizes the panes at once (live) or moves a thin orange
// preview line, and the release applies the new sizes (each pane's size and minimum size along the
// axis), honouring minimums, collapsible sides and drag directions. Sash is the visible divider the
// owner places beside the border. GUI thread only.
#include <map>
#include <set>
#include <vector>

#include <wx/panel.h>
#include <wx/window.h>

#include "core/GlobalEventCatcher.h"

class LvInvisibleSplitter : public wxWindow, public GlobalEventCatcher {
public:
    // orientation: wxVERTICAL (panes left and right) or wxHORIZONTAL (panes above and below).
    LvInvisibleSplitter(int orientation, bool liveResize);
    ~LvInvisibleSplitter() override;

    void addTop(wxWindow* window, bool resizable) { addPane(window, true, resizable); }
    void addLeft(wxWindow* window, bool resizable) { addPane(window, true, resizable); }
    void addBottom(wxWindow* window, bool resizable) { addPane(window, false, resizable); }
    void addRight(wxWindow* window, bool resizable) { addPane(window, false, resizable); }
    void addPane(wxWindow* window, bool firstSide, bool resizable);
    void addSizer(wxSizer* sizer) { sizers.insert(sizer); }

    void setFirstMinimum(int size, bool collapsible);
    void setTopMinimum(int size, bool collapsible) { setFirstMinimum(size, collapsible); }
    void setSecondMinimum(int size, bool collapsible);
    void setBottomMinimum(int size, bool collapsible) { setSecondMinimum(size, collapsible); }
    void setDragLimits(int n) { dragLimitBefore = dragLimitAfter = n; }
    void setDragLimitBefore(int n) { dragLimitBefore = n; }
    void setDragLimitTop(int n) { dragLimitBefore = n; }
    void setDragLimitAfter(int n) { dragLimitAfter = n; }
    void setDragLimitBottom(int n) { dragLimitAfter = n; }
    void setDragDirections(int mask) { dragDirections = mask; }
    void setRestoreOnRelease(bool on) { restoreOnRelease = on; }
    void setThresholdDirection(int direction) { thresholdDirection = direction; }
    void setThreshold(int pixels) { threshold = pixels; }
    void setEnabled(bool on);
    void connectGlobalEvents();
    void disconnectGlobalEvents();

    bool isDragging() const { return dragging; }
    std::vector<wxWindow*> getTopPanes() const { return firstPanes; }
    std::vector<wxWindow*> getLeftPanes() const { return firstPanes; }
    std::vector<wxWindow*> getBottomPanes() const { return secondPanes; }
    std::vector<wxWindow*> getRightPanes() const { return secondPanes; }
    std::set<wxSizer*> getSizers() const { return sizers; }
    int getThresholdDirection() const { return thresholdDirection; }

    bool isPointerOnGap() const;
    bool isPointerOnGap(const wxPoint& p) const;
    bool isPointerAtEdge(wxWindow* window, bool leading) const;
    bool isPointerAtEdge(wxWindow* window, bool leading, const wxPoint& p) const;
    bool isPointerAtPaneEdge(bool firstSide) const;
    bool isDirectionAllowed(int x, int y) const;
    bool isEvenStep(int x, int y) const;
    bool isPastThreshold(int x, int y) const;

    bool onGlobalEvent(wxEvent& event) override;

    // The preview line while one is shown (a thin child window of the top-level window), else null.
    wxWindow* getPreviewLine() const { return previewLine; }
    bool isSizingCursorShown() const { return cursorShown; }

private:
    typedef std::map<wxWindow*, wxSize> SizeMap;

    int mainOf(const wxPoint& p) const { return orientation == wxVERTICAL ? p.x : p.y; }
    int crossOf(const wxPoint& p) const { return orientation == wxVERTICAL ? p.y : p.x; }
    int extentOf(const wxSize& s) const { return orientation == wxVERTICAL ? s.x : s.y; }
    int crossExtentOf(const wxSize& s) const { return orientation == wxVERTICAL ? s.y : s.x; }
    wxSize alongMain(int extent) const { return orientation == wxVERTICAL ? wxSize(extent, -1) : wxSize(-1, extent); }
    wxWindow* paneAtCross(const std::vector<wxWindow*>& panes, const wxPoint& p) const;
    std::vector<wxWindow*> allPanes() const;

    void updateCursor();
    void setDragging(bool start);
    void moveGap(int x, int y, bool apply);
    void applySizes(const SizeMap& sizes, const SizeMap& minSizes);
    void showPreview(wxWindow* top, int edge, int origin, int cross);
    void removePreview();
    void onParentSize(wxSizeEvent& event);

    bool enabled = true;
    bool dragging = false;
    bool restoreOnRelease = false;
    bool cursorShown = false;
    int orientation;
    int thresholdDirection = wxALL;
    int threshold = 5;
    int dragLimitBefore = 10;
    int dragLimitAfter = 10;
    int firstMinimum = 0;
    bool firstCollapsible = false;
    int secondMinimum = 10;
    bool secondCollapsible = false;
    int dragDirections = wxALL;
    bool liveResize;
    std::vector<wxWindow*> firstResizable, firstPanes, secondResizable, secondPanes;
    std::set<wxSizer*> sizers;
    wxPoint dragStart{-1, -1};
    SizeMap startSizes, startMinSizes;
    bool overGap = false;
    wxWindow* previewLine = nullptr;
};

// The visible divider: its background colour with a small dark grip in the middle.
class Sash : public wxPanel {
public:
    explicit Sash(wxWindow* parent);

private:
    void onPaint(wxPaintEvent& event);
    void onEraseBackground(wxEraseEvent&) {}
};
