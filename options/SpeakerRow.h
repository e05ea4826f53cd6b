#pragma once
// One row of the speakers page: the speaker's hotkey (a key picker), its name (drawn in the speaker's
// bold, italic and underline and its font colour), a button that opens the shared font and colour
// chooser, and a square button in the speaker's marker colour that opens a colour picker. Renames and
// font changes are undoable commands; the marker colour is set directly. The row follows every change
// of its speaker. GUI thread only.
#include <wx/panel.h>

#include "transcript/SpeakerObserver.h"
#include "widgets/KeyNavable.h"
#include "widgets/dialogs/FontDlg.h"

class ColourDlg;
class KeyPicker;
class LvButton;
class LvTextCtrl;
class Speaker;
class TextCtrls;

class SpeakerCtrl : public wxPanel, public SpeakerObserver, public KeyNavable {
public:
    static constexpr int kFontButtonId = 107;
    static constexpr int kColourButtonId = 128;

    SpeakerCtrl(wxWindow* parent, int id, const wxString& hotkeyKey, Speaker* speaker,
                const wxPoint& position = wxDefaultPosition, const wxSize& size = wxDefaultSize);
    ~SpeakerCtrl() override;

    bool isFor(const Speaker* speaker) const { return speaker_ == speaker; }
    Speaker* speaker() const { return speaker_; }
    // Focus into the name field with the whole name selected.
    void SetFocus() override;
    void speakerChanged(int event, Speaker* speaker) override;

    KeyPicker* keyPicker() const { return keyPicker_; }
    LvTextCtrl* nameField() const { return nameField_; }
    LvButton* colourButton() const { return colourButton_; }
    LvButton* fontButton() const { return fontButton_; }
    ColourDlg* colourPopup();

private:
    void setNameFont(const wxFont& font);
    void onNameChanged(wxCommandEvent& event);
    void onFontButton(wxCommandEvent& event);
    void onFontChanged(wxCommandEvent& event);
    void onColourButton(wxCommandEvent& event);
    void onColourDlgShow(wxShowEvent& event);
    void onPaint(wxPaintEvent& event);
    void onEraseBackground(wxEraseEvent&) {}

    KeyPicker* keyPicker_ = nullptr;
    LvTextCtrl* nameField_ = nullptr;
    Speaker* speaker_ = nullptr;
    ColourDlg* colourDlg_ = nullptr;
    LvButton* colourButton_ = nullptr;
    LvButton* fontButton_ = nullptr;
};

// The format bar that the shared font and colour chooser carries; the application registers it with
// FontDlg::setBarFactory(FormatBarHolder::factory()) before the chooser is first used.
class FormatBarHolder : public FontDlgBar {
public:
    explicit FormatBarHolder(wxWindow* panel);
    ~FormatBarHolder() override;
    wxSizer* getSizer() override;
    void detach() override;
    wxWindow* getFaceField() override;
    wxWindow* getSizeField() override;
    TextCtrls* bar() const { return bar_; }
    static FontDlg::BarFactory factory();

private:
    TextCtrls* bar_;
};
