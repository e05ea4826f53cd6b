#pragma once
// The character-format bar shared by the transcript editor and the comment field: the font face,
// the size, bold, italic, underline and the text colour, routed to one target at a time.
//
// This holds the bar's state and its routing to the attached editor; the bar's own controls (face and
// size lists, toggle buttons, colour swatch and pop-up) are laid into getSizer() by the tool-bar and
// dialog builds of the bar. Events go out as the controls' events would: button events 230-232,
// text-updated events 229 (face) and 233 (size), choice-selected event 235 (colour), posted to the
// parent's event handler, where attach() routes them to the target.
#include <functional>
#include <wx/colour.h>
#include <wx/event.h>
#include <wx/font.h>
#include <wx/string.h>

class wxBoxSizer;
class wxRichTextAttr;
class wxWindow;

class TextCtrls : public wxEvtHandler {
public:
    enum Ids { FACE_ID = 229, BOLD_ID = 230, ITALIC_ID = 231, UNDERLINE_ID = 232, SIZE_ID = 233,
               COLOUR_BUTTON_ID = 234, COLOUR_ID = 235 };

    // Handler method of the attached target, as the editor hands it over.
    using Handler = std::function<void(wxCommandEvent&)>;

    TextCtrls(wxWindow* parent, bool dialogVariant);
    ~TextCtrls() override;
    static TextCtrls* createForDialog(wxWindow* parent);
    static TextCtrls* createForToolbar(wxWindow* parent);

    wxBoxSizer* getSizer() const { return sizer; }
    wxWindow* getParent() const { return parent; }

    // Routes the bar's events to the target; attaching the attached target again changes nothing.
    void attach(wxWindow* target, Handler handler);
    void detach();
    wxWindow* getTarget() const { return target; }

    void setFont(const wxFont& font);
    wxFont getFont();
    void setColour(const wxColour& colour);
    wxColour getColour() const { return colour; }
    // Shows the parts of a character style that it defines and clears the others.
    void showStyle(const wxRichTextAttr& style);

    void toggleBold();
    void toggleItalic();
    void toggleUnderline();

    // What the controls show.
    bool isBold() const { return bold; }
    bool isItalic() const { return italic; }
    bool isUnderlined() const { return underline; }
    wxString faceName() const { return face; }
    wxString sizeText() const { return size; }
    // Stands for typing into the controls: a face or size chosen, a colour picked. Each posts the
    // control's event like the user's choice would.
    void chooseFace(const wxString& faceName);
    void chooseSize(const wxString& sizeText);
    void chooseColour(const wxColour& colour);
    void cancelList(int id);

private:
    void post(wxEventType type, int id);
    void route(wxCommandEvent& event);

    wxWindow* parent;
    wxBoxSizer* sizer;
    wxWindow* target = nullptr;
    Handler targetHandler;
    bool bold = false, italic = false, underline = false;
    wxString face;
    wxString size = "12";
    wxString lastSizeChoice = "12";
    wxColour colour;
};
