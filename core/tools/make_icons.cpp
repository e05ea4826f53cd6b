// Writes the program's icon, drawn by the program itself, as the PNG files of an install:
// make_icons DIR writes DIR/<n>x<n>/apps/velloro.png for the usual icon sizes. Needs no display.
#include "core/Images.h"

#include <wx/filename.h>
#include <wx/image.h>
#include <wx/init.h>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fputs("usage: make_icons DIR\n", stderr);
        return 2;
    }
    wxInitializer toolkit;
    if (!toolkit.IsOk()) {
        std::fputs("make_icons: the toolkit could not be initialised\n", stderr);
        return 1;
    }
    wxImage::AddHandler(new wxPNGHandler);
    const wxString dir = wxString::FromUTF8(argv[1]);
    for (int size : {16, 24, 32, 48, 64, 128, 256}) {
        const wxString folder = wxString::Format("%s/%dx%d/apps", dir, size, size);
        if (!wxFileName::Mkdir(folder, 0755, wxPATH_MKDIR_FULL) ||
            !Images::programIcon(size).SaveFile(folder + "/velloro.png", wxBITMAP_TYPE_PNG)) {
            std::fprintf(stderr, "make_icons: cannot write %s/velloro.png\n", static_cast<const char*>(folder.utf8_str()));
            return 1;
        }
    }
    return 0;
}
