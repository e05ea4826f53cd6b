/*
 * Builds one editable row of the autotext list: a narrow mnemonic field and a wide text field side
 * by side, tied to one numbered entry. load() fills the fields from the preference store (the text
 * under the entry's numbered key) and from the AutoTextRegistry (the mnemonic). When a field is
 * confirmed, onTextChanged and onMnemonicChanged write the value back. activate() and deactivate()
 * bind or unbind those handlers and show or hide the row, so a parked row stores nothing until it
 * is activated and given an index again. DummyAutoTextCtrl keeps the layout but drops the
 * write-back, and instead posts EVT_AUTOTEXT_NEW_ROW to its parent as soon as one of its fields
 * holds text.
 */
#include "autotext/AutoTextCtrl.h"

#include <wx/dcbuffer.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include "autotext/AutoTextRegistry.h"
#include "autotext/AutoTextTexts.h"
#include "core/PreferenceKeys.h"
#include "core/Stores.h"
#include "core/UserMessages.h"
#include "widgets/LvTextCtrl.h"

wxDEFINE_EVENT(EVT_AUTOTEXT_NEW_ROW, wxCommandEvent);

wxBEGIN_EVENT_TABLE(AutoTextCtrl, wxPanel)
    EVT_PAINT(AutoTextCtrl::onPaint)
    EVT_ERASE_BACKGROUND(AutoTextCtrl::onEraseBackground)
wxEND_EVENT_TABLE()

AutoTextCtrl::AutoTextCtrl(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size)
    : KeyNavable(false)
{
    // Set before Create, as the toolkit needs for a paint-style background. onPaint then fills
    // every pixel itself, and the empty erase handler leaves nothing to flicker.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Create(parent, id, pos, size, wxTAB_TRAVERSAL | wxNO_BORDER, "panel");
    SetBackgroundColour(wxColour(200, 200, 200));

    textField = new LvTextCtrl(this, kTextFieldId, wxString(), -1, kFieldHeight);
    textField->SetMinSize(wxSize(-1, kFieldHeight));
    textField->setNotifyOnLeave(true);

    mnemonicField = new LvTextCtrl(this, kMnemonicFieldId, wxString(), kMnemonicWidth, kFieldHeight);
    mnemonicField->setAllowSpaces(false);
    mnemonicField->setNotifyOnLeave(true);
    // A field without whitespace refuses Enter as a character; Enter still confirms the mnemonic.
    mnemonicField->getTextField()->Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& event) {
        event.Skip();
        if (event.GetKeyCode() != WXK_RETURN && event.GetKeyCode() != WXK_NUMPAD_ENTER)
            return;
        // Only Enter is consumed here; every other key was already skipped on to the field. Enter
        // is sent on as a text-enter event with kMnemonicFieldId, which is the id activate() binds
        // onMnemonicChanged to.
        event.Skip(false);
        wxCommandEvent enter(wxEVT_TEXT_ENTER, kMnemonicFieldId);
        enter.SetEventObject(mnemonicField->getTextField());
        mnemonicField->getTextField()->GetEventHandler()->ProcessEvent(enter);
    });

    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    sizer->Add(mnemonicField, 0, wxEXPAND);
    sizer->Add(1, 1);
    sizer->Add(textField, 1, wxEXPAND);
    SetSizer(sizer);
    // The list keeps the size a row has when it is added as the row's least: its fields' height, not
    // the toolkit's size for a window made without one.
    SetSize(wxSize(GetSize().x, sizer->GetMinSize().y));

    // Mnemonic first, then text: this is the order in which keyboard navigation moves through the
    // row.
    addNavigable(mnemonicField->getTextField());
    addNavigable(textField->getTextField());
    // A new row starts active, with its handlers bound and the row shown.
    activate();
}

AutoTextCtrl::~AutoTextCtrl() = default;

AutoTextCtrl* AutoTextCtrl::create(wxWindow* parent, wxWindowID id, int index, const wxPoint& pos, const wxSize& size)
{
    auto* row = new AutoTextCtrl(parent, id, pos, size);
    // The index is only known after construction, so load() has to follow to read that entry's
    // key, text and mnemonic.
    row->index = index;
    row->load();
    return row;
}

