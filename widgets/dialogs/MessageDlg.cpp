/*
 * Builds the message box from three sizers: rows_ holds the text and control rows, buttonRow_
 * holds the buttons, and contentSizer_ stacks them with a gap between. Callers add rows and
 * buttons, then call fitLayout(), which picks a wrap width and wraps every text label. Through
 * fitToWorkArea() it also moves rows_ into a ScrollPanel when the rows would not fit the screen,
 * and from then on rowsParent() sends new rows there. Buttons and keys end the modal loop with an
 * end code. The static part queues messages while a file-level flag is set and applies the
 * never-show-again preference before showing OK boxes.
 */
#include "widgets/dialogs/MessageDlg.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <wx/display.h>
#include <wx/log.h>
#include <wx/sizer.h>

#include "core/UserMessages.h"
#include "core/AppFonts.h"
#include "widgets/LvButton.h"
#include "widgets/LvCheckBox.h"
#include "widgets/LvLabel.h"
#include "widgets/ScrollPanel.h"
#include "widgets/dialogs/DecimalText.h"
#include "widgets/dialogs/DialogStores.h"

namespace {
const wxColour kBoxBackground(116, 116, 116);
constexpr int kMainFrameId = LvDialog::kMainWindowId;

struct HeldMessage {
    wxString text;
    wxString suppressKey;
};
// While true, showMessage() appends to heldMessages() instead of showing a box; the vector is a
// function-local static, so it is constructed at first use.
bool holding = false;
std::vector<HeldMessage>& heldMessages()
{
    static std::vector<HeldMessage> held;
    return held;
}

// The work area (the screen less the desktop's panels) of the display the window is on, or of the
// display under the pointer.
wxRect workAreaNear(const wxWindow* window)
{
    // Fallback order: the window's own display, then the display under the pointer, then display
    // 0, so a window not yet placed on any screen still gets an area.
    int display = window ? wxDisplay::GetFromWindow(window) : wxNOT_FOUND;
    if (display == wxNOT_FOUND)
        display = wxDisplay::GetFromPoint(wxGetMousePosition());
    if (display == wxNOT_FOUND)
        display = 0;
    return wxDisplay(static_cast<unsigned>(display)).GetClientArea();
}

// Moves a window and every window in a sizer's rows under a new parent.
void reparentRows(wxSizer* sizer, wxWindow* parent)
{
    // The recursion matters because each text row is a horizontal sizer of its own, and the labels
    // inside it must move too.
    for (wxSizerItem* item : sizer->GetChildren()) {
        if (wxWindow* window = item->GetWindow())
            window->Reparent(parent);
        else if (wxSizer* inner = item->GetSizer())
            reparentRows(inner, parent);
    }
}
}  // namespace

MessageDlg::MessageDlg(wxWindow* parent, const wxString& text)
    : LvDialog(parent, wxDefaultPosition, wxSize(440, -1)),
      textFont_(AppFonts::controlFont),
      bulletText_(wxString::FromUTF8("\xE2\x80\xA2"))
{
    SetBackgroundColour(kBoxBackground);
    disableCloseOnClickOutside();
    disableCloseOnMouseLeave();

    buttonRow_ = new wxBoxSizer(wxHORIZONTAL);
    contentSizer_ = new wxBoxSizer(wxVERTICAL);
    rows_ = new wxBoxSizer(wxVERTICAL);
    contentSizer_->Add(rows_, 0, wxEXPAND);
    // This spacer is the buttonRowGap_ that fitToWorkArea() counts as part of the height the
    // buttons always take.
    contentSizer_->Add(buttonRowGap_, buttonRowGap_);
    contentSizer_->Add(buttonRow_, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, border_);
    if (!text.empty())
        addText(text, border_, false);
    SetSizer(contentSizer_, true);
    centreOn(parent);

    Bind(wxEVT_KEY_DOWN, &MessageDlg::onKeyDown, this);
    Bind(wxEVT_KEY_UP, &MessageDlg::onKeyUp, this);
    endModal();
}

MessageDlg::~MessageDlg() = default;

