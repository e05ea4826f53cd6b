/*
 * Builds one speaker row and keeps it in step with its speaker: a key picker, a name field, a font
 * button that borrows the shared font and colour chooser, and a square marker-colour button with
 * its own colour picker. The constructor registers the row with the speaker registry and the
 * destructor unregisters it; in between, speakerChanged redraws the parts that a rename, colour or
 * font change touches. A new name or font goes out as a command through OptionUtil::submitCommand,
 * while a marker colour is written to the speaker when its picker hides. FormatBarHolder wraps the
 * TextCtrls bar that the shared chooser carries, so a row can load its font into it and attach
 * itself as its target.
 */
#include "options/SpeakerRow.h"

#include <wx/dcbuffer.h>
#include <wx/dcmemory.h>
#include <wx/sizer.h>

#include "core/AppFonts.h"
#include "core/Stores.h"
#include "options/KeyPicker.h"
#include "options/OptionUtil.h"
#include "transcript/LvRichTextCtrl.h"
#include "transcript/Speaker.h"
#include "transcript/SpeakerCommands.h"
#include "transcript/SpeakerRegistry.h"
#include "transcript/TextCtrls.h"
#include "widgets/LvButton.h"
#include "widgets/LvTextCtrl.h"
#include "widgets/dialogs/ColourDlg.h"
#include "widgets/dialogs/DropDownCtrl.h"

namespace {

// Grey for the colour button's focus border and the font button's mouse-over border.
const wxColour kGrey(165, 165, 165);

// 26 x 29 grey-scale formatting icon: a dark slanted capital T on a light field (drawn once).
wxBitmap drawFormattingIcon()
{
    wxBitmap bitmap(26, 29);
    wxMemoryDC dc(bitmap);
    dc.SetBackground(wxBrush(wxColour(236, 236, 236)));
    dc.Clear();
    dc.SetPen(wxPen(wxColour(60, 60, 60), 3));
    dc.DrawLine(8, 8, 21, 8);         // bar of the T
    dc.DrawLine(15, 8, 11, 22);       // slanted stem
    dc.SetPen(wxPen(wxColour(60, 60, 60), 1));
    dc.DrawLine(8, 22, 15, 22);       // foot
    // Selecting wxNullBitmap releases the bitmap from the memory DC before it is returned.
    dc.SelectObject(wxNullBitmap);
    return bitmap;
}

const wxBitmap& formattingIcon()
{
    // Drawn on the first call, which comes from a row constructor, and then shared by every row
    // and by both states of the font button.
    static const wxBitmap icon = drawFormattingIcon();
    return icon;
}

void colourButtonColours(LvButton* button, const wxColour& colour)
{
    // Every fill state takes the speaker's colour, so the square does not change on hover or
    // focus; only the focus border turns grey.
    button->setFillColour(colour);
    button->setFocusFillColour(colour);
    button->setMouseOverFillColour(colour);
    button->setBorderColour(colour);
    button->setFocusBorderColour(kGrey);
    button->Refresh();
}

}  // namespace

SpeakerCtrl::SpeakerCtrl(wxWindow* parent, int id, const wxString& hotkeyKey, Speaker* speaker,
                         const wxPoint& position, const wxSize& size)
    : wxPanel(parent, id, position, size, wxTAB_TRAVERSAL | wxNO_BORDER, "panel"), KeyNavable(false), speaker_(speaker)
{
    // With the paint background style, an empty erase handler and onPaint filling the whole
    // rectangle, the panel paints its own background.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetBackgroundColour(*wxWHITE);
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    keyPicker_ = new KeyPicker(this, hotkeyKey, wxDefaultPosition, wxSize(58, 29), wxID_ANY);
    // The name field takes the row's own id, which the text-enter binding below and the check in
    // onNameChanged both rely on.
    nameField_ = new LvTextCtrl(this, id, wxString::FromUTF8(speaker->name()), -1, 27, *wxWHITE);
    setNameFont(speaker->font());
    nameField_->getTextField()->SetForegroundColour(speaker->fontColour());

    colourButton_ = new LvButton(this, kColourButtonId, wxDefaultPosition, wxSize(29, 29), "");
    colourButtonColours(colourButton_, speaker->colour());
    colourButton_->SetToolTip(OptionUtil::tr("SPEAKERMARK_CLR"));

    Bind(wxEVT_TEXT_ENTER, &SpeakerCtrl::onNameChanged, this, id);

    sizer->Add(keyPicker_, 0);
    sizer->Add(nameField_, 1, wxEXPAND | wxBOTTOM, 2);

    fontButton_ = new LvButton(this, kFontButtonId, wxDefaultPosition, wxSize(29, 29), "");
    fontButton_->setBitmaps(formattingIcon(), formattingIcon());
    fontButton_->setMouseOverBorderColour(kGrey);
    fontButton_->SetToolTip(OptionUtil::tr("SPEAKER_FORMATTING"));
    sizer->Add(fontButton_, 0, wxEXPAND);
    sizer->Add(colourButton_, 0);
    SetSizerAndFit(sizer);

    // Every row observes the whole registry; speakerChanged filters out other speakers.
    SpeakerRegistry::instance().addObserver(this);
    Bind(wxEVT_BUTTON, &SpeakerCtrl::onFontButton, this, kFontButtonId);
    Bind(wxEVT_BUTTON, &SpeakerCtrl::onColourButton, this, kColourButtonId);
    Bind(wxEVT_PAINT, &SpeakerCtrl::onPaint, this);
    Bind(wxEVT_ERASE_BACKGROUND, &SpeakerCtrl::onEraseBackground, this);

    // Keyboard navigation runs key picker, name, font button, colour button.
    addNavigable(keyPicker_);
    addNavigable(nameField_);
    addNavigable(fontButton_);
    addNavigable(colourButton_);
}

