#pragma once
// Shared pieces of the option window tests: the three stores as the program fills them (defaults,
// default hotkeys, English texts), a main window (id 99) holding the side bar beside the transcript
// and the comment field as the main window lays them out, and an answerer that reads and answers the
// message boxes the pages show. Input and waits are the driver's (testsupport/Driver.h): real keys and
// clicks through the X server, served before each call returns, and bounded waits that say what they
// waited for.
#include <chrono>
#include <memory>
#include <vector>

#include <gtest/gtest.h>
#include <wx/cmdproc.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/weakref.h>

#include "core/Preferences.h"
#include "testsupport/Driver.h"
#include "testsupport/TestSupport.h"

class HidingBar;
class LvRichTextCtrl;
class LvTextCtrl;
class ScrollBar;
class TextCtrls;

namespace optionstest {

using velloro::test::drain;
using velloro::test::focus;
using velloro::test::hasFocusIn;
using velloro::test::key;
using velloro::test::moveTo;
using velloro::test::type;
using velloro::test::waitUntil;

// Readable wxString values in test failures.
inline void PrintTo(const wxString& text, std::ostream* out) { *out << '"' << text.utf8_string() << '"'; }

// What the X server shows of a window (once it has painted itself), as an image; not OK when it cannot
// be read.
wxImage grabScreen(wxWindow* window);

// What the X server holds of a window's drawing area, pixel by pixel of the screen: at a scale factor of
// 2 twice the window's size each way. An invalid image when it cannot be read.
wxImage devicePixels(wxWindow* window);
// Pixels in the mask colour or a blend of it with a grey (the fringe a scaled or anti-aliased edge
// leaves on a masked picture).
int maskColouredPixels(const wxImage& image);
// True when the test runs at a scale factor of 2 (GDK_SCALE=2).
bool runsAtScaleTwo();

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

// Answers the message boxes that come up while it lives, one answer (a button id) per box, in order,
// as the user does: the button focused and Enter pressed. A box beyond the given answers is closed with
// Escape and still recorded. Each box is answered as soon as it shows, also inside the modal loop that
// the click or key that opened it runs: when that click or key returns, its boxes have been answered.
class BoxAnswerer {
public:
    explicit BoxAnswerer(std::vector<int> answers = {});
    ~BoxAnswerer();
    // Waits until n boxes have been answered and closed; fails the test when they do not come.
    bool waitSeen(size_t n);
    std::vector<SeenBox> seen;

private:
    void watch();
    void answer(wxTopLevelWindow* window);
    std::vector<int> answers_;
    std::vector<std::unique_ptr<velloro::test::OnWindowShown>> watches_;
    std::vector<wxWeakRef<wxWindow>> answered_;
};

class OptionsTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Scrolls the side bar until the window (one of its pages' controls) is in its view, whole when it
    // fits; a window outside the bar is left as it is.
    void reveal(wxWindow* window);
    // A real click in the middle of a window, brought into the side bar's view first when it is in the
    // bar (a click computed for a window scrolled out of view would land on another).
    void click(wxWindow* window);
    // Clicks into a text field and serves the field's select-all that follows the click (one that had the
    // focus already gets its text selected): what is typed then replaces the text.
    void clickIntoField(LvTextCtrl* field);
    // Replaces the side bar with one that builds its pages late, as the main window's does: hidden, its
    // pages built when it is first shown.
    void makeLateBar();

    std::unique_ptr<Stores> stores;
    wxFrame* frame = nullptr;
    HidingBar* bar = nullptr;
    LvRichTextCtrl* text = nullptr;
    LvRichTextCtrl* comment = nullptr;
    TextCtrls* editorBar = nullptr;
    wxCommandProcessor* processor = nullptr;

private:
    wxWeakRef<wxWindow> lastClicked_;
    std::chrono::steady_clock::time_point lastClickAt_{};
};

}  // namespace optionstest
