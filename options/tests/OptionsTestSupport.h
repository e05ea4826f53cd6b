#pragma once
// Shared pieces of the option window tests: the three stores as the program fills them (defaults,
// default hotkeys, English texts), a main window (id 99) holding the side bar beside the transcript
// and the comment field as the main window lays them out, real input through the X server, and an
// answerer that reads and answers the message boxes the pages show.
#include <chrono>
#include <functional>
#include <memory>
#include <vector>

#include <gtest/gtest.h>
#include <wx/cmdproc.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/timer.h>
#include <wx/weakref.h>

#include "core/Preferences.h"
#include "testsupport/TestSupport.h"

class HidingBar;
class LvRichTextCtrl;
class ScrollBar;
class TextCtrls;

namespace optionstest {

// Readable wxString values in test failures.
inline void PrintTo(const wxString& text, std::ostream* out) { *out << '"' << text.utf8_string() << '"'; }

// What the X server shows of a window (after a repaint), as an image; not OK when it cannot be read.
wxImage grabScreen(wxWindow* window);

// Fresh process-wide stores for one test; AUTOSAVE_DIR points into a temporary folder.
class Stores {
public:
    Stores();
    velloro::test::TempDir dir;
    velloro::test::ScopedStores stores{velloro::test::ScopedStores::ALL,
                                       wxFileName(wxString::FromUTF8(dir.file("prefs.pref")))};
    Preferences* const prefs = &stores.prefs();
    Preferences* const hotkeys = &stores.hotkeys();
    Preferences* const translations = &stores.translations();
};

// One message box as the user saw it, and the button the answerer chose.
struct SeenBox {
    wxString text;                  // the whole text (the box's title holds it)
    std::vector<wxString> rows;     // the texts of its labels, in order
};

// Answers the message boxes that come up, one answer (a button id) per box, in order; a box beyond the
// given answers is closed with Escape and still recorded.
class BoxAnswerer : public wxEvtHandler {
public:
    explicit BoxAnswerer(std::vector<int> answers = {});
    ~BoxAnswerer() override;
    // Waits until n boxes have been answered and closed (at most a few seconds); true when they were.
    bool waitSeen(size_t n);
    std::vector<SeenBox> seen;

private:
    void onTimer(wxTimerEvent&);
    std::vector<int> answers_;
    wxTimer timer_;
    bool busy_ = false;
    wxWeakRef<wxWindow> answered_;
};

class OptionsTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Real input, each followed by a turn of the event loop.
    // A click; one soon after the previous one first waits out the double-click time (the program's
    // buttons take a double click as one click).
    void click(wxWindow* window);
    void clickAt(const wxPoint& screen);
    void moveTo(const wxPoint& screen);
    void key(int keyCode, int modifiers = 0);
    void type(const wxString& text);
    bool focus(wxWindow* window);
    void settle(int ms = 60);
    // Waits until a press would no longer make a double click with the previous click.
    void waitOutDoubleClick();
    // Presses and releases the left button where the pointer is.
    void pressAndRelease();
    // Runs the event loop until the condition holds (at most a few seconds, for slow machines).
    static bool waitFor(const std::function<bool()>& condition) { return velloro::test::runLoopUntil(condition, 5000); }
    // The window that has the keyboard focus, or the text field's holder it belongs to.
    static bool focusIsIn(wxWindow* container);

    std::unique_ptr<Stores> stores;
    wxFrame* frame = nullptr;
    HidingBar* bar = nullptr;
    std::chrono::steady_clock::time_point lastClick_{};
    LvRichTextCtrl* text = nullptr;
    LvRichTextCtrl* comment = nullptr;
    TextCtrls* editorBar = nullptr;
    wxCommandProcessor* processor = nullptr;
};

}  // namespace optionstest
