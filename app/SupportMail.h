#pragma once
// The support mail: a "mailto:" link to the program's support address with subject and body filled in,
// handed to the system so that the user's mail program opens it. The program sends nothing itself.
#include "core/InstalledHandlers.h"
#include "core/Preferences.h"

#include <wx/string.h>

#include <functional>

// The program's support address.
extern const wxString SUPPORT_MAIL_ADDRESS;

// The percent-encoded form of the text's UTF-8 bytes: letters, digits and "-_.~" stay, as do the
// harmless printable characters "/:;@"; blanks, controls, non-ASCII bytes, "&+#?=" and every other
// character that could end or bend a link parameter become %XX (upper-case hex).
wxString urlEncodeUtf8(const wxString& text);

class Mail {
public:
    explicit Mail(const wxString& subject);
    virtual ~Mail() = default;

    void append(const wxString& text);
    void newLine();
    void addLine(const wxString& text);
    wxString url() const;

private:
    wxString recipient_;
    wxString subject_;  // encoded
    wxString body_;     // encoded
};

// What the mail reports about the system; the caller gathers it from the main window.
struct SupportFacts {
    wxString osName;
    int osMajor = 0;
    int osMinor = -1;  // -1: none
    wxString playerName;
    wxString mediaPath;
    wxString transcriptPath;
    wxString programDir;  // with a trailing separator
    wxString userDir;     // without one
    wxString footSwitchName;  // empty: none open
};

Mail composeSupportMailFrom(const SupportFacts& facts, const Preferences& translations);

// Hands a "mailto:" link to the desktop's mail handler (xdg-email, else xdg-open, found on PATH and
// started without a shell) without waiting for it. False when neither tool could be started; when the
// tool ends later with a failure (no mail program configured), failedLater runs on the GUI thread.
bool launchMailLink(const wxString& link, std::function<void()> failedLater = {});

// Hands an https link to the desktop's web browser (xdg-open, found on PATH and started without a shell;
// without it the toolkit's own search for a browser) without waiting for it. False when no browser could
// be started; when xdg-open ends later with a failure (no browser installed), failedLater runs on the GUI
// thread. Any other link is refused (false).
bool launchWebLink(const wxString& link, std::function<void()> failedLater = {});

// Hands the link to the launcher (launchMailLink when none is given); false when no program took it,
// so that the caller can say that no mail program was found.
bool openMail(const Mail& mail, const std::function<bool(const wxString&)>& launcher = {});

// The mail opener of the main window's support command; empty: the desktop's (launchMailLink).
// Tests install a fake one.
struct MailOpenerHandlers {
    std::function<bool(const wxString& link)> open;
};
using MailOpener = InstalledHandlers<MailOpenerHandlers>;
