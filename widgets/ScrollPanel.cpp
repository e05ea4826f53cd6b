/*
 * Shows a content panel inside a viewport, beside a vertical ScrollBar and a filler, and shifts
 * the content up by the bar's position. The bar reports each change with a queued scroll event
 * bound in connectScrollBar, and onScrollBarUpdated moves the content. relayout runs when owners
 * call it and on every resize after setup. It rescales the position to the new content length,
 * shows the bar or the filler, and lays out again. The panel answers the bar's size queries as its
 * Scrollable target.
 */
#include "widgets/ScrollPanel.h"

#include <algorithm>

#include <wx/sizer.h>

#include "core/GuiUtil.h"

wxBEGIN_EVENT_TABLE(ScrollPanel, wxPanel)
    EVT_SIZE(ScrollPanel::onSize)
wxEND_EVENT_TABLE()

ScrollPanel::ScrollPanel(wxWindow* parent, const wxPoint& pos, const wxSize& size, int barId)
    : wxPanel(parent, wxID_ANY, pos, size, wxTAB_TRAVERSAL | wxNO_BORDER, "panel"), barId(barId)
{
    // buildLayout configures the bar, so it is created first. Its id is read back because wxID_ANY
    // yields a generated one, and the binding filters on that id.
    scrollBar = new ScrollBar(this, barId);
    this->barId = scrollBar->GetId();
    initPanel();
}

ScrollPanel::~ScrollPanel()
{
    // The bar unregisters this panel as its target while the panel is still whole.
    delete scrollBar;
    scrollBar = nullptr;
}

void ScrollPanel::initPanel()
{
    // The order matters: the layout must exist before the content is placed, and the binding comes
    // last. initialised lets onSize relayout only after all three steps.
    buildLayout();
    layoutContent();
    connectScrollBar();
    initialised = true;
}

void ScrollPanel::buildLayout()
{
    scrollBar->wxWindow::SetBackgroundColour(GetBackgroundColour());
    scrollBar->setBarSize(16, 16);
    viewport = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER, "panel");
    contentPanel =
        new wxPanel(viewport, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER, "panel");
    contentPanel->SetSizer(new wxBoxSizer(wxVERTICAL), true);
    // The bar refuses a window that is already registered, so a repeated call here leaves the
    // first binding in place.
    scrollBar->setTarget(this, true);
    scrollBar->scrollTo(0, SCROLL_TO_TOP);
    filler = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxSize(24, 24), wxTAB_TRAVERSAL | wxNO_BORDER, "panel");
    filler->SetBackgroundColour(GetBackgroundColour());
}

void ScrollPanel::layoutContent()
{
    contentPanel->SetSize(viewport->GetSize());
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    sizer->Add(viewport, 1, wxEXPAND);
    // wxFIXED_MINSIZE holds the bar at the minimum width that setBarSize gave it.
    sizer->Add(scrollBar, 0, wxEXPAND | wxFIXED_MINSIZE);
    sizer->Add(filler, 0, wxEXPAND);
    // Starts hidden; relayout shows it while the bar is hidden but allowed.
    filler->Hide();
    SetSizer(sizer, true);
}

void ScrollPanel::connectScrollBar()
{
    scrollBar->Bind(wxEVT_COMMAND_SCROLLBAR_UPDATED, &ScrollPanel::onScrollBarUpdated, this, barId);
}

wxSize ScrollPanel::visibleSize()
{
    return viewport ? viewport->GetSize() : wxSize(0, 0);
}

wxSize ScrollPanel::virtualSize()
{
    // Any value other than (-1, -1), even one with a single -1, replaces the content's best size.
    if (fixedVirtualSize != wxSize(-1, -1))
        return fixedVirtualSize;
    return contentPanel ? contentPanel->GetBestSize() : wxSize(0, 0);
}

void ScrollPanel::scrollTo(int distance)
{
    // The Scrollable entry point is relative: it scrolls by the given distance.
    scrollBar->scrollBy(distance);
}

void ScrollPanel::scrollTo(int position, int flags)
{
    scrollBar->scrollTo(position, flags);
}

void ScrollPanel::setScrollBarSize(int barThickness, int thumbThickness)
{
    scrollBar->setBarSize(barThickness, thumbThickness);
}

void ScrollPanel::moveContent(int x, int y)
{
    const wxSize v = viewport->GetSize();
    // Down to the viewport's bottom edge at least, and never shorter than the rows need: the box
    // sizer would squeeze rows below their minimum heights to fit a shorter panel.
    const int rowsHeight = contentPanel->GetSizer() ? contentPanel->GetSizer()->GetMinSize().y : 0;
    // One pixel wider than the viewport, and tall enough to reach the viewport's bottom from y: a
    // viewport 300 high with y = -200 gives 500, unless the rows need more.
    const wxSize size(v.x + 1, std::max(v.y - y, rowsHeight));
    contentPanel->SetMinSize(size);
    contentPanel->SetSize(size);
    contentPanel->Layout();
    contentPanel->Move(x, y);
}

void ScrollPanel::setShowScrollBar(bool show)
{
    showScrollBar = show;
    scrollBar->setKeptHidden(!show);
}

void ScrollPanel::relayout()
{
    scrollBar->rescaleToContent();
    scrollBar->updateState();
    if (filler) {
        if (scrollBar->IsShown())
            filler->Hide();
        else
            filler->Show(showScrollBar);
    }
    // The viewport needs its new size before moveContent sizes the content to it, so layout comes
    // first.
    Layout();
    moveContent(contentPanel->GetPosition().x, -scrollBar->getPosition());
    contentPanel->Refresh();
    Layout();
    Refresh();
}

void ScrollPanel::scrollToFocus(bool toBottom)
{
    wxWindow* f = wxWindow::FindFocus();
    if (!f || !GuiUtil::isAncestorOf(contentPanel, f))
        return;
    int y = toBottom ? f->GetSize().y : 0;
    // Adds positions up to the content panel to get the focused window's top, or its bottom, in
    // content coordinates; the view is centred on it only if it is out of view.
    for (wxWindow* w = f; w && w != contentPanel; w = w->GetParent())
        y += w->GetPosition().y;
    scrollBar->scrollTo(y, SCROLL_TO_CENTRE | SCROLL_ONLY_IF_HIDDEN);
}

bool ScrollPanel::SetBackgroundColour(const wxColour& colour)
{
    // wxWindow's version is called on the bar directly, and every part takes the same colour.
    scrollBar->wxWindow::SetBackgroundColour(colour);
    wxWindow::SetBackgroundColour(colour);
    if (viewport)
        viewport->SetBackgroundColour(colour);
    if (contentPanel)
        contentPanel->SetBackgroundColour(colour);
    if (filler)
        filler->SetBackgroundColour(colour);
    return true;
}

void ScrollPanel::onSize(wxSizeEvent& event)
{
    // Skipped so that default sizing still runs; relayout waits until initPanel has finished.
    event.Skip();
    if (initialised)
        relayout();
}

void ScrollPanel::onScrollBarUpdated(wxCommandEvent& /*event*/)
{
    // The content's top sits at minus the bar's position, so position 120 puts the content 120
    // pixels above the viewport's top.
    moveContent(contentPanel->GetPosition().x, -scrollBar->getPosition());
}
