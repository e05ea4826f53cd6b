/*
 * Implements the combo box: a text holder and an arrow button in a horizontal sizer, plus a
 * PopupCtrl list that is made on first opening. The control itself paints the popup's content
 * panel and handles its clicks. value_ holds the chosen choice and highlight_ holds the row under
 * the pointer, while the field shows value_ or typed text. typeAheadArmed_ gates the completion in
 * onText, so that deletions and the control's own changes are not completed again. Results reach
 * the parent only as queued command events carrying the control's id.
 */
#include "widgets/dialogs/DropDownCtrl.h"

#include <algorithm>

#include <wx/dcbuffer.h>
#include <wx/dcgraph.h>
#include <wx/sizer.h>

#include <gtk/gtk.h>

#include "core/AppFonts.h"
#include "widgets/LvButton.h"
#include "widgets/LvTextCtrl.h"
#include "widgets/ScrollBar.h"
#include "widgets/ScrollPanel.h"
#include "widgets/dialogs/PopupCtrl.h"

// Queued to the parent when Escape is pressed in the field.
wxDEFINE_EVENT(EVT_DROPDOWN_CANCEL, wxCommandEvent);

namespace {
// The 16 x 24 arrow of the button: a small white triangle pointing down with softened edges.
wxBitmap arrowBitmap(bool hover)
{
    // The whole image first gets the grey ground. Rows 10 to 13 then narrow from x 4..11 to x
    // 7..8, forming the triangle; each row's two end pixels get their own grey and the inner
    // pixels are white.
    const wxColour ground = hover ? wxColour(190, 190, 190) : wxColour(141, 141, 141);
    wxImage image(16, 24);
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 16; ++x)
            image.SetRGB(x, y, ground.Red(), ground.Green(), ground.Blue());
    struct Row {
        int y, from, to;
        wxColour left, right;
    };
    const Row rows[] = {
        {10, 4, 11, hover ? wxColour(225, 225, 225) : wxColour(202, 202, 202), hover ? wxColour(224, 224, 224) : wxColour(201, 201, 201)},
        {11, 5, 10, hover ? wxColour(224, 224, 224) : wxColour(200, 200, 200), hover ? wxColour(224, 224, 224) : wxColour(200, 200, 200)},
        {12, 6, 9, hover ? wxColour(223, 223, 223) : wxColour(198, 198, 198), hover ? wxColour(223, 223, 223) : wxColour(198, 198, 198)},
        {13, 7, 8, hover ? wxColour(222, 222, 222) : wxColour(196, 196, 196), hover ? wxColour(222, 222, 222) : wxColour(196, 196, 196)},
    };
    for (const Row& r : rows) {
        for (int x = r.from; x <= r.to; ++x) {
            wxColour c = *wxWHITE;
            if (x == r.from)
                c = r.left;
            else if (x == r.to)
                c = r.right;
            image.SetRGB(x, r.y, c.Red(), c.Green(), c.Blue());
        }
    }
    return wxBitmap(image);
}

int leadingNumber(const wxString& text)
{
    // wxAtoi reads the number at the start of the text, and text that does not start with one
    // gives 0. For example, "12 pt" gives 12 and "pt" gives 0.
    return wxAtoi(text);
}
}  // namespace

