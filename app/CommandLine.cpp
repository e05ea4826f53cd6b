#include "app/CommandLine.h"

#include <wx/cmdline.h>
#include <wx/log.h>
#include <wx/msgout.h>

namespace {
// Collects what the parser would print, so that the caller decides where it goes.
class CollectingOutput : public wxMessageOutput {
public:
    wxString text;
    void Output(const wxString& str) override { text += str; }
};

const wxCmdLineEntryDesc kEntries[] = {
    {wxCMD_LINE_OPTION, "M", "Media", "Media-File to load on start", wxCMD_LINE_VAL_STRING, 0},
    {wxCMD_LINE_OPTION, "J", "Jump", "Position if Media-File is loaded on start", wxCMD_LINE_VAL_NUMBER, 0},
    {wxCMD_LINE_OPTION, "T", "Transcript", "Transcript-File to load on start", wxCMD_LINE_VAL_STRING, 0},
    {wxCMD_LINE_OPTION, "p", "proxy", "Proxy for the update check: user:password@host:port", wxCMD_LINE_VAL_STRING, 0},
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
    wxMessageOutput* previous = wxMessageOutput::Set(&collect);
    wxLogNull noLog;
    const int rc = parser.Parse(false);
    wxMessageOutput::Set(previous);
    if (rc == -1) {
        text = parser.GetUsageString();
        return CommandLineResult::Help;
    }
    if (rc != 0) {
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
        if (parser.Found("J", &jump))
            options.jumpMs = jump < 0 ? 0 : jump;
    }
    parser.Found("T", &options.transcript);
    parser.Found("p", &options.proxy);
    if (parser.GetParamCount() == 1)
        options.file = parser.GetParam(0);
    options.testUrls = parser.Found("t");
    return CommandLineResult::Run;
}
