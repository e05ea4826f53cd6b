#pragma once
// Helpers of the dialog window tests: stores with the texts the dialogs read, the application's
// event filter (modal confinement and global catchers), and real input through the X server.
#include <functional>

#include <gtest/gtest.h>
#include <wx/gdicmn.h>
#include <wx/image.h>
#include <wx/string.h>

class LvDialog;
class wxFrame;
class wxWindow;

namespace dialogtest {

// Fresh preference and translation stores for one test (no files), with the English button texts.
void resetStores();
// True once the window is mapped on the X server (focus and input can reach it).
bool isMapped(wxWindow* window);
// Waits (running the event loop) until the window is mapped, failing the test after the bound, and
// serves what showing it started.
bool waitMapped(wxWindow* window, int timeoutMs = 10000);
// Real mouse and keyboard input through the test driver (testsupport/Driver.h): each returns once the
// program has served the input and what it caused.
void moveMouseTo(const wxPoint& screen);
void clickAt(const wxPoint& screen);
void clickWindow(wxWindow* window);
void pressKey(int keyCode, int modifiers = 0);
void typeText(const wxString& text);
// Shows the dialog modally; the script runs inside its loop once it is mapped. A watchdog ends a
// dialog still open after timeoutMs, and the result is then -999.
int showModalWith(LvDialog* dialog, const std::function<void()>& script, int timeoutMs = 20000);
// What the X server shows of a window's drawing area, pixel by pixel of the screen: at a scale factor of
// 2 twice the window's size each way. An invalid image when it cannot be read.
wxImage devicePixels(wxWindow* window);
// Pixels in the mask colour or a blend of it with a grey (the fringe an anti-aliased or scaled edge
// leaves on a masked picture): none may show on the screen.
int maskColouredPixels(const wxImage& image);
// True when the test runs at a scale factor of 2 (GDK_SCALE=2): the checks made only there fail when
// the toolkit does not scale then.
bool runsAtScaleTwo();
// Writes what the X server shows of the top-level window to folder/name.png (the folder is made when
// missing); false when nothing could be captured or written.
bool saveShot(wxWindow* window, const wxString& folder, const wxString& name);

// Fresh stores and a shown main window (id 99) for each test; at the end no modal window and no
// dialog may be left.
class MainFrameTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    wxFrame* frame = nullptr;
};

}  // namespace dialogtest