DropDownCtrl::DropDownCtrl(wxWindow* parent, int id, const wxString& value, const wxArrayString& choices,
                           const wxPoint& position, const wxSize& size)
    : wxPanel(parent, id, position, size, wxNO_BORDER | wxTAB_TRAVERSAL, "panel"),
      value_(value),
      listFont_(AppFonts::controlFont)
{
    // The requested size is the minimum; fitToChoices can only raise its width.
    SetMinSize(size);
    SetBackgroundColour(parent->GetBackgroundColour());
    // The paint style together with the empty erase handler means the panel is not cleared before
    // it is painted.
    SetBackgroundStyle(wxBG_STYLE_PAINT);

    textHolder_ = new LvTextCtrl(this, kTextHolderId, value, 140, 24, *wxWHITE);
    dropButton_ = new LvButton(this, kDropButtonId, wxDefaultPosition, wxSize(-1, 24));
    dropButton_->setBitmaps(arrowBitmap(false), wxNullBitmap, arrowBitmap(true), wxNullBitmap);
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    // The field takes all the spare width; the button keeps its best width.
    sizer->Add(textHolder_, 1, wxEXPAND);
    sizer->Add(dropButton_, 0);
    SetSizer(sizer, true);

    choices_ = choices;
    // numericSort_ is still false here, so the initial order is the plain text order.
    sortChoices();

    // Ten rows of 18 px plus one gives a 181 px tall list.
    popupSize_ = wxSize(size.x, kMaxVisibleRows * kRowHeight + 1);

    Bind(wxEVT_SIZE, &DropDownCtrl::onSize, this);
    Bind(wxEVT_ERASE_BACKGROUND, [](wxEraseEvent&) {});
    Bind(wxEVT_COMMAND_BUTTON_CLICKED, &DropDownCtrl::onButton, this, kDropButtonId);
    wxTextCtrl* field = textHolder_->getTextField();
    field->Bind(wxEVT_COMMAND_TEXT_UPDATED, &DropDownCtrl::onText, this);
    // Puts the margin on the correct side for the initial value.
    placeTextMargin();
    field->Bind(wxEVT_COMMAND_TEXT_ENTER, &DropDownCtrl::onText, this);
    field->Bind(wxEVT_KEY_DOWN, &DropDownCtrl::onKeyDown, this);
}

// The list's window is made when the list first opens: a window that shows a few of them starts sooner.
PopupCtrl* DropDownCtrl::listWindow()
{
    if (popup_)
        return popup_;
    // showList() resizes and places the list each time it opens, so the values set here are only a
    // starting point.
    popup_ = new PopupCtrl(this, kPopupId, wxDefaultPosition, popupSize_);
    // Placed under the field when it opens: before its window is shown the field has no screen
    // position (asking for one only makes the toolkit complain on the terminal).
    popup_->setDialogSize(popupSize_);
    popup_->addFriendWindow(dropButton_);
    popup_->endModal();
    wxWindow* content = popup_->getContentPanel();
    content->SetBackgroundStyle(wxBG_STYLE_PAINT);
    content->Bind(wxEVT_ERASE_BACKGROUND, [](wxEraseEvent&) {});
    // Rows are kRowHeight tall from the top of the content panel; the click, motion and paint
    // handlers all divide y by it.
    content->Bind(wxEVT_LEFT_UP, &DropDownCtrl::onListClick, this);
    content->Bind(wxEVT_MOTION, &DropDownCtrl::onListMotion, this);
    content->Bind(wxEVT_PAINT, &DropDownCtrl::onListPaint, this);
    return popup_;
}

DropDownCtrl::~DropDownCtrl()
{
    // The list is a child window and goes with the control; from now on it must not call back.
    if (popup_)
        popup_->detachOwner();
}

int DropDownCtrl::widthFor(const wxString& text) const
{
    const wxTextCtrl* field = textHolder_->getTextField();
    int w = 0, h = 0;
    // The width is measured with the field's own font, so the result matches what the field draws.
    field->GetTextExtent(text, &w, &h);
    // Two pixels on either side of the text: the field shows its text from its left edge.
    const int fieldWidth = w + 4;
    // Whatever the holder adds around its field, and never less than 0. For example, a text 100 px
    // wide, a holder 6 px wider than its field and a 16 px button give 126.
    const int holderMargin = std::max(0, textHolder_->GetSize().x - field->GetSize().x);
    return fieldWidth + holderMargin + dropButton_->GetBestSize().x;
}

