#pragma once
// The program's scrolling container: a viewport showing a column of rows (the content panel) that
// its own ScrollBar moves up and down. Owners put their rows into getContentPanel()'s sizer and call
// relayout() after every change of the content. The panel is the Scrollable target of its bar, so
// the wheel scrolls it anywhere over it, bar included.
#include <wx/panel.h>

#include "widgets/ScrollBar.h"
#include "widgets/Scrollable.h"

class ScrollPanel : public wxPanel, public Scrollable {
public:
    ScrollPanel(wxWindow* parent, const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                int barId = wxID_ANY);
    ~ScrollPanel() override;

    wxPanel* getContentPanel() const { return contentPanel; }
    wxPanel* getViewport() const { return viewport; }
    ScrollBar* getScrollBar() const { return scrollBar; }

    // Scrollable: the viewport's size, the content's (or the fixed) size, and a relative scroll.
    wxSize visibleSize() override;
    wxSize virtualSize() override;
    void scrollTo(int distance) override;

    // Scrolls through the bar; flags as ScrollAlign.
    void scrollTo(int position, int flags);
    void scrollBy(int distance) { scrollBar->scrollBy(distance); }
    void setScrollBarSize(int barThickness, int thumbThickness);
    // A virtual size instead of the content's own; (-1, -1) returns to the content's size.
    void setVirtualSize(int width, int height) { fixedVirtualSize = wxSize(width, height); }
    // With false the bar is never shown (the content still scrolls by wheel and focus) and the
    // viewport takes the whole width; with true (the default) the bar shows while the content is
    // taller than the viewport, and a filler keeps its place while it is hidden.
    void setShowScrollBar(bool show);
    bool isScrollBarAllowed() const { return showScrollBar; }
    void relayout();
    // Brings the focused window (when inside the content) into view, its bottom edge when toBottom.
    void scrollToFocus(bool toBottom);

    bool SetBackgroundColour(const wxColour& colour) override;

protected:
    // Build steps; a subclass may replace them and call initPanel() again at the end of its
    // constructor.
    virtual void buildLayout();
    virtual void layoutContent();
    virtual void connectScrollBar();
    virtual void initPanel();
    void moveContent(int x, int y);

    wxPanel* filler = nullptr;
    bool showScrollBar = true;
    wxSize fixedVirtualSize{-1, -1};
    bool initialised = false;
    ScrollBar* scrollBar = nullptr;  // child window, destroyed before the panel
    wxPanel* viewport = nullptr;
    int barId;
    wxPanel* contentPanel = nullptr;

private:
    void onSize(wxSizeEvent& event);
    void onScrollBarUpdated(wxCommandEvent& event);

    wxDECLARE_EVENT_TABLE();
};