LvLabel* MessageDlg::addText(const wxString& text, int spaceAbove, bool bulleted)
{
    SetTitle(GetTitle() + text);
    wxWindow* parent = rowsParent();
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(border_, border_);
    if (bulleted) {
        row->Add(bulletIndent_, bulletIndent_);
        auto* bullet = new LvLabel(parent, bulletText_);
        bullet->SetFont(textFont_);
        addDragHandle(bullet);
        row->Add(bullet, 0, wxEXPAND | wxRIGHT, bulletGap_);
    }
    auto* label = new LvLabel(parent, text);
    label->SetId(kTextLabelId);
    label->SetFont(textFont_);
    addDragHandle(label);
    row->Add(label, 0, wxEXPAND, 0);

    // A positive spaceAbove wins; otherwise a bulleted row gets the small bulletRowGap_, so
    // consecutive bullets sit close together, and a plain row with 0 gets no gap at all.
    if (spaceAbove > 0)
        rows_->Add(spaceAbove, spaceAbove);
    else if (bulleted)
        rows_->Add(bulletRowGap_, bulletRowGap_);
    rows_->Add(row, 0, wxEXPAND | wxRIGHT, border_);
    contentSizer_->Layout();
    // fitLayout() derives the wrap width from this label's best size, so the first text decides
    // the shape of the whole box.
    if (!firstTextLabel_)
        firstTextLabel_ = label;
    return label;
}

LvLabel* MessageDlg::addTextWithFont(const wxString& text, const wxFont& font, int spaceAbove, bool bulleted)
{
    LvLabel* label = addText(text, spaceAbove, bulleted);
    label->SetFont(font);
    return label;
}

void MessageDlg::addControl(wxWindow* window, int spaceAbove)
{
    // Reparenting matters once body_ exists: the control must then live in the scrolling content,
    // not in the box itself.
    if (window->GetParent() != rowsParent())
        window->Reparent(rowsParent());
    rows_->Add(spaceAbove, spaceAbove);
    rows_->Add(window, 0, wxEXPAND | wxLEFT | wxRIGHT, 15);
    // A control with its own focus ring contributes all of its inner stops in order, rather than
    // being a single stop.
    if (auto* navable = dynamic_cast<KeyNavable*>(window))
        getFocusRing()->append(*navable->getFocusRing());
    else
        getFocusRing()->add(window);
    Layout();
}

void MessageDlg::addButton(const wxString& label, int id)
{
    auto* button = new LvButton(this, id, wxDefaultPosition, wxSize(-1, 24), label);
    button->setLabel(label);
    const bool first = buttonRow_->GetItemCount() == 0;
    // The first button gets no left gap; with stretchButtons_ true, every button has proportion 1,
    // so the buttons share the row width equally.
    buttonRow_->Add(button, stretchButtons_ ? 1 : 0, wxEXPAND | (first ? 0 : wxLEFT), first ? 0 : buttonGap_);
    // Binding by id routes the button's click, which propagates up to the dialog, to onButton,
    // which ends the box with that id.
    Bind(wxEVT_COMMAND_BUTTON_CLICKED, &MessageDlg::onButton, this, id);
    getFocusRing()->add(button);
    Layout();
}

void MessageDlg::fitLayout()
{
    // m is the narrowest width allowed. On a second call, GetMinSize() holds the best width set by
    // the first call, so wrapping again never makes the box narrower.
    int m = buttonRow_->GetMinSize().x;
    if (GetMinSize().x > m)
        m = GetMinSize().x;
    const wxSize best = firstTextLabel_ ? firstTextLabel_->GetBestSize() : GetBestSize();
    // An example: a single-line label with a best size of 600x24 gives area 600, s 24 and 16 * 24
    // = 384, so wrap = min(600, 384) = 384. A 100x16 label gives area 66, s 8 and a limit of 128,
    // so it keeps its 100 and stays on one line.
    const long long area = static_cast<long long>(best.x) * best.y / 24;
    const int s = static_cast<int>(std::sqrt(static_cast<double>(area)));
    int wrap = std::min(best.x, 16 * s);
    if (m > wrap)
        wrap = m;

    for (wxSizerItem* item : rows_->GetChildren()) {
        wxSizer* row = item->GetSizer();
        if (!row)
            continue;
        for (wxSizerItem* inner : row->GetChildren()) {
            auto* label = dynamic_cast<LvLabel*>(inner->GetWindow());
            // Only labels carrying kTextLabelId are wrapped; bullets and added controls keep their
            // own sizes.
            if (!label || label->GetId() != kTextLabelId)
                continue;
            label->Wrap(wrap);
            label->SetSize(-1, -1, wrap, -1);
            // Fixing the min and max width to wrap stops the sizers from stretching or shrinking
            // the wrapped label back.
            label->SetMaxSize(wxSize(wrap, -1));
            label->SetMinSize(wxSize(wrap, -1));
            label->Layout();
        }
    }
    if (body_)
        body_->getContentPanel()->Layout();
    // This has to come before the sizing below, because inserting the scrolling area changes the
    // box's best size.
    fitToWorkArea();
    setDialogSize(GetBestSize());
    SetMinSize(GetBestSize());
    buttonRow_->Layout();
    Layout();
    if (body_)
        body_->relayout();
    Refresh();
    // The box is centred again because its size has just changed.
    centreOn(GetParent());
}