void DropDownCtrl::fitToChoices()
{
    // Measures value_ as well, so a value that is not among the choices also fits.
    int width = widthFor(value_);
    for (const wxString& choice : choices_)
        width = std::max(width, widthFor(choice));
    // Only ever grows the control; when the widest text already fits, neither the size nor the
    // popup changes.
    if (width <= GetMinSize().x)
        return;
    SetMinSize(wxSize(width, GetMinSize().y));
    // The list follows the new width and keeps its height for ten rows.
    popupSize_ = wxSize(width, kMaxVisibleRows * kRowHeight + 1);
    if (popup_)
        popup_->setDialogSize(popupSize_);
}

void DropDownCtrl::sortChoices()
{
    std::vector<wxString> sorted(choices_.begin(), choices_.end());
    // Numeric order compares only leading numbers, so a stable sort keeps ties in their current
    // order. For example, "10", "10 pt" and every text without a number (all 0) stay as they were
    // among themselves.
    if (numericSort_)
        std::stable_sort(sorted.begin(), sorted.end(),
                         [](const wxString& a, const wxString& b) { return leadingNumber(a) < leadingNumber(b); });
    else
        std::sort(sorted.begin(), sorted.end(), [](const wxString& a, const wxString& b) { return a.compare(b) < 0; });
    // Rebuilds choices_ in sorted order; the old array is emptied first so nothing is duplicated.
    choices_.clear();
    for (const wxString& s : sorted)
        choices_.Add(s);
}

void DropDownCtrl::setNumericSort(bool numeric)
{
    numericSort_ = numeric;
    // Re-sorts at once, so the setting also applies to choices already present.
    sortChoices();
}

void DropDownCtrl::showInField(const wxString& text)
{
    // The earlier armed state is put back rather than re-armed, so a caller that has disarmed
    // completion keeps it off. value_ is not touched.
    const bool armed = typeAheadArmed_;
    typeAheadArmed_ = false;
    textHolder_->getTextField()->ChangeValue(text);
    typeAheadArmed_ = armed;
    // The margin is recomputed on every text change, because a new text can start from the other
    // side.
    placeTextMargin();
}

// The toolkit shows a text from the side its own direction starts at: a right-to-left text (Persian)
// stands at the field's right edge, beside the arrow button. The field's margin goes to that side, so
// that such a text keeps from the arrow the room a left-to-right text keeps from the left edge.
void DropDownCtrl::placeTextMargin()
{
    wxTextCtrl* field = textHolder_->getTextField();
    bool fromRight = false;
    // The toolkit's field decides by the same (older) call.
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    const PangoDirection direction = pango_find_base_dir(field->GetValue().utf8_str(), -1);
    G_GNUC_END_IGNORE_DEPRECATIONS
    switch (direction) {
    case PANGO_DIRECTION_RTL:
        fromRight = true;
        break;
    case PANGO_DIRECTION_LTR:
        fromRight = false;
        break;
    default:  // no letter of either kind: the field's own direction decides
        fromRight = field->GetHandle() && gtk_widget_get_direction(field->GetHandle()) == GTK_TEXT_DIR_RTL;
        break;
    }
    textHolder_->setInnerBorderSide(fromRight ? wxRIGHT : wxLEFT);
}

void DropDownCtrl::setSelection(int index)
{
    // An index of -1, or one past the end, empties both value_ and the field.
    if (index < 0 || index >= static_cast<int>(choices_.size())) {
        value_.clear();
        showInField(wxString());
        textHolder_->Refresh();
        return;
    }
    wxTextCtrl* field = textHolder_->getTextField();
    // Showing the value already shown (from its start, nothing selected) changes nothing: the editor
    // shows its style here after every change.
    long from = -1, to = -1;
    field->GetSelection(&from, &to);
    const wxString& chosen = choices_[static_cast<size_t>(index)];
    if (value_ == chosen && field->GetValue() == chosen && from == 0 && to == 0) {
        // Even when nothing changes, the list still scrolls to the value.
        scrollValueIntoView();
        return;
    }
    value_ = chosen;
    // Re-armed at the end whatever the state was on entry.
    typeAheadArmed_ = false;
    field->ChangeValue(value_);
    placeTextMargin();
    // Shown from its start with the caret there. Never by selecting the text first: each selection
    // claims the X primary selection (the user's middle-click text gone, a round trip to the display).
    field->SetInsertionPoint(0);
    // The holder is repainted as well as the field.
    textHolder_->Refresh();
    typeAheadArmed_ = true;
    scrollValueIntoView();
}

