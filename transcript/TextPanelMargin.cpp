// The transcript panel's margin (paragraph numbers, speaker bars, the grey bands beside the page and
// the play mark) and following playback in synchro mode.
#include <algorithm>

#include "core/PreferenceKeys.h"
#include "core/Stores.h"
#include "transcript/ParTimeManager.h"
#include "transcript/Speaker.h"
#include "transcript/SpeakerRegistry.h"
#include "transcript/TextPanel.h"

namespace {

const wxColour kBandLight(237, 237, 237), kBandDark(60, 60, 60);
const wxColour kNumberLight(147, 147, 147);
const wxColour kMarkLight(226, 236, 249), kMarkDark(80, 80, 80);
// Right edge of the paragraph numbers and left edge of the play mark.
constexpr int kNumberRight = 38;
// The play mark starts four pixels right of the numbers' right edge (38 + 4 = 42).
constexpr int kMarkLeft = 42;
constexpr int kSpeakerBarWidth = 5;

// Built once, on the first paint, and handed out by value on each later call.
wxFont numberFont()
{
    static const wxFont font(wxFontInfo(10).Family(wxFONTFAMILY_SWISS));
    return font;
}

}  // namespace

wxRect TextPanel::firstLineRect(wxRichTextObject& paragraph)
{
    // The first line's place as the layout left it: no measuring and no drawing context.
    if (auto* laidOut = wxDynamicCast(&paragraph, wxRichTextParagraph)) {
        const wxRichTextLineVector& lines = laidOut->GetLines();
        if (!lines.empty()) {
            const wxRichTextLine* line = lines[0];
            if (line->GetSize().y > 0)
                return wxRect(line->GetAbsolutePosition(), line->GetSize());
        }
    }
    // Used when the object is not a laid-out paragraph, has no lines yet, or its first line has no
    // height: the caret rectangle at the paragraph's start stands in for the line.
    wxRect caret;
    GetCaretPositionForIndex(paragraph.GetRange().GetStart(), caret);
    return caret;
}

// Drawn in this order, each layer over the last: the base background, the grey bands, the
// paragraph numbers with speaker bars, the play mark, then the search hits.
void TextPanel::PaintBackground(wxDC& dc)
{
    LvRichTextCtrl::PaintBackground(dc);
    const wxColour band = darkMode ? kBandDark : kBandLight;
    dc.SetBrush(wxBrush(band, wxBRUSHSTYLE_SOLID));
    dc.SetPen(wxPen(band, 1, wxPENSTYLE_SOLID));
    const wxSize client = GetClientSize();
    // The physical point (-2, -2) in logical terms is the scrolled view's top left, two pixels
    // out; with heights of client.y + 4 the bands overrun the view by two pixels on each side.
    const wxPoint origin = GetLogicalPoint(wxPoint(-2, -2));
    const int top = origin.y;
    dc.DrawRectangle(origin.x, top, leftMargin_ - 8, client.y + 4);
    const int r = GetBuffer().GetAttributes().GetTextBoxAttr().GetMargins().GetRight().GetValue();
    // The right band shows only for a right margin above 10 and is r - 10 wide: a margin of 30
    // gives a 20-pixel band flush with the right edge.
    if (r > 10)
        dc.DrawRectangle(client.x - (r - 10), top, r - 10, client.y + 4);

    dc.SetFont(numberFont());
    dc.SetTextForeground(lookColours().dimText.IsOk() ? lookColours().dimText : kNumberLight);
    const int charHeight = dc.GetCharHeight();
    const bool speakerMarks = prefsStore && prefsStore->getInt(SPEAKERMARK) == 1;
    SpeakerRegistry& registry = SpeakerRegistry::instance();
    const int bottom = top + client.y + 4;
    // Only what the paint covers is drawn: after a key that is the changed lines, not the whole view.
    const wxRect update = GetUpdateRegion().GetBox();
    // An empty update box is taken as the whole view.
    const int updateTop = update.IsEmpty() ? top : GetLogicalPoint(update.GetTopLeft()).y;
    const int updateBottom = update.IsEmpty() ? bottom : GetLogicalPoint(update.GetBottomLeft()).y;

    // Paragraphs above the view are only counted; the walk ends below the view.
    int number = 0;
    for (wxRichTextObjectList::compatibility_iterator node = GetBuffer().GetChildren().GetFirst(); node;
         node = node->GetNext()) {
        wxRichTextObject* paragraph = node->GetData();
        const wxRichTextRange range = paragraph->GetRange();
        // A paragraph of length 1 or less holds only its end and gets no number, so numbers count
        // the non-empty paragraphs only.
        if (range.GetLength() <= 1)
            continue;
        ++number;
        if (!paragraph->IsShown())
            break;  // waits for its layout, as do those after it
        const int y = paragraph->GetPosition().y;
        if (y > std::min(bottom, updateBottom))
            break;
        const int h = paragraph->GetCachedSize().y;
        // Skipped when it starts more than 10 pixels above the view, or ends (at least one
        // character high) above the region to repaint.
        if (y + 10 < top || y + std::max(h, charHeight) < updateTop)
            continue;
        const wxString label = wxString::Format("%d", number);
        const wxRect first = firstLineRect(*paragraph);
        // Right-aligned on x 38 and centred on the first line: a 20-pixel line with 14-pixel
        // characters puts the text 3 pixels down.
        dc.DrawText(label, kNumberRight - dc.GetTextExtent(label).x, first.y + (first.height - charHeight) / 2);
        // The last paragraph never gets a bar; the bar spans the paragraph's cached height at the
        // left edge.
        if (speakerMarks && node->GetNext()) {
            if (Speaker* speaker = registry.speakerForLine(number)) {
                const wxColour colour(speaker->red(), speaker->green(), speaker->blue());
                dc.SetPen(wxPen(colour, 1, wxPENSTYLE_SOLID));
                dc.SetBrush(wxBrush(colour, wxBRUSHSTYLE_SOLID));
                if (h > 0)
                    dc.DrawRectangle(0, y, kSpeakerBarWidth, h);
            }
        }
    }

    if (synchro_) {
        wxRect a, b;
        GetCaretPositionForIndex(playbackMarkStart_, a);
        GetCaretPositionForIndex(playbackMarkEnd_, b);
        const wxColour mark = darkMode ? kMarkDark : kMarkLight;
        dc.SetBrush(wxBrush(mark, wxBRUSHSTYLE_SOLID));
        dc.SetPen(wxPen(mark, 1, wxPENSTYLE_SOLID));
        // The mark runs from x 42 to the caret x at its end, as high as the line at its start;
        // nothing is drawn if the end lies left of 42.
        if (b.x > kMarkLeft && a.height > 0)
            dc.DrawRectangle(kMarkLeft, a.y, b.x - kMarkLeft, a.height);
        dc.SetPen(wxPen(*wxBLACK, 1, wxPENSTYLE_SOLID));
    }

    if (markAll_ && !lastSearchText_.empty() && hitPainter_) {
        const long first = GetFirstVisiblePosition();
        const wxPoint lastPoint = GetLogicalPoint(wxPoint(client.x, client.y));
        // The hits are painted from the first visible position to the end of the line at the
        // view's bottom, or to the end of the text when no line is there.
        long last = GetLastPosition();
        if (wxRichTextLine* line = GetBuffer().GetLineAtYPosition(lastPoint.y))
            last = line->GetAbsoluteRange().GetEnd();
        hitPainter_(dc, first, last);
    }
}

