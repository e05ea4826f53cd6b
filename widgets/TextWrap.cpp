#include "widgets/TextWrap.h"

#include <algorithm>
#include <map>
#include <utility>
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
struct Round {
    // Keyed by the font's description: comparing fonts themselves measures a text on this toolkit,
    // which would cost more than the measurement the cache saves. Making the description costs about
    // half a measurement, so each font object's description is made once per round: it is found by the
    // font's shared data, and the font is held meanwhile, so that its data is neither reused for
    // another font nor changed in place (a change to a shared font gives it data of its own).
    std::map<const wxObjectRefData*, std::pair<wxFont, wxString>> descriptions;
    std::map<wxString, std::map<wxString, wxSize>> sizes;
    void clear()
    {
        descriptions.clear();
        sizes.clear();
    }
};

wxSize measured(const wxWindow* window, const wxFont& font, const wxString& text)
{
    static Round& round = *new Round;  // its fonts are never let go after the toolkit has gone
    static wxAppConsole* forgetting = nullptr;
    auto measure = [&] {
        int w = 0, h = 0;
        window->GetTextExtent(text, &w, &h, nullptr, nullptr, &font);
        return wxSize(w, h);
    };
    if (!font.IsOk() || !wxTheApp)
        return measure();
    // Forgotten when the loop goes idle: a bound handler, which no discarded queue of events can lose.
    if (forgetting != wxTheApp) {
        forgetting = wxTheApp;
        round.clear();
        wxTheApp->Bind(wxEVT_IDLE, [](wxIdleEvent& event) {
            event.Skip();
            round.clear();
        });
    }
    auto description = round.descriptions.find(font.GetRefData());
    if (description == round.descriptions.end())
        description = round.descriptions.emplace(font.GetRefData(), std::make_pair(font, font.GetNativeFontInfoDesc())).first;
    std::map<wxString, wxSize>& sizes = round.sizes[description->second.second];
    const auto known = sizes.find(text);
    if (known != sizes.end())
        return known->second;
    const wxSize size = measure();
    sizes.emplace(text, size);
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

namespace {
// The controls of one top-level window whose minimum changed in this round of events.
struct PendingRelayout {
    wxWeakRef<wxWindow> top;
    std::vector<wxWeakRef<wxWindow>> changed;
};

int depthOf(const wxWindow* window)
{
    int depth = 0;
    for (const wxWindow* p = window; p && !p->IsTopLevel(); p = p->GetParent())
        ++depth;
    return depth;
}

// Lays out, from the top-level window down, every window that holds a changed control, each once, and
// then the scrolling panels around the controls. The climb ends at a hidden window: it takes no room
// in its parent, so the windows above it are not laid out for it (whoever shows it lays its parent out
// then). The side bar's pages, built while the bar is hidden, so do not lay the whole main window out.
void relayout(const PendingRelayout& round)
{
    std::vector<wxWindow*> holders;
    std::vector<ScrollPanel*> scrolls;
    for (const wxWeakRef<wxWindow>& ref : round.changed) {
        wxWindow* w = ref.get();
        if (!w || w->IsBeingDeleted())
            continue;
        for (wxWindow* p = w->GetParent(); p; p = p->GetParent()) {
            if (std::find(holders.begin(), holders.end(), p) == holders.end())
                holders.push_back(p);
            if (p->IsTopLevel() || !p->IsShown())
                break;
        }
        if (ScrollPanel* scroll = findAncestor<ScrollPanel>(w, false))
            if (std::find(scrolls.begin(), scrolls.end(), scroll) == scrolls.end())
                scrolls.push_back(scroll);
    }
    std::stable_sort(holders.begin(), holders.end(),
                     [](const wxWindow* a, const wxWindow* b) { return depthOf(a) < depthOf(b); });
    for (wxWindow* holder : holders)
        holder->Layout();
    for (ScrollPanel* scroll : scrolls)
        scroll->relayout();
}
}  // namespace

void relayoutAround(wxWindow* window)
{
    // One relayout per top-level window and round of events, however many of its controls change
    // their minimum meanwhile (a page built or translated changes dozens at once).
    static std::vector<PendingRelayout> pending;
    static bool queued = false;
    if (!window || !wxTheApp)
        return;
    wxWindow* top = wxGetTopLevelParent(window);
    auto round = std::find_if(pending.begin(), pending.end(),
                              [top](const PendingRelayout& p) { return p.top.get() == top; });
    if (round == pending.end())
        round = pending.insert(pending.end(), PendingRelayout{top, {}});
    if (std::none_of(round->changed.begin(), round->changed.end(),
                     [window](const wxWeakRef<wxWindow>& w) { return w.get() == window; }))
        round->changed.emplace_back(window);
    if (queued)
        return;
    queued = true;
    // Queued on the application, so that it runs (and forgets the windows) even when they are gone.
    wxTheApp->CallAfter([] {
        queued = false;
        const std::vector<PendingRelayout> rounds = std::move(pending);
        pending.clear();
        for (const PendingRelayout& r : rounds)
            if (r.top.get())
                relayout(r);
    });
}

}  // namespace TextWrap
