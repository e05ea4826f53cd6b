// Velloro's entry point: the command line is read before the toolkit starts, so that help and
// command-line errors work without a display and end with the right exit status.
#include "app/CommandLine.h"
#include "app/LvApp.h"
#include "core/AppFonts.h"
#include "core/Logging.h"

#include <gtk/gtk.h>
#include <wx/init.h>
#include <wx/log.h>

#include <cstdio>

int main(int argc, char** argv)
{
    // Every log message goes to a log target of the program's own (standard error until the log
    // file is set up); the toolkit's modal log window is never made (see LvApp::CreateTraits).
    wxLog::SetActiveTarget(new wxLogStderr);
    // A toolkit assertion is logged and the program carries on: no modal box, no "Stop" that ends it.
    Logging::installAssertHandler();
    StartOptions options;
    wxString text;
    switch (parseCommandLine(argc, argv, options, text)) {
    case CommandLineResult::Help:
        std::fputs(text.utf8_str(), stdout);
        return 0;
    case CommandLineResult::Error:
        std::fputs(text.utf8_str(), stderr);
        return 2;
    case CommandLineResult::Run:
        break;
    }
    // Global pointer positions, pop-ups placed on the screen, key grabs and video need X11.
    if (!canOpenDisplay()) {
        std::fputs(kNoDisplayMessage, stderr);
        return kNoDisplayExitStatus;
    }
    AppFonts::prepareInBackground();  // ready by the time the first window measures its texts
    gdk_set_allowed_backends("x11");
    wxApp::SetInstance(new LvApp(options));
    const int rc = wxEntry(argc, argv);
    releaseDisplayProbe();  // when the toolkit could not start
    return rc == 0 ? 0 : 1;
}
