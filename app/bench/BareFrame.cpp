// The bare toolkit frame that the start-up benchmark compares the program with: an application that
// shows one empty frame of the main window's size, started the same way as the program.
#include <gtk/gtk.h>
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/init.h>

namespace {
class BareApp : public wxApp {
public:
    bool OnInit() override
    {
        (new wxFrame(nullptr, wxID_ANY, "bare frame", wxDefaultPosition, wxSize(1024, 720)))->Show();
        return true;
    }
};
}  // namespace

int main(int argc, char** argv)
{
    gdk_set_allowed_backends("x11");
    wxApp::SetInstance(new BareApp);
    return wxEntry(argc, argv);
}
