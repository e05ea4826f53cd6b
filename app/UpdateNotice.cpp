/*
 * Runs an update check in the background, logs its answer, and announces a newer version in a
 * message box with a download link. One notifier object, held in a function-local static, owns the
 * check and a retry timer. Starting a check replaces that notifier, and stopping destroys it,
 * which drops any answer not yet shown. When a new version arrives, the answer callback stores it
 * and tries to show it. While a modal window is open, a one-shot timer retries every 500 ms, and
 * the box itself is posted to the event loop.
 */
#include "app/UpdateNotice.h"

#include "app/CommandLine.h"
#include "app/SupportMail.h"
#include "core/AppFonts.h"
#include "core/OutsideText.h"
#include "core/PreferenceKeys.h"
#include "core/SharedConstants.h"
#include "core/Stores.h"
#include "widgets/LvLabel.h"
#include "widgets/dialogs/MessageDlg.h"
#include "widgets/dialogs/ModalWindowStack.h"

#include <wx/app.h>
#include <wx/hyperlink.h>
#include <wx/log.h>
#include <wx/timer.h>
#include <wx/weakref.h>

#include <memory>

namespace {

const wxString kDownloadSite = wxS("https://www.velloro.org/");

// Owns the running check and shows its announcement; lives from the start of the check to quit.
class UpdateNotifier : public wxEvtHandler {
public:
    // The check's callback captures this. That holds because the notifier lives behind a unique
    // pointer and check_ is destroyed together with it.
    explicit UpdateNotifier(wxWindow* mainWindow)
        : mainWindow_(mainWindow), check_([this](const UpdateAnswer& answer) { onAnswer(answer); })
    {
        // Timer ticks are routed to this handler, and the Bind sends them back to showWhenFree, so
        // each retry runs the same tests again.
        retry_.SetOwner(this);
        Bind(wxEVT_TIMER, [this](wxTimerEvent&) { showWhenFree(); });
    }

    void start(const UpdateRequest& request)
    {
        wxLogMessage("UPDATE-CHECK: %s", OutsideText::fromUtf8Lossy(request.address));
        check_.start(request);
    }

private:
    void onAnswer(const UpdateAnswer& answer)
    {
        // Converted once, but only the Failed and Refused cases log it.
        const wxString reason = OutsideText::fromUtf8Lossy(answer.reason);
        switch (answer.outcome) {
        case UpdateOutcome::Failed:
            wxLogMessage("ERROR WHILE UPDATE-CHECK: %s", reason);
            return;
        case UpdateOutcome::Refused:
            wxLogMessage("NO ERROR WHILE UPDATE-CHECK");
            wxLogMessage("UPDATE ANSWER REFUSED: %s", reason);
            return;
        case UpdateOutcome::NoUpdate:
            wxLogMessage("NO ERROR WHILE UPDATE-CHECK");
            return;
        case UpdateOutcome::NewVersion:
            wxLogMessage("NO ERROR WHILE UPDATE-CHECK");
            wxLogMessage("NEW VERSION AVAILABLE");
            // If the conversion yields an empty string, showWhenFree returns and no box appears.
            version_ = OutsideText::fromUtf8OrEmpty(answer.version);
            showWhenFree();
            return;
        }
    }

    // The announcement waits while a dialog of the user's is open.
    void showWhenFree()
    {
        // An empty version_ also marks an announcement already handed off, so a late timer tick
        // cannot post a second box.
        if (!mainWindow_ || version_.empty())
            return;
        if (hasModalWindow()) {
            retry_.StartOnce(500);
            return;
        }
        // Shown from the event loop, so that the box's own loop never runs inside this object.
        wxWeakRef<wxWindow> parent = mainWindow_.get();
        // The version is copied and cleared before posting, so any later retry finds nothing to
        // show.
        const wxString version = version_;
        version_.clear();
        // The posted lambda captures values only, not this, so it may run after stopUpdateCheck
        // has destroyed the notifier. The weak reference then decides whether the window still
        // exists.
        wxTheApp->CallAfter([parent, version] {
            if (parent)
                showUpdateNotice(parent, version, prefsStore ? prefsStore->getString(LANGUAGE) : wxString());
        });
    }

    wxWeakRef<wxWindow> mainWindow_;
    UpdateCheck check_;
    wxTimer retry_;
    wxString version_;
};

std::unique_ptr<UpdateNotifier>& notifier()
{
    static std::unique_ptr<UpdateNotifier> instance;
    return instance;
}

}  // namespace

wxString updateDownloadLink(const wxString& languageCode)
{
    // For example, "de" gives the site plus "de/download", while "fr" or an empty code gives
    // "en/download".
    return kDownloadSite + urlEncodeUtf8(languageCode == "de" ? "de" : "en") + "/download";
}

UpdateRequest updateRequestFromSettings(const Preferences& prefs, bool testEndpoint)
{
    UpdateRequest request;
    request.address = updateQueryAddress(updateEndpoint(testEndpoint), APP_VERSION.utf8_string());
    request.runningVersion = APP_VERSION.utf8_string();
    const wxString proxy = splitProxy(prefs.getString(PROXY)).address;
    request.proxy = proxy.utf8_string();
    const ProxyParts& session = sessionProxyCredentials();
    // Credentials are attached only for a non-empty proxy equal to the session's address. A
    // session proxy on another host sends none.
    if (!proxy.empty() && session.address == proxy) {
        request.proxyUser = session.user.utf8_string();
        request.proxyPassword = session.password.utf8_string();
    }
    return request;
}

void startUpdateCheck(wxWindow* mainWindow, const UpdateRequest& request)
{
    // The old notifier is destroyed before the new one is made, so at most one check runs at a
    // time.
    stopUpdateCheck();
    notifier() = std::make_unique<UpdateNotifier>(mainWindow);
    notifier()->start(request);
}

void startUpdateCheck(wxWindow* mainWindow, bool testEndpoint)
{
    // Without a preferences store, no check starts.
    if (prefsStore)
        startUpdateCheck(mainWindow, updateRequestFromSettings(*prefsStore, testEndpoint));
}

void stopUpdateCheck()
{
    notifier().reset();
}

void showUpdateNotice(wxWindow* parent, const wxString& version, const wxString& languageCode)
{
    // Without a translation store the text stays empty. Replace inserts the version at every "%s".
    wxString text = translationStore ? translationStore->getString("NEW_VERSION_AVAILABLE") : wxString();
    text.Replace("%s", version);
    // The look of the program's other box with links (the news hint): dark text on white.
    MessageDlg* box = MessageDlg::createOk(parent, wxEmptyString);
    box->SetBackgroundColour(*wxWHITE);
    box->addText(text, 0, false)->SetForegroundColour(wxColour(98, 98, 98));
    const wxString link = updateDownloadLink(languageCode);
    auto* control = new wxHyperlinkCtrl(box, wxID_ANY, link, link, wxDefaultPosition, wxDefaultSize,
                                        wxHL_ALIGN_LEFT | wxHL_CONTEXTMENU | wxNO_BORDER);
    control->SetFont(AppFonts::hintFont);
    control->SetBackgroundColour(box->GetBackgroundColour());
    box->addControl(control, box->getBorder());
    box->fitLayout();
    box->showModal();
    // The box is destroyed as soon as its modal loop returns.
    box->Destroy();
}
