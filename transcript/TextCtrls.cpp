#include "transcript/TextCtrls.h"

#include <algorithm>
#include <vector>

#include <pango/pangocairo.h>

#include <wx/dcmemory.h>
#include <wx/richtext/richtextbuffer.h>
#include <wx/sizer.h>
#include <wx/valtext.h>
#include <wx/weakref.h>
#include <wx/window.h>

#include "core/GuiUtil.h"
#include "core/PreferenceKeys.h"
#include "core/Stores.h"
#include "transcript/LvRichTextCtrl.h"
#include "transcript/TextPanel.h"
#include "widgets/LvButton.h"
#include "widgets/LvTextCtrl.h"
#include "widgets/dialogs/ColourDlg.h"
#include "widgets/dialogs/DropDownCtrl.h"
#include "widgets/dialogs/PopupCtrl.h"

namespace {

const wxColour kDialogGround(113, 113, 113);
const wxColour kToolbarGround(71, 71, 71);
const wxColour kToolbarToggledLetter(150, 150, 150);
const wxColour kSwatchHoverBorder(202, 202, 202);
constexpr int kImageWidth = 20;
constexpr int kImageHeight = 23;

// The installed faces, in the order of their character codes (upper case first); read once. The
// families come straight from the font map the toolkit draws with (the toolkit's own list of names
// sorts them by the language's collation first, which takes longer than reading them).
const wxArrayString& installedFaces()
{
    static const wxArrayString faces = [] {
        std::vector<wxString> names;
        PangoFontFamily** families = nullptr;
        int count = 0;
        pango_font_map_list_families(pango_cairo_font_map_get_default(), &families, &count);
        for (int i = 0; i < count; ++i)
            names.push_back(wxString::FromUTF8(pango_font_family_get_name(families[i])));
        g_free(families);
        std::sort(names.begin(), names.end(), [](const wxString& a, const wxString& b) { return a.compare(b) < 0; });
        names.erase(std::unique(names.begin(), names.end()), names.end());
        wxArrayString list;
        for (const wxString& name : names)
            list.Add(name);
        return list;
    }();
    return faces;
}

// One image of a toggle: the letter drawn bold (B), italic (I) or underlined (U) on the ground.
wxBitmap letterImage(char letter, const wxColour& ink, const wxColour& ground)
{
    wxBitmap bitmap(kImageWidth, kImageHeight, 24);
    wxMemoryDC dc(bitmap);
    dc.SetBackground(wxBrush(ground, wxBRUSHSTYLE_SOLID));
    dc.Clear();
    wxFontInfo info(11);
    info.Family(wxFONTFAMILY_SWISS);
    if (letter == 'B')
        info.Bold();
    else if (letter == 'I')
        info.Family(wxFONTFAMILY_ROMAN).Italic();
    else
        info.Underlined();
    dc.SetFont(wxFont(info));
    dc.SetTextForeground(ink);
    wxCoord w = 0, h = 0;
    const wxString text(letter);
    dc.GetTextExtent(text, &w, &h);
    dc.DrawText(text, (kImageWidth - w) / 2, (kImageHeight - h) / 2);
    dc.SelectObject(wxNullBitmap);
    return bitmap;
}

LvButton* makeToggle(wxWindow* parent, int id, char letter, bool dialogVariant)
{
    auto* button = new LvButton(parent, id, wxDefaultPosition, wxSize(20, 24));
    button->setToggleMode(true);
    button->setBitmapAlignment(0x3);
    const wxBitmap normal = letterImage(letter, *wxWHITE, dialogVariant ? kDialogGround : kToolbarGround);
    const wxBitmap marked = dialogVariant ? letterImage(letter, *wxWHITE, kToolbarGround)
                                          : letterImage(letter, kToolbarToggledLetter, kToolbarGround);
    button->setBitmaps(normal, marked, marked);
    button->SetMinSize(wxSize(20, 24));
    return button;
}

}  // namespace

