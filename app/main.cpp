// Velloro's entry point.
#include <gtk/gtk.h>
#include <wx/wx.h>

class VelloroApp : public wxApp {
public:
    bool OnInit() override
    {
        auto* frame = new wxFrame(nullptr, wxID_ANY, "Velloro", wxDefaultPosition, wxSize(1000, 700));
        frame->Show();
        return true;
    }
};

int main(int argc, char** argv)
{
    gdk_set_allowed_backends("x11");
    wxApp::SetInstance(new VelloroApp);
    return wxEntry(argc, argv);
}
