#pragma once
// The program's combo box: a text field with a narrow arrow button and a pop-up list of choices
// under it. The user picks a choice with a click on a row, with Up and Down, or by typing: the field
// completes the typed beginning to the first matching choice. A fixed list only ever holds one of
// its choices; an editable list also accepts free text.
//
// It reports to its parent with queued command events carrying its id (no value): text-updated when
// a choice is taken (a click on a row or Enter), EVT_DROPDOWN_CANCEL for Escape in the field; the
// owner then reads getValue().
#include <wx/arrstr.h>
#include <wx/panel.h>

class LvTextCtrl;
class LvButton;
class PopupCtrl;

wxDECLARE_EVENT(EVT_DROPDOWN_CANCEL, wxCommandEvent);

class DropDownCtrl : public wxPanel {
public:
    static constexpr int kTextHolderId = 258;
    static constexpr int kDropButtonId = 130;
    static constexpr int kPopupId = 104;
    static constexpr int kRowHeight = 18;
    static constexpr int kMaxVisibleRows = 10;

    DropDownCtrl(wxWindow* parent, int id, const wxString& value, const wxArrayString& choices,
                 const wxPoint& position = wxDefaultPosition, const wxSize& size = wxDefaultSize);
    ~DropDownCtrl() override;

    // Shows choice `index` without telling the owner; outside the list the value becomes empty.
    void setSelection(int index);
    // Selects the choice equal to the text ignoring case; an editable list shows other text as it is.
    void setValue(const wxString& text);
    // Editable list: the field's text; fixed list: the chosen value.
    wxString getValue() const;
    LvTextCtrl* getTextCtrl() const { return textHolder_; }
    // The list's window; none before the list first opens.
    PopupCtrl* getPopup() const { return popup_; }
    void setEditable(bool editable) { editable_ = editable; }
    // The control width that shows the text whole in the field beside the arrow button.
    int widthFor(const wxString& text) const;
    // Makes the control at least wide enough for its longest choice.
    void fitToChoices();
    void setNumericSort(bool numeric);
    const wxArrayString& getChoices() const { return choices_; }
    // A fixed list shows its value again (called whenever the list hides).
    void restoreText();
    void clearHighlight() { setHighlight(wxString()); }
    bool Enable(bool enable = true) override;
    void showList();

private:
    PopupCtrl* listWindow();
    void sortChoices();
    void setHighlight(const wxString& text);
    void showInField(const wxString& text);
    // The field's margin goes to the side its text starts from (see the .cpp).
    void placeTextMargin();
    void scrollValueIntoView();
    void commit();
    void refreshList();
    wxRect rowRect(int row) const;
    void onSize(wxSizeEvent& event);
    void onButton(wxCommandEvent& event);
    void onText(wxCommandEvent& event);
    void onKeyDown(wxKeyEvent& event);
    void onListClick(wxMouseEvent& event);
    void onListMotion(wxMouseEvent& event);
    void onListPaint(wxPaintEvent& event);
    void queueToParent(wxEventType type);

    wxArrayString choices_;
    wxString value_;
    wxString highlight_;
    LvTextCtrl* textHolder_ = nullptr;
    LvButton* dropButton_ = nullptr;
    PopupCtrl* popup_ = nullptr;
    wxSize popupSize_;
    bool typeAheadArmed_ = true;
    bool editable_ = false;
    bool numericSort_ = false;
    wxColour listBackgroundColour_{255, 255, 255};
    wxColour hoverColour_{232, 232, 232};
    wxColour selectedColour_{250, 122, 32};
    wxFont listFont_;
};