TextCtrls::TextCtrls(wxWindow* parentWindow, bool dialogVariant)
    : KeyNavable(false), parent_(parentWindow), alive_(parentWindow), sizer_(new wxBoxSizer(wxHORIZONTAL))
{
    faceList_ = new DropDownCtrl(parent_, FACE_ID, wxString(), installedFaces(), wxDefaultPosition, wxSize(-1, 23));

    wxArrayString sizes;
    for (const char* s : {"8", "10", "12", "14", "18", "24", "30"})
        sizes.Add(s);
    sizeList_ = new DropDownCtrl(parent_, SIZE_ID, "12", sizes, wxDefaultPosition, wxSize(40, 23));
    sizeList_->setEditable(true);
    sizeList_->setNumericSort(true);
    sizeList_->getTextCtrl()->getTextField()->SetValidator(wxTextValidator(wxFILTER_DIGITS));
    sizeList_->setValue("12");

    boldButton_ = makeToggle(parent_, BOLD_ID, 'B', dialogVariant);
    italicButton_ = makeToggle(parent_, ITALIC_ID, 'I', dialogVariant);
    underlineButton_ = makeToggle(parent_, UNDERLINE_ID, 'U', dialogVariant);

    colourButton_ = new LvButton(parent_, COLOUR_BUTTON_ID, wxDefaultPosition, wxSize(15, 15));
    colourButton_->setMouseOverBorderColour(kSwatchHoverBorder);
    colourButton_->SetMinSize(wxSize(15, 15));
    setColour(*wxBLACK);

    connectControls(true);

    if (prefsStore)
        prefsStore->addObserver(this, STATIC_PAGE_WIDTH, false);
    applyStaticWidthRule();
}

TextCtrls::~TextCtrls()
{
    detach();
    if (prefsStore)
        prefsStore->removeObserver(this);
    // The controls outlive the bar: their events must no longer reach it.
    if (alive_)
        connectControls(false);
    if (sizer_ && !sizer_->GetContainingWindow())
        delete sizer_;
}

// The bar's own handling comes first; what a target must see is routed from there (route()).
void TextCtrls::connectControls(bool on)
{
    auto link = [this, on](wxEvtHandler* source, const auto& type, auto method, int id = wxID_ANY, int last = wxID_ANY) {
        if (on)
            source->Bind(type, method, this, id, last);
        else
            source->Unbind(type, method, this, id, last);
    };
    link(parent_, wxEVT_TEXT, &TextCtrls::onFaceChosen, FACE_ID);
    link(parent_, wxEVT_TEXT, &TextCtrls::onSizeChosen, SIZE_ID);
    link(parent_, wxEVT_BUTTON, &TextCtrls::route, BOLD_ID, UNDERLINE_ID);
    link(parent_, EVT_DROPDOWN_CANCEL, &TextCtrls::onListCancel, FACE_ID);
    link(parent_, EVT_DROPDOWN_CANCEL, &TextCtrls::onListCancel, SIZE_ID);
    link(parent_, wxEVT_CHOICE, &TextCtrls::route, COLOUR_ID);
    link(parent_, wxEVT_BUTTON, &TextCtrls::onColourButton, COLOUR_BUTTON_ID);
    if (colourPopup_)
        link(colourPopup_, wxEVT_SHOW, &TextCtrls::onColourPopupShow);
    // A field left after an edit: the size counts as entered, a half-typed face is dropped.
    link(faceList_->getTextCtrl()->getTextField(), wxEVT_KILL_FOCUS, &TextCtrls::onFaceFieldLeft);
    link(sizeList_->getTextCtrl()->getTextField(), wxEVT_KILL_FOCUS, &TextCtrls::onSizeFieldLeft);
}

TextCtrls* TextCtrls::createForDialog(wxWindow* parentWindow)
{
    auto* bar = new TextCtrls(parentWindow, true);
    wxBoxSizer* s = bar->sizer_;
    s->Add(bar->faceList_, 1, wxEXPAND);
    s->Add(1, 1);
    s->Add(bar->sizeList_, 0, wxEXPAND);
    for (LvButton* button : {bar->boldButton_, bar->italicButton_, bar->underlineButton_, bar->colourButton_}) {
        s->Add(1, 1);
        s->Add(button, 0, wxFIXED_MINSIZE | wxALIGN_CENTER_VERTICAL);
    }
    bar->sizeList_->Layout();
    bar->addNavigable(bar->faceList_->getTextCtrl());
    bar->addNavigable(bar->sizeList_->getTextCtrl());
    for (LvButton* button : {bar->boldButton_, bar->italicButton_, bar->underlineButton_, bar->colourButton_})
        bar->addNavigable(button);
    return bar;
}

