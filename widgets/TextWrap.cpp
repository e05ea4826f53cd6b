#include "widgets/TextWrap.h"

#include <algorithm>
#include <map>
#include <set>
#include <vector>

#include <wx/app.h>
#include <wx/tokenzr.h>
#include <wx/toplevel.h>
#include <wx/window.h>
#include <wx/weakref.h>

#include "widgets/ScrollPanel.h"
#include "widgets/WindowTree.h"

namespace TextWrap {

namespace {
// The sizes of texts measured in one round of layout. Laying windows out measures the same words
// many times over (each wrap tried, each label of a column, each pass of the sizers), and the toolkit
// lays a text out anew for every measure; within a round a text in a font is measured once. The
// sizes are forgotten once the events waiting are handled, so that a change of the screen's font
// settings is measured anew.
wxSize measured(const wxWindow* window, const wxFont& font, const wxString& text)
{
    struct Sizes {
        wxFont font;
        std::map<wxString, wxSize> ofText;
    };
    static std::vector<Sizes> round;
    static bool forgetDue = false;
    auto measure = [&] {
        int w = 0, h = 0;
        window->GetTextExtent(text, &w, &h, nullptr, nullptr, &font);
        return wxSize(w, h);
    };
    if (!font.IsOk() || !wxTheApp)
        return measure();
    if (!forgetDue) {
        forgetDue = true;
        wxTheApp->CallAfter([] {
            round.clear();
            forgetDue = false;
        });
    }
    auto sizes = std::find_if(round.begin(), round.end(), [&](const Sizes& s) { return s.font == font; });
    if (sizes == round.end())
        sizes = round.insert(round.end(), Sizes{font, {}});
    const auto known = sizes->ofText.find(text);
    if (known != sizes->ofText.end())
        return known->second;
    const wxSize size = measure();
    sizes->ofText.emplace(text, size);
    return size;
}

int textWidth(const wxWindow* window, const wxFont& font, const wxString& text)
{
    return measured(window, font, text).x;
}
}  // namespace

namespace {
const wxUniChar kSoftHyphen(0x00AD);

// The pieces a word may be broken into: at its soft hyphens, each piece but the last ending in one.
std::vector<wxString> pieces(const wxString& word)
{
    std::vector<wxString> out(1);
    for (const wxUniChar c : word) {
        out.back() += c;
        if (c == kSoftHyphen)
            out.emplace_back();
    }
    if (out.back().empty())
        out.pop_back();
    return out;
}

// A piece as shown: without its soft hyphens, with a hyphen where the line breaks after it.
wxString shown(const wxString& text, bool atLineEnd)
{
    wxString out;
    for (const wxUniChar c : text)
        if (c != kSoftHyphen)
            out += c;
    if (atLineEnd && text.EndsWith(wxString(kSoftHyphen)))
        out += '-';
    return out;
}
}  // namespace

wxString wrap(const wxWindow* window, const wxFont& font, const wxString& text, int width)
{
    wxString out;
    const wxArrayString paragraphs = wxSplit(text, '\n', '\0');
    for (size_t p = 0; p < paragraphs.size(); ++p) {
        if (p > 0)
            out += '\n';
        // The line so far, as it will be shown; words break at spaces or, when a word alone is too
        // wide, at its soft hyphens.
        wxString line;
        wxString lineRaw;
        wxStringTokenizer words(paragraphs[p], " ", wxTOKEN_STRTOK);
        bool firstOfWord = true;
        while (words.HasMoreTokens()) {
            const std::vector<wxString> parts = pieces(words.GetNextToken());
            firstOfWord = true;
            for (size_t i = 0; i < parts.size(); ++i) {
                const wxString glue = firstOfWord && !lineRaw.empty() ? " " : "";
                const wxString longerRaw = lineRaw + glue + parts[i];
                const bool last = i + 1 == parts.size();
                if (!lineRaw.empty() && textWidth(window, font, shown(longerRaw, !last)) > width) {
                    out += shown(lineRaw, true) + '\n';
                    lineRaw = parts[i];
                }
                else {
                    lineRaw = longerRaw;
                }
                firstOfWord = false;
            }
        }
        line = shown(lineRaw, false);
        out += line;
    }
    return out;
}

wxSize textSize(const wxWindow* window, const wxFont& font, const wxString& text)
{
    wxSize size;
    for (const wxString& line : wxSplit(text, '\n', '\0')) {
        const wxSize lineSize = measured(window, font, line.empty() ? wxString("M") : line);
        size.x = std::max(size.x, line.empty() ? 0 : lineSize.x);
        size.y += lineSize.y;
    }
    return size;
}

int longestWord(const wxWindow* window, const wxFont& font, const wxString& text)
{
    int widest = 0;
    wxStringTokenizer words(text, " \n", wxTOKEN_STRTOK);
    while (words.HasMoreTokens())
        for (const wxString& piece : pieces(words.GetNextToken()))
            widest = std::max(widest, textWidth(window, font, shown(piece, true)));
    return widest;
}

wxString withoutSoftHyphens(const wxString& text)
{
    return shown(text, false);
}

void relayoutAround(wxWindow* window)
{
    // One pending relayout per window, however often its minimum changes meanwhile.
    static std::set<wxWindow*> pending;
    if (!window || !pending.insert(window).second)
        return;
    wxWeakRef<wxWindow> ref(window);
    // Queued on the application, so that it runs (and forgets the window) even when the window is
    // gone by then.
    wxTheApp->CallAfter([ref, window] {
        pending.erase(window);
        wxWindow* w = ref.get();
        if (!w || w->IsBeingDeleted())
            return;
        std::vector<wxWindow*> chain;
        for (wxWindow* p = w->GetParent(); p; p = p->GetParent()) {
            chain.push_back(p);
            if (p->IsTopLevel())
                break;
        }
        for (auto it = chain.rbegin(); it != chain.rend(); ++it)
            (*it)->Layout();
        if (ScrollPanel* scroll = findAncestor<ScrollPanel>(w, false))
            scroll->relayout();
    });
}

}  // namespace TextWrap
