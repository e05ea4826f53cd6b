#pragma once
// One line of the autotext list: the entry's mnemonic in a narrow field on the left, its text in a wide
// field on the right. A confirmed field (Enter, or the focus leaving it) goes straight into the store:
// the text under AUTOTEXT_n, the mnemonic into the AutoTextRegistry. The list page numbers the rows,
// renumbers them when an entry goes, and parks rows it no longer needs (deactivated) for reuse.
//
// DummyAutoTextCtrl is the placeholder line at the end of the list: it stands for no entry and stores
// nothing; the first character typed into one of its fields posts EVT_AUTOTEXT_NEW_ROW (id 121 for
// the text field, 155 for the mnemonic field) to its parent, which makes a new entry of it.
#include <wx/panel.h>

#include "widgets/KeyNavable.h"

class LvTextCtrl;
class AutoTextRegistry;

wxDECLARE_EVENT(EVT_AUTOTEXT_NEW_ROW, wxCommandEvent);

class AutoTextCtrl : public wxPanel, public KeyNavable {
public:
    static constexpr int kTextFieldId = 121;
    static constexpr int kMnemonicFieldId = 155;
    // A row's height: its fields', room for a line of the control font, descenders included.
    static constexpr int kFieldHeight = 20;
    static constexpr int kMnemonicWidth = 58;

    AutoTextCtrl(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                 const wxSize& size = wxDefaultSize);
    ~AutoTextCtrl() override;

    // A row showing entry index.
    static AutoTextCtrl* create(wxWindow* parent, wxWindowID id, int index, const wxPoint& pos = wxDefaultPosition,
                                const wxSize& size = wxDefaultSize);

    // Shows entry index (registers AUTOTEXT_n with an empty text when the store lacks it).
    void load();
    void setIndex(int index);
    int getIndex() const { return index; }
    // What the fields show now (not necessarily stored yet).
    wxString getText() const;
    wxString getMnemonic() const;
    // Put a value into a field (with the field's text event); the row stores it when the field is left.
    void setText(const wxString& text);
    void setMnemonic(const wxString& mnemonic);
    // 121: the text field, 155: the mnemonic field, caret at the end; other ids do nothing.
    void focusField(int fieldId);
    void setFieldColour(const wxColour& colour);
    void SetFocus() override;

    void activate();
    void deactivate();
    bool isActive() const { return active; }

    LvTextCtrl* getTextField() const { return textField; }
    LvTextCtrl* getMnemonicField() const { return mnemonicField; }

protected:
    virtual void onMnemonicFocus(wxFocusEvent& event);
    virtual void onTextFocus(wxFocusEvent& event);
    virtual void onTextChanged(wxCommandEvent& event);
    virtual void onMnemonicChanged(wxCommandEvent& event);

    int index = -1;
    wxString key;
    LvTextCtrl* mnemonicField = nullptr;
    LvTextCtrl* textField = nullptr;
    bool active = false;

private:
    void onPaint(wxPaintEvent& event);
    void onEraseBackground(wxEraseEvent&) {}
    static void setFieldTip(LvTextCtrl* field, const wxString& tip);
    wxDECLARE_EVENT_TABLE();
};

class DummyAutoTextCtrl : public AutoTextCtrl {
public:
    DummyAutoTextCtrl(wxWindow* parent, wxWindowID id);

protected:
    void onTextChanged(wxCommandEvent&) override {}
    void onMnemonicChanged(wxCommandEvent&) override {}
    virtual void onTextTyped(wxCommandEvent& event);
    virtual void onMnemonicTyped(wxCommandEvent& event);

private:
    void postNewRow(LvTextCtrl* field, int id);
};
