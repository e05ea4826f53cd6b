#include "transcript/TextCtrls.h"

#include <wx/richtext/richtextbuffer.h>
#include <wx/sizer.h>
#include <wx/window.h>

#include "widgets/dialogs/DropDownCtrl.h"

TextCtrls::TextCtrls(wxWindow* parentWindow, bool /*dialogVariant*/)
    : parent(parentWindow), sizer(new wxBoxSizer(wxHORIZONTAL))
{
    setColour(*wxBLACK);
}

TextCtrls::~TextCtrls()
{
    detach();
    if (sizer && !sizer->GetContainingWindow())
        delete sizer;
}

TextCtrls* TextCtrls::createForDialog(wxWindow* parentWindow) { return new TextCtrls(parentWindow, true); }

TextCtrls* TextCtrls::createForToolbar(wxWindow* parentWindow) { return new TextCtrls(parentWindow, false); }

void TextCtrls::attach(wxWindow* newTarget, Handler handler)
{
    if (newTarget == target)
        return;
    detach();
    target = newTarget;
    targetHandler = std::move(handler);
    if (!parent)
        return;
    parent->Bind(wxEVT_TEXT, &TextCtrls::route, this, FACE_ID);
    parent->Bind(wxEVT_TEXT, &TextCtrls::route, this, SIZE_ID);
    parent->Bind(wxEVT_BUTTON, &TextCtrls::route, this, BOLD_ID, UNDERLINE_ID);
    parent->Bind(EVT_DROPDOWN_CANCEL, &TextCtrls::route, this, FACE_ID);
    parent->Bind(EVT_DROPDOWN_CANCEL, &TextCtrls::route, this, SIZE_ID);
    parent->Bind(wxEVT_CHOICE, &TextCtrls::route, this, COLOUR_ID);
}

void TextCtrls::detach()
{
    if (!target)
        return;
    if (parent) {
        parent->Unbind(wxEVT_TEXT, &TextCtrls::route, this, FACE_ID);
        parent->Unbind(wxEVT_TEXT, &TextCtrls::route, this, SIZE_ID);
        parent->Unbind(wxEVT_BUTTON, &TextCtrls::route, this, BOLD_ID, UNDERLINE_ID);
        parent->Unbind(EVT_DROPDOWN_CANCEL, &TextCtrls::route, this, FACE_ID);
        parent->Unbind(EVT_DROPDOWN_CANCEL, &TextCtrls::route, this, SIZE_ID);
        parent->Unbind(wxEVT_CHOICE, &TextCtrls::route, this, COLOUR_ID);
    }
    target = nullptr;
    targetHandler = nullptr;
}

void TextCtrls::route(wxCommandEvent& event)
{
    if (!target || !targetHandler) {
        event.Skip();
        return;
    }
    event.SetEventObject(target);
    // A copy: the handler may detach (and so drop) the routed handler while it runs.
    Handler handler = targetHandler;
    handler(event);
}

void TextCtrls::post(wxEventType type, int id)
{
    if (!parent)
        return;
    auto* event = new wxCommandEvent(type, id);
    event->SetEventObject(parent);
    wxQueueEvent(parent->GetEventHandler(), event);
}

void TextCtrls::setFont(const wxFont& font)
{
    if (!font.IsOk())
        return;
    underline = font.GetUnderlined();
    bold = font.GetWeight() == wxFONTWEIGHT_BOLD;
    italic = font.GetStyle() == wxFONTSTYLE_ITALIC;
    face = font.GetFaceName();
    size = wxString::Format("%d", font.GetPointSize());
    lastSizeChoice = size;
}

wxFont TextCtrls::getFont()
{
    long n = 0;
    const bool number = !size.empty() && size.ToLong(&n) && size.find_first_not_of("0123456789") == wxString::npos;
    if (!number || n > 90 || n <= 0)
        size = lastSizeChoice;
    else
        lastSizeChoice = size;
    long points = 0;
    size.ToLong(&points);
    wxFontInfo info(static_cast<int>(points));
    info.Family(wxFONTFAMILY_DEFAULT).Italic(italic).Bold(bold).Underlined(underline).FaceName(face);
    return wxFont(info);
}

void TextCtrls::setColour(const wxColour& newColour) { colour = newColour; }

void TextCtrls::showStyle(const wxRichTextAttr& style)
{
    underline = style.HasFontUnderlined() && style.GetFontUnderlined();
    bold = style.HasFontWeight() && style.GetFontWeight() == wxFONTWEIGHT_BOLD;
    italic = style.HasFontItalic() && style.GetFontStyle() == wxFONTSTYLE_ITALIC;
    setColour(style.HasTextColour() ? style.GetTextColour() : wxNullColour);
    face = style.HasFontFaceName() ? style.GetFontFaceName() : wxString();
    if (style.HasFontPointSize()) {
        size = wxString::Format("%d", style.GetFontSize());
        lastSizeChoice = size;
    } else {
        size.clear();
    }
}

void TextCtrls::toggleBold()
{
    bold = !bold;
    post(wxEVT_BUTTON, BOLD_ID);
}

void TextCtrls::toggleItalic()
{
    italic = !italic;
    post(wxEVT_BUTTON, ITALIC_ID);
}

void TextCtrls::toggleUnderline()
{
    underline = !underline;
    post(wxEVT_BUTTON, UNDERLINE_ID);
}

void TextCtrls::chooseFace(const wxString& faceName)
{
    face = faceName;
    post(wxEVT_TEXT, FACE_ID);
}

void TextCtrls::chooseSize(const wxString& sizeText)
{
    size = sizeText;
    post(wxEVT_TEXT, SIZE_ID);
}

void TextCtrls::chooseColour(const wxColour& newColour)
{
    if (newColour == colour)
        return;
    setColour(newColour);
    post(wxEVT_CHOICE, COLOUR_ID);
}

void TextCtrls::cancelList(int id) { post(EVT_DROPDOWN_CANCEL, id); }
