// Laying a long text out in the background: the view first, the rest in slices while the program is
// idle, and at once whatever the caret, the view or an edit of the whole text needs. The same for a
// text that got a new width.
#include <algorithm>
#include <chrono>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "transcript/LvRichTextCtrl.h"
#include "widgets/ScrollBar.h"

namespace {

using Clock = std::chrono::steady_clock;

// Paragraph layout takes a fraction of a millisecond: a slice is short enough for keys and paints
// between slices not to wait noticeably.
constexpr double kSliceMs = 8;
// Every layout call of the toolkit walks the whole text a few times over, whatever it lays out. A slice
// lays out at least as long as those walks take (or the layout would take many times its own time),
// but never longer than this: the largest file the program opens keeps the walks well within it.
constexpr double kLongestSliceMs = 60;
// Most paragraphs a slice lays out.
constexpr double kMostPerSlice = 5000;

// A paragraph that waits for its layout is hidden and carries one line of no size. The toolkit lays out
// every paragraph that has no lines, hidden or not, whenever it lays out anything after an edit; with
// the line it only moves it, and it lays out no hidden paragraph when it lays out everything.
void makeWaiting(wxRichTextParagraph& paragraph)
{
    paragraph.Show(false);
    paragraph.ClearLines();
    wxRichTextLine* line = paragraph.AllocateLine(0);
    line->SetRange(wxRichTextRange(0, std::max(0L, paragraph.GetRange().GetLength() - 1)));
    line->SetPosition(wxPoint(0, 0));
    line->SetSize(wxSize(0, 0));
    paragraph.SetCachedSize(wxSize(0, 0));
    paragraph.SetMinSize(wxSize(0, 0));
    paragraph.SetMaxSize(wxSize(0, 0));
}

bool isWaiting(const wxRichTextObject* object) { return object && !object->IsShown(); }

// Hands the memory freed while a long text was loaded and laid out (the file's bytes, its text in
// UTF-8 for the estimator, the lines of the paragraphs that waited) back to the system.
void returnFreedMemory()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

}  // namespace

void LvRichTextCtrl::layOutInBackground()
{
    wxRichTextBuffer& buffer = GetBuffer();
    buffer.UpdateRanges();
    firstWaiting_ = nullptr;
    size_t count = 0;
    for (wxRichTextObjectList::compatibility_iterator node = buffer.GetChildren().GetFirst(); node;
         node = node->GetNext()) {
        if (auto* paragraph = wxDynamicCast(node->GetData(), wxRichTextParagraph)) {
            makeWaiting(*paragraph);
            if (!firstWaiting_)
                firstWaiting_ = paragraph;
            ++count;
        }
    }
    layoutPending_ = count > 0;
    oldWidth_.clear();
    oldWidthFrom_ = nullptr;
    laidOutWidth_ = layoutSpace().width;
    buffer.Invalidate(wxRICHTEXT_NONE);
    // The view at once; a slice or two beyond it, so that the first keys and scrolling find text laid out.
    layOutBelow(GetLogicalPoint(wxPoint(0, 0)).y + 2 * std::max(GetClientSize().y, 100));
}

int LvRichTextCtrl::laidOutHeight()
{
    wxRichTextBuffer& buffer = GetBuffer();
    for (wxRichTextObjectList::compatibility_iterator node = buffer.GetChildren().GetLast(); node;
         node = node->GetPrevious()) {
        const wxRichTextObject* paragraph = node->GetData();
        if (!isWaiting(paragraph) && paragraph->GetCachedSize().y >= 0)
            return paragraph->GetPosition().y + paragraph->GetCachedSize().y + buffer.GetBottomMargin();
    }
    return buffer.GetTopMargin() + buffer.GetBottomMargin();
}

