/*
 * Builds the jump-to-time dialog: a time field that accepts only JumpEntry::allowedChars(), and an
 * info button whose tooltip explains the entry. Typed keys are limited by a validator and pasted
 * text by onPaste. Show() waits until the GTK window is mapped before it gives the field the
 * focus. Enter in the field calls accept(), which hides the dialog through LvDialog and then runs
 * jump(). jump() reads the offset preferences, has JumpEntry::parse turn the text into a request,
 * and sends it to the MediaJumpTarget.
 */
#include "widgets/dialogs/JumpDlg.h"

#include <wx/graphics.h>

#include <gtk/gtk.h>

#include <wx/clipbrd.h>
#include <wx/dcmemory.h>
#include <wx/sizer.h>
#include <wx/valtext.h>

#include "core/PreferenceKeys.h"
#include "core/SharedConstants.h"
#include "core/AppFonts.h"
#include "widgets/LvButton.h"
#include "widgets/LvTextCtrl.h"
#include "widgets/dialogs/DecimalText.h"
#include "widgets/dialogs/DialogStores.h"
#include "widgets/dialogs/JumpEntry.h"

namespace {
const wxColour kDialogGrey(116, 116, 116);
const wxColour kLightGrey(200, 200, 200);

// The 14 x 14 "i" in a circle of the info button: a light disc with a grey letter, or (hover) a
// white ring with a white letter, on the dialog grey; masked with the shared mask colour.
wxBitmap infoBitmap(bool hover)
{
    wxBitmap bitmap(14, 14, 24);
    {
        wxMemoryDC dc(bitmap);
        // Drawn without anti-aliasing: a soft edge would blend the disc into the mask colour and leave
        // a pink fringe where the mask does not take it away.
        if (wxGraphicsContext* gc = dc.GetGraphicsContext())
            gc->SetAntialiasMode(wxANTIALIAS_NONE);
        // Everything outside the disc keeps the mask colour, so the mask made below turns the
        // corners transparent.
        dc.SetBackground(wxBrush(MASK_COLOUR));
        dc.Clear();
        const wxColour letter = hover ? *wxWHITE : kDialogGrey;
        if (hover) {
            dc.SetBrush(wxBrush(kDialogGrey));
            dc.SetPen(wxPen(*wxWHITE, 1));
        } else {
            dc.SetBrush(wxBrush(kLightGrey));
            dc.SetPen(wxPen(kLightGrey, 1));
        }
        dc.DrawEllipse(0, 0, 14, 14);
        dc.SetPen(wxPen(letter, 1));
        dc.SetBrush(wxBrush(letter));
        dc.DrawRectangle(6, 3, 2, 2);   // the dot
        dc.DrawRectangle(6, 6, 2, 5);   // the stem
        dc.DrawRectangle(5, 6, 1, 1);   // serif
        dc.DrawRectangle(5, 10, 4, 1);  // foot
    }
    // The mask is made only after the memory DC's scope has closed, so the bitmap is no longer
    // selected into a DC when it is read.
    bitmap.SetMask(new wxMask(bitmap, MASK_COLOUR));
    return bitmap;
}

// Key events do not travel up to parent windows, so every window in the tree gets its own binding.
// Only windows that exist at the time of the call are reached.
void bindKeysRecursive(wxWindow* window, JumpDlg* dlg, void (JumpDlg::*handler)(wxKeyEvent&))
{
    window->Bind(wxEVT_KEY_DOWN, handler, dlg);
    for (wxWindow* child : window->GetChildren())
        bindKeysRecursive(child, dlg, handler);
}
}  // namespace

JumpDlg::JumpDlg(wxWindow* parent, MediaJumpTarget* media)
    : LvDialog(parent, wxDefaultPosition, wxSize(-1, 81)), media_(media)
{
    SetBackgroundColour(kDialogGrey);
    // LvDialog::Show centres the dialog on its parent the first time it is shown, then clears this
    // flag.
    centreOnNextShow_ = true;
    disableCloseOnMouseLeave();

    infoButton_ = new LvButton(this, kInfoButtonId, wxDefaultPosition, wxSize(14, 14));
    const wxBitmap normal = infoBitmap(false);
    const wxBitmap hover = infoBitmap(true);
    infoButton_->setBitmaps(normal, hover, hover, wxNullBitmap);
    infoButton_->SetBackgroundColour(GetBackgroundColour());
    infoButton_->SetToolTip(DialogStores::tr("JUMP") + "\n" + DialogStores::tr("JUMP_INFO"));

    timeField_ = new LvTextCtrl(this, wxID_ANY, wxString(), 125, 30, *wxWHITE);
    timeField_->setFont(AppFonts::largeFont);
    wxTextValidator validator(wxFILTER_INCLUDE_CHAR_LIST);
    wxArrayString chars;
    for (wxUniChar c : JumpEntry::allowedChars())
        chars.Add(wxString(c));
    validator.SetIncludes(chars);
    // Only typed characters pass through the validator; pasted text is handled by onPaste.
    timeField_->getTextField()->SetValidator(validator);
    // Pasted text is filtered like typed text.
    timeField_->getTextField()->Bind(wxEVT_TEXT_PASTE, &JumpDlg::onPaste, this);

    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(timeField_, 1, wxLEFT, 0);
    row->Add(infoButton_, 0, wxLEFT, 5);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(10, 10);
    column->Add(row, 0, wxEXPAND | wxLEFT | wxRIGHT, 10);
    column->Add(10, 10);
    SetSizerAndFit(column);
    Layout();

    Bind(wxEVT_SIZE, &JumpDlg::onSize, this);
    // Runs after all children are created, so the text field inside timeField_ gets the binding
    // too.
    bindKeysRecursive(this, this, &JumpDlg::onKeyDown);
    addNavigable(timeField_);
}

