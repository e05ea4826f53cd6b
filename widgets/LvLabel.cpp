#include "widgets/LvLabel.h"

#include <algorithm>

#include <wx/dcmemory.h>
#include <wx/tooltip.h>

#include "core/AppFonts.h"
#include "core/GuiUtil.h"
#include "core/SharedConstants.h"
#include "widgets/TextWrap.h"

wxBEGIN_EVENT_TABLE(LvLabel, wxStaticText)
    EVT_SIZE(LvLabel::onSize)
wxEND_EVENT_TABLE()

LvLabel::LvLabel(wxWindow* parent, const wxString& text, const wxSize& /*size*/, bool ellipsize, long style)
    : wxStaticText(parent, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, style, "staticText"),
      fullText_(text), ellipsize_(ellipsize)
{
    SetFont(AppFonts::controlFont.IsOk() ? AppFonts::controlFont : *wxNORMAL_FONT);
    SetForegroundColour(LABEL_COLOUR);
    Refresh();
    refit();
}

void LvLabel::SetLabel(const wxString& text)
{
    // The new text first: emptying the label may resize it, and the resize fits the full text.
    fullText_ = text;
    showText(wxString());
    refit();
    if (wrapToWidth_ && wrapToWidth(GetSize().x > 0 ? GetSize().x : wrapAt_))
        TextWrap::relayoutAround(this);
}

void LvLabel::setWrapToWidth(bool on)
{
    wrapToWidth_ = on;
    // The label keeps the width its sizer gives it when its text changes: were it to shrink to the
    // new text, it would be wrapped again at the width of its own text, not at its column's.
    SetWindowStyleFlag(on ? GetWindowStyleFlag() | wxST_NO_AUTORESIZE : GetWindowStyleFlag() & ~wxST_NO_AUTORESIZE);
    if (on)
        wrapToWidth(GetSize().x);
    else
        Wrap(-1);
}

bool LvLabel::InformFirstDirection(int direction, int size, int /*availableOtherDir*/)
{
    if (!wrapToWidth_ || measuring_ || direction != wxHORIZONTAL || size <= 0 || !wrapToWidth(size))
        return false;
    // The sizer that told the width may have placed the label already: the windows around it are
    // laid out again with the new height.
    TextWrap::relayoutAround(this);
    return true;
}

wxSize LvLabel::neededSize()
{
    // A single line as the toolkit measures it; wrapped lines as measured here (the toolkit's own
    // best width of a label with line breaks is not that of its widest line).
    InvalidateBestSize();
    const wxString shown = GetLabelText();
    if (!shown.Contains('\n'))
        return GetBestSize();
    const wxSize lines = TextWrap::textSize(this, GetFont(), shown);
    return wxSize(lines.x + 1, std::max(lines.y, GetBestSize().y));
}

wxSize LvLabel::wrapFitting(int room)
{
    // The toolkit's label may come out a little wider than the text measured here: the text is
    // wrapped narrower until the label itself fits the room (or its longest word alone is left).
    int at = room;
    wxSize need;
    for (int attempt = 0; attempt < 4; ++attempt) {
        wrapAt_ = at > 0 ? at : -1;
        refit();
        need = neededSize();
        if (room <= 0 || need.x <= room)
            break;
        at -= need.x - room;
    }
    return need;
}

wxSize LvLabel::measureWrapped(int room)
{
    // The toolkit's best size never falls below the minimum set for an earlier wrap: that minimum is
    // set aside while measuring, or a label wrapped once would keep two lines' height for good. The
    // resizes the new text causes meanwhile do not wrap the label again.
    const wxSize minimum = GetMinSize();
    measuring_ = true;
    SetMinSize(wxDefaultSize);
    const wxSize need = wrapFitting(room);
    SetMinSize(minimum);
    measuring_ = false;
    return need;
}

bool LvLabel::wrapWithin(int room)
{
    const wxSize before = GetMinSize();
    const wxSize wanted = measureWrapped(room);
    SetMinSize(wanted);
    if (before == wanted)
        return false;
    InvalidateBestSize();  // and the best sizes of the windows around it
    return true;
}

bool LvLabel::wrapToWidth(int width)
{
    const wxFont font = GetFont();
    // One pixel more than measured: the toolkit rounds the label's own size up.
    const int longest = TextWrap::longestWord(this, font, fullText_) + 1;
    // The label always asks for the width of its longest word, whatever it is given, and for the
    // height of its text wrapped at the width it is given: both follow from that width alone, never
    // from the label's current size or an earlier minimum. So the height falls again when the column
    // widens, and a relayout that gives the label the same width again asks for nothing new: the
    // windows around it settle after one relayout. The resizes the new text causes meanwhile do not wrap
    // the label again.
    const bool measuring = measuring_;
    measuring_ = true;
    wrapFitting(std::max(width, longest));
    measuring_ = measuring;
    const wxString shown = GetLabelText();
    const wxSize wanted(longest, TextWrap::textSize(this, font, shown.empty() ? wxString(" ") : shown).y);
    if (GetMinSize() == wanted)
        return false;
    SetMinSize(wanted);
    InvalidateBestSize();  // and the best sizes of the windows around it
    return true;
}

void LvLabel::showText(const wxString& text)
{
    // The label's texts are plain text: an "&" is shown, not taken as a mnemonic.
    wxStaticText::SetLabel(wxControl::EscapeMnemonics(text));
}

bool LvLabel::Enable(bool enable)
{
    SetForegroundColour(enable ? LABEL_COLOUR : DISABLED_TEXT_COLOUR);
    Refresh();
    return enable;
}

void LvLabel::Wrap(int width)
{
    wrapAt_ = width > 0 ? width : -1;
    refit();
}

wxString LvLabel::wrapped(const wxString& text, int width)
{
    return TextWrap::wrap(this, GetFont(), text, width);
}

void LvLabel::refit()
{
    if (refitting_)
        return;
    refitting_ = true;
    if (!ellipsize_) {
        const wxString shown = wrapAt_ > 0 ? wrapped(fullText_, wrapAt_) : TextWrap::withoutSoftHyphens(fullText_);
        if (GetLabelText() != shown)
            showText(shown);
    }
    else {
        wxMemoryDC& dc = GuiUtil::measureDC();
        dc.SetFont(GetFont());
        const int width = GetSize().GetWidth();
        const wxString shown = GuiUtil::ellipsizeText(dc, fullText_, width, nullptr, false);
        if (GetLabelText() != shown) {
            if (!GetToolTip() && !fullText_.empty())
                SetToolTip(fullText_);
            showText(shown);
        }
    }
    refitting_ = false;
}

void LvLabel::fitHeight()
{
    if (ellipsize_)
        return;
    const int w = GetSize().GetWidth();
    if (w <= 0)
        return;
    wxMemoryDC& dc = GuiUtil::measureDC();
    dc.SetFont(GetFont());
    wxCoord tw = 0, th = 0;
    dc.GetTextExtent(fullText_, &tw, &th);
    const int height = (tw / w + 1) * th;
    if (height != GetSize().GetHeight())
        SetMinSize(wxSize(-1, height));
}

void LvLabel::onSize(wxSizeEvent& /*event*/)
{
    if (wrapToWidth_ && !measuring_ && GetSize().x > 0 && GetSize().x != wrapAt_ && wrapToWidth(GetSize().x))
        TextWrap::relayoutAround(this);
    refit();
    if (autoHeight_)
        fitHeight();
}