bool LvRichTextCtrl::layOutNext(size_t count)
{
    if (!layoutPending_)
        return false;
    wxRichTextBuffer& buffer = GetBuffer();
    wxRichTextObjectList::compatibility_iterator node;
    if (firstWaiting_ && isWaiting(firstWaiting_))
        node = buffer.GetChildren().Find(firstWaiting_);
    if (!node) {
        for (node = buffer.GetChildren().GetFirst(); node && !isWaiting(node->GetData()); node = node->GetNext()) {
        }
    }
    if (!node) {
        layoutPending_ = false;
        firstWaiting_ = nullptr;
        SetupScrollbars();
        return false;
    }
    // Edits keep the ranges counted, except quiet replacements, which say so.
    if (rangesStale)
        renewRanges();
    wxRichTextObject* first = node->GetData();
    const long start = first->GetRange().GetStart();
    long end = start;
    for (size_t k = 0; node && k < count && isWaiting(node->GetData()); ++k, node = node->GetNext()) {
        auto* paragraph = static_cast<wxRichTextParagraph*>(node->GetData());
        paragraph->Show(true);
        paragraph->ClearLines();
        paragraph->Invalidate(wxRICHTEXT_ALL);
        end = paragraph->GetRange().GetEnd();
        sliceLast_ = paragraph;
    }
    firstWaiting_ = node && isWaiting(node->GetData()) ? node->GetData() : nullptr;
    if (!firstWaiting_) {
        // The next one to wait, if any, is found by the next slice.
        for (; node && !isWaiting(node->GetData()); node = node->GetNext()) {
        }
        firstWaiting_ = node ? node->GetData() : nullptr;
        layoutPending_ = firstWaiting_ != nullptr;
    }
    buffer.Invalidate(wxRichTextRange(start, end));
    LayoutContent();
    sliceLast_ = nullptr;
    if (IsFrozen())
        return layoutPending_;
    // What came into the view is drawn; the scroll bar follows the height laid out.
    SetupScrollbars();
    const int top = GetPhysicalPoint(first->GetPosition()).y;
    if (top < GetClientSize().y)
        RefreshRect(wxRect(0, std::max(0, top), GetClientSize().x, GetClientSize().y), false);
    return layoutPending_;
}

void LvRichTextCtrl::SliceCost::record(size_t count, double ms)
{
    if (count == 0)
        return;
    // A slice many times longer than its estimate was held up by something else (the machine, the
    // toolkit's first use of a font): it teaches nothing, unless the next one says the same.
    const double expected = fixedMs + paragraphMs * double(count);
    if (lastCount != 0 && ms > 4 * expected + 20 && lastMs >= 0) {
        lastMs = -1;  // the next slice is compared with none
        return;
    }
    // Two slices of clearly different sizes tell the part of any slice from the part of a paragraph;
    // of nearly the same size, their difference is the machine's noise, which could make a paragraph
    // look free and the next slice huge.
    const size_t smaller = std::min(count, lastCount), larger = std::max(count, lastCount);
    if (lastCount != 0 && lastMs >= 0 && 2 * larger >= 3 * smaller) {
        const double perParagraph = (ms - lastMs) / (double(count) - double(lastCount));
        if (perParagraph > 0) {
            paragraphMs = perParagraph;
            fixedMs = std::max(0.0, ms - perParagraph * double(count));
        }
    } else {
        paragraphMs = std::max(0.001, (ms - fixedMs) / double(count));
    }
    lastCount = count;
    lastMs = ms;
}

size_t LvRichTextCtrl::SliceCost::nextCount(double targetMs) const
{
    const double aim = std::clamp(2 * fixedMs, targetMs, kLongestSliceMs);
    const double room = aim - fixedMs;
    const size_t count = static_cast<size_t>(std::clamp(room / paragraphMs, 1.0, kMostPerSlice));
    if (lastCount == 0)
        return count;
    // Slices of one paragraph each cannot tell the part of any slice from the paragraph's: one of two
    // tells it.
    if (count == 1 && lastCount == 1)
        return 2;
    // A slice at most doubles the last one: an estimate that is off costs one slice twice as long as
    // the last, whose time then sets it right.
    return std::min(count, 2 * lastCount + 1);
}

bool LvRichTextCtrl::timedSlice(const std::function<bool(size_t)>& slice)
{
    const size_t count = sliceCost_.nextCount(kSliceMs);
    const Clock::time_point before = Clock::now();
    const bool more = slice(count);
    sliceCost_.record(count, std::chrono::duration<double, std::milli>(Clock::now() - before).count());
    return more;
}

void LvRichTextCtrl::layOutFor(int ms)
{
    const Clock::time_point until = Clock::now() + std::chrono::milliseconds(ms);
    while (isLayoutPending()) {
        // The paragraphs laid out for an old width stand before those that wait.
        const bool more = !oldWidth_.empty() ? timedSlice([this](size_t n) { return layOutNextOldWidth(n); })
                                             : timedSlice([this](size_t n) { return layOutNext(n); });
        if (!more && !isLayoutPending())
            break;
        if (Clock::now() >= until)
            break;
    }
}

