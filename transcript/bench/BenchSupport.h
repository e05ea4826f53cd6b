#pragma once
// Shared pieces of the editor benchmarks on a real window: the toolkit started on the display, and
// the long transcript they work on.
#include <benchmark/benchmark.h>
#include <gtk/gtk.h>
#include <wx/app.h>
#include <wx/init.h>
#include <wx/log.h>

#include <cstdio>
#include <cstdlib>

#include "transcript/LvRichTextCtrl.h"

#include "testsupport/TestSupport.h"

namespace benchsupport {

// Starts the toolkit on the display (X11) with its log lines on the console from warnings up; false
// without a display, which is reported.
inline bool startToolkit(int argc, char** argv, const char* what)
{
    if (velloro::test::startToolkitOnDisplay(argc, argv))
        return true;
    std::fprintf(stderr, "%s need a display (run them under Xvfb); skipped\n", what);
    return false;
}

// Writes a long transcript into the editor: 2,000 paragraphs of about 125 characters (250,000 in
// all), each with a speaker name and a stamp, every other one with a second stamp (3,000 in all);
// paragraph p starts at p times msPerParagraph. Records no undo. Returns the number of stamps.
inline long writeLongTranscript(LvRichTextCtrl* text, long msPerParagraph)
{
    const wxString words = "so we talked about the plan for the next weeks and what everybody would need to do first ";
    const wxFont nameFont(wxFontInfo(12).FaceName("Liberation Sans").Bold());
    text->Freeze();
    text->BeginSuppressUndo();
    long stamps = 0;
    for (int p = 0; p < 2000; ++p) {
        if (p > 0)
            text->Newline();
        text->writeLiteralText(p % 2 ? "Interviewer:" : "Maria Lopez:", nameFont, wxColour(160, 20, 20), false, true);
        text->insertTimestamp(false, true, msPerParagraph * p);
        ++stamps;
        text->WriteText(words);
        if (stamps < 3000 && p % 2 == 0) {
            text->insertTimestamp(false, true, msPerParagraph * p + msPerParagraph / 3);
            ++stamps;
        }
    }
    text->EndSuppressUndo();
    text->Thaw();
    std::fprintf(stderr, "transcript: %zu characters, %ld stamps\n", text->GetValue().length(), stamps);
    return stamps;
}

}  // namespace benchsupport
