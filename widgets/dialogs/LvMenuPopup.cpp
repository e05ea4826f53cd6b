/*
 * Hover menus that hang under an anchor window, kept in one process-wide registry of live menus.
 * Items sit in one vertical sizer inside an outer sizer whose 13 px top spacer leaves room for the
 * notch that drawBackground paints. Motion on the anchor after an entry calls popup(), which
 * places the menu, shows or hides its separators, fits its width, shows it and ends every other
 * menu. The constructor adds each menu to the registry and the destructor removes it.
 */
#include "widgets/dialogs/LvMenuPopup.h"

#include <algorithm>
#include <utility>

#include <wx/sizer.h>

#include "widgets/LvButton.h"
#include "widgets/LvCheckBox.h"
#include "widgets/LvLabel.h"

namespace {
std::vector<LvMenuPopup*>& menus()
{
    // A function-local static exists on first use, so it does not depend on the order in which
    // static objects are initialised.
    static std::vector<LvMenuPopup*> list;
    return list;
}
}  // namespace

const std::vector<LvMenuPopup*>& LvMenuPopup::allMenus()
{
    return menus();
}

LvMenuPopup::LvMenuPopup(wxWindow* parent) : LvShapedDialog(parent, wxDefaultPosition, wxDefaultSize)
{
    SetBackgroundColour(*wxWHITE);
    disableDragging();
    setHideOnOwnerActivity(true);
    LvMenuPopup::createLayout();
    LvMenuPopup::connectEvents();
    menus().push_back(this);
}

LvMenuPopup::~LvMenuPopup()
{
    auto& list = menus();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    // The weak reference is null once the anchor is destroyed, so handlers are unbound only from a
    // live anchor.
    if (wxWindow* anchor = anchor_.get()) {
        anchor->Unbind(wxEVT_ENTER_WINDOW, &LvMenuPopup::onAnchorEnter, this);
        anchor->Unbind(wxEVT_LEAVE_WINDOW, &LvMenuPopup::onAnchorLeave, this);
        anchor->Unbind(wxEVT_MOTION, &LvMenuPopup::onAnchorMotion, this);
    }
}

void LvMenuPopup::createLayout()
{
    outerSizer_ = new wxBoxSizer(wxVERTICAL);
    itemSizer_ = new wxBoxSizer(wxVERTICAL);
    // The 13 px spacer is the strip drawBackground uses for the notch; the body's frame starts at
    // y 13.
    outerSizer_->Add(13, 13);
    outerSizer_->Add(itemSizer_, 1, wxEXPAND | wxALL, margin_);
    // True deletes any previous sizer, so rebuild() can run this again.
    SetSizer(outerSizer_, true);
    *getFocusRing() = FocusRing();
}

void LvMenuPopup::connectEvents()
{
    // Both kinds of item click end up in onItemClicked, whatever the item's id.
    Bind(wxEVT_COMMAND_BUTTON_CLICKED, &LvMenuPopup::onItemClicked, this);
    Bind(wxEVT_COMMAND_CHECKBOX_CLICKED, &LvMenuPopup::onItemClicked, this);
}

void LvMenuPopup::rebuild()
{
    createLayout();
    connectEvents();
    onRebuilt();
}

void LvMenuPopup::attachToAnchor(wxWindow* anchor)
{
    if (wxWindow* old = anchor_.get()) {
        old->Unbind(wxEVT_ENTER_WINDOW, &LvMenuPopup::onAnchorEnter, this);
        old->Unbind(wxEVT_LEAVE_WINDOW, &LvMenuPopup::onAnchorLeave, this);
        old->Unbind(wxEVT_MOTION, &LvMenuPopup::onAnchorMotion, this);
    }
    anchor_ = anchor;
    // A menu made while the pointer is on its anchor (made on the pointer's entry) opens at its next
    // movement there, as after an entry.
    openOnMove_ = anchor && anchor->IsShownOnScreen() && anchor->GetScreenRect().Contains(wxGetMousePosition());
    if (anchor) {
        anchor->Bind(wxEVT_ENTER_WINDOW, &LvMenuPopup::onAnchorEnter, this);
        anchor->Bind(wxEVT_LEAVE_WINDOW, &LvMenuPopup::onAnchorLeave, this);
        anchor->Bind(wxEVT_MOTION, &LvMenuPopup::onAnchorMotion, this);
    }
}

void LvMenuPopup::styleButton(LvButton* button)
{
    button->setTextColour(textColour_);
    button->setMouseOverTextColour(textColour_);
    button->setFillColour(fillColour_);
    button->setMouseOverFillColour(highlightColour_);
    button->setMouseOverBorderColour(highlightColour_);
    button->setBorderColour(fillColour_);
    button->setFocusBorderColour(highlightColour_);
    button->setBorderWidth(1);
    button->setLabelAlignment(0);
}

