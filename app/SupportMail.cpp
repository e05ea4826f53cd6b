/*
 * Builds a percent-encoded mailto link from translated strings and system facts, and hands it to a
 * desktop tool that is started asynchronously. Mail stores subject and body already encoded, so
 * url() only joins them, and composeSupportMailFrom fills one Mail line by line. launchMailLink
 * and launchWebLink find xdg-email or xdg-open on PATH and start it with wxExecute. A ToolProcess
 * then outlives the call, reports a non-zero exit through its callback and deletes itself.
 */
#include "app/SupportMail.h"

#include "core/SharedConstants.h"

#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/process.h>
#include <wx/utils.h>

#include <cstring>
#include <initializer_list>
#include <utility>

const wxString SUPPORT_MAIL_ADDRESS = wxS("support@velloro.org");

wxString urlEncodeUtf8(const wxString& text)
{
    static const char hex[] = "0123456789ABCDEF";
    const wxScopedCharBuffer utf8 = text.utf8_str();
    wxString out;
    for (std::size_t i = 0; i < utf8.length(); ++i) {
        const unsigned char c = static_cast<unsigned char>(utf8.data()[i]);
        // Printable ASCII from 0x21 to 0x7E stays unless it is in this list; every other byte
        // becomes %XX of its UTF-8 value, so "a b&é" becomes "a%20b%26%C3%A9".
        const bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                          (c > 0x20 && c < 0x7f && !std::strchr("%<>{}|\\\"^`!*'()$,[]&+#?=", c));
        if (keep) {
            out += wxUniChar(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

Mail::Mail(const wxString& subject) : recipient_(SUPPORT_MAIL_ADDRESS), subject_(urlEncodeUtf8(subject)) {}

void Mail::append(const wxString& text)
{
    body_ += urlEncodeUtf8(text);
}

void Mail::newLine()
{
    body_ += "%0A";
}

void Mail::addLine(const wxString& text)
{
    // No break goes before the first line, so the body never starts with an encoded line feed.
    if (!body_.empty())
        newLine();
    append(text);
}

wxString Mail::url() const
{
    wxString link = "mailto:" + urlEncodeUtf8(recipient_);
    if (!subject_.empty())
        link += "?subject=" + subject_;
    if (!body_.empty())
        link += (subject_.empty() ? "?" : "&") + wxString("body=") + body_;
    return link;
}

Mail composeSupportMailFrom(const SupportFacts& facts, const Preferences& translations)
{
    Mail mail(translations.getString("SUPPORT_MAIL_SUBJECT"));
    mail.addLine(translations.getString("SUPPORT_MAIL_SALUTATION"));
    // addLine adds one break itself, so one newLine here leaves one blank line, and the two below
    // leave two.
    mail.newLine();
    mail.addLine(translations.getString("SUPPORT_MAIL_REQUEST"));
    mail.newLine();
    mail.newLine();
    mail.addLine(translations.getString("SUPPORT_MAIL_INFORMATION"));
    mail.newLine();
    mail.append("Velloro ");
    mail.append(APP_VERSION);
    mail.addLine(wxString::Format("Operating system: %s %d", facts.osName, facts.osMajor));
    // The minor extends the system line: name "X", 6 and 2 give "Operating system: X 6.2", and a
    // minor of -1 leaves "X 6".
    if (facts.osMinor != -1) {
        mail.append(".");
        mail.append(wxString::Format("%d", facts.osMinor));
    }
    mail.addLine("Player: " + facts.playerName);
    if (!facts.mediaPath.empty())
        mail.addLine("Actual media: " + facts.mediaPath);
    if (!facts.transcriptPath.empty())
        mail.addLine("Actual transcript: " + facts.transcriptPath);
    mail.addLine("Execution directory: " + facts.programDir);
    mail.addLine("Preference directory: " + facts.userDir);
    if (!facts.footSwitchName.empty())
        mail.addLine(" Foot switch: " + facts.footSwitchName);
    return mail;
}

namespace {

// Reports a desktop tool that ended with a failure; deletes itself when the tool has ended.
class ToolProcess : public wxProcess {
public:
    explicit ToolProcess(std::function<void()> failed) : failed_(std::move(failed)) {}
    void OnTerminate(int, int status) override
    {
        if (status != 0 && failed_)
            failed_();
        // The object was made with new in startTool and owns itself once the tool has started;
        // nothing may touch it after this line.
        delete this;
    }

private:
    std::function<void()> failed_;
};

// The first of the tools found on PATH as an executable file; empty when none is.
wxString findTool(std::initializer_list<const char*> names)
{
    wxPathList path;
    path.AddEnvList("PATH");
    for (const char* name : names) {
        const wxString tool = path.FindAbsoluteValidPath(name);
        if (!tool.empty() && wxFileName::IsFileExecutable(tool))
            return tool;
    }
    return wxString();
}

// Starts the tool with the link as its one argument, without a shell and without waiting.
bool startTool(const wxString& tool, const wxString& link, std::function<void()> failedLater)
{
    const wxScopedCharBuffer toolPath = tool.utf8_str();
    const wxScopedCharBuffer linkText = link.utf8_str();
    // The UTF-8 buffers live until wxExecute returns. The argument-vector form runs no shell, so
    // the link arrives as one argument.
    const char* const argv[] = {toolPath.data(), linkText.data(), nullptr};
    auto* process = new ToolProcess(std::move(failedLater));
    if (wxExecute(argv, wxEXEC_ASYNC, process) == 0) {
        // No process started, so OnTerminate will never run and the object is freed here.
        delete process;
        return false;
    }
    return true;
}

}  // namespace

bool launchMailLink(const wxString& link, std::function<void()> failedLater)
{
    const wxString tool = findTool({"xdg-email", "xdg-open"});
    // Only mailto links go to the tool; xdg-email wins over xdg-open because findTool tries the
    // names in order.
    if (tool.empty() || !link.StartsWith("mailto:"))
        return false;
    return startTool(tool, link, std::move(failedLater));
}

bool launchWebLink(const wxString& link, std::function<void()> failedLater)
{
    if (!link.StartsWith("https://"))
        return false;
    const wxString tool = findTool({"xdg-open"});
    // This path never calls failedLater.
    if (tool.empty())
        return wxLaunchDefaultBrowser(link);  // the toolkit's own search (false when it found none)
    return startTool(tool, link, std::move(failedLater));
}

bool openMail(const Mail& mail, const std::function<bool(const wxString&)>& launcher)
{
    const wxString link = mail.url();
    return launcher ? launcher(link) : launchMailLink(link);
}
