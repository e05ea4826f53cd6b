/*
 * Builds the drop-down's list pop-up as nested panels (pop-up, grey panel, ScrollPanel, content
 * panel) and routes its hide and pointer-leave events back to the owning DropDownCtrl while one is
 * attached. Once detachOwner has cleared that link, neither callback reaches the owner.
 */
#include "widgets/dialogs/PopupCtrl.h"

#include <wx/panel.h>
#include <wx/sizer.h>

#include "widgets/ScrollPanel.h"
#include "widgets/dialogs/DropDownCtrl.h"

namespace {
const wxColour kListGrey(232, 232, 232);
}

PopupCtrl::PopupCtrl(DropDownCtrl* parent, int id, const wxPoint& position, const wxSize& size)
    : LvDialog(parent, position, size), owner_(parent)
{
    SetId(id);
    SetBackgroundColour(kListGrey);
    disableDragging();
    disableCloseOnMouseLeave();
    setHideOnOwnerActivity(true);
    // The drop-down's field keeps the focus while the list is open.
    setTakesFocus(false);

    panel_ = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER, "panel");
    panel_->SetBackgroundColour(kListGrey);
    // The scroll panel sits in the grey panel with a one-pixel border on the top, bottom and left,
    // and starts with its bar hidden.
    scrollPanel_ = new ScrollPanel(panel_, wxDefaultPosition, wxDefaultSize, kScrollBarId);
    scrollPanel_->setScrollBarSize(16, 16);
    scrollPanel_->setShowScrollBar(false);
    wxWindow* content = getContentPanel();
    content->SetSizer(new wxBoxSizer(wxVERTICAL), true);

    auto* panelSizer = new wxBoxSizer(wxVERTICAL);
    panelSizer->Add(scrollPanel_, 1, wxEXPAND | wxTOP | wxBOTTOM | wxLEFT, 1);
    panel_->SetSizer(panelSizer, true);
    content->SetId(kContentPanelId);
    scrollPanel_->Layout();

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(panel_, 1, wxEXPAND, 0);
    SetSizer(sizer, true);

    // The key-down handler is empty and does not skip, so key presses sent to the pop-up itself
    // end here.
    Bind(wxEVT_KEY_DOWN, &PopupCtrl::onKeyDown, this);
    Bind(wxEVT_LEAVE_WINDOW, &PopupCtrl::onLeaveWindow, this);
    // The content panel covers the pop-up, so the pointer leaves the list through it.
    content->Bind(wxEVT_LEAVE_WINDOW, &PopupCtrl::onLeaveWindow, this);
}

PopupCtrl::~PopupCtrl() = default;

wxWindow* PopupCtrl::getContentPanel() const
{
    return scrollPanel_->getContentPanel();
}

bool PopupCtrl::Show(bool show)
{
    // Every hide passes through here, whatever hid the pop-up, so the owner's field gets its text
    // back before the window goes.
    if (!show && owner_)
        owner_->restoreText();
    return LvDialog::Show(show);
}

void PopupCtrl::onLeaveWindow(wxMouseEvent& event)
{
    event.Skip();
    if (owner_)
        owner_->clearHighlight();
}