// ---- follow playback ------------------------------------------------------------------------------

void TextPanel::setMediaTime(long ms)
{
    LvRichTextCtrl::setMediaTime(ms);
    if (!synchro_)
        return;
    // A negative paragraph means no word is known for this time.
    const ParTimeManager::WordPosition word = ParTimeManager::instance()->wordAt(static_cast<int>(ms));
    if (word.paragraph < 0)
        return;
    // The same word as at the last tick: the mark stands (nothing is looked up, scrolled or painted).
    if (word.paragraph == lastWordParagraph_ && word.start == lastWordStart_ && word.end == lastWordEnd_)
        return;
    lastWordParagraph_ = word.paragraph;
    lastWordStart_ = word.start;
    lastWordEnd_ = word.end;

    // Counts only paragraphs longer than 1, as the margin numbers do, so word.paragraph is a
    // zero-based index among them.
    int index = -1;
    long first = -1;
    for (wxRichTextObjectList::compatibility_iterator node = GetBuffer().GetChildren().GetFirst(); node;
         node = node->GetNext()) {
        const wxRichTextRange range = node->GetData()->GetRange();
        if (range.GetLength() <= 1)
            continue;
        if (++index == word.paragraph) {
            first = range.GetStart();
            break;
        }
    }
    if (first < 0)
        return;
    // A negative start counts as 0 and a negative end as the start: a paragraph at 100 with word 5
    // to 9 gives 105 and 109.
    const long s = first + std::max(0, word.start);
    const long e = word.end >= 0 ? first + word.end : s;
    wxRichTextLine* line = GetVisibleLineForCaretPosition(e);
    if (!line)
        return;
    long p = s;
    const long textLength = GetLastPosition();
    // A line whose range ends at 0 or before is passed over: the search steps forward from the
    // word's start until a line ends later or the text runs out.
    while (line->GetRange().GetEnd() <= 0) {
        if (textLength <= p)
            break;
        ++p;
        line = GetVisibleLineForCaretPosition(p);
        if (!line)
            return;
    }
    const wxRichTextRange range = line->GetAbsoluteRange();
    // The mark stands on the same line: nothing is scrolled or painted.
    if (range.GetStart() == playbackMarkStart_)
        return;
    playbackMarkStart_ = range.GetStart();
    playbackMarkEnd_ = range.GetEnd();
    ScrollIntoView(playbackMarkEnd_, WXK_UP);
    Refresh();
}

void TextPanel::insertTimeArea(long startMs, long endMs)
{
    // In synchro mode the time is only followed; nothing is inserted.
    if (!synchro_)
        LvRichTextCtrl::insertTimeArea(startMs, endMs);
}

void TextPanel::insertDuration(long startMs, long endMs)
{
    if (!synchro_)
        LvRichTextCtrl::insertDuration(startMs, endMs);
}