void AutoTextCtrl::load()
{
    key = Preferences::numberedKey(AUTOTEXT_, index);
    // A missing key gets an empty default, so the entry exists in the store from here on, even
    // before anything is typed.
    if (!prefsStore->has(key))
        prefsStore->setDefaultCString(key, L"", false);
    const wxString text = prefsStore->getString(key);
    textField->setValue(text);
    setFieldTip(textField, text);
    const wxString mnemonic = AutoTextRegistry::instance().mnemonicFor(index);
    mnemonicField->setValue(mnemonic);
    setFieldTip(mnemonicField, mnemonic);
    textField->Refresh(true);
    mnemonicField->Refresh(true);
}

void AutoTextCtrl::setIndex(int newIndex)
{
    // Used for rows taken from the spares and for rows renumbered after a removal; load() rebuilds
    // the key and both fields for the new number.
    index = newIndex;
    load();
}


wxString AutoTextCtrl::getText() const { return textField->getValue(); }

wxString AutoTextCtrl::getMnemonic() const { return mnemonicField->getValue(); }

void AutoTextCtrl::setText(const wxString& text)
{
    textField->setValue(text);
    setFieldTip(textField, text);
}

void AutoTextCtrl::setMnemonic(const wxString& mnemonic)
{
    mnemonicField->setValue(mnemonic);
    setFieldTip(mnemonicField, mnemonic);
}

void AutoTextCtrl::focusField(int fieldId)
{
    LvTextCtrl* field = fieldId == kTextFieldId ? textField : fieldId == kMnemonicFieldId ? mnemonicField : nullptr;
    if (!field)
        return;
    field->focusText(false);
    field->getTextField()->SetInsertionPointEnd();
}

void AutoTextCtrl::setFieldColour(const wxColour& colour)
{
    mnemonicField->SetBackgroundColour(colour);
    textField->SetBackgroundColour(colour);
}

void AutoTextCtrl::SetFocus()
{
    // Focus given to the row goes to its text field, caret at the end, not to the mnemonic field.
    textField->SetFocus();
    textField->getTextField()->SetInsertionPointEnd();
}

void AutoTextCtrl::activate()
{
    // The flag keeps the binds from being doubled when a row that is already active is activated
    // again.
    if (!active) {
        Bind(wxEVT_TEXT_ENTER, &AutoTextCtrl::onTextChanged, this, kTextFieldId);
        Bind(wxEVT_TEXT_ENTER, &AutoTextCtrl::onMnemonicChanged, this, kMnemonicFieldId);
        textField->getTextField()->Bind(wxEVT_SET_FOCUS, &AutoTextCtrl::onTextFocus, this);
        mnemonicField->getTextField()->Bind(wxEVT_SET_FOCUS, &AutoTextCtrl::onMnemonicFocus, this);
        active = true;
    }
    Show();
}

void AutoTextCtrl::deactivate()
{
    if (active) {
        Unbind(wxEVT_TEXT_ENTER, &AutoTextCtrl::onTextChanged, this, kTextFieldId);
        Unbind(wxEVT_TEXT_ENTER, &AutoTextCtrl::onMnemonicChanged, this, kMnemonicFieldId);
        textField->getTextField()->Unbind(wxEVT_SET_FOCUS, &AutoTextCtrl::onTextFocus, this);
        mnemonicField->getTextField()->Unbind(wxEVT_SET_FOCUS, &AutoTextCtrl::onMnemonicFocus, this);
        active = false;
    }
    textField->setValue(wxString());
    setFieldTip(textField, wxString());
    mnemonicField->setValue(wxString());
    // With an empty key and index -1, both change handlers return at once if a text-enter still
    // reaches the parked row.
    key.clear();
    index = -1;
    Hide();
}

void AutoTextCtrl::onMnemonicFocus(wxFocusEvent& event)
{
    // The tooltip repeats the field's value; it is dropped while the field is edited and set again
    // once the value is confirmed.
    mnemonicField->getTextField()->UnsetToolTip();
    event.Skip();
}

