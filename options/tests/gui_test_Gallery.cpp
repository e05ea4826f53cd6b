// The screenshot gallery of the side bar: the bar scrolled to each of its pages, as the user sees it
// beside the editors (build/gallery/options), with pixel checks of the frame and page colours.
#include <gtk/gtk.h>

#include <wx/filename.h>
#include <wx/image.h>

#include "OptionsTestSupport.h"
#include "options/HidingBar.h"
#include "options/OptionPanel.h"
#include "transcript/SpeakerRegistry.h"
#include "widgets/LvLabel.h"

using namespace optionstest;

namespace {

// What the X server shows of the bar, as an image.
wxImage grab(wxWindow* window)
{
    window->Refresh();
    window->Update();
    velloro::test::runLoopFor(250);
    GdkWindow* root = gdk_get_default_root_window();
    const wxRect r = window->GetScreenRect();
    GdkPixbuf* pixbuf = gdk_pixbuf_get_from_window(root, r.x, r.y, r.width, r.height);
    if (!pixbuf)
        return wxImage();
    wxImage image(r.width, r.height);
    const int stride = gdk_pixbuf_get_rowstride(pixbuf);
    const int channels = gdk_pixbuf_get_n_channels(pixbuf);
    const guchar* pixels = gdk_pixbuf_get_pixels(pixbuf);
    for (int y = 0; y < r.height; ++y)
        for (int x = 0; x < r.width; ++x) {
            const guchar* p = pixels + y * stride + x * channels;
            image.SetRGB(x, y, p[0], p[1], p[2]);
        }
    g_object_unref(pixbuf);
    return image;
}

class GalleryTest : public OptionsTest {};

TEST_F(GalleryTest, SideBarWithEachPage)
{
    wxFileName::Mkdir(VELLORO_GALLERY_DIR, 0700, wxPATH_MKDIR_FULL);
    SpeakerRegistry::instance().addSpeaker("Interviewer:");
    SpeakerRegistry::instance().addSpeaker("Anna Berger:");
    settle(100);
    int n = 0;
    for (OptionPanel* page : bar->pagesInOrder()) {
        if (!page->IsShown())
            continue;
        bar->scrollTo(page->GetPosition().y, 1);
        settle(100);
        const wxImage image = grab(bar);
        ASSERT_TRUE(image.IsOk());
        wxString name = page->titleLabel()->getFullText().Lower();
        name.Replace(" ", "-");
        EXPECT_TRUE(image.SaveFile(wxString::Format("%s/side-bar-%02d-%s.png", VELLORO_GALLERY_DIR, ++n, name),
                                   wxBITMAP_TYPE_PNG));
        // The frame around the pages and the page area in their colours.
        EXPECT_EQ(wxColour(image.GetRed(2, 2), image.GetGreen(2, 2), image.GetBlue(2, 2)), wxColour(98, 98, 98));
        const wxPoint inPage = page->GetScreenPosition() - bar->GetScreenPosition() + wxPoint(5, 5);
        if (inPage.y > 0 && inPage.y < image.GetHeight())
            EXPECT_EQ(wxColour(image.GetRed(inPage.x, inPage.y), image.GetGreen(inPage.x, inPage.y),
                               image.GetBlue(inPage.x, inPage.y)),
                      wxColour(116, 116, 116))
                << name;
    }
    EXPECT_EQ(n, 8);  // the hotkey and foot-switch pages come from elsewhere
}

}  // namespace