void LvMenuPopup::addItem(const wxString& label, int id, const wxString& tooltip)
{
    auto* button = new LvButton(this, id, wxDefaultPosition, wxDefaultSize, label);
    button->SetToolTip(tooltip);
    styleButton(button);
    itemSizer_->Add(button, 0, wxEXPAND, 0);
    items_.push_back(button);
    Layout();
    // Buttons go into the key-focus ring as plain windows; check boxes below join it as navigable
    // children.
    addNavigable(button);
}

void LvMenuPopup::setItemToolTip(int id, const wxString& text)
{
    for (wxWindow* item : items_)
        if (item->GetId() == id)
            item->SetToolTip(text);
}

void LvMenuPopup::addCheckItem(const wxString& label, int id, bool checked)
{
    auto* check = new LvCheckBox(this, id, label, indent_, wxALIGN_CENTER_VERTICAL);
    check->setValue(checked);
    // Each check row is at least 25 px high, even when its best height is smaller.
    check->SetMinSize(wxSize(-1, std::max(25, check->GetBestSize().y)));
    check->setLabelColour(textColour_);
    check->setBackgroundColour(fillColour_);
    check->setHighlightBackgroundColour(highlightColour_);
    check->setFocusFrameColour(highlightColour_);
    check->setHighlightFrameColour(highlightColour_);
    check->setBorderWidth(1);
    check->setClickable(true);
    itemSizer_->Add(check, 0, wxEXPAND, 0);
    items_.push_back(check);
    Layout();
    addChildNavigable(check);
}

void LvMenuPopup::addLabel(const wxString& text, int id, const wxFont& font)
{
    auto* label = new LvLabel(this, text);
    label->SetId(id);
    label->SetFont(font);
    label->SetForegroundColour(textColour_);
    label->SetBackgroundColour(fillColour_);
    itemSizer_->Add(label, 0, wxEXPAND | wxLEFT, indent_);
    items_.push_back(label);
    Layout();
}

void LvMenuPopup::addSeparator(int id)
{
    // A separator is never the first item: with no items, nothing is added and its id is not
    // recorded.
    if (items_.empty())
        return;
    separatorIds_.insert(id);
    auto* line = new wxPanel(this, id, wxDefaultPosition, wxSize(GetSize().x, 2), wxTAB_TRAVERSAL | wxNO_BORDER, "panel");
    line->SetBackgroundColour(separatorColour_);
    itemSizer_->Add(line, 0, wxEXPAND | wxTOP | wxBOTTOM, 5);
    items_.push_back(line);
    Layout();
}

void LvMenuPopup::removeItem(int id)
{
    // Items are gathered first, because erasing from items_ while looping over it would invalidate
    // the loop.
    std::vector<wxWindow*> doomed;
    for (wxWindow* item : items_)
        if (item->GetId() == id)
            doomed.push_back(item);
    for (wxWindow* item : doomed) {
        // Each item leaves the focus ring before it is destroyed, so the ring keeps no pointer to
        // a dead window.
        if (auto* navable = dynamic_cast<KeyNavable*>(item))
            removeChildNavigable(navable);
        else
            removeNavigable(item);
        itemSizer_->Detach(item);
        items_.erase(std::remove(items_.begin(), items_.end(), item), items_.end());
        item->Destroy();
    }
    Layout();
}

void LvMenuPopup::setItemChecked(int id, bool checked)
{
    for (wxWindow* item : items_) {
        auto* check = dynamic_cast<LvCheckBox*>(item);
        // setValue() is called only when the state really changes.
        if (check && check->GetId() == id && check->getValue() != checked)
            check->setValue(checked);
    }
}

bool LvMenuPopup::isSeparator(const wxWindow* item) const
{
    const int id = item->GetId();
    // An id passed to addSeparator() counts as a separator from then on, as does kSeparatorId.
    return id == kSeparatorId || separatorIds_.count(id) > 0;
}

void LvMenuPopup::popup()
{
    placeUnderAnchor();
    updateSeparators();
    fitWidth();
    Show(true);
    // Clears any check-box highlight left over from the last time the menu was open.
    for (wxWindow* item : items_)
        if (auto* check = dynamic_cast<LvCheckBox*>(item))
            check->setHighlighted(false);
    if (!items_.empty())
        items_.front()->SetFocus();
    Refresh();
    // The loop runs over a copy, so it does not rely on the registry staying unchanged while the
    // other menus end.
    for (LvMenuPopup* other : std::vector<LvMenuPopup*>(menus()))
        if (other != this)
            other->endModal();
}

