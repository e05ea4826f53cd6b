#pragma once
// The program's command line: -M media file, -J start position in milliseconds for that media,
// -T transcript file, -p proxy, -h help, -t test endpoints of the update check, and at most one file
// opened as transcript or media by its kind.
#include <wx/string.h>

struct StartOptions {
    wxString media;
    long jumpMs = 0;  // used only with a media file
    wxString transcript;
    wxString proxy;  // host:port only; user name and password are in proxyUser and proxyPassword
    wxString proxyUser;
    wxString proxyPassword;
    wxString file;
    bool testUrls = false;
};

enum class CommandLineResult { Run, Help, Error };

// Parses the arguments. For Help, text is the usage; for Error, a message followed by the usage.
CommandLineResult parseCommandLine(int argc, char** argv, StartOptions& options, wxString& text);

// A proxy text "user:password@host:port" (or "host:port") split at the last "@", the credentials at
// their first ":" (a user name cannot hold one). The credentials are kept for the running session
// only, never stored or logged.
struct ProxyParts {
    wxString address;  // host:port
    wxString user;
    wxString password;
};
ProxyParts splitProxy(const wxString& text);
// True for "host:port" or "credentials@host:port" with a port from 1 to 65535, a host name (or an IPv6
// address in brackets) and no blank or control character anywhere.
bool isValidProxy(const wxString& text);

// The proxy user name and password of this run (from the command line or a stored value of an older
// version), for the update requests.
ProxyParts& sessionProxyCredentials();

// The message and exit status of a start without a usable X11 display.
extern const char* const kNoDisplayMessage;
constexpr int kNoDisplayExitStatus = 3;
// True when an X11 display can be opened ($DISPLAY set and the server answers). The probe's connection
// stays open until releaseDisplayProbe(), called once the toolkit has opened its own: an X server that
// resets when its last client leaves (a plain Xvfb, as xvfb-run starts one) would otherwise reset
// between the probe and the toolkit's connection, and the toolkit could not start.
bool canOpenDisplay();
void releaseDisplayProbe();
