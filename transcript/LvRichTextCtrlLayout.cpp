// Laying a long text out in the background: the view first, the rest in slices while the program is
// idle, and at once whatever the caret, the view or an edit of the whole text needs.
#include <algorithm>
#include <chrono>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "transcript/LvRichTextCtrl.h"

namespace {

using Clock = std::chrono::steady_clock;

// Paragraph layout takes a fraction of a millisecond: a slice is short enough for keys and paints
// between slices not to wait noticeably.
constexpr int kSliceMs = 12;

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

// Every layout call of the toolkit walks the whole buffer once over (ranges, invalidation, moving what
// follows), whatever it lays out: a slice takes at least one in 200 of the paragraphs, so that in a
// text of a hundred thousand paragraphs this walk does not cost many times the layout itself.
size_t leastSlice(const wxRichTextBuffer& buffer, size_t least)
{
    return std::max(least, buffer.GetChildCount() / 200);
}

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
    buffer.UpdateRanges();
    const long start = node->GetData()->GetRange().GetStart();
    long end = start;
    for (size_t k = 0; node && k < count && isWaiting(node->GetData()); ++k, node = node->GetNext()) {
        auto* paragraph = static_cast<wxRichTextParagraph*>(node->GetData());
        paragraph->Show(true);
        paragraph->ClearLines();
        paragraph->Invalidate(wxRICHTEXT_ALL);
        end = paragraph->GetRange().GetEnd();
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
    if (IsFrozen())
        return layoutPending_;
    // What came into the view is drawn; the scroll bar follows the height laid out.
    SetupScrollbars();
    wxRichTextObject* first = buffer.GetParagraphAtPosition(start);
    const int top = first ? GetPhysicalPoint(first->GetPosition()).y : 0;
    if (top < GetClientSize().y)
        RefreshRect(wxRect(0, std::max(0, top), GetClientSize().x, GetClientSize().y), false);
    return layoutPending_;
}

void LvRichTextCtrl::layOutFor(int ms)
{
    const Clock::time_point until = Clock::now() + std::chrono::milliseconds(ms);
    while (layoutPending_) {
        const Clock::time_point before = Clock::now();
        if (!layOutNext(sliceSize_))
            break;
        const double took = std::chrono::duration<double, std::milli>(Clock::now() - before).count();
        // The next slice as large as fits into the time of one slice.
        const double scaled = took > 0.1 ? double(sliceSize_) * kSliceMs / took : double(sliceSize_) * 2;
        const double least = static_cast<double>(leastSlice(GetBuffer(), 5));
        sliceSize_ = static_cast<size_t>(std::clamp(scaled, least, std::max(least, 2000.0)));
        if (Clock::now() >= until)
            break;
    }
}

void LvRichTextCtrl::onIdleLayout(wxIdleEvent& event)
{
    event.Skip();
    if (!layoutPending_ || IsFrozen())
        return;
    layOutFor(kSliceMs);
    if (layoutPending_)
        event.RequestMore();
    else
        returnFreedMemory();
}

void LvRichTextCtrl::finishLayout()
{
    // In few large slices: the window waits for all of it anyway.
    while (layoutPending_)
        layOutNext(std::max({sliceSize_, size_t(500), GetBuffer().GetChildCount() / 20}));
}

void LvRichTextCtrl::layOutThrough(long position)
{
    while (layoutPending_) {
        wxRichTextParagraph* paragraph = GetBuffer().GetParagraphAtPosition(std::max(0L, position));
        if (paragraph && !isWaiting(paragraph))
            return;
        layOutNext(std::max({sliceSize_, size_t(200), GetBuffer().GetChildCount() / 100}));
    }
}

void LvRichTextCtrl::layOutBelow(int y)
{
    while (layoutPending_ && laidOutHeight() <= y)
        layOutNext(sliceSize_);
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
