/*
 * Turns the program's arguments into StartOptions, checking a proxy given with -p and splitting it
 * into address and credentials. The parser's own messages are captured rather than printed, so the
 * caller gets back the help or error text and decides where it goes. sessionProxyCredentials is
 * one function-local static per process. Before the toolkit starts, the display probe opens an X11
 * connection and keeps it in a file-level pointer until releaseDisplayProbe closes it.
 */
#include "app/CommandLine.h"

#include <wx/cmdline.h>
#include <wx/log.h>
#include <wx/msgout.h>

#include <X11/Xlib.h>

#include <cstdlib>

namespace {
// Collects what the parser would print, so that the caller decides where it goes.
class CollectingOutput : public wxMessageOutput {
public:
    // Gathers every Output call made while this object is installed as the message output.
    wxString text;
    void Output(const wxString& str) override { text += str; }
};

// The wxCMD_LINE_NONE entry ends the table for the parser. -J is read only together with -M, and
// the single optional parameter becomes options.file.
const wxCmdLineEntryDesc kEntries[] = {
    {wxCMD_LINE_OPTION, "M", "Media", "Media-File to load on start", wxCMD_LINE_VAL_STRING, 0},
    {wxCMD_LINE_OPTION, "J", "Jump", "Position if Media-File is loaded on start", wxCMD_LINE_VAL_NUMBER, 0},
    {wxCMD_LINE_OPTION, "T", "Transcript", "Transcript-File to load on start", wxCMD_LINE_VAL_STRING, 0},
    {wxCMD_LINE_OPTION, "p", "proxy", "Proxy for the update check: host:port (a user name and password given as user:password@host:port are used for this run only and never stored)", wxCMD_LINE_VAL_STRING, 0},
    {wxCMD_LINE_SWITCH, "h", "help", "Displays this help on the command line parameters", wxCMD_LINE_VAL_NONE,
     wxCMD_LINE_OPTION_HELP},
    {wxCMD_LINE_PARAM, nullptr, nullptr, "input file", wxCMD_LINE_VAL_STRING, wxCMD_LINE_PARAM_OPTIONAL},
    {wxCMD_LINE_SWITCH, "t", "test", "use testUrls", wxCMD_LINE_VAL_NONE, 0},
    {wxCMD_LINE_NONE, nullptr, nullptr, nullptr, wxCMD_LINE_VAL_NONE, 0},
};
}  // namespace

CommandLineResult parseCommandLine(int argc, char** argv, StartOptions& options, wxString& text)
{
    wxCmdLineParser parser(kEntries, argc, argv);
    parser.SetLogo("Velloro: transcribe audio and video recordings by hand.");
    CollectingOutput collect;
    // The collector replaces the global message output only for the parse, and the previous one is
    // restored right after. wxLogNull keeps log messages quiet for this scope.
    wxMessageOutput* previous = wxMessageOutput::Set(&collect);
    wxLogNull noLog;
    // Parse(false) does not show the usage itself. It returns -1 when help was asked for, 0 on
    // success and another value on a parse error.
    const int rc = parser.Parse(false);
    wxMessageOutput::Set(previous);
    if (rc == -1) {
        text = parser.GetUsageString();
        return CommandLineResult::Help;
    }
    if (rc != 0) {
        // The parser's collected complaint, trimmed, leads the error text; when it gave none, a
        // generic message is used.
        wxString message = collect.text;
        message.Trim();
        if (message.empty())
            message = "invalid command line";
        text = "velloro: " + message + "\n\n" + parser.GetUsageString();
        return CommandLineResult::Error;
    }
    parser.Found("M", &options.media);
    if (!options.media.empty()) {
        long jump = 0;
        // A negative jump becomes 0. Without -M the -J value is not read at all and jumpMs keeps
        // what it held.
        if (parser.Found("J", &jump))
            options.jumpMs = jump < 0 ? 0 : jump;
    }
    parser.Found("T", &options.transcript);
    wxString proxy;
    if (parser.Found("p", &proxy)) {
        // An invalid proxy ends parsing with an error, so the options after -p are not filled.
        if (!isValidProxy(proxy)) {
            text = "velloro: the proxy must be host:port or user:password@host:port, with a port from 1 to 65535 "
                   "and no blanks or control characters\n\n" +
                   parser.GetUsageString();
            return CommandLineResult::Error;
        }
        // Only host:port goes into options.proxy. User and password go into their own fields and
        // stay empty when the text had none.
        const ProxyParts parts = splitProxy(proxy);
        options.proxy = parts.address;
        options.proxyUser = parts.user;
        options.proxyPassword = parts.password;
    }
    // Only one optional positional parameter is declared, so GetParam(0) is the only one there can
    // be.
    if (parser.GetParamCount() == 1)
        options.file = parser.GetParam(0);
    options.testUrls = parser.Found("t");
    return CommandLineResult::Run;
}

