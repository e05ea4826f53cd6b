// The screenshot gallery of the side bar: the bar scrolled to each of its pages, as the user sees it
// beside the editors (build/gallery/options), with pixel checks of the frame and page colours.
#include <wx/filename.h>
#include <wx/image.h>

#include "OptionsTestSupport.h"
#include "options/HidingBar.h"
#include "options/OptionPanel.h"
#include "testsupport/BuildPlaces.h"
#include "transcript/SpeakerRegistry.h"
#include "widgets/LvLabel.h"

using namespace optionstest;

namespace {

class GalleryTest : public OptionsTest {};

TEST_F(GalleryTest, SideBarWithEachPage)
{
    SpeakerRegistry::instance().addSpeaker("Interviewer:");
    SpeakerRegistry::instance().addSpeaker("Anna Berger:");
    drain();
    int n = 0;
    for (OptionPanel* page : bar->pagesInOrder()) {
        if (!page->IsShown())
            continue;
        bar->scrollTo(page->GetPosition().y, 1);
        drain();
        wxString name = page->titleLabel()->getFullText().Lower();
        name.Replace(" ", "-");
        const wxImage image = velloro::test::captureClientArea(
            bar, wxString::Format("%s/side-bar-%02d-%s.png", velloro::test::galleryDir("options"), ++n,
                name).utf8_string());
        ASSERT_TRUE(image.IsOk());
        // The frame around the pages and the page area in their colours.
        EXPECT_EQ(velloro::test::pixelAt(image, wxPoint(2, 2)), wxColour(98, 98, 98));
        const wxPoint inPage = page->GetScreenPosition() - bar->GetScreenPosition() + wxPoint(5, 5);
        if (inPage.y > 0 && inPage.y < image.GetHeight()) {
            EXPECT_EQ(velloro::test::pixelAt(image, inPage), wxColour(116, 116, 116)) << name;
        }
    }
    EXPECT_EQ(n, 8);  // the hotkey and foot-switch pages come from elsewhere
}

}  // namespace
