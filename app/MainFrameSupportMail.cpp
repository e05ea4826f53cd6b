// The main window's support command: the support mail with what the window knows about the work.
#include "app/InputWiring.h"
#include "app/MainFrame.h"
#include "app/SupportMail.h"

#include "core/AppPaths.h"
#include "core/OsInfo.h"
#include "core/Stores.h"
#include "core/UserMessages.h"
#include "player/MediaDlg.h"

#include <wx/weakref.h>

// Media fields stay empty when there is no media object, yet the mail still writes a Player line.
// The foot switch name stays empty, and its line is left out, unless the input wiring has an open
// device.
SupportFacts MainFrame::supportFacts() const
{
    SupportFacts facts;
    const OsInfo& os = OsInfo::instance();
    facts.osName = os.typeName();
    facts.osMajor = os.majorVersion();
    facts.osMinor = os.minorVersion();
    if (media_) {
        facts.playerName = media_->getPlayerName();
        facts.mediaPath = media_->getMediaPath();
    }
    facts.transcriptPath = transcriptPath_;
    facts.programDir = AppPaths::instance().programDir();
    facts.userDir = AppPaths::instance().userDir().GetPath(wxPATH_GET_VOLUME);
    if (input_) {
        if (const FootSwitchDevice* device = input_->footCtrl().device())
            facts.footSwitchName = wxString::FromUTF8(device->name);
    }
    return facts;
}

void MainFrame::onSupportMail(wxCommandEvent&)
{
    if (!translationStore)
        return;
    const Mail mail = composeSupportMailFrom(supportFacts(), *translationStore);
    // The weak reference becomes null once the window is destroyed, so a failure that the mail
    // tool reports later shows no message over a window that is gone.
    const wxWeakRef<wxWindow> self(this);
    auto notFound = [self] {
        if (self && translationStore)
            UserMessages::showMessage(self, translationStore->getString("MAIL_CLIENT_NOT_FOUND"));
    };
    const auto& installed = MailOpener::current().open;
    // An installed opener from tests replaces the desktop launcher. A start that fails at once
    // gives the message here; a later failure comes through notFound.
    const bool opened = installed ? openMail(mail, installed)
                                  : openMail(mail, [&](const wxString& link) { return launchMailLink(link, notFound); });
    if (!opened)
        notFound();
}