void AutoTextCtrl::onTextFocus(wxFocusEvent& event)
{
    textField->getTextField()->UnsetToolTip();
    event.Skip();
}

void AutoTextCtrl::onTextChanged(wxCommandEvent& event)
{
    if (index < 0 || key.empty())
        return;
    const wxString value = textField->getValue();
    // Written only when the value differs or the key is missing, so confirming an unchanged text
    // leaves the store untouched.
    if (value != prefsStore->getString(key) || !prefsStore->has(key))
        prefsStore->setString(key, value);
    setFieldTip(textField, value);
}

void AutoTextCtrl::onMnemonicChanged(wxCommandEvent& event)
{
    if (index < 0)
        return;
    AutoTextRegistry& registry = AutoTextRegistry::instance();
    const wxString old = registry.mnemonicFor(index);
    const wxString typed = mnemonicField->getValue();
    // Four cases: unchanged, emptied (the entry loses its mnemonic), free (assigned to this
    // entry), or held by another entry.
    if (typed == old) {
        setFieldTip(mnemonicField, typed);
        return;
    }
    if (typed.empty()) {
        registry.unassign(index);
        setFieldTip(mnemonicField, typed);
        return;
    }
    if (!registry.hasMnemonic(typed)) {
        registry.assign(index, typed);
        setFieldTip(mnemonicField, typed);
        return;
    }
    // Taken by another entry: the entry keeps its mnemonic. The field shows it again before the
    // message takes the focus, so that leaving the field for the message changes nothing.
    mnemonicField->setValue(old);
    UserMessages::showMessage(this, autotextText("MNEMONIC_ALREADY_ASSIGNED"));
    if (mnemonicField)
        mnemonicField->focusText(true);
}

void AutoTextCtrl::onPaint(wxPaintEvent& event)
{
    // Filled without an outline, to the last device pixel also at a scale factor of 2.
    wxBufferedPaintDC dc(this);
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(GetBackgroundColour(), wxBRUSHSTYLE_SOLID));
    dc.DrawRectangle(GetClientRect());
    event.Skip();
}

void AutoTextCtrl::setFieldTip(LvTextCtrl* field, const wxString& tip)
{
    // An empty value leaves the field with no tooltip at all rather than an empty one.
    if (tip.empty())
        field->getTextField()->UnsetToolTip();
    else
        field->getTextField()->SetToolTip(tip);
}

DummyAutoTextCtrl::DummyAutoTextCtrl(wxWindow* parent, wxWindowID id) : AutoTextCtrl(parent, id)
{
    // wxEVT_TEXT fires on every change, so the first typed character is caught. The no-op change
    // overrides keep the placeholder out of the store.
    textField->Bind(wxEVT_TEXT, &DummyAutoTextCtrl::onTextTyped, this);
    mnemonicField->Bind(wxEVT_TEXT, &DummyAutoTextCtrl::onMnemonicTyped, this);
    textField->setHint(autotextText("AUTOTEXT_NEW"));
    mnemonicField->setHint(autotextText("MNEMONIC"));
}

void DummyAutoTextCtrl::onTextTyped(wxCommandEvent& event)
{
    // Skipped so the field still does its own handling of the text event.
    event.Skip();
    postNewRow(textField, kTextFieldId);
}

void DummyAutoTextCtrl::onMnemonicTyped(wxCommandEvent& event)
{
    event.Skip();
    postNewRow(mnemonicField, kMnemonicFieldId);
}

void DummyAutoTextCtrl::postNewRow(LvTextCtrl* field, int id)
{
    // Clearing the field also raises a text event, for example when onNewRow empties the
    // placeholder; an empty field posts nothing.
    if (field->isEmpty())
        return;
    wxCommandEvent notice(EVT_AUTOTEXT_NEW_ROW, id);
    notice.SetEventObject(field);
    // Queued, not processed at once, so the parent handles the notice after this text event has
    // finished with the field.
    GetParent()->GetEventHandler()->AddPendingEvent(notice);
}