TextCtrls* TextCtrls::createForToolbar(wxWindow* parentWindow)
{
    auto* bar = new TextCtrls(parentWindow, false);
    bar->faceList_->SetMinSize(wxSize(140, 23));
    wxBoxSizer* s = bar->sizer_;
    s->Add(bar->boldButton_, 0, wxFIXED_MINSIZE | wxALIGN_CENTER_VERTICAL);
    s->Add(4, 4);
    s->Add(bar->italicButton_, 0, wxFIXED_MINSIZE | wxALIGN_CENTER_VERTICAL);
    s->Add(4, 4);
    s->Add(bar->underlineButton_, 0, wxFIXED_MINSIZE | wxALIGN_CENTER_VERTICAL);
    s->Add(8, 8);
    s->Add(bar->colourButton_, 0, wxFIXED_MINSIZE | wxALIGN_CENTER_VERTICAL);
    s->Add(10, 10);
    s->Add(bar->sizeList_, 0, wxEXPAND);
    s->Add(8, 8);
    s->Add(bar->faceList_, 1, wxEXPAND);
    bar->sizeList_->Layout();
    for (LvButton* button : {bar->boldButton_, bar->italicButton_, bar->underlineButton_, bar->colourButton_})
        bar->addNavigable(button);
    bar->addNavigable(bar->sizeList_->getTextCtrl());
    bar->addNavigable(bar->faceList_->getTextCtrl());
    return bar;
}

// ---- routing ------------------------------------------------------------------------------------

void TextCtrls::attach(wxWindow* newTarget, Handler handler)
{
    if (newTarget == target_)
        return;
    detach();
    target_ = newTarget;
    targetHandler_ = std::move(handler);
}

void TextCtrls::detach()
{
    target_ = nullptr;
    targetHandler_ = nullptr;
}

void TextCtrls::route(wxCommandEvent& event)
{
    if (!target_ || !targetHandler_)
        return;
    event.SetEventObject(target_);
    // A copy: the handler may detach (and so drop) the routed handler while it runs.
    Handler handler = targetHandler_;
    handler(event);
}

void TextCtrls::post(wxEventType type, int id)
{
    auto* event = new wxCommandEvent(type, id);
    event->SetEventObject(parent_);
    wxQueueEvent(parent_->GetEventHandler(), event);
}

void TextCtrls::onFaceChosen(wxCommandEvent& event)
{
    face_ = faceList_->getValue();
    route(event);
}

void TextCtrls::onSizeChosen(wxCommandEvent& event)
{
    const wxString text = sizeText();
    if (acceptedSize(text, lowestZoomDelta()) == 0) {
        // Refused: the field shows the size it showed before, and nothing changes.
        showSize(shownSize_);
        return;
    }
    shownSize_ = text;
    lastValidSize_ = text;
    route(event);
}

void TextCtrls::onListCancel(wxCommandEvent& event)
{
    if (event.GetId() == FACE_ID)
        showFace();
    else
        showSize(shownSize_);
    route(event);
}

namespace {
// The list that opened while its field was typed in closes once the focus has left both the field and
// the list (Tab, which stops at the arrow button first, or a click elsewhere): it would stand over the
// editor while the user types there. True when it was left.
bool closeListWhenLeft(DropDownCtrl* list)
{
    wxWindow* focus = wxWindow::FindFocus();
    PopupCtrl* popup = list->getPopup();
    if (focus == list->getTextCtrl()->getTextField() || (popup && GuiUtil::isAncestorOf(popup, focus)))
        return false;
    if (popup && popup->IsShown())
        popup->endModal();
    return true;
}
}  // namespace

