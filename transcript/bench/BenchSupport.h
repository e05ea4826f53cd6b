#pragma once
// Shared pieces of the editor benchmarks on a real window: the toolkit started on the display, the
// long transcript they work on, and the window with the editors they compare.
#include <benchmark/benchmark.h>
#include <gtk/gtk.h>
#include <wx/app.h>
#include <wx/cmdproc.h>
#include <wx/frame.h>
#include <wx/richtext/richtextctrl.h>
#include <wx/sizer.h>
#include <wx/init.h>
#include <wx/log.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>

#include "core/AppFonts.h"
#include "core/CommonUtil.h"
#include "core/PreferenceKeys.h"
#include "core/Preferences.h"
#include "core/Stores.h"
#include "input/Hotkeys.h"
#include "transcript/LvRichTextCtrl.h"
#include "transcript/SpeakerRegistry.h"
#include "transcript/TextCtrls.h"
#include "transcript/TextPanel.h"
#include "transcript/bench/RealKeys.h"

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

// The template, the stamp font and colour and the basic font and colour the editors read.
inline void setEditorPreferences(Preferences& prefs)
{
    prefs.setString(TIMESTAMP_FORMAT, "#HH:MM:SS-m#");
    prefs.setString(TIMESTAMP_FONT, CommonUtil::fontToString(wxFont(wxFontInfo(10).FaceName("Liberation Mono"))));
    prefs.setString(TIMESTAMP_COLOUR, "0,0,255");
    prefs.setString(TEXTPANEL_BASIC_FONT, CommonUtil::fontToString(wxFont(wxFontInfo(12).FaceName("Liberation Sans"))));
    prefs.setString(TEXTPANEL_BASIC_COLOUR, "0,0,0");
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

// Writes plain text of about the given size: two speakers taking turns, a stamp a paragraph, about
// 115 characters a line; with `twoStamps`, every other line has a second stamp (the 3-hour transcript's
// 3,000 stamps in 2,000 lines).
inline std::string writePlainTranscript(const std::string& path, size_t bytes, bool twoStamps = false)
{
    std::ofstream out(path, std::ios::binary);
    size_t written = 0;
    for (int p = 0; written < bytes; ++p) {
        const int s = p * 54 / 10;
        char line[240];
        const int n = std::snprintf(line, sizeof line,
                                    "%s #%02d:%02d:%02d-0# so we talked about the plan for the next weeks%s and what "
                                    "everybody would need to do\n",
                                    p % 2 ? "Interviewer:" : "Maria Lopez:", s / 3600 % 100, s / 60 % 60, s % 60,
                                    twoStamps && p % 2 == 0 ? " #00:00:01-5#" : "");
        out.write(line, n);
        written += static_cast<size_t>(n);
    }
    return path;
}

// The transcript panel, with its format bar above, beside the toolkit's own wxRichTextCtrl on one real
// window: the editors the benchmarks compare, with the preferences, hotkeys and speakers of a session.
struct SideBySide {
    velloro::test::ScopedStores stores;
    wxCommandProcessor processor{150};
    wxFrame* frame = nullptr;
    TextCtrls* bar = nullptr;
    TextPanel* panel = nullptr;
    wxRichTextCtrl* plain = nullptr;
    velloro::test::TempDir dir;

    explicit SideBySide(const wxString& title)
    {
        AppFonts::init();
        setEditorPreferences(stores.prefs());
        for (const char* key : {"TIMESTAMP_ON_PARAEND", "NEWLINE_ON_PARAEND", "SPEAKERCHANGE", "SPEAKERMARK"})
            stores.prefs().setString(key, "1");
        registerHotkeyDefaults(stores.hotkeys(), stores.translations());
        sharedCommandProcessor = &processor;
        SpeakerRegistry::instance().addSpeaker("Maria Lopez:")->setColour(200, 40, 40);
        SpeakerRegistry::instance().addSpeaker("Interviewer:")->setColour(40, 90, 200);
        frame = new wxFrame(nullptr, wxID_ANY, title, wxPoint(0, 0), wxSize(1200, 700));
        bar = TextCtrls::createForToolbar(frame);
        panel = new TextPanel(frame, bar, nullptr);
        plain = new wxRichTextCtrl(frame, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                   wxBORDER_NONE | wxWANTS_CHARS);
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        row->Add(panel, 1, wxEXPAND);
        row->Add(plain, 1, wxEXPAND);
        // The format bar stands above the editors, as in the main window.
        auto* column = new wxBoxSizer(wxVERTICAL);
        column->Add(bar->getSizer(), 0, wxEXPAND);
        column->Add(row, 1, wxEXPAND);
        frame->SetSizer(column);
        frame->Show();
    }

    // The panel (toolkit false) or the toolkit's control (toolkit true).
    wxRichTextCtrl* editor(bool toolkit) { return toolkit ? plain : static_cast<wxRichTextCtrl*>(panel); }
};

// Presses a real key (through the X server, as a user's key comes: key down, character, key up) and
// serves the event loop until done() holds, then draws what the key changed; false when done() does not
// hold within 20 s. The focused window takes the key.
inline bool pressUntil(int key, const std::function<bool()>& done, wxWindow* window)
{
    if (!sendRealKey(key))
        return false;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // A short timer wakes the loop up when nothing else comes.
    const guint wake = g_timeout_add(2, [](gpointer) -> gboolean { return G_SOURCE_CONTINUE; }, nullptr);
    bool answered = true;
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) {
            answered = false;
            break;
        }
        g_main_context_iteration(nullptr, TRUE);
        wxTheApp->ProcessPendingEvents();
    }
    g_source_remove(wake);
    window->Update();
    return answered;
}

}  // namespace benchsupport