SpeakerCtrl::~SpeakerCtrl()
{
    keyPicker_->cancelCapture();
    SpeakerRegistry::instance().removeObserver(this);
    // The shared chooser must not report to a row that is gone (and is not made for this).
    if (FontDlg* chooser = FontDlg::existing()) {
        // Only a bar whose target is this row is detached; a chooser attached to another row keeps
        // its target.
        if (auto* holder = dynamic_cast<FormatBarHolder*>(chooser->getFormatBar())) {
            if (holder->bar()->getTarget() == this)
                holder->detach();
        }
    }
}

void SpeakerCtrl::setNameFont(const wxFont& font)
{
    // Only style, weight and underline come from the speaker's font; face and size stay those of
    // the control font, or of the normal font when that is not ready. A speaker in 14-point bold
    // italic shows in the control font's size, bold and italic.
    wxFont shown = AppFonts::controlFont.IsOk() ? AppFonts::controlFont : *wxNORMAL_FONT;
    if (font.IsOk()) {
        shown.SetStyle(font.GetStyle());
        shown.SetWeight(font.GetWeight());
        shown.SetUnderlined(font.GetUnderlined());
    }
    nameField_->setFont(shown);
}

void SpeakerCtrl::SetFocus()
{
    nameField_->getTextField()->SetFocus();
    nameField_->getTextField()->SelectAll();
}

void SpeakerCtrl::speakerChanged(int event, Speaker* speaker)
{
    // Also returns when the row has no speaker.
    if (speaker != speaker_ || !speaker_)
        return;
    switch (event) {
    case SPEAKER_RENAMED:
        nameField_->getTextField()->SetValue(wxString::FromUTF8(speaker_->name()));
        break;
    case SPEAKER_COLOUR:
        colourButtonColours(colourButton_, speaker_->colour());
        Refresh(true);
        break;
    case SPEAKER_FONT:
        setNameFont(speaker_->font());
        nameField_->getTextField()->SetForegroundColour(speaker_->fontColour());
        nameField_->Refresh();
        break;
    default:
        break;
    }
}

void SpeakerCtrl::onNameChanged(wxCommandEvent& event)
{
    // Text-enter events from other windows that carry the same id are passed on.
    if (event.GetId() != nameField_->GetId() && event.GetId() != nameField_->getTextField()->GetId()) {
        event.Skip();
        return;
    }
    const std::string newName = nameField_->getValue().utf8_string();
    const std::string oldName = speaker_->name();
    // Pressing Enter on an unchanged name submits no command, so no empty undo step is made.
    if (newName == oldName)
        return;
    OptionUtil::submitCommand(new RenameSpeakerCommand(speaker_, oldName, newName));
}

