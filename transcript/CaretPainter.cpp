#include "transcript/CaretPainter.h"

#include <algorithm>

#include <wx/caret.h>
#include <wx/dc.h>
#include <wx/window.h>

static_assert(sizeof(PaintedCaret) >= PaintedCaret::kToolkitCaretBytes,
              "the toolkit reads and writes its caret's fields up to kToolkitCaretBytes");

CaretPainter::CaretPainter(wxWindow* window) : window_(window)
{
    timer_.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { toggle(); });
    const wxCaret* old = window->GetCaret();
    if (old && !dynamic_cast<const PaintedCaret*>(old)) {
        auto* caret = new PaintedCaret(window, old->GetSize());
        caret->Move(old->GetPosition());
        if (old->IsVisible())
            caret->Show();
        window->SetCaret(caret);  // the toolkit's caret goes, and its timer with it
    }
}

CaretPainter::~CaretPainter() { timer_.Stop(); }

void CaretPainter::refresh()
{
    const wxCaret* caret = window_->GetCaret();
    if (caret)
        window_->RefreshRect(wxRect(caret->GetPosition(), caret->GetSize()), false);
}

void CaretPainter::restart()
{
    shown_ = true;
    const int blink = wxCaret::GetBlinkTime();
    if (blink > 0) {
        blinksLeft_ = std::max(1, kBlinkTimeoutMs / (2 * blink));
        timer_.Start(blink);
    }
    refresh();
}

void CaretPainter::toggle()
{
    const wxCaret* caret = window_->GetCaret();
    if (wxWindow::FindFocus() != window_) {
        // No caret shows without the focus; the focus coming back restarts the blinking.
        timer_.Stop();
        shown_ = true;
        return;
    }
    if (!caret || !caret->IsVisible()) {
        // Hidden for a moment (the control hides it while it scrolls): it shows whole when it comes back.
        // A caret hidden for good does not keep the program awake.
        shown_ = true;
        if (--blinksLeft_ <= 0)
            timer_.Stop();
        return;
    }
    shown_ = !shown_;
    refresh();
    if (shown_ && --blinksLeft_ <= 0)
        timer_.Stop();
}

void CaretPainter::draw(wxDC& dc, const wxPoint& logicalPosition, bool typingResumesHere) const
{
    const wxCaret* caret = window_->GetCaret();
    if (!caret || !caret->IsVisible() || !shown_)
        return;
    const bool focused = wxWindow::FindFocus() == window_;
    if (!focused && !typingResumesHere)
        return;
    dc.SetPen(wxPen(colour_, 1, wxPENSTYLE_SOLID));
    dc.SetBrush(focused ? wxBrush(colour_, wxBRUSHSTYLE_SOLID) : *wxTRANSPARENT_BRUSH);
    dc.DrawRectangle(wxRect(logicalPosition, caret->GetSize()));
}