void LvRichTextCtrl::onIdleLayout(wxIdleEvent& event)
{
    event.Skip();
    if (!isLayoutPending() || IsFrozen())
        return;
    layOutFor(static_cast<int>(kSliceMs));
    if (isLayoutPending())
        event.RequestMore();
    else
        returnFreedMemory();
}

void LvRichTextCtrl::finishLayout()
{
    // In few large slices: the window waits for all of it anyway.
    while (!oldWidth_.empty())
        layOutNextOldWidth(std::max(size_t(500), GetBuffer().GetChildCount() / 20));
    while (layoutPending_)
        layOutNext(std::max(size_t(500), GetBuffer().GetChildCount() / 20));
}

void LvRichTextCtrl::layOutThrough(long position)
{
    wxRichTextParagraph* paragraph = GetBuffer().GetParagraphAtPosition(std::max(0L, position));
    if (paragraph && isForOldWidth(paragraph)) {
        // The paragraph alone: the view around it follows when it is drawn.
        wxRichTextObjectList::compatibility_iterator node = GetBuffer().GetChildren().Find(paragraph);
        if (node)
            layOutRun(node, node);
    }
    while (layoutPending_) {
        paragraph = GetBuffer().GetParagraphAtPosition(std::max(0L, position));
        if (paragraph && !isWaiting(paragraph))
            return;
        layOutNext(std::max(size_t(200), GetBuffer().GetChildCount() / 100));
    }
}

void LvRichTextCtrl::layOutBelow(int y)
{
    while (layoutPending_ && laidOutHeight() <= y)
        layOutNext(sliceCost_.nextCount(kSliceMs));
}

// ---- a new width ----------------------------------------------------------------------------------

wxRect LvRichTextCtrl::layoutSpace() const
{
    wxRect space(GetUnscaledSize(GetClientSize()));
    space.width = std::max(space.width, 10);
    space.height = std::max(space.height, 10);
    return space;
}

void LvRichTextCtrl::onSize(wxSizeEvent&)
{
    // The scroll helper fits the scrolling to the new size by itself (after this handler).
    if (laidOutWidth_ >= 0 && layoutSpace().width != laidOutWidth_ && !GetBuffer().GetChildren().IsEmpty()) {
        relayOutForWidth();
        return;
    }
    // The same width: nothing moves. What came into view is laid out if it waits.
    if (!isLayoutPending() || IsFrozen())
        return;
    const int top = GetLogicalPoint(wxPoint(0, 0)).y;
    layOutBelow(top + 2 * std::max(GetClientSize().y, 100));
    layOutOldWidthIn(0, GetClientSize().y);
}

void LvRichTextCtrl::relayOutForWidth()
{
    wxRichTextBuffer& buffer = GetBuffer();
    oldWidth_.clear();
    oldWidthFrom_ = nullptr;
    for (wxRichTextObjectList::compatibility_iterator node = buffer.GetChildren().GetFirst(); node;
         node = node->GetNext()) {
        if (!node->GetData()->IsShown())
            break;  // what waits is laid out at the width of its turn
        oldWidth_.insert(node->GetData());
    }
    if (oldWidth_.empty())
        return;
    oldWidthFrom_ = buffer.GetChildren().GetFirst()->GetData();
    laidOutWidth_ = layoutSpace().width;
    // The view and a screen below it at once, the text above it after.
    layOutOldWidthIn(0, 2 * GetClientSize().y);
    if (!IsFrozen())
        Refresh(false);
}

void LvRichTextCtrl::layOutOldWidthIn(int above, int below)
{
    if (oldWidth_.empty())
        return;
    wxRichTextBuffer& buffer = GetBuffer();
    auto viewTop = [this] { return GetLogicalPoint(wxPoint(0, 0)).y; };
    wxRichTextObjectList::compatibility_iterator node = buffer.GetChildren().GetFirst();
    for (; node && node->GetData()->IsShown(); node = node->GetNext()) {
        const wxRichTextObject* paragraph = node->GetData();
        if (paragraph->GetPosition().y + paragraph->GetCachedSize().y > viewTop() - above)
            break;
    }
    // Laying out a run above the view moves the view with its text: the band follows it.
    while (node && node->GetData()->IsShown() && node->GetData()->GetPosition().y < viewTop() + below) {
        if (!isForOldWidth(node->GetData())) {
            node = node->GetNext();
            continue;
        }
        wxRichTextObjectList::compatibility_iterator last = node;
        while (last->GetNext() && isForOldWidth(last->GetNext()->GetData())
               && last->GetNext()->GetData()->GetPosition().y < viewTop() + below)
            last = last->GetNext();
        const wxRichTextObjectList::compatibility_iterator after = last->GetNext();
        layOutRun(node, last);
        node = after;
    }
}

