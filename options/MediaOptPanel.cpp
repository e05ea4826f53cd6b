/*
 * Builds the media page and moves its two settings between the controls and prefsStore. The check
 * box writes VIDEO_ON_TOP and shows a restart notice. The back-end drop-down, built only when
 * offerChoice is true, writes USE_WMP. The store's notification then comes back to
 * preferenceChanged, which updates the drop-down and schedules switchBackend for after the current
 * event. switchBackend lets the media window choose again and reloads only when its back-end type
 * changed.
 */
#include "options/MediaOptPanel.h"

#include <wx/sizer.h>

#include "core/PreferenceKeys.h"
#include "core/Stores.h"
#include "options/OptionUtil.h"
#include "player/MediaDlg.h"
#include "widgets/LvCheckBox.h"
#include "widgets/LvLabel.h"
#include "widgets/LvTextCtrl.h"
#include "widgets/dialogs/DropDownCtrl.h"
#include "widgets/dialogs/MessageDlg.h"

using OptionUtil::tr;

const wxString MediaOptPanel::kVlcName = "VLC";
const wxString MediaOptPanel::kGStreamerName = "GStreamer";

// The choice is offered only when MediaDlg reports both isVlcAvailable and isWmpAvailable.
MediaOptPanel::MediaOptPanel(wxWindow* parent, MediaDlg* mediaWindow)
    : MediaOptPanel(parent, mediaWindow, MediaDlg::isVlcAvailable() && MediaDlg::isWmpAvailable())
{
}

MediaOptPanel::MediaOptPanel(wxWindow* parent, MediaDlg* mediaWindow, bool offerChoice)
    : OptionPanel(parent, wxID_ANY, tr("MEDIA_PANEL_TITLE")), mediaWindow_(mediaWindow)
{
    if (offerChoice) {
        // A media window reporting back-end type 2 presets kGStreamerName; any other type, or no
        // media window, presets kVlcName.
        const bool second = mediaWindow_ && mediaWindow_->getBackendType() == 2;
        wxArrayString choices;
        choices.Add(kVlcName);
        choices.Add(kGStreamerName);
        backendChoice_ =
            new DropDownCtrl(this, BACKEND_ID, second ? kGStreamerName : kVlcName, choices, wxDefaultPosition,
                             wxDefaultSize);
        Bind(wxEVT_TEXT, &MediaOptPanel::onControl, this, BACKEND_ID);
        contentSizer()->Add(new LvLabel(this, tr("INFO_LABEL_PLAYER")), 0, wxEXPAND | wxLEFT, 20);
        contentSizer()->Add(backendChoice_, 0, wxEXPAND | wxLEFT, 20);
        contentSizer()->Add(14, 14);
        addNavigable(backendChoice_->getTextCtrl());
        // Only pages with the drop-down observe USE_WMP, so a page without it never switches back
        // ends.
        if (prefsStore)
            prefsStore->addObserver(this, USE_WMP, false);
    }
    videoOnTopBox_ = new LvCheckBox(this, VIDEO_ON_TOP_ID, tr("SHOW_VIDEO_ON_TOP"), 0, 0);
    videoOnTopBox_->setValue(prefsStore && prefsStore->getBool(VIDEO_ON_TOP));
    contentSizer()->Add(videoOnTopBox_, 0, wxEXPAND);
    Bind(wxEVT_CHECKBOX, &MediaOptPanel::onControl, this, VIDEO_ON_TOP_ID);
    if (prefsStore)
        prefsStore->addObserver(this, VIDEO_ON_TOP, false);
    addChildNavigable(videoOnTopBox_);
}

MediaOptPanel::~MediaOptPanel()
{
    if (prefsStore)
        prefsStore->removeObserver(this);
}

void MediaOptPanel::onControl(wxCommandEvent& event)
{
    if (!prefsStore)
        return;
    if (event.GetId() == VIDEO_ON_TOP_ID) {
        prefsStore->setBool(VIDEO_ON_TOP, videoOnTopBox_->getValue());
        // The notice comes after the value is stored, so the setting is kept whatever the user
        // does with the dialog.
        MessageDlg* box = MessageDlg::createOkOnMainFrame(tr("CHANGE_AFTER_RESTART"));
        box->showModal();
        box->Destroy();
    }
    else if (event.GetId() == BACKEND_ID && backendChoice_) {
        // The store's observers (this page among them) switch the back end.
        prefsStore->setString(USE_WMP, backendChoice_->getValue() == kGStreamerName ? "1" : "0");
    }
}

void MediaOptPanel::switchBackend()
{
    if (!mediaWindow_)
        return;
    // Example: type 1 before; if chooseBackend leaves it at 1 nothing reloads, and if it makes it
    // 2 the media window reloads.
    const int before = mediaWindow_->getBackendType();
    mediaWindow_->chooseBackend();
    if (mediaWindow_->getBackendType() != before)
        mediaWindow_->reload();
}

void MediaOptPanel::preferenceChanged(const wxString& key, int kind)
{
    // Only notifications of kind 1 are handled; any other kind, or a missing store, changes
    // nothing.
    if (kind != 1 || !prefsStore)
        return;
    if (key == VIDEO_ON_TOP) {
        syncCheckBox(VIDEO_ON_TOP, videoOnTopBox_);
    }
    else if (key == USE_WMP && backendChoice_) {
        const wxString name = prefsStore->getBool(USE_WMP) ? kGStreamerName : kVlcName;
        // Compared first, so a name that is already shown is not set again.
        if (backendChoice_->getValue() != name)
            backendChoice_->setValue(name);
        // Not from inside the store's notification: the reload loads a file.
        CallAfter(&MediaOptPanel::switchBackend);
    }
}
