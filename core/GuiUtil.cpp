/*
 * Collects stateless helpers for windows, drawing and input. They cover walking the parent chain,
 * text that is shortened or wrapped to a width, colour shading, building characters from Alt plus
 * number-pad entry, moving focus in a cycle, finding display centres, and checking a file before
 * opening it. The drawing helpers measure with the DC they are given, and measureDC supplies a DC
 * that is always available for measuring when no window is at hand. Everything runs on the GUI
 * thread, since each helper touches windows, DCs or focus.
 */
#include "core/GuiUtil.h"

#include <algorithm>

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/display.h>
#include <wx/textentry.h>
#include <wx/utils.h>
#include <wx/filename.h>
#include <wx/window.h>

#include "core/AppFonts.h"
#include "core/SafeFile.h"
#include "core/Stores.h"
#include "core/UserMessages.h"

namespace GuiUtil {

// Calls Layout on up to levels ancestors, starting at the direct parent, but never on the first
// ancestor that has no parent. The ancestor where it stopped is then refreshed. For example, with
// levels 2 and parents P1, P2, P3, it lays out P1 and P2 and refreshes P3. With levels <= 0 only
// the parent is refreshed.
void relayoutParents(wxWindow* window, int levels)
{
    if (!window)
        return;
    wxWindow* p = window->GetParent();
    if (!p)
        return;
    for (int i = 0; i < levels; ++i) {
        wxWindow* next = p->GetParent();
        if (!next)
            break;
        p->Layout();
        p = next;
    }
    p->Refresh(true);
}

// A window counts as inside itself.
bool isAncestorOf(const wxWindow* container, const wxWindow* window)
{
    if (!container || !window)
        return false;
    for (const wxWindow* w = window; w; w = w->GetParent()) {
        if (w == container)
            return true;
    }
    return false;
}

// Only windows that exist now are connected; children added later need another call.
void connectRecursive(wxEvtHandler* sink, wxWindow* window, int id, wxEventType type,
                      wxObjectEventFunction handler)
{
    if (!window)
        return;
    window->Connect(id, wxID_ANY, type, handler, nullptr, sink);
    for (wxWindow* child : window->GetChildren())
        connectRecursive(sink, child, id, type, handler);
}

// Uses the cumulative widths from GetPartialTextExtents, where p[i] is the width of the first i+1
// characters. For example, "abcdef" at 10 px per character, "..." at 15 px and maxWidth 45 gives
// "abc..." (30+15) at the end, or "...def" (60-30+15) at the start. A single character is never
// shortened.
wxString ellipsizeText(wxDC& dc, const wxString& text, int maxWidth, wxSize* outSize, bool atStart)
{
    const int charHeight = dc.GetCharHeight();
    if (text.empty()) {
        if (outSize)
            *outSize = wxSize(0, charHeight);
        return wxString();
    }
    wxArrayInt p;
    dc.GetPartialTextExtents(text, p);
    const int n = static_cast<int>(text.length());
    if (static_cast<int>(p.size()) < n) {  // measuring failed: leave the text alone
        if (outSize)
            *outSize = wxSize(dc.GetTextExtent(text).x, charHeight);
        return text;
    }
    const int full = p[n - 1];
    wxString result = text;
    int width = full;
    if (n > 1 && full > maxWidth) {
        const wxString dots = "...";
        const int d = dc.GetTextExtent(dots).x;
        if (atStart) {
            // Keep the characters from index i on; i = n keeps none.
            int i = 1;
            for (; i < n; ++i) {
                if (full - p[i - 1] + d <= maxWidth)
                    break;
            }
            // When even the dots alone do not fit, the result is the dots only, and the width
            // reported is wider than maxWidth.
            width = (i < n ? full - p[i - 1] : 0) + d;
            result = dots + text.Mid(i);
        }
        else {
            // Keep the first k characters; k = 0 keeps none.
            int k = n - 1;
            for (; k > 0; --k) {
                if (p[k - 1] + d <= maxWidth)
                    break;
            }
            width = (k > 0 ? p[k - 1] : 0) + d;
            result = text.Left(k) + dots;
        }
    }
    if (outSize)
        *outSize = wxSize(width, charHeight);
    return result;
}

namespace {
bool isWrapDelimiter(wxUniChar c)
{
    switch (c.GetValue()) {
    case ' ': case '.': case ',': case ';': case ':': case '/': case '-': case '\\':
    case '\t': case '\r': case '\n':
        return true;
    default:
        return false;
    }
}
}  // namespace

// Splits the text after each delimiter and places each token whole on the current line if it fits,
// otherwise at the start of the next line. A token wider than maxWidth is broken across lines. The
// returned height is the last line's offset plus the tallest token height seen, and the returned
// width is the widest line, capped at maxWidth.
wxSize drawWrappedText(wxDC& dc, int x, int y, int maxWidth, const wxString& text)
{
    // Tokens: a word with the delimiter that ends it.
    std::vector<wxString> tokens;
    wxString current;
    for (wxUniChar c : text) {
        current += c;
        if (isWrapDelimiter(c)) {
            tokens.push_back(current);
            current.clear();
        }
    }
    // The text after the last delimiter, possibly empty, is the final token.
    tokens.push_back(current);

    int lineX = 0, yOffset = 0, lineHeight = 0, widest = 0;
    bool forceBreak = false;
    for (wxString token : tokens) {
        // A line feed ends the line; control characters are not drawn.
        const bool endsLine = token.EndsWith("\n");
        while (!token.empty() && (token.Last() == '\n' || token.Last() == '\r' || token.Last() == '\t'))
            token.RemoveLast();
        wxCoord w = 0, h = 0;
        // An empty token is measured as a blank so that it still gives a line height, then counts
        // as zero width.
        dc.GetTextExtent(token.empty() ? wxString(" ") : token, &w, &h);
        if (token.empty())
            w = 0;
        // lineHeight is never reset, so every line advances by the tallest token seen so far.
        lineHeight = std::max(lineHeight, static_cast<int>(h));
        // A line feed breaks before the next token, so that token's height is already included in
        // the step.
        if (forceBreak) {
            yOffset += lineHeight;
            lineX = 0;
            forceBreak = false;
        }
        if (lineX + w <= maxWidth) {
            if (!token.empty())
                dc.DrawText(token, x + lineX, y + yOffset);
            lineX += w;
        }
        else if (w <= maxWidth) {
            yOffset += lineHeight;
            lineX = 0;
            dc.DrawText(token, x, y + yOffset);
            lineX = w;
        }
        else {
            if (lineX > 0)
                yOffset += lineHeight;
            lineX = 0;
            wxString rest = token;
            while (!rest.empty()) {
                wxArrayInt q;
                // Cumulative widths find the longest prefix of the remaining text that fits.
                dc.GetPartialTextExtents(rest, q);
                const int last = static_cast<int>(rest.length()) - 1;
                if (static_cast<int>(q.size()) <= last || q[last] <= maxWidth) {
                    dc.DrawText(rest, x, y + yOffset);
                    lineX = q.size() > static_cast<size_t>(last) ? q[last] : 0;
                    break;
                }
                int k = -1;
                for (int j = last - 1; j >= 0; --j) {
                    if (q[j] <= maxWidth) {
                        k = j;
                        break;
                    }
                }
                if (k < 0) {  // not even one character fits
                    lineX = 0;
                    break;
                }
                if (k == 0) {
                    dc.DrawText(rest, x, y + yOffset);
                    lineX = q[0];
                    break;
                }
                dc.DrawText(rest.Left(k), x, y + yOffset);
                rest = rest.Mid(k);
                yOffset += lineHeight;
                lineX = 0;
            }
        }
        widest = std::max(widest, lineX);
        forceBreak = endsLine;
    }
    // A trailing line feed adds one empty line to the height.
    if (forceBreak)
        yOffset += lineHeight;
    return wxSize(std::min(maxWidth, widest), yOffset + lineHeight);
}

wxColour darker(const wxColour& colour, int amount)
{
    // Each channel is shifted and clamped to 0..255, and alpha is always 255; for example,
    // (10,200,255) darker by 20 gives (0,180,235).
    auto ch = [amount](int v) { return static_cast<unsigned char>(std::clamp(v - amount, 0, 255)); };
    return wxColour(ch(colour.Red()), ch(colour.Green()), ch(colour.Blue()), 255);
}

wxColour lighter(const wxColour& colour, int amount)
{
    auto ch = [amount](int v) { return static_cast<unsigned char>(std::clamp(v + amount, 0, 255)); };
    return wxColour(ch(colour.Red()), ch(colour.Green()), ch(colour.Blue()), 255);
}

// Builds a decimal number from the number-pad digits only, skipping other keys. For example,
// NUMPAD6 then NUMPAD5 gives 65. Returns 0 for no digits, for a value above U+10FFFF, or for a
// surrogate.
int altNumpadCodePoint(const std::vector<int>& keys)
{
    constexpr long maxCodePoint = 0x10FFFF;
    long value = 0;
    bool tooLarge = false;
    for (int key : keys) {
        if (key < WXK_NUMPAD0 || key > WXK_NUMPAD9)
            continue;
        if (tooLarge)
            continue;
        value = value * 10 + (key - WXK_NUMPAD0);
        if (value > maxCodePoint)
            tooLarge = true;  // stop accumulating: the number can never become valid again
    }
    if (tooLarge)
        return 0;
    // Surrogate halves are not characters.
    if (value >= 0xD800 && value <= 0xDFFF)
        return 0;
    return static_cast<int>(value);
}

wxString altNumpadText(std::vector<int>& keys)
{
    const int cp = altNumpadCodePoint(keys);
    // The keys are cleared even when no character results, so the next Alt sequence starts empty.
    keys.clear();
    if (cp <= 0)
        return wxString();
    return wxString(wxUniChar(static_cast<wxUint32>(cp)));
}

// Moves focus to the window after (or before) the listed one that contains the focused window,
// wrapping at the ends. For example, forward from inside the last one goes to the first. Without a
// match, the first (or last) window gets focus.
void cycleFocus(const std::vector<wxWindow*>& windows, bool forward)
{
    if (windows.empty())
        return;
    const wxWindow* focus = wxWindow::FindFocus();
    const int n = static_cast<int>(windows.size());
    for (int k = 0; k < n; ++k) {
        // Backward search scans from the end, so when nested listed windows both contain the
        // focus, the later one in the list wins.
        const int i = forward ? k : n - 1 - k;
        if (focus && isAncestorOf(windows[i], focus)) {
            const int next = forward ? (i + 1) % n : (i + n - 1) % n;
            if (windows[next])
                windows[next]->SetFocus();
            return;
        }
    }
    wxWindow* target = forward ? windows.front() : windows.back();
    if (target)
        target->SetFocus();
}

void sendUnicodeChar(int codePoint)
{
    if (codePoint <= 0 || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
        return;
    wxWindow* focus = wxWindow::FindFocus();
    if (!focus)
        return;
    const wxString text(wxUniChar(static_cast<wxUint32>(codePoint)));
    // A text control gets the text inserted directly, and a read-only one gets nothing. Any other
    // window gets a synthetic character event through its own handler.
    if (auto* entry = dynamic_cast<wxTextEntryBase*>(focus)) {
        if (entry->IsEditable())
            entry->WriteText(text);
        return;
    }
    wxKeyEvent ev(wxEVT_CHAR);
    ev.m_uniChar = static_cast<wxChar>(codePoint);
    // Only ASCII code points also set the key code; others carry just the Unicode character.
    ev.m_keyCode = codePoint < 128 ? codePoint : WXK_NONE;
    ev.SetEventObject(focus);
    ev.SetId(focus->GetId());
    focus->GetEventHandler()->ProcessEvent(ev);
}

wxPoint displayCentre(bool primary)
{
    const unsigned count = wxDisplay::GetCount();
    int index = 0;
    if (primary) {
        // Falls back to the last display when none reports itself as primary.
        index = count > 0 ? static_cast<int>(count) - 1 : 0;
        for (unsigned i = 0; i < count; ++i) {
            if (wxDisplay(i).IsPrimary()) {
                index = static_cast<int>(i);
                break;
            }
        }
    }
    else {
        // The display under the mouse, or display 0 when the mouse is on none.
        index = wxDisplay::GetFromPoint(wxGetMousePosition());
        if (index == wxNOT_FOUND)
            index = 0;
    }
    const wxRect r = wxDisplay(static_cast<unsigned>(index)).GetGeometry();
    return wxPoint(r.x + r.width / 2, r.y + r.height / 2);
}

// The top-left corner that centres a window of that size. For example, 800x600 on a 1920x1080
// display at 0,0 gives (560,240).
wxPoint centreOnDisplay(int width, int height, bool primary)
{
    const wxPoint c = displayCentre(primary);
    return wxPoint(c.x - width / 2, c.y - height / 2);
}

bool isShownOnScreen(const wxWindow* window)
{
    if (!window)
        return false;
    // Every ancestor must be shown; a hidden parent hides the window even when the window's own
    // flag is set.
    for (const wxWindow* w = window; w; w = w->GetParent()) {
        if (!w->IsShown())
            return false;
    }
    return true;
}

bool checkFileReadable(wxWindow* parent, const wxString& path, std::uint64_t maxBytes)
{
    // Falls back to the key itself when there is no translation store or it has no text for the
    // key.
    auto text = [](const char* key) {
        const wxString found = translationStore ? translationStore->getString(key) : wxString();
        return found.empty() ? wxString(key) : found;
    };
    wxString message;
    switch (SafeFile::checkOpenable(path, maxBytes)) {
    case SafeFile::OpenCheck::Ok:
        return true;
    case SafeFile::OpenCheck::Missing:
        // Missing and unreadable files get the path after a blank line, while the other two
        // messages have the path inserted at their %s.
        message = text("ERROR_FILE_NOT_EXISTS") + "\n\n" + path;
        break;
    case SafeFile::OpenCheck::Unreadable:
        message = text("ERROR_FILE_NOT_READABLE") + "\n\n" + path;
        break;
    case SafeFile::OpenCheck::NotAFile:
        message = text("ERROR_NOT_A_FILE");
        message.Replace("%s", path);
        break;
    case SafeFile::OpenCheck::TooLarge:
        message = text("ERROR_FILE_TOO_LARGE");
        message.Replace("%s", path);
        break;
    }
    UserMessages::showMessage(parent, message, wxString());
    return false;
}

wxMemoryDC& measureDC()
{
    // A memory DC needs a selected bitmap before it can measure text; the 50x50 bitmap only serves
    // that purpose.
    static wxMemoryDC* dc = [] {
        auto* made = new wxMemoryDC;
        // Never destroyed: it lives until the process ends, after the toolkit is gone.
        auto* bitmap = new wxBitmap(50, 50);
        made->SelectObject(*bitmap);
        return made;
    }();
    return *dc;
}

void drawTimeBox(wxDC& dc, const wxString& text, int x, int y, int width, int height, const wxColour& colour)
{
    dc.SetFont(AppFonts::controlFont);
    // Measures with the control font first, so the extent passed on matches the font the box is
    // drawn with.
    drawTimeBox(dc, text, dc.GetTextExtent(text), x, y, width, height, colour);
}

void drawTimeBox(wxDC& dc, const wxString& text, const wxSize& extent, int x, int y, int width, int height,
                 const wxColour& colour)
{
    dc.SetFont(AppFonts::controlFont);
    dc.SetPen(wxPen(colour, 1, wxPENSTYLE_SOLID));
    dc.SetBrush(wxBrush(colour, wxBRUSHSTYLE_SOLID));
    dc.DrawRectangle(x, y, width, height);
    dc.SetTextForeground(*wxWHITE);
    // Centres the text inside the filled box; for example, width 60 and a text 40 wide put the
    // text at x+10.
    dc.DrawText(text, x + (width - extent.x) / 2, y + (height - extent.y) / 2);
}

}  // namespace GuiUtil