void TextCtrls::onFaceFieldLeft(wxFocusEvent& event)
{
    event.Skip();
    // Once the focus has gone elsewhere than the list (Enter or a click on a row has chosen by then).
    CallAfter([this] {
        if (!alive_)
            return;
        const bool left = closeListWhenLeft(faceList_);
        if (left && !GuiUtil::isAncestorOf(faceList_, wxWindow::FindFocus()) && faceList_->getValue() != face_)
            showFace();
    });
}

void TextCtrls::onSizeFieldLeft(wxFocusEvent& event)
{
    event.Skip();
    // Left in any way (Tab stops at the list's arrow button first): the size counts as entered, unless
    // the focus went into the list itself, whose row click chooses.
    CallAfter([this] {
        if (!alive_ || !closeListWhenLeft(sizeList_))
            return;
        if (sizeText() != shownSize_)
            post(wxEVT_TEXT, SIZE_ID);
    });
}

void TextCtrls::chooseSize(const wxString& text)
{
    sizeList_->getTextCtrl()->getTextField()->ChangeValue(text);
    post(wxEVT_TEXT, SIZE_ID);
    // What the field shows already follows the rule; the posted event applies it.
    if (acceptedSize(text, lowestZoomDelta()) == 0)
        showSize(shownSize_);
}

// ---- the colour swatch --------------------------------------------------------------------------

// The palette is a window of its own, made when it is first opened: the bar shows sooner.
ColourDlg* TextCtrls::colourPopup()
{
    if (!colourPopup_) {
        colourPopup_ = new ColourDlg(parent_, -1, -1, 229, 94);
        colourPopup_->addFriendWindow(colourButton_);
        colourPopup_->Bind(wxEVT_SHOW, &TextCtrls::onColourPopupShow, this);
    }
    return colourPopup_;
}

void TextCtrls::onColourButton(wxCommandEvent&)
{
    if (!target_)
        return;
    ColourDlg* popup = colourPopup();
    if (popup->IsShown()) {
        popup->endModal();
        return;
    }
    popup->setColour(colour_);
    const wxRect swatch = colourButton_->GetScreenRect();
    popup->moveOnDisplay(wxPoint(swatch.x + 12, swatch.GetBottom()));
    popup->Show();
}

void TextCtrls::onColourPopupShow(wxShowEvent& event)
{
    event.Skip();
    if (event.IsShown())
        return;
    // Closed without a swatch chosen: nothing was chosen, whatever the swatch shows.
    const wxColour chosen = colourPopup_->getColour();
    if (!chosen.IsOk() || (colour_.IsOk() && chosen == colour_))
        return;
    setColour(chosen);
    post(wxEVT_CHOICE, COLOUR_ID);
}

// ---- showing and reading ------------------------------------------------------------------------

void TextCtrls::setColour(const wxColour& newColour)
{
    colour_ = newColour;
    const wxColour fill = newColour.IsOk() ? newColour : parent_->GetBackgroundColour();
    colourButton_->setFillColour(fill);
    colourButton_->setMouseOverFillColour(fill);
    colourButton_->setFocusFillColour(fill);
    colourButton_->setBorderColour(*wxWHITE);
    colourButton_->setFocusBorderColour(*wxWHITE);
    colourButton_->Refresh();
}

void TextCtrls::showFace()
{
    const int index = faceList_->getChoices().Index(face_, false);
    faceList_->setSelection(face_.empty() ? -1 : index);
}

void TextCtrls::showSize(const wxString& text)
{
    if (sizeText() == text && !text.empty())
        return;
    if (sizeText() != text)
        sizeList_->setValue(text);
    if (text.empty())
        sizeList_->getTextCtrl()->getTextField()->ChangeValue(wxString());
    sizeList_->getTextCtrl()->Refresh();
}

void TextCtrls::setFont(const wxFont& font)
{
    if (!font.IsOk())
        return;
    underlineButton_->setToggled(font.GetUnderlined());
    boldButton_->setToggled(font.GetWeight() == wxFONTWEIGHT_BOLD);
    italicButton_->setToggled(font.GetStyle() == wxFONTSTYLE_ITALIC);
    face_ = font.GetFaceName();
    showFace();
    shownSize_ = wxString::Format("%d", font.GetPointSize());
    if (acceptedSize(shownSize_, lowestZoomDelta()) != 0)
        lastValidSize_ = shownSize_;
    showSize(shownSize_);
}