void SpeakerCtrl::onFontButton(wxCommandEvent&)
{
    FontDlg* chooser = FontDlg::instance();
    auto* holder = chooser ? dynamic_cast<FormatBarHolder*>(chooser->getFormatBar()) : nullptr;
    if (!holder)
        return;
    const wxPoint screen = GetScreenPosition();
    const wxSize size = GetSize();
    // Puts the chooser at the middle of the row, one pixel above its bottom edge: a row at screen
    // (100, 200) sized 300 x 31 gives (250, 230).
    chooser->moveOnDisplay(wxPoint(screen.x + size.x / 2, screen.y + size.y - 1));
    holder->bar()->setFont(speaker_->font());
    holder->bar()->setColour(speaker_->fontColour());
    // Makes this row the bar's target; the destructor detaches it while it still is.
    holder->bar()->attach(this, [this](wxCommandEvent& e) { onFontChanged(e); });
    chooser->Show();
}

void SpeakerCtrl::onFontChanged(wxCommandEvent& event)
{
    FontDlg* chooser = FontDlg::instance();
    auto* holder = chooser ? dynamic_cast<FormatBarHolder*>(chooser->getFormatBar()) : nullptr;
    // Escape in a list chooses nothing.
    if (!holder || !speaker_ || event.GetEventType() == EVT_DROPDOWN_CANCEL)
        return;
    const wxFont font = holder->bar()->getFont();
    // An invalid colour from the bar keeps the speaker's current font colour.
    const wxColour colour = holder->bar()->getColour().IsOk() ? holder->bar()->getColour() : speaker_->fontColour();
    if (font == speaker_->font() && colour == speaker_->fontColour())
        return;
    setNameFont(font);
    // Without a preference store the font goes to the speaker only, not to whole paragraphs.
    const bool whole = prefsStore && prefsStore->getBool("APPLY_FONT_TO_PARA");
    OptionUtil::submitCommand(new SpeakerFontCommand(speaker_, font, colour, whole));
}

ColourDlg* SpeakerCtrl::colourPopup()
{
    // Made when first needed: a row costs less, and a list of many speakers comes up quickly.
    if (!colourDlg_) {
        colourDlg_ = new ColourDlg(this, -1, -1, 229, 94);
        colourDlg_->addFriendWindow(colourButton_);
        // The colour is taken when the picker hides, in onColourDlgShow.
        colourDlg_->Bind(wxEVT_SHOW, &SpeakerCtrl::onColourDlgShow, this);
    }
    return colourDlg_;
}

void SpeakerCtrl::onColourButton(wxCommandEvent&)
{
    colourPopup();
    // A second click while the picker is open closes it instead of reopening it.
    if (colourDlg_->IsShown()) {
        colourDlg_->endModal();
        return;
    }
    if (!speaker_)
        return;
    colourDlg_->setColour(speaker_->colour());
    colourDlg_->moveOnDisplay(wxGetMousePosition());
    colourDlg_->Show();
}

void SpeakerCtrl::onColourDlgShow(wxShowEvent& event)
{
    // Shows pass on untouched; only the hide applies a colour.
    if (event.IsShown()) {
        event.Skip();
        return;
    }
    const wxColour chosen = colourDlg_->getColour();
    if (!chosen.IsOk())
        return;
    // Set directly on the speaker, without a command, and only when it differs.
    if (chosen != speaker_->colour())
        speaker_->setColour(chosen.Red(), chosen.Green(), chosen.Blue());
    if (transcriptCtrl)
        transcriptCtrl->SetFocus();
    event.Skip();
}

void SpeakerCtrl::onPaint(wxPaintEvent& event)
{
    // Filled without an outline, to the last device pixel also at a scale factor of 2.
    wxBufferedPaintDC dc(this);
    // The transparent pen leaves no outline, so the brush covers the whole rectangle.
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(GetBackgroundColour()));
    dc.DrawRectangle(wxPoint(0, 0), GetSize());
    event.Skip();
}

// The holder owns the bar made for the chooser's panel and deletes it in its destructor.
FormatBarHolder::FormatBarHolder(wxWindow* panel) : bar_(TextCtrls::createForDialog(panel)) {}

FormatBarHolder::~FormatBarHolder()
{
    delete bar_;
}

wxSizer* FormatBarHolder::getSizer()
{
    return bar_->getSizer();
}

void FormatBarHolder::detach()
{
    bar_->detach();
}

wxWindow* FormatBarHolder::getFaceField()
{
    return bar_->faceList();
}

wxWindow* FormatBarHolder::getSizeField()
{
    return bar_->sizeList();
}

FontDlg::BarFactory FormatBarHolder::factory()
{
    // Each call of the returned function makes a new holder for the given panel.
    return [](wxWindow* panel) -> std::unique_ptr<FontDlgBar> { return std::make_unique<FormatBarHolder>(panel); };
}
