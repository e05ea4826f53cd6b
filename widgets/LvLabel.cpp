#include "widgets/LvLabel.h"

#include <wx/dcmemory.h>
#include <wx/textwrapper.h>
#include <wx/tooltip.h>

#include "core/AppFonts.h"
#include "core/GuiUtil.h"
#include "core/SharedConstants.h"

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
    class Collector : public wxTextWrapper {
    public:
        wxString out;
        void OnOutputLine(const wxString& line) override { out += line; }
        void OnNewLine() override { out += '\n'; }
    } collector;
    collector.Wrap(this, text, width);
    return collector.out;
}

void LvLabel::refit()
{
    if (refitting_)
        return;
    refitting_ = true;
    if (!ellipsize_) {
        const wxString shown = wrapAt_ > 0 ? wrapped(fullText_, wrapAt_) : fullText_;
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
    refit();
    if (autoHeight_)
        fitHeight();
}