void TextCtrls::showStyle(const wxRichTextAttr& style)
{
    // The editor shows its style here after every key: a control is drawn again only when what it
    // shows changes.
    auto show = [](LvButton* button, bool on) {
        if (button->isToggled() != on)
            button->setToggled(on);
    };
    show(underlineButton_, style.HasFontUnderlined() && style.GetFontUnderlined());
    show(boldButton_, style.HasFontWeight() && style.GetFontWeight() == wxFONTWEIGHT_BOLD);
    show(italicButton_, style.HasFontItalic() && style.GetFontStyle() == wxFONTSTYLE_ITALIC);
    const wxColour colour = style.HasTextColour() ? style.GetTextColour() : wxNullColour;
    if (!colour.IsOk() || !colour_.IsOk() || colour != colour_)
        setColour(colour);
    face_ = style.HasFontFaceName() ? style.GetFontFaceName() : wxString();
    showFace();
    if (style.HasFontPointSize()) {
        shownSize_ = wxString::Format("%d", style.GetFontSize());
        if (acceptedSize(shownSize_, lowestZoomDelta()) != 0)
            lastValidSize_ = shownSize_;
    } else {
        shownSize_.clear();
    }
    showSize(shownSize_);
}

wxFont TextCtrls::getFont()
{
    const int minDelta = lowestZoomDelta();
    const wxString text = sizeText();
    int points = acceptedSize(text, minDelta);
    if (points != 0) {
        shownSize_ = text;
        lastValidSize_ = text;
    } else {
        showSize(shownSize_);
        points = acceptedSize(shownSize_, minDelta);
        if (points == 0)
            points = std::max(1, wxAtoi(lastValidSize_));
    }
    wxFontInfo info(points);
    info.Family(wxFONTFAMILY_DEFAULT).Italic(isItalic()).Bold(isBold()).Underlined(isUnderlined()).FaceName(face_);
    return wxFont(info);
}

int TextCtrls::acceptedSize(const wxString& text, int minZoomDelta)
{
    if (text.empty() || text.length() > 3)
        return 0;
    for (wxUniChar c : text)
        if (c < '0' || c > '9')
            return 0;
    const int n = wxAtoi(text);
    if (n < 1 || n > kMaxSize || n + minZoomDelta <= 0)
        return 0;
    return n;
}

int TextCtrls::lowestZoomDelta()
{
    if (auto* panel = dynamic_cast<TextPanel*>(transcriptCtrl))
        return panel->minZoomDelta();
    return -2;
}

bool TextCtrls::isBold() const { return boldButton_->isToggled(); }
bool TextCtrls::isItalic() const { return italicButton_->isToggled(); }
bool TextCtrls::isUnderlined() const { return underlineButton_->isToggled(); }
wxString TextCtrls::sizeText() const { return sizeList_->getValue(); }

// ---- shortcut keys, focus flag, the fixed page width --------------------------------------------

void TextCtrls::toggleBold()
{
    boldButton_->setToggled(!boldButton_->isToggled());
    post(wxEVT_BUTTON, BOLD_ID);
}

void TextCtrls::toggleItalic()
{
    italicButton_->setToggled(!italicButton_->isToggled());
    post(wxEVT_BUTTON, ITALIC_ID);
}

void TextCtrls::toggleUnderline()
{
    underlineButton_->setToggled(!underlineButton_->isToggled());
    post(wxEVT_BUTTON, UNDERLINE_ID);
}

void TextCtrls::setEditorFocusFlag(bool on)
{
    faceList_->getTextCtrl()->setEditorFocusFlag(on);
    sizeList_->getTextCtrl()->setEditorFocusFlag(on);
}

void TextCtrls::preferenceChanged(const wxString& key, int kind)
{
    if (kind == 1 && key == STATIC_PAGE_WIDTH)
        applyStaticWidthRule();
}

void TextCtrls::applyStaticWidthRule()
{
    if (!alive_)
        return;
    const bool fixed = prefsStore && prefsStore->getInt(STATIC_PAGE_WIDTH) == 1;
    faceList_->Enable(!fixed);
    sizeList_->Enable(!fixed);
}
