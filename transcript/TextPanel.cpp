// The transcript panel: construction, the file handlers and dialog filters, the static page geometry,
// synchro mode, the media length and file name, and the reaction to preference changes.
#include "transcript/TextPanel.h"

#include <wx/filename.h>

#include "core/AppFonts.h"
#include "core/GuiUtil.h"
#include "core/PreferenceKeys.h"
#include "core/Stores.h"
#include "transcript/PanelLogic.h"
#include "transcript/SpeakerRegistry.h"
#include "widgets/LvAutoToolTip.h"

// One hook set for the whole process, built on first use; the panel calls only the members that
// the file-format library has set.
TranscriptFileHooks& transcriptFileHooks()
{
    static TranscriptFileHooks hooks;
    return hooks;
}

namespace {
// The size has settled when no size event came for this long.
constexpr int kSettleMs = 120;
// The rich-text control's centre-caret style (keeps the caret line centred while scrolling).
constexpr long kCentreCaretStyle = wxRE_CENTRE_CARET;
}  // namespace

TextPanel::TextPanel(wxWindow* parent, TextCtrls* formatBar, ScrollBar* scrollBar, const wxPoint& position,
                     const wxSize& size)
    : LvRichTextCtrl(parent, WINDOW_ID, formatBar, scrollBar), settleTimer_(this)
{
    if (position != wxDefaultPosition || size != wxDefaultSize)
        SetSize(wxRect(position, size), wxSIZE_AUTO);
    // Maps each zoom step to the points added to every font size: below step 0 each step takes off
    // one point, above it each step adds four, so step 3 adds 12 and 12 pt text shows at 24.
    zoomSteps_ = {{-2, -2}, {-1, -1}, {0, 0}, {1, 4}, {2, 8}, {3, 12}, {4, 16}, {5, 20}};
    savedZoomDelta_ = getZoomDelta();
    hintTip_ = new LvAutoToolTip(this);
    installFileHandlers();
    GetBuffer().SetMargins(leftMargin_, rightMargin_, 10, 10);
    // The line length of a page; a panel already in static page width is fitted at once.
    charsPerLine_ = 62;
    if (staticWidthMode) {
        fitPage(charsPerLine_);
        // Invalidating the whole buffer makes the next layout use the margins and zoom that
        // fitPage just set.
        GetBuffer().Invalidate(wxRICHTEXT_ALL);
    }
    SpeakerRegistry::instance().addObserver(this);
    if (prefsStore) {
        prefsStore->addObserver(this, SPEAKERMARK, false);
        prefsStore->addObserver(this, TEXTZOOMLEVEL, false);
    }
    // A text loaded or emptied is read for speakers from its start.
    Bind(wxEVT_RICHTEXT_BUFFER_RESET, [this](wxRichTextEvent& event) {
        // Position 0 marks both the speaker history and the estimator's copy as stale for the
        // whole text.
        textChangedFrom(0);
        event.Skip();
    });
    Bind(wxEVT_TIMER, &TextPanel::onSettleTimer, this, settleTimer_.GetId());
}

TextPanel::~TextPanel()
{
    // Stopping the timer first means no settle tick reaches a panel that is being torn down.
    settleTimer_.Stop();
    SpeakerRegistry::instance().removeObserver(this);
    if (prefsStore)
        prefsStore->removeObserver(this);
}

void TextPanel::installFileHandlers()
{
    if (transcriptFileHooks().installHandlers)
        transcriptFileHooks().installHandlers();
    // The RTF handler's zoom is process-wide: it starts from this panel's.
    if (transcriptFileHooks().setRtfZoomDelta)
        transcriptFileHooks().setRtfZoomDelta(getZoomDelta());
    // The lists are cleared before they are filled, so running the install again yields four
    // filters, not eight.
    fileFilters_.clear();
    wxString plain = translationStore ? translationStore->getString("SAVE_AS_PLAINTEXT") : wxString();
    fileFilters_.emplace_back("Rich Text Format ", "rtf");
    fileFilters_.emplace_back(plain, "txt");
    fileFilters_.emplace_back("SubRip Text", "srt");
    fileFilters_.emplace_back("XML", "xml");
    fileWildcard_.clear();
    for (const auto& [description, extension] : fileFilters_)
        fileWildcard_ += description + " (*." + extension + ")|*." + extension + "|";
    fileWildcard_.RemoveLast();
}

// ---- small state ----------------------------------------------------------------------------------

void TextPanel::showHint(const wxString& text) { hintTip_->show(text); }

void TextPanel::showHintFor(const wxString& text, int ms) { hintTip_->showFor(text, ms); }

void TextPanel::applySynchroStyle()
{
    const long style = GetWindowStyleFlag();
    const bool has = (style & kCentreCaretStyle) != 0;
    // The style is set only when the centre-caret bit differs from synchro_. The repaint below
    // runs on every call, which setMediaLength relies on.
    if (has != synchro_)
        SetWindowStyleFlag(synchro_ ? (style | kCentreCaretStyle) : (style & ~kCentreCaretStyle));
    Refresh(true);
}

