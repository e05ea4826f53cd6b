// main() of the window tests: a real application object on an X display, so that tests create real
// windows, send real events and run the real event loop (testsupport/TestSupport.h).
#include "testsupport/AssertHandlers.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <wx/app.h>
#include <wx/init.h>

namespace {
class GuiTestApp : public wxApp {
public:
    bool OnInit() override { return true; }
};
}  // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    velloro::test::installFailingAssertHandler();
    gdk_set_allowed_backends("x11");
    wxApp::SetInstance(new GuiTestApp);
    if (!wxEntryStart(argc, argv))
        return 2;
    if (!wxTheApp->CallOnInit())
        return 2;
    const int rc = RUN_ALL_TESTS();
    wxTheApp->OnExit();
    wxEntryCleanup();
    return rc;
}
