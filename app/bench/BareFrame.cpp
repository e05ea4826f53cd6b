// The bare toolkit frame that the start-up benchmark compares the program with: an application that
// shows one empty frame of the main window's size, started the same way as the program. Given a file,
// the frame holds the toolkit's own rich-text control with that file read as plain text, the caret in
// it: what the typing benchmark compares the program's editor with.
#include <gtk/gtk.h>
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/init.h>
#include <wx/richtext/richtextctrl.h>

namespace {
class BareApp : public wxApp {
public:
    bool OnInit() override
    {
        auto* frame = new wxFrame(nullptr, wxID_ANY, "bare frame", wxDefaultPosition, wxSize(1024, 720));
        if (argc > 1) {
            auto* text = new wxRichTextCtrl(frame, wxID_ANY);
            text->LoadFile(argv[1], wxRICHTEXT_TYPE_TEXT);
            text->SetFocus();
        }
        frame->Show();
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
