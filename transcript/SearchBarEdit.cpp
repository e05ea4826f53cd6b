// The search operations on the transcript panel: find, highlight all, replace one, replace all.
#include <wx/dc.h>
#include <wx/log.h>
#include <wx/utils.h>

#include <algorithm>

#include "transcript/ParagraphEdits.h"
#include "transcript/SearchBar.h"
#include "transcript/SearchBarLogic.h"
#include "transcript/TextPanel.h"
#include "core/Stores.h"
#include "widgets/dialogs/MessageDlg.h"
#include "widgets/dialogs/ModalWindowStack.h"

namespace textsearch {

namespace {

// The plain text and the search text as they are compared: folded unless the search keeps case.
struct Compared {
    wxString text, needle;
    Compared(const wxString& plain, const wxString& search, bool caseSensitive)
        : text(caseSensitive ? plain : foldCase(plain)), needle(caseSensitive ? search : foldCase(search))
    {
    }
};

bool sameText(const wxString& a, const wxString& b, bool caseSensitive)
{
    return caseSensitive ? a == b : foldCase(a) == foldCase(b);
}

// Replaces [from, to) by the text in the style of the replaced text's first character (so that a
// replacement next to a time stamp or a speaker name does not take their style).
void replaceRange(TextPanel& panel, long from, long to, const wxString& replacement)
{
    wxRichTextAttr style;
    panel.GetStyle(from, style);
    panel.Remove(from, to);
    if (replacement.empty())
        return;
    panel.SetInsertionPoint(from);
    panel.SetDefaultStyle(style);
    panel.WriteText(replacement);
}

}  // namespace

long find(TextPanel& panel, const wxString& text, bool caseSensitive, int direction)
{
    panel.setLastSearchText(text);
    panel.setCaseSensitive(caseSensitive);
    const Compared compared(panel.GetValue(), text, caseSensitive);
    long start = std::max(0L, panel.GetCaretPosition());
    if (panel.HasSelection()) {
        long from = 0, to = 0;
        panel.GetSelection(&from, &to);
        start = from + direction;
    }
    long hit = direction < 0 ? findBackward(compared.text, compared.needle, start)
                             : findForward(compared.text, compared.needle, start);
    if (hit < 0) {
        panel.SelectNone();
        hit = direction < 0 ? findBackward(compared.text, compared.needle, -1) : findForward(compared.text, compared.needle, 0);
        if (hit < 0)
            panel.SelectNone();
    }
    if (hit >= 0) {
        panel.SetSelection(hit, hit + static_cast<long>(text.length()));
        panel.ShowPosition(hit);
    }
    panel.Refresh();
    return hit;
}

void setMarkAll(TextPanel& panel, bool on)
{
    panel.setMarkAllFlag(on);
    panel.Refresh();
}

long replace(TextPanel& panel, const wxString& replacement, int direction)
{
    const wxString last = panel.lastSearchText();
    if (last.empty())
        return -1;
    if (panel.HasSelection()) {
        long from = 0, to = 0;
        panel.GetSelection(&from, &to);
        if (sameText(panel.GetRange(from, to), last, panel.isCaseSensitive())) {
            const wxRichTextAttr typing = panel.GetDefaultStyleEx();
            replaceRange(panel, from, to, replacement);
            panel.SetDefaultStyle(typing);
            if (!replacement.empty())
                panel.SetSelection(from, from + static_cast<long>(replacement.length()));
            else
                panel.SelectNone();
        }
    }
    return find(panel, last, panel.isCaseSensitive(), direction);
}

int replaceAll(TextPanel& panel, const wxString& replacement)
{
    const wxString last = panel.lastSearchText();
    if (last.empty())
        return 0;
    wxLogMessage("TEXTPANEL => REPLACE STRINGS - START");
    // No hotkey acts while the text is rewritten.
    ModalSlotGuard noHotkeys;
    wxBusyCursor busy;
    // One copy of the text, every hit found once.
    const std::vector<long> hits = [&] {
        const Compared compared(panel.GetValue(), last, panel.isCaseSensitive());
        return allHits(compared.text, compared.needle);
    }();
    if (!hits.empty()) {
        // A box without buttons says what is being replaced while the text is rewritten.
        const wxString replaceLabel = translationStore ? translationStore->getString("REPLACE_LABEL") : wxString();
        auto* notice = new MessageDlg(panel.GetParent(), replaceLabel + ":\n" + last + " => " + replacement);
        notice->fitLayout();
        notice->Show();
        notice->Update();
        const long length = static_cast<long>(last.length());
        const long replacementLength = static_cast<long>(replacement.length());
        const long caret = shiftedPosition(panel.GetInsertionPoint(), hits, length, replacementLength);
        const wxRichTextAttr typing = panel.GetDefaultStyleEx();
        panel.SelectNone();
        // Each paragraph with hits is rewritten once, its hits from the last to the first. A hit never
        // spans two paragraphs unless the search text holds a line end.
        const bool oneLine = last.find_first_of("\r\n") == wxString::npos;
        const bool quick = oneLine && editParagraphs(panel, "REPLACE_ALL", hits, [&](const wxRichTextParagraph&, long start, ParagraphRuns& runs) {
            const long end = start + runs.length();
            auto from = std::lower_bound(hits.begin(), hits.end(), start);
            auto to = std::upper_bound(from, hits.end(), end);
            for (auto it = to; it != from;) {
                --it;
                runs.replace(*it - start, length, replacement);
            }
        }, caret);
        if (!quick) {
            // The toolkit's way (a paragraph with a picture or a field): from the end, so that the
            // positions of the hits before stay valid.
            panel.Freeze();
            panel.BeginBatchUndo("REPLACE_ALL");
            for (auto it = hits.rbegin(); it != hits.rend(); ++it)
                replaceRange(panel, *it, *it + length, replacement);
            panel.EndBatchUndo();
            panel.Thaw();
            panel.SelectNone();
            panel.SetInsertionPoint(caret);
        }
        panel.SetDefaultStyle(typing);
        panel.setTextChanged(true);
        panel.Refresh();
        notice->Destroy();
    }
    panel.SetFocus();
    wxLogMessage("TEXTPANEL => REPLACE STRINGS - END");
    return static_cast<int>(hits.size());
}

void paintHits(TextPanel& panel, wxDC& dc, long firstVisible, long lastVisible)
{
    const wxString search = panel.lastSearchText();
    if (search.empty())
        return;
    // Only the visible part of the text is read and searched: hits that begin from the first visible
    // position up to the last one.
    const long length = static_cast<long>(search.length());
    const long from = std::max(0L, firstVisible);
    const long to = std::min(panel.GetLastPosition(), lastVisible + length);
    if (to <= from)
        return;
    const Compared compared(panel.GetRange(from, to), search, panel.isCaseSensitive());
    const int right = panel.GetVirtualSize().GetWidth();
    const wxColour top(250, 227, 0), middle(250, 211, 0), bottom(250, 194, 0);
    auto lineLeft = [&panel](long position) {
        wxRichTextLine* line = panel.GetBuffer().GetLineAtPosition(position);
        return line ? line->GetAbsolutePosition().x : 0;
    };
    for (long at = findForward(compared.text, compared.needle, 0); at >= 0 && from + at <= lastVisible;
         at = findForward(compared.text, compared.needle, at + 1)) {
        const long hit = from + at;
        wxRect a, b, c;
        if (!panel.GetCaretPositionForIndex(hit - 1, a) || !panel.GetCaretPositionForIndex(hit, b)
            || !panel.GetCaretPositionForIndex(hit + length - 1, c))
            continue;
        if (b.y == c.y) {
            const bool beginsLine = a.y != b.y;
            const int left = beginsLine ? lineLeft(hit) : a.x;
            dc.GradientFillLinear(wxRect(left, beginsLine ? b.y : a.y, c.x - left, c.height), top, bottom, wxSOUTH);
            continue;
        }
        dc.GradientFillLinear(wxRect(a.x, a.y, right - a.x, a.height), top, middle, wxSOUTH);
        const int left = lineLeft(hit);
        if (a.y + a.height + 1 < c.y) {
            dc.SetPen(wxPen(middle, 1));
            dc.SetBrush(wxBrush(middle));
            dc.DrawRectangle(left, a.y + a.height, right - left, c.y - a.y - a.height);
        }
        dc.GradientFillLinear(wxRect(left, c.y, c.x - left, c.height), middle, bottom, wxSOUTH);
    }
}

}  // namespace textsearch
