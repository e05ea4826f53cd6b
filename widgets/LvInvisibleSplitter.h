#pragma once
// Lets the user move the border between two groups of panes laid out by ordinary sizers. It has no
// window of its own on screen: it watches the mouse over the whole program through the global event
// catchers. A press in the gap between a first-side pane (left or above) and a second-side pane
// (right or below) starts a drag; moving resizes the panes at once (live) or moves a thin orange
// preview line, and the release applies the new sizes (each pane's size and minimum size along the
// axis), honouring minimums, collapsible sides and drag directions. Sash is the visible divider the
// owner places beside the border. GUI thread only.
//
// The panes' minimum sizes along the axis are the splitter's: a drag sets them (they hold the border
// where it was left), and a parent too small for every pane takes them down for as long as it is too
// small, the second side first, never below a side's minimum. A side's minimum can be a function that
// is asked again at every drag and every size of the parent (what the pane's content needs now).
#include <functional>
#include <map>
#include <set>
#include <utility>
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
    void addSizer(wxSizer* sizer) { sizers_.insert(sizer); }

    void setFirstMinimum(int size, bool collapsible);
    void setFirstMinimum(std::function<int()> size, bool collapsible);
    void setTopMinimum(int size, bool collapsible) { setFirstMinimum(size, collapsible); }
    void setTopMinimum(std::function<int()> size, bool collapsible) { setFirstMinimum(std::move(size), collapsible); }
    void setSecondMinimum(int size, bool collapsible);
    void setSecondMinimum(std::function<int()> size, bool collapsible);
    void setBottomMinimum(int size, bool collapsible) { setSecondMinimum(size, collapsible); }
    void setBottomMinimum(std::function<int()> size, bool collapsible) { setSecondMinimum(std::move(size), collapsible); }
    // A side's minimum as it stands now.
    int firstMinimum() const { return firstMinimum_(); }
    int secondMinimum() const { return secondMinimum_(); }
    void setDragLimits(int n) { dragLimitBefore_ = dragLimitAfter_ = n; }
    void setDragLimitBefore(int n) { dragLimitBefore_ = n; }
    void setDragLimitAfter(int n) { dragLimitAfter_ = n; }
    void setDragDirections(int mask) { dragDirections_ = mask; }
    void setRestoreOnRelease(bool on) { restoreOnRelease_ = on; }
    void setEnabled(bool on);
    void connectGlobalEvents();
    void disconnectGlobalEvents();

    bool isDragging() const { return dragging_; }

    bool isPointerOnGap() const;
    bool isPointerOnGap(const wxPoint& p) const;
    bool isPointerAtEdge(wxWindow* window, bool leading, const wxPoint& p) const;
    bool isDirectionAllowed(int x, int y) const;
    bool isEvenStep(int x, int y) const;

    bool onGlobalEvent(wxEvent& event) override;

    // The preview line while one is shown (a thin child window of the top-level window), else null.
    wxWindow* getPreviewLine() const { return previewLine_; }

private:
    typedef std::map<wxWindow*, wxSize> SizeMap;

    int mainOf(const wxPoint& p) const { return orientation_ == wxVERTICAL ? p.x : p.y; }
    int crossOf(const wxPoint& p) const { return orientation_ == wxVERTICAL ? p.y : p.x; }
    int extentOf(const wxSize& s) const { return orientation_ == wxVERTICAL ? s.x : s.y; }
    int crossExtentOf(const wxSize& s) const { return orientation_ == wxVERTICAL ? s.y : s.x; }
    wxSize alongMain(int extent) const { return orientation_ == wxVERTICAL ? wxSize(extent, -1) : wxSize(-1, extent); }
    wxWindow* paneAtCross(const std::vector<wxWindow*>& panes, const wxPoint& p) const;
    std::vector<wxWindow*> allPanes() const;

    static wxPoint pressPosition(const wxEvent& event);
    void updateCursor();
    void setDragging(bool start);
    void moveGap(int x, int y, bool apply);
    void applySizes(const SizeMap& sizes, const SizeMap& minSizes);
    void showPreview(wxWindow* top, int edge, int origin, int cross);
    void removePreview();
    void onParentSize(wxSizeEvent& event);

    bool enabled_ = true;
    bool dragging_ = false;
    bool restoreOnRelease_ = false;
    bool cursorShown_ = false;
    int orientation_;
    int dragLimitBefore_ = 10;
    int dragLimitAfter_ = 10;
    std::function<int()> firstMinimum_ = [] { return 0; };
    bool firstCollapsible_ = false;
    std::function<int()> secondMinimum_ = [] { return 10; };
    bool secondCollapsible_ = false;
    int dragDirections_ = wxALL;
    bool liveResize_;
    std::vector<wxWindow*> firstResizable_, firstPanes_, secondResizable_, secondPanes_;
    std::set<wxSizer*> sizers_;
    wxPoint dragStart_{-1, -1};
    SizeMap startSizes_, startMinSizes_;
    bool overGap_ = false;
    wxWindow* previewLine_ = nullptr;
    // Panes whose minimum a too small parent took down, with their minimum before.
    std::map<wxWindow*, wxSize> taken_;
    bool inParentSize_ = false;
};

// The visible divider: its background colour with a small dark grip in the middle.
class Sash : public wxPanel {
public:
    explicit Sash(wxWindow* parent);

private:
    void onPaint(wxPaintEvent& event);
    void onEraseBackground(wxEraseEvent&) {}
};
