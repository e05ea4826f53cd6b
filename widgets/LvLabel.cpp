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
      fullText(text), ellipsize(ellipsize)
{
    SetFont(AppFonts::controlFont.IsOk() ? AppFonts::controlFont : *wxNORMAL_FONT);
    SetForegroundColour(LABEL_COLOUR);
    Refresh();
    refit();
}

void LvLabel::SetLabel(const wxString& text)
{
    showText(wxString());
    fullText = text;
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
    wrapAt = width > 0 ? width : -1;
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
    if (refitting)
        return;
    refitting = true;
    if (!ellipsize) {
        const wxString shown = wrapAt > 0 ? wrapped(fullText, wrapAt) : fullText;
        if (GetLabelText() != shown)
            showText(shown);
    }
    else {
        wxMemoryDC& dc = GuiUtil::measureDC();
        dc.SetFont(GetFont());
        const int width = GetSize().GetWidth();
        const wxString shown = GuiUtil::ellipsizeText(dc, fullText, width, nullptr, false);
        if (GetLabelText() != shown) {
            if (!GetToolTip() && !fullText.empty())
                SetToolTip(fullText);
            showText(shown);
        }
    }
    refitting = false;
}

void LvLabel::fitHeight()
{
    if (ellipsize)
        return;
    const int w = GetSize().GetWidth();
    if (w <= 0)
        return;
    wxMemoryDC& dc = GuiUtil::measureDC();
    dc.SetFont(GetFont());
    wxCoord tw = 0, th = 0;
    dc.GetTextExtent(fullText, &tw, &th);
    const int height = (tw / w + 1) * th;
    if (height != GetSize().GetHeight())
        SetMinSize(wxSize(-1, height));
}

void LvLabel::onSize(wxSizeEvent& /*event*/)
{
    refit();
    if (autoHeight)
        fitHeight();
}
