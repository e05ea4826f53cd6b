#pragma once
// The program's command line: -M media file, -J start position in milliseconds for that media,
// -T transcript file, -p proxy, -h help, -t test endpoints of the update check, and at most one file
// opened as transcript or media by its kind.
#include <wx/string.h>

struct StartOptions {
    wxString media;
    long jumpMs = 0;  // used only with a media file
    wxString transcript;
    wxString proxy;
    wxString file;
    bool testUrls = false;
};

enum class CommandLineResult { Run, Help, Error };

// Parses the arguments. For Help, text is the usage; for Error, a message followed by the usage.
CommandLineResult parseCommandLine(int argc, char** argv, StartOptions& options, wxString& text);