void DropDownCtrl::setValue(const wxString& text)
{
    for (size_t i = 0; i < choices_.size(); ++i) {
        // A match ignoring case still stores the list's own spelling: "arial" selects "Arial".
        if (choices_[i].CmpNoCase(text) == 0) {
            setSelection(static_cast<int>(i));
            return;
        }
    }
    // A fixed list ignores text that matches no choice and keeps its value.
    if (editable_)
        showInField(text);
}

wxString DropDownCtrl::getValue() const
{
    // A fixed list reports value_, so text typed without completing to a choice is not returned.
    return editable_ ? textHolder_->getValue() : value_;
}

void DropDownCtrl::restoreText()
{
    if (!editable_)
        showInField(value_);
}

bool DropDownCtrl::Enable(bool enable)
{
    // The text holder is switched together with the panel.
    textHolder_->Enable(enable);
    return wxPanel::Enable(enable);
}

void DropDownCtrl::showList()
{
    const int count = static_cast<int>(choices_.size());
    const int w = GetSize().x;
    // At most ten rows are visible. For example, 3 choices give 54 px and 25 choices give 180 px.
    const int height = std::min(count * kRowHeight, kMaxVisibleRows * kRowHeight);
    const bool firstOpening = !popup_;
    listWindow();
    popup_->setDialogSize(wxSize(w, height));
    // The content height covers every row: 25 choices give 448 px.
    popup_->getScrollPanel()->setVirtualSize(w, count * kRowHeight - 2);
    // 24 px is the height the holder was created with, so the list starts at the field's lower
    // edge.
    popup_->moveOnDisplay(textHolder_->GetScreenPosition() + wxPoint(0, 24));
    popup_->setCloseOnOwnerScroll(true);
    // Show() is skipped when the list is already open, so reopening only resizes and moves it.
    if (!popup_->IsShown())
        popup_->Show(true);
    // Focusing the field again would select all its text, and the next typed key would replace it.
    if (wxWindow::FindFocus() != textHolder_->getTextField())
        textHolder_->getTextField()->SetFocus();
    popup_->getScrollPanel()->relayout();
    // scrollValueIntoView() does nothing while popup_ is null, so the first opening scrolls here
    // now that the window exists. Later openings keep their scroll position.
    if (firstOpening)
        scrollValueIntoView();
}

void DropDownCtrl::scrollValueIntoView()
{
    if (!popup_)
        return;  // the list opens with its value in view
    // A case-sensitive exact match; a value not in the list scrolls the list to the top.
    const int index = choices_.Index(value_, true);
    ScrollPanel* panel = popup_->getScrollPanel();
    if (index == wxNOT_FOUND) {
        panel->scrollTo(0, SCROLL_TO_TOP);
        return;
    }
    const int top = index * kRowHeight;
    const int p = panel->getScrollBar()->getPosition();
    // Aims one row past the value on the side away from the current position. With position 0 and
    // the value in row 15 (top 270), the target is 288; from below the value, the target is 252.
    const int target = p <= top ? top + kRowHeight : top - kRowHeight;
    panel->scrollTo(target, SCROLL_ONLY_IF_HIDDEN | SCROLL_TO_CENTRE);
}

void DropDownCtrl::queueToParent(wxEventType type)
{
    wxCommandEvent event(type, GetId());
    // AddPendingEvent makes the parent handle the event after the current handler returns, not
    // inside it. Without a parent the event is dropped.
    if (wxWindow* parent = GetParent())
        parent->GetEventHandler()->AddPendingEvent(event);
}

void DropDownCtrl::commit()
{
    // The parent is told before the list closes and before the field is reset, but it handles the
    // event later, when it can read the final value.
    queueToParent(wxEVT_COMMAND_TEXT_UPDATED);
    if (popup_)
        popup_->endModal();
    textHolder_->getTextField()->SetInsertionPoint(0);
    if (!editable_)
        showInField(value_);
}