JumpDlg::~JumpDlg() = default;

bool JumpDlg::Show(bool show)
{
    // changed is true only when the visibility really changed, so showing an already shown dialog
    // does not restart the focus polling.
    const bool changed = LvDialog::Show(show);
    // On X11 the focus can be given only once the window is mapped.
    if (changed && show)
        focusFieldWhenMapped(50);
    return changed;
}

// Each pass that finds the window unmapped posts itself again through CallAfter with one try
// fewer. After 50 passes it focuses anyway. For example, if the window is mapped on the third
// pass, it focuses with 48 tries left. The weak reference drops a pending pass once the dialog is
// destroyed, and the IsShown check drops it once the dialog is hidden.
void JumpDlg::focusFieldWhenMapped(int triesLeft)
{
    if (!IsShown())
        return;
    GtkWidget* widget = GetHandle();
    const bool mapped = widget && gtk_widget_get_mapped(widget);
    if (mapped || triesLeft <= 0) {
        Raise();
        timeField_->SetFocus();
        return;
    }
    wxWeakRef<JumpDlg> self(this);
    CallAfter([self, triesLeft]() {
        if (self)
            self->focusFieldWhenMapped(triesLeft - 1);
    });
}

void JumpDlg::accept()
{
    // The dialog is hidden, and its owner may be presented, before the player moves.
    LvDialog::accept();
    jump();
}

void JumpDlg::jump()
{
    JumpOffset offset;
    // The preferences are read again on every jump, so a changed offset applies at once. Only the
    // value 1 counts as on.
    offset.on = readDecimalInteger(DialogStores::pref(OFFSET)) == 1;
    offset.ms = readDecimalInteger(DialogStores::pref(OFFSET_TIME));
    offset.subtract = readDecimalInteger(DialogStores::pref(OFFSET_NEG)) == 1;
    const JumpRequest request = JumpEntry::parse(timeField_->getValue(), offset);
    if (!media_)
        return;
    switch (request.kind) {
    case JumpRequest::Kind::Forward:
        media_->jumpForward(request.ms);
        break;
    case JumpRequest::Kind::Back:
        media_->jumpBack(request.ms);
        break;
    case JumpRequest::Kind::Absolute:
        media_->jumpToPosition(request.ms);
        break;
    }
}

void JumpDlg::onKeyDown(wxKeyEvent& event)
{
    // Skipped first so the field still receives every key, Enter included.
    event.Skip();
    const int code = event.GetKeyCode();
    // Enter with any modifier, or with the focus on the info button, does not jump.
    if ((code == WXK_RETURN || code == WXK_NUMPAD_ENTER) && !event.ControlDown() && !event.ShiftDown() &&
        !event.AltDown() && !event.MetaDown() && wxWindow::FindFocus() == timeField_->getTextField())
        accept();
}

void JumpDlg::onSize(wxSizeEvent& event)
{
    Layout();
}

// The event is not skipped, so the control's own paste does not run. Only the filtered text is
// inserted at the caret. For example, "1:30 min" pastes as "1:30". If the clipboard cannot be
// opened or holds no text, nothing is inserted.
void JumpDlg::onPaste(wxClipboardTextEvent& event)
{
    wxString text;
    if (wxTheClipboard->Open()) {
        wxTextDataObject data;
        if (wxTheClipboard->IsSupported(wxDF_UNICODETEXT) || wxTheClipboard->IsSupported(wxDF_TEXT))
            wxTheClipboard->GetData(data);
        wxTheClipboard->Close();
        text = data.GetText();
    }
    const wxString filtered = JumpEntry::filter(text);
    if (!filtered.empty())
        timeField_->getTextField()->WriteText(filtered);
}