ProxyParts splitProxy(const wxString& text)
{
    ProxyParts parts;
    // The split uses the last '@', so a password holding '@' stays whole: 'a:b@c@proxy:8080' gives
    // address 'proxy:8080', user 'a' and password 'b@c'.
    const int at = text.Find('@', true);
    if (at == wxNOT_FOUND) {
        parts.address = text;
        return parts;
    }
    parts.address = text.Mid(static_cast<size_t>(at) + 1);
    const wxString credentials = text.Left(static_cast<size_t>(at));
    // A user name of Basic authentication cannot hold ":"; a password can.
    const int colon = credentials.Find(':');
    if (colon == wxNOT_FOUND) {
        parts.user = credentials;
    } else {
        parts.user = credentials.Left(static_cast<size_t>(colon));
        parts.password = credentials.Mid(static_cast<size_t>(colon) + 1);
    }
    return parts;
}

bool isValidProxy(const wxString& text)
{
    // A blank, a control character below 0x20 or DEL anywhere, credentials included, rejects the
    // whole text.
    for (wxUniChar c : text) {
        if (c.GetValue() <= 0x20 || c.GetValue() == 0x7F)
            return false;
    }
    const wxString address = splitProxy(text).address;
    // The port follows the last ':' of the address, so an IPv6 host such as '[::1]:3128' keeps its
    // colons in the host part.
    const int colon = address.Find(':', true);
    if (colon == wxNOT_FOUND)
        return false;
    const wxString host = address.Left(static_cast<size_t>(colon));
    const wxString port = address.Mid(static_cast<size_t>(colon) + 1);
    // The digit and length checks leave '0' to '99999', and the range check narrows that to
    // 1..65535; '08080' passes as 8080.
    if (port.empty() || port.length() > 5 || !port.IsNumber() || port.find_first_not_of("0123456789") != wxString::npos)
        return false;
    long number = 0;
    if (!port.ToLong(&number) || number < 1 || number > 65535)
        return false;
    // A host name or IPv4 address, or an IPv6 address in brackets.
    if (host.StartsWith("[") && host.EndsWith("]"))
        return host.length() > 2 && host.find_first_not_of("0123456789abcdefABCDEF:.", 1) == host.length() - 1;
    // A plain host must be non-empty and free of ':', '/', brackets and '@'. The bracket case
    // above allows only hex digits, ':' and '.' between the brackets, so '[::1]' passes and '[]'
    // does not.
    return !host.empty() && host.find_first_of(":/[]@") == wxString::npos;
}

ProxyParts& sessionProxyCredentials()
{
    static ProxyParts credentials;
    return credentials;
}

const char* const kNoDisplayMessage = "Velloro needs an X11 display; DISPLAY is not set or cannot be opened\n";

namespace {
// The probe's connection, open from the probe until the toolkit has its own.
Display* probeConnection = nullptr;
}  // namespace

bool canOpenDisplay()
{
    // An unset or empty DISPLAY fails at once, without trying a connection.
    const char* name = std::getenv("DISPLAY");
    if (!name || !*name)
        return false;
    // A second call while the probe is open reuses its connection instead of opening another.
    if (probeConnection)
        return true;
    probeConnection = XOpenDisplay(name);
    return probeConnection != nullptr;
}

void releaseDisplayProbe()
{
    // With no probe open this only resets the pointer, so repeated calls do nothing further.
    if (probeConnection)
        XCloseDisplay(probeConnection);
    probeConnection = nullptr;
}