void TextPanel::setSynchro(bool on)
{
    synchro_ = on;
    // Forgetting the last followed word makes the next playback tick mark its word even if that
    // word is unchanged.
    lastWordParagraph_ = lastWordStart_ = lastWordEnd_ = -1;
    applySynchroStyle();
}

bool TextPanel::stopSynchro()
{
    synchro_ = false;
    applySynchroStyle();
    return true;
}

void TextPanel::setMediaFileName(const wxString& path)
{
    const wxString separators = wxFileName::GetPathSeparators();
    // Falls back to '/' when the platform reports no separator. The search runs from the end, so
    // "/a/b/rec.mp3" gives "rec.mp3", and a bare name is kept whole.
    const wxUniChar separator = separators.empty() ? wxUniChar('/') : separators[0];
    const int at = path.Find(separator, true);
    mediaFileName_ = at == wxNOT_FOUND ? path : path.Mid(at + 1);
}

void TextPanel::onMediaLength(wxCommandEvent& event)
{
    setMediaLength(static_cast<int>(event.GetExtraLong()));
    event.Skip();
}

void TextPanel::setMediaLength(int ms)
{
    // An unchanged length causes no restyle and no repaint.
    if (ms == mediaLength_)
        return;
    mediaLength_ = ms;
    applySynchroStyle();
}

void TextPanel::preferenceChanged(const wxString& key, int kind)
{
    if (key == SPEAKERMARK) {
        Refresh(true);
    } else if (key == TEXTZOOMLEVEL && kind == 1) {
        const int stored = prefsStore->getInt(TEXTZOOMLEVEL);
        // A stored step that the panel already shows is ignored, so an echo of its own zoom sends
        // no second undoable zoom command.
        if (stored == currentZoomStep())
            return;
        submitZoom(zoomDeltaOf(stored));
    }
}

// ---- static page geometry -------------------------------------------------------------------------

wxSize TextPanel::GetMinSize() const
{
    const wxSize own = LvRichTextCtrl::GetMinSize();
    if (!prefsStore || prefsStore->getInt(STATIC_PAGE_WIDTH) != 1)
        return own;
    wxFont font = AppFonts::fixedFont.IsOk() ? AppFonts::fixedFont : *wxNORMAL_FONT;
    // Measured at the smallest zoom: with the default delta of -2, 62 characters of a 10 pt font
    // plus the margins (50+10+10), so the page still fits at its smallest zoom.
    font.SetPointSize(std::max(1, 12 + minZoomDelta_));
    wxMemoryDC& dc = GuiUtil::measureDC();
    dc.SetFont(font);
    const int width = 62 * dc.GetCharWidth() + leftMargin_ + rightMargin_ + 10;
    return wxSize(width, own.y);
}

void TextPanel::fitPage(int n)
{
    const int available = GetClientSize().x - (leftMargin_ + rightMargin_ + 10);
    wxFont font = AppFonts::fixedFont.IsOk() ? AppFonts::fixedFont : *wxNORMAL_FONT;
    font.SetPointSize(12);
    wxMemoryDC& dc = GuiUtil::measureDC();
    auto textWidth = [&](int d) {
        const int points = 12 + d;
        // Sizes below 1 point measure as width 0.
        if (points < 1)
            return 0;
        font.SetPointSize(points);
        dc.SetFont(font);
        return n * dc.GetCharWidth();
    };
    const int d = PanelLogic::fitDelta(available, minZoomDelta_, textWidth);
    // Space left over beyond n characters at delta d goes to the right margin. For example, with
    // 700 available and a text width of 620, the right margin becomes 10+80+10 = 100.
    GetBuffer().SetMargins(leftMargin_, rightMargin_ + available - textWidth(d) + 10, 10, 10);
    // The unguarded call is needed because the guarded one does nothing in static page width.
    doZoom(d, false);
}

void TextPanel::onSize(wxSizeEvent& event)
{
    // The static page is fitted once the size has settled, not on every step of a drag.
    if (staticWidthMode)
        settleTimer_.StartOnce(kSettleMs);
    lastWordParagraph_ = -1;
    LvRichTextCtrl::onSize(event);
}

void TextPanel::onSettleTimer(wxTimerEvent&)
{
    // The mode may have been switched off while the timer waited.
    if (!staticWidthMode)
        return;
    fitPage(charsPerLine_);
    GetBuffer().Invalidate(wxRICHTEXT_ALL);
    LayoutContent();
    Refresh(true);
}

bool TextPanel::isKnownExtension(const wxString& extension)
{
    // An empty extension is refused before the wildcard is searched for "*.".
    if (extension.empty())
        return false;
    wxArrayInt types;
    const wxString wildcard = wxRichTextBuffer::GetExtWildcard(false, false, &types);
    // The test is a plain substring search for "*.ext" in the combined wildcard of the buffer's
    // registered handlers.
    return wildcard.Contains("*." + extension);
}