bool LvRichTextCtrl::layOutNextOldWidth(size_t count)
{
    wxRichTextBuffer& buffer = GetBuffer();
    wxRichTextObjectList::compatibility_iterator node;
    if (oldWidthFrom_)
        node = buffer.GetChildren().Find(oldWidthFrom_);
    if (!node)
        node = buffer.GetChildren().GetFirst();
    for (; node && node->GetData()->IsShown() && !isForOldWidth(node->GetData()); node = node->GetNext()) {
    }
    if (!node || !node->GetData()->IsShown()) {
        // Every paragraph is laid out for the width now (the set holds only deleted ones, if any).
        oldWidth_.clear();
        oldWidthFrom_ = nullptr;
        if (!IsFrozen())
            SetupScrollbars();
        return false;
    }
    wxRichTextObjectList::compatibility_iterator last = node;
    for (size_t k = 1; k < count && last->GetNext() && isForOldWidth(last->GetNext()->GetData()); ++k)
        last = last->GetNext();
    oldWidthFrom_ = last->GetNext() ? last->GetNext()->GetData() : nullptr;
    layOutRun(node, last);
    return true;
}

void LvRichTextCtrl::layOutRun(wxRichTextObjectList::compatibility_iterator first,
                               wxRichTextObjectList::compatibility_iterator last)
{
    wxRichTextBuffer& buffer = GetBuffer();
    if (rangesStale)
        renewRanges();
    wxRichTextObject* from = first->GetData();
    wxRichTextObject* to = last->GetData();
    const int top = from->GetPosition().y;
    const int oldBottom = to->GetPosition().y + to->GetCachedSize().y;
    const int viewTop = GetLogicalPoint(wxPoint(0, 0)).y;
    for (wxRichTextObjectList::compatibility_iterator node = first;; node = node->GetNext()) {
        oldWidth_.erase(node->GetData());
        if (node == last)
            break;
    }
    buffer.Invalidate(wxRichTextRange(from->GetRange().GetStart(), to->GetRange().GetEnd()));
    layOutChanged();
    const int delta = to->GetPosition().y + to->GetCachedSize().y - oldBottom;
    if (oldBottom <= viewTop) {
        // Above the view: the view stays on the text it shows.
        if (delta != 0)
            keepViewOnText(delta);
    } else if (!IsFrozen()) {
        const int shown = GetPhysicalPoint(wxPoint(0, top)).y;
        if (shown < GetClientSize().y)
            RefreshRect(wxRect(0, std::max(0, shown), GetClientSize().x, GetClientSize().y - std::max(0, shown)), false);
    }
    if (!IsFrozen())
        SetupScrollbars();
}

void LvRichTextCtrl::keepViewOnText(int delta)
{
    int ppuX = 0, ppuY = 0;
    GetScrollPixelsPerUnit(&ppuX, &ppuY);
    if (ppuY <= 0)
        return;
    const int wanted = std::max(0, m_yScrollPosition * ppuY + delta);
    const int units = (wanted + ppuY / 2) / ppuY;
    m_yScrollPosition = units;
    // The view starts in whole units: what it shows moves by the rest.
    const int rest = units * ppuY - wanted;
    if (rest != 0 && !IsFrozen())
        scrollView(-rest);
    if (scrollBarAlive)
        scrollBar->setPosition(units * ppuY);
}

void LvRichTextCtrl::SelectAll()
{
    finishLayout();
    wxRichTextCtrl::SelectAll();
}

void LvRichTextCtrl::ShowPosition(long position)
{
    layOutThrough(position);
    wxRichTextCtrl::ShowPosition(position);
}

bool LvRichTextCtrl::ScrollIntoView(long position, int keyCode)
{
    // Within a key's frozen writes the text is not laid out yet: the view follows the caret once they
    // are done.
    if (keyWrites_ > 0 && IsFrozen()) {
        showCaretAfterKey_ = true;
        return false;
    }
    layOutThrough(position + 1);
    return wxRichTextCtrl::ScrollIntoView(position, keyCode);
}
