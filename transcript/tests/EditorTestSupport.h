#pragma once
// A window with the two editors as the main window builds them: the transcript editor and the comment
// field side by side, each with its scroll bar, one format bar and one shared command processor.
#include <memory>

#include <gtest/gtest.h>
#include <wx/cmdproc.h>
#include <wx/event.h>
#include <wx/frame.h>
#include <wx/timer.h>
#include <wx/utils.h>

#include "core/Preferences.h"
#include "transcript/LvRichTextCtrl.h"
#include "transcript/TextCtrls.h"
#include "testsupport/TestSupport.h"
#include "widgets/LvTextCtrl.h"

class ScrollBar;

class EditorWindow {
public:
    EditorWindow();
    ~EditorWindow();

    // Gives the editor the focus and waits until it has it.
    bool focus(LvRichTextCtrl* editor);
    // Screen position of the middle of the character at a text position.
    wxPoint screenPointOf(LvRichTextCtrl* editor, long position);

    wxFrame* frame = nullptr;
    ScrollBar* textBar = nullptr;
    ScrollBar* commentBar = nullptr;
    TextCtrls* formatBar = nullptr;
    LvRichTextCtrl* text = nullptr;
    LvRichTextCtrl* comment = nullptr;
    wxCommandProcessor* processor = nullptr;
};

// Stores with what the editors read: the template, the stamp and basic fonts and colours, no offset,
// the default hotkeys. Installed as the process-wide stores for the life of the object.
class EditorStores {
public:
    EditorStores();

    velloro::test::ScopedStores stores;
    Preferences* const prefs = &stores.prefs();
    Preferences* const hotkeys = &stores.hotkeys();
    Preferences* const translations = &stores.translations();
};

// Test base: fresh stores and a fresh editor window for every test.
class EditorTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    std::unique_ptr<EditorStores> stores;
    std::unique_ptr<EditorWindow> window;
    LvRichTextCtrl* text = nullptr;
    LvRichTextCtrl* comment = nullptr;
};

// Style of the character at a position.
// Lays the editors' row over the format bar's controls (as the tool bar row sits under them here),
// shows the frame on top and waits until it is on the screen.
void showWithFormatBar(wxFrame* frame, wxSizer* editors, TextCtrls* formatBar);

wxRichTextAttr styleAt(LvRichTextCtrl* editor, long position);
bool isBoldAt(LvRichTextCtrl* editor, long position);

// Readable wxString values in test failures.
inline void PrintTo(const wxString& text, std::ostream* out) { *out << '"' << text.utf8_string() << '"'; }