wxWindow* MessageDlg::rowsParent() const
{
    return body_ ? static_cast<wxWindow*>(body_->getContentPanel()) : const_cast<MessageDlg*>(this);
}

void MessageDlg::fitToWorkArea()
{
    const wxRect area = workAreaNear(GetParent() ? GetParent() : this);
    // The buttons, the gap above them and the border below them always show; the rows get the rest.
    const int buttonsHeight = buttonRowGap_ + buttonRow_->GetMinSize().y + border_;
    // For example, with an 800-pixel-high area, a 24-pixel button row and the default gaps:
    // buttonsHeight = 15 + 24 + 15 = 54, and rowsLimit = max(800 - 30 - 54, 45) = 716. The floor
    // of 3 * border_ keeps some rows visible on a very short screen.
    const int rowsLimit = std::max(area.height - 2 * border_ - buttonsHeight, 3 * border_);
    const wxSize rows = rows_->GetMinSize();
    if (!body_) {
        if (rows.y <= rowsLimit)
            return;
        // The rows move into a scrolling area of their own, in their place above the buttons.
        body_ = new ScrollPanel(this);
        body_->SetBackgroundColour(GetBackgroundColour());
        wxPanel* content = body_->getContentPanel();
        contentSizer_->Detach(rows_);
        reparentRows(rows_, content);
        content->GetSizer()->Add(rows_, 0, wxEXPAND);
        contentSizer_->Insert(0, body_, 0, wxEXPAND);
        addDragHandle(content);
        addDragHandle(body_->getViewport());
    }
    // The scrolling area is 24 pixels wider than the rows, and only as tall as the rows when they
    // fit: 1000-pixel rows against a 716 limit give 716.
    body_->SetMinSize(wxSize(rows.x + 24, std::min(rows.y, rowsLimit)));
}

LvButton* MessageDlg::findButton(int id)
{
    for (wxSizerItem* item : buttonRow_->GetChildren()) {
        auto* button = dynamic_cast<LvButton*>(item->GetWindow());
        if (button && button->GetId() == id)
            return button;
    }
    return nullptr;
}

void MessageDlg::focusButton(int id)
{
    if (LvButton* button = findButton(id))
        button->SetFocus();
}

void MessageDlg::setEscapeButton(int id)
{
    escapeId_ = id;
    focusButton(id);
}

wxWindow* MessageDlg::getMainFrame()
{
    return wxWindow::FindWindowById(kMainFrameId);
}

void MessageDlg::cancel()
{
    setEndCode(escapeId_);
    endModal();
}

void MessageDlg::onButton(wxCommandEvent& event)
{
    setEndCode(event.GetId());
    endModal();
}

void MessageDlg::onKeyDown(wxKeyEvent& event)
{
    keyDownWindow_ = wxDynamicCast(event.GetEventObject(), wxWindow);
}

void MessageDlg::onKeyUp(wxKeyEvent& event)
{
    auto* window = wxDynamicCast(event.GetEventObject(), wxWindow);
    // The key must be released in the same window it was pressed in. A release whose press went to
    // another window, or to a window destroyed since (the weak reference is then null), does
    // nothing.
    if (!window || window != keyDownWindow_.get())
        return;
    switch (event.GetKeyCode()) {
    case WXK_ESCAPE:
        setEndCode(escapeId_);
        endModal();
        break;
    case WXK_RETURN:
    case WXK_SPACE:
    case WXK_NUMPAD_ENTER:
        // The end code is the id of the window the key went to, so Return or Space on a focused
        // button ends the box with that button's id.
        setEndCode(event.GetId());
        endModal();
        break;
    default:
        break;
    }
}

// --- factories --------------------------------------------------------------------------------

namespace {
MessageDlg* build(wxWindow* parent, const wxString& text,
                  std::initializer_list<std::pair<const char*, int>> buttons, int escapeId, int focusId)
{
    auto* box = new MessageDlg(parent, text);
    for (const auto& [key, id] : buttons)
        box->addButton(DialogStores::tr(key), id);
    // setEscapeButton() also focuses the Escape button, so focusButton() must follow it to leave
    // the focus on focusId. fitLayout() comes last, after every button is in the row.
    box->setEscapeButton(escapeId);
    box->focusButton(focusId);
    box->fitLayout();
    return box;
}
}  // namespace

MessageDlg* MessageDlg::createOk(wxWindow* parent, const wxString& text)
{
    return build(parent, text, {{"OK", ID_OK}}, ID_OK, ID_OK);
}

