#pragma once
// The character-format bar: a face list, a size field, bold, italic and underline toggles and a colour
// swatch with a pop-up colour picker. It is no window of its own: its controls are children of the
// parent it is given, laid out in getSizer(), which the parent places. The main window's tool bar holds
// one (shared by the transcript editor and the comment field), the font chooser and the format page one
// each in their dialog look.
//
// The bar changes no text itself. It routes its controls' events to one target at a time: button events
// 230-232 (bold, italic, underline), text-updated events 229 (face) and 233 (size), EVT_DROPDOWN_CANCEL
// 229/233 (Escape in a list) and the choice-selected event 235 (a new colour). The target reads
// getFont() and getColour(). A face counts only once it is chosen (a click on a row or Enter), never
// while it is typed; a size only once it is ended with Enter or by leaving the field, and only a whole
// number that stays a positive size at every zoom step and is at most 90 (otherwise the field shows the
// last size again and nothing is sent). GUI thread only.
#include <functional>
#include <wx/colour.h>
#include <wx/event.h>
#include <wx/font.h>
#include <wx/string.h>
#include <wx/weakref.h>
#include <wx/window.h>

#include "core/Preferences.h"
#include "widgets/KeyNavable.h"

class ColourDlg;
class DropDownCtrl;
class LvButton;
class wxBoxSizer;
class wxRichTextAttr;
class wxShowEvent;

class TextCtrls : public wxEvtHandler, public PreferenceObserver, public KeyNavable {
public:
    enum Ids { FACE_ID = 229, BOLD_ID = 230, ITALIC_ID = 231, UNDERLINE_ID = 232, SIZE_ID = 233,
               COLOUR_BUTTON_ID = 234, COLOUR_ID = 235 };
    static constexpr int kMaxSize = 90;

    // Handler method of the attached target, as the editor hands it over.
    using Handler = std::function<void(wxCommandEvent&)>;

    // Builds the controls on the parent; the flag chooses the dialog look. Callers use the factories,
    // which also lay the controls out.
    TextCtrls(wxWindow* parent, bool dialogVariant);
    // Lets go of the target and the preference store; the controls stay (they belong to the parent).
    ~TextCtrls() override;
    static TextCtrls* createForDialog(wxWindow* parent);
    static TextCtrls* createForToolbar(wxWindow* parent);

    wxBoxSizer* getSizer() const { return sizer_; }

    // Routes the bar's events to the target; attaching the attached target again changes nothing.
    void attach(wxWindow* target, Handler handler);
    void detach();
    wxWindow* getTarget() const { return target_; }

    // Shows a font: the three toggles, the face and the size.
    void setFont(const wxFont& font);
    // The font the controls show (a refused size text gives way to the last size, see above).
    wxFont getFont();
    // Shows a colour on the swatch; an unset colour shows the parent's background.
    void setColour(const wxColour& colour);
    // The swatch's colour; unset when the style shown defines none.
    wxColour getColour() const { return colour_; }
    // Shows the parts of a character style that it defines and clears the others.
    void showStyle(const wxRichTextAttr& style);

    // Flip the button and send its event as a click would (the editor's shortcut keys).
    void toggleBold();
    void toggleItalic();
    void toggleUnderline();

    // Off for the main window's tool bar: a click into the face or size field keeps the editor's selection.
    void setEditorFocusFlag(bool on);
    // The face and size lists are greyed while the fixed page width is on.
    void preferenceChanged(const wxString& key, int kind) override;

    // What the controls show.
    bool isBold() const;
    bool isItalic() const;
    bool isUnderlined() const;
    // The chosen face (not what is being typed into the face field).
    wxString faceName() const { return face_; }
    // The text of the size field.
    wxString sizeText() const;
    // Puts the text into the size field and ends the entry there, as typing and Enter would.
    void chooseSize(const wxString& sizeText);

    DropDownCtrl* faceList() const { return faceList_; }
    DropDownCtrl* sizeList() const { return sizeList_; }
    LvButton* boldButton() const { return boldButton_; }
    LvButton* italicButton() const { return italicButton_; }
    LvButton* underlineButton() const { return underlineButton_; }
    LvButton* colourButton() const { return colourButton_; }
    ColourDlg* colourPopup();

    // The size text accepted as a size (a whole number from 1 to 90 that stays positive with the given
    // lowest zoom delta); 0 when it is refused.
    static int acceptedSize(const wxString& text, int minZoomDelta);

private:
    void connectControls(bool on);
    void post(wxEventType type, int id);
    void route(wxCommandEvent& event);
    void onFaceChosen(wxCommandEvent& event);
    void onSizeChosen(wxCommandEvent& event);
    void onListCancel(wxCommandEvent& event);
    void onSizeFieldLeft(wxFocusEvent& event);
    void onFaceFieldLeft(wxFocusEvent& event);
    void onColourButton(wxCommandEvent& event);
    void onColourPopupShow(wxShowEvent& event);
    void applyStaticWidthRule();
    void showFace();
    void showSize(const wxString& text);
    static int lowestZoomDelta();

    wxWindow* parent_;
    // The parent while it lives; the bar may be deleted after its windows.
    wxWeakRef<wxWindow> alive_;
    wxBoxSizer* sizer_;
    DropDownCtrl* faceList_ = nullptr;
    DropDownCtrl* sizeList_ = nullptr;
    LvButton* boldButton_ = nullptr;
    LvButton* italicButton_ = nullptr;
    LvButton* underlineButton_ = nullptr;
    LvButton* colourButton_ = nullptr;
    ColourDlg* colourPopup_ = nullptr;
    wxWindow* target_ = nullptr;
    Handler targetHandler_;
    // The chosen face; the face field may show a half-typed one meanwhile.
    wxString face_;
    // The size the field last showed or accepted (empty for a mixed selection), and the last valid one.
    wxString shownSize_ = "12";
    wxString lastValidSize_ = "12";
    wxColour colour_;
};