void LvMenuPopup::placeUnderAnchor()
{
    wxWindow* anchor = anchor_.get();
    if (!anchor)
        return;
    const wxPoint a = anchor->GetScreenPosition();
    const wxSize as = anchor->GetSize();
    // Centres the menu on the anchor. For example, an anchor at x 100 that is 40 wide, with a menu
    // 250 wide, gives 100 + (40 - 250) / 2 = -5. With the parent at x 0 that is within 34 px of
    // it, so x becomes 35.
    int x = a.x + (as.x - GetSize().x) / 2;
    // The top of the menu, which is the notch strip, starts at the anchor's bottom edge.
    const int y = a.y + as.y;
    if (wxWindow* parent = GetParent()) {
        const int px = parent->GetScreenPosition().x;
        if (x - px <= 34)
            x = px + 35;
    }
    moveOnDisplay(wxPoint(x, y));
}

void LvMenuPopup::updateSeparators()
{
    if (items_.empty())
        return;
    // All separators are shown, and then only a trailing one is hidden, so the menu never ends
    // with a line.
    for (wxWindow* item : items_)
        if (isSeparator(item))
            item->Show(true);
    if (isSeparator(items_.back()))
        items_.back()->Show(false);
    Layout();
}

void LvMenuPopup::fitWidth()
{
    // Labels and separators do not count. For example, a widest button of 300 gives a menu 310
    // wide with the 5 px margins, and a menu whose items are all narrow stays 240 + 10 wide.
    int w = kMinItemWidth;
    for (wxWindow* item : items_) {
        if (dynamic_cast<LvButton*>(item) || dynamic_cast<KeyNavable*>(item))
            w = std::max(w, item->GetBestSize().x);
    }
    setDialogSize(wxSize(w + 2 * margin_, -1));
}

void LvMenuPopup::drawBackground(wxDC& dc)
{
    wxWindow* anchor = anchor_.get();
    if (!anchor)
        return;
    const wxSize size = GetSize();
    const int w = size.x;
    const int h = size.y;
    // n is the anchor's centre in the menu's own x. For example, an anchor at screen x 100 that is
    // 40 wide, with the menu at 35, gives n 85.
    const int n = anchor->GetScreenPosition().x + anchor->GetSize().x / 2 - GetScreenPosition().x;
    // With no margin, the frame is painted white and so does not show.
    const wxColour frame = margin_ != 0 ? getFrameColour() : *wxWHITE;
    dc.SetPen(wxPen(frame, 1, wxPENSTYLE_SOLID));
    dc.SetBrush(wxBrush(*wxWHITE, wxBRUSHSTYLE_SOLID));
    const wxPoint notch[] = {wxPoint(0, 0), wxPoint(-8, 8), wxPoint(8, 8)};
    // The triangle is moved to (n, 7): its tip is at y 7 and its base at y 15, overlapping the
    // body's top.
    dc.DrawPolygon(3, notch, n, 7, wxODDEVEN_RULE);
    dc.SetPen(wxPen(*wxWHITE, 1, wxPENSTYLE_SOLID));
    dc.DrawRectangle(0, 13, w, h - 13);
    // A white line across the notch's base joins the notch to the body.
    dc.DrawLine(n - 8, 14, n + 8, 14);
    if (margin_ != 0) {
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        dc.SetPen(wxPen(frame, 1, wxPENSTYLE_SOLID));
        dc.DrawLine(0, 13, 0, h - 1);
        dc.DrawLine(0, h - 1, w - 1, h - 1);
        dc.DrawLine(w - 1, 13, w - 1, h - 1);
        // The top edge leaves a gap from n - 5 to n + 6, so the notch opens into the body.
        dc.DrawLine(0, 13, n - 5, 13);
        dc.DrawLine(n + 6, 13, w - 1, 13);
    }
}

// The pointer also "enters" a button that is mapped under it where it rests (a window opening, or
// coming back from being minimised): only a movement on the anchor shows that the user points at it.
void LvMenuPopup::onAnchorEnter(wxMouseEvent& event)
{
    event.Skip();
    openOnMove_ = true;
}

void LvMenuPopup::onAnchorMotion(wxMouseEvent& event)
{
    event.Skip();
    // exchange() clears the flag, so only the first movement after an entry opens the menu, and a
    // movement with the left button held opens nothing.
    if (std::exchange(openOnMove_, false) && !event.LeftIsDown()) {
        popup();
        measureLeavingFromHere();
    }
}

void LvMenuPopup::onAnchorLeave(wxMouseEvent& event)
{
    event.Skip();
    openOnMove_ = false;
    wxWindow* anchor = anchor_.get();
    // Leaving through the bottom 4 px, towards the menu, keeps it open. For example, with an
    // anchor 30 high that means y 26 or more.
    if (anchor && event.GetPosition().y >= anchor->GetSize().y - 4)
        return;
    endModal();
}

void LvMenuPopup::onItemClicked(wxCommandEvent& event)
{
    // Close(false) asks to close without forcing it, and Skip lets the command go on to the
    // parent.
    Close(false);
    event.Skip();
}