MessageDlg* MessageDlg::createOkCancel(wxWindow* parent, const wxString& text)
{
    // An example: OK and Cancel are created; Escape and a close request end with ID_CANCEL, and
    // the focus starts on OK.
    return build(parent, text, {{"OK", ID_OK}, {"CANCEL", ID_CANCEL}}, ID_CANCEL, ID_OK);
}

MessageDlg* MessageDlg::createYesNo(wxWindow* parent, const wxString& text)
{
    return build(parent, text, {{"YES", ID_YES}, {"NO", ID_NO}}, ID_NO, ID_YES);
}

MessageDlg* MessageDlg::createYesNoCancel(wxWindow* parent, const wxString& text)
{
    return build(parent, text, {{"YES", ID_YES}, {"NO", ID_NO}, {"CANCEL", ID_CANCEL}}, ID_CANCEL, ID_YES);
}

MessageDlg* MessageDlg::createOkOnMainFrame(const wxString& text)
{
    return createOk(getMainFrame(), text);
}

MessageDlg* MessageDlg::createYesNoOnMainFrame(const wxString& text)
{
    return createYesNo(getMainFrame(), text);
}

// --- never show again -------------------------------------------------------------------------

int MessageDlg::runWithRule(MessageDlg* box, const wxString& key)
{
    int result;
    // An empty key skips the preference lookup altogether; otherwise only a stored 0 adds the
    // check box, and every other value falls through to a plain box.
    if (!key.empty() && readDecimalInteger(DialogStores::pref(key)) == 0) {
        auto* check = new LvCheckBox(box, wxID_ANY, DialogStores::tr("NEVER_SHOW_AGAIN"), 0, wxALIGN_CENTER_VERTICAL);
        check->SetFont(AppFonts::controlFont);
        check->SetForegroundColour(*wxWHITE);
        check->setValue(false);
        const auto ticked = [check] { return check->getValue(); };
        box->addControl(check, 15);
        box->fitLayout();
        result = box->showModal();
        // The check box is a child of the box, so its state is read and stored before
        // box->Destroy().
        DialogStores::setPref(key, wxString::Format("%d", ticked() ? 1 : 0));
    } else {
        box->fitLayout();
        result = box->showModal();
    }
    box->Destroy();
    return result;
}

void MessageDlg::showMessage(wxWindow* parent, const wxString& text, const wxString& suppressKey)
{
    if (holding) {
        wxLogMessage("Shown once the main window is up: %s", text);
        heldMessages().push_back({text, suppressKey});
        return;
    }
    if (!suppressKey.empty() && readDecimalInteger(DialogStores::pref(suppressKey)) == 1)
        return;
    runWithRule(createOk(parent, text), suppressKey);
}

void MessageDlg::holdMessages()
{
    holding = true;
}

bool MessageDlg::holdsMessages()
{
    return holding;
}

void MessageDlg::showHeldMessages()
{
    // Clearing the flag first means the showMessage() calls below show their boxes instead of
    // queueing the messages again. The suppression rule is applied as each message is shown, not
    // when it was queued.
    holding = false;
    // Taken out first: a message told while one of these is shown is shown at once.
    std::vector<HeldMessage> held;
    held.swap(heldMessages());
    for (const HeldMessage& message : held)
        showMessage(LvDialog::mainWindow(), message.text, message.suppressKey);
}

void MessageDlg::showMessageOnMainFrame(const wxString& text, const wxString& suppressKey)
{
    showMessage(getMainFrame(), text, suppressKey);
}

int MessageDlg::showModalSuppressible(MessageDlg* box, const wxString& suppressKey)
{
    // A suppressed box is destroyed unshown and reported as ID_CANCEL, whatever buttons it has.
    if (!suppressKey.empty() && readDecimalInteger(DialogStores::pref(suppressKey)) == 1) {
        box->Destroy();
        return ID_CANCEL;
    }
    return runWithRule(box, suppressKey);
}

void MessageDlg::installAsUserMessages()
{
    UserMessages::Handlers handlers;
    handlers.show = [](wxWindow* parent, const wxString& text, const wxString& suppressKey) {
        showMessage(parent, text, suppressKey);
    };
    handlers.askYesNo = [](wxWindow* parent, const wxString& text, bool defaultYes) {
        MessageDlg* box = createYesNo(parent, text);
        // This overrides build()'s focus on Yes; Escape still answers No, because createYesNo()
        // set ID_NO as the Escape id.
        box->focusButton(defaultYes ? ID_YES : ID_NO);
        const int result = box->showModal();
        box->Destroy();
        return result == ID_YES;
    };
    UserMessages::install(handlers);
}