void DropDownCtrl::refreshList()
{
    if (popup_)
        popup_->getContentPanel()->Refresh(false);
}

void DropDownCtrl::onSize(wxSizeEvent& event)
{
    // Skipped so that the panel's own size handling still runs, then the panel and the holder lay
    // out their children again.
    event.Skip();
    Layout();
    textHolder_->Layout();
}

void DropDownCtrl::onButton(wxCommandEvent& event)
{
    if (popup_ && popup_->IsShown())
        popup_->endModal();
    else
        showList();
    // Focus goes back to the field, so keys typed after a click on the arrow reach the field.
    scrollValueIntoView();
    textHolder_->getTextField()->SetFocus();
}

void DropDownCtrl::onText(wxCommandEvent& event)
{
    placeTextMargin();  // typed text
    // Enter commits whatever is chosen; Skip() lets the field's default Enter handling run as
    // well.
    if (event.GetEventType() == wxEVT_COMMAND_TEXT_ENTER) {
        commit();
        event.Skip();
        return;
    }
    const wxString typed = textHolder_->getValue();
    // Disarmed changes and an empty field complete nothing and leave the list as it is.
    if (!typeAheadArmed_ || typed.empty())
        return;
    // Any typed text opens the list.
    showList();
    const wxString lowered = typed.Lower();
    for (const wxString& choice : choices_) {
        // The first choice in list order that starts with the typed text, ignoring case, wins.
        // Typing "ar" with "Arial" and "Arimo" takes "Arial", shows it whole and selects positions
        // 2 to 5, so the next key replaces the completed tail. With no match, value_ and the typed
        // text stay as they are.
        if (choice.Lower().StartsWith(lowered)) {
            value_ = choice;
            showInField(choice);
            textHolder_->getTextField()->SetSelection(static_cast<long>(typed.length()),
                                                      static_cast<long>(choice.length()));
            textHolder_->Refresh();
            scrollValueIntoView();
            break;
        }
    }
    refreshList();
}

void DropDownCtrl::onKeyDown(wxKeyEvent& event)
{
    wxTextCtrl* field = textHolder_->getTextField();
    const int count = static_cast<int>(choices_.size());
    switch (event.GetKeyCode()) {
    case WXK_ESCAPE:
        // The parent hears of the cancel first, then the list closes; a fixed list shows its value
        // again.
        queueToParent(EVT_DROPDOWN_CANCEL);
        if (popup_)
            popup_->endModal();
        if (!editable_)
            showInField(value_);
        break;
    case WXK_BACK:
    case WXK_DELETE: {
        // Remove() sends a text-updated event. While disarmed, onText leaves the shortened text
        // alone instead of completing it back to the same choice.
        typeAheadArmed_ = false;
        long from = 0;
        long to = 0;
        field->GetSelection(&from, &to);
        // With nothing selected, Backspace takes the character before the caret and Delete the one
        // after; a selection is removed whole by either key. Clamping to 0 and the last position
        // makes Backspace at the start and Delete at the end do nothing.
        if (from == to) {
            if (event.GetKeyCode() == WXK_BACK)
                --from;
            else
                ++to;
        }
        const long last = field->GetLastPosition();
        from = std::max(0L, from);
        to = std::min(last, to);
        // The event is not skipped, so the field's own handling does not remove a second
        // character.
        if (from < to)
            field->Remove(from, to);
        typeAheadArmed_ = true;
        break;
    }
    case WXK_UP:
    case WXK_DOWN: {
        showList();
        // A value not in the list gives -1, so Down goes to row 0. Up gives -2, which wraps to the
        // last row; likewise Down from the last row wraps to 0.
        const int index = choices_.Index(value_, true);
        int next = event.GetKeyCode() == WXK_UP ? index - 1 : index + 1;
        if (next < 0)
            next = count - 1;
        if (next >= count)
            next = 0;
        setSelection(next);
        break;
    }
    default:
        // All other keys reach the field, including the ones typed for completion.
        event.Skip();
        break;
    }
    // Every key repaints the list, so selection and highlight changes show at once.
    refreshList();
}

wxRect DropDownCtrl::rowRect(int row) const
{
    // Must only be called once popup_ exists; setHighlight() checks this before calling it.
    return wxRect(0, row * kRowHeight, popup_->getContentPanel()->GetSize().x, kRowHeight);
}

void DropDownCtrl::onListClick(wxMouseEvent& event)
{
    // y 40 gives row 2. A click below the last row gives an index past the end, which
    // setSelection() turns into an empty value.
    const int row = event.GetPosition().y / kRowHeight;
    setSelection(row);
    queueToParent(wxEVT_COMMAND_TEXT_UPDATED);
    if (wxWindow* parent = GetParent())
        parent->Refresh();
    popup_->endModal();
    textHolder_->getTextField()->SetInsertionPoint(0);
    refreshList();
}

void DropDownCtrl::onListMotion(wxMouseEvent& event)
{
    const int row = event.GetPosition().y / kRowHeight;
    // Motion below the last row keeps the previous highlight.
    if (row >= 0 && row < static_cast<int>(choices_.size()))
        setHighlight(choices_[static_cast<size_t>(row)]);
}

void DropDownCtrl::setHighlight(const wxString& text)
{
    // Repaints only the old and the new row rather than the whole list. Without a popup it only
    // records the text, and the first paint uses it.
    if (text == highlight_)
        return;
    if (!popup_) {
        highlight_ = text;
        return;
    }
    wxWindow* content = popup_->getContentPanel();
    // Index() finds the first exact match, so with duplicate choices the first of them is the one
    // repainted.
    const int before = highlight_.empty() ? wxNOT_FOUND : choices_.Index(highlight_, true);
    if (before != wxNOT_FOUND)
        content->RefreshRect(rowRect(before), false);
    highlight_ = text;
    const int now = text.empty() ? wxNOT_FOUND : choices_.Index(text, true);
    if (now != wxNOT_FOUND)
        content->RefreshRect(rowRect(now), false);
}

void DropDownCtrl::onListPaint(wxPaintEvent& event)
{
    wxWindow* content = popup_->getContentPanel();
    // The DC is created before the empty check, because a paint handler has to make one even when
    // it draws nothing.
    wxAutoBufferedPaintDC paintDc(content);
    wxGCDC dc(paintDc);
    // Rows span the popup's width, not the content panel's.
    const int w = popup_->GetSize().x;
    dc.SetFont(listFont_);
    dc.SetTextForeground(*wxBLACK);
    const wxRect box = content->GetUpdateRegion().GetBox();
    if (box.IsEmpty())
        return;
    dc.SetBrush(wxBrush(listBackgroundColour_));
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.DrawRectangle(box);
    const int count = static_cast<int>(choices_.size());
    const int first = box.y / kRowHeight;
    // Only rows meeting the update box are drawn. A box at y 30, 40 px tall, gives first 1 and
    // last min(69 / 18 + 1, count) = 4, so rows 1 to 3.
    const int last = std::min((box.y + box.height - 1) / kRowHeight + 1, count);
    const int textHeight = dc.GetCharHeight();
    for (int i = std::max(first, 0); i < last; ++i) {
        const wxString& choice = choices_[static_cast<size_t>(i)];
        const int y = i * kRowHeight;
        // When the value and the highlight are on the same row, the selection colour wins.
        if (choice == value_) {
            dc.SetBrush(wxBrush(selectedColour_));
            dc.DrawRectangle(0, y, w, kRowHeight);
        } else if (choice == highlight_) {
            dc.SetBrush(wxBrush(hoverColour_));
            dc.DrawRectangle(0, y, w, kRowHeight);
        }
        // The text sits 4 px from the left edge, centred vertically in its 18 px row.
        dc.DrawText(choice, 4, y + (kRowHeight - textHeight) / 2);
    }
}
