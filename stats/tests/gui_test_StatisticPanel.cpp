// The statistics panel: its texts for every kind of figure, the figures a minute of work brings
// (computer on a virtual clock, publishing to the panel by its window id), the copy to the clipboard
// with a real click, and the gallery shot.
#include <climits>
#include <memory>
#include <optional>

#include <gtest/gtest.h>
#include <wx/clipbrd.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/log.h>
#include <wx/sizer.h>
#include <wx/tooltip.h>

#include "core/AppFonts.h"
#include "core/SharedConstants.h"
#include "core/Stores.h"
#include "stats/LvStatComputer.h"
#include "stats/StatisticPanel.h"
#include "testsupport/BuildPlaces.h"
#include "testsupport/Driver.h"
#include "testsupport/TestSupport.h"
#include "widgets/BitmapButton.h"
#include "widgets/LvLabel.h"

using velloro::test::drain;
using velloro::test::waitUntil;

namespace {

wxString tipOf(wxWindow* window) { return window->GetToolTip() ? window->GetToolTip()->GetTip() : wxString(); }

class StatisticPanelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        delete wxLog::SetActiveTarget(new wxLogStderr);
        if (!AppFonts::controlFont.IsOk())
            AppFonts::init();
        stores.emplace(velloro::test::ScopedStores::TRANSLATIONS);
        Preferences* translations = &stores->translations();
        const char* texts[][2] = {{"STATISTIC_PANEL_TITLE", "Statistic (beta)"},
                                  {"CURRENT", "Current"},
                                  {"STATISTIC_PANEL_WORK_PER_MEDIA", "Processing time per audio minute"},
                                  {"STATISTIC_PANEL_ETA", "Estimated time until completion"},
                                  {"MINUTES_SHORT", "Min."},
                                  {"COPY_CLIPBOARD", "Copy to clipboard"}};
        for (const auto& t : texts)
            translations->setString(t[0], t[1]);
        frame = new wxFrame(nullptr, wxID_ANY, "statistics", wxPoint(40, 40), wxSize(300, 150));
        auto* back = new wxPanel(frame);
        back->SetBackgroundColour(DARK_GREY_COLOUR);
        panel = new StatisticPanel(back);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(panel, 1, wxEXPAND | wxALL, 8);
        back->SetSizer(sizer);
        frame->Show();
        frame->Raise();
        ASSERT_TRUE(waitUntil([this] { return velloro::test::isMapped(frame); }, 10000, "the panel's window is on the screen"));
        frame->Layout();
        drain();
    }

    void TearDown() override
    {
        wxFrame* closing = frame;
        closing->Destroy();
        waitUntil([closing] { return !wxTheApp->IsScheduledForDestruction(closing); }, 10000,
                  "the panel's window is deleted");
        stores.reset();
    }

    std::optional<velloro::test::ScopedStores> stores;
    wxFrame* frame = nullptr;
    StatisticPanel* panel = nullptr;
};

TEST_F(StatisticPanelTest, ShowsEachFigureWithItsTooltip)
{
    EXPECT_EQ(panel->GetId(), 262);
    EXPECT_EQ(panel->getWorkValue()->getFullText(), "");
    const struct {
        int work, eta;
        const char* workText;
        const char* etaText;
        const char* workTip;
        const char* etaTip;
    } cases[] = {
        {17, 480, "17 Min.", "480 Min.", "17 Min. Processing time per audio minute", "480 Min. Estimated time until completion"},
        {-1, -1, "-", "-", "", ""},
        {1, 0, "1 Min.", "<1 Min.", "1 Min. Processing time per audio minute", ""},
        {INT_MIN, 2000000, "-", "2000000 Min.", "", "2000000 Min. Estimated time until completion"},
        {0, -7, "<1 Min.", "-", "", ""},
    };
    for (const auto& c : cases) {
        panel->update(StatisticValues(StatisticValues::RUNNING, c.work, c.eta));
        EXPECT_EQ(panel->getWorkValue()->getFullText(), c.workText) << c.work;
        EXPECT_EQ(panel->getEtaValue()->getFullText(), c.etaText) << c.eta;
        EXPECT_EQ(tipOf(panel->getWorkValue()), c.workTip) << c.work;
        EXPECT_EQ(tipOf(panel->getWorkLabel()), c.workTip) << c.work;
        EXPECT_EQ(tipOf(panel->getEtaValue()), c.etaTip) << c.eta;
        EXPECT_EQ(tipOf(panel->getEtaLabel()), c.etaTip) << c.eta;
    }
}

// The computer on a virtual clock publishes to the panel it finds by id: "-" at the start, the
// figures after a minute of work; the copy button puts both with their captions on the clipboard.
TEST_F(StatisticPanelTest, AMinuteOfWorkShowsTheFiguresAndTheCopyButtonCopiesThem)
{
    std::int64_t clock = 0;
    int positionMs = 0;
    LvStatComputer computer([&] { return clock; });
    computer.setMediaSource({[] { return true; }, [&] { return positionMs; }, [] { return 1800 * 1000; },
                             [] { return false; }, [](bool) {}});
    computer.onKey();
    EXPECT_EQ(panel->getWorkValue()->getFullText(), "-");
    EXPECT_EQ(panel->getEtaValue()->getFullText(), "-");
    for (int run = 0; run < 3; ++run) {
        clock += 20 * std::int64_t(1000000000);
        positionMs += 10000;  // half a media second per second of work
        computer.onTask(-1);
        computer.onKey();
    }
    EXPECT_EQ(computer.state(), StatisticValues::RUNNING);
    EXPECT_EQ(panel->getWorkValue()->getFullText(), "2 Min.");
    EXPECT_EQ(panel->getEtaValue()->getFullText(), "59 Min.");  // (3600 - 60) / 60

    velloro::test::click(panel->getCopyButton(), wxPoint(7, 7));
    wxString copied;
    ASSERT_TRUE(wxTheClipboard->Open());
    wxTextDataObject data;
    if (wxTheClipboard->IsSupported(wxDF_UNICODETEXT) && wxTheClipboard->GetData(data))
        copied = data.GetText();
    wxTheClipboard->Close();
    EXPECT_EQ(copied, "2 Min.\tProcessing time per audio minute\n59 Min.\tEstimated time until completion");
}

TEST_F(StatisticPanelTest, CopyBeforeAnyFigureHoldsTheCaptionsOnly)
{
    EXPECT_EQ(panel->clipboardText(), "\tProcessing time per audio minute\n\tEstimated time until completion");
}

// A window made narrow wraps the captions; made wide again, each caption is one line and the rows
// close up again, with no empty line left between them.
TEST_F(StatisticPanelTest, CaptionsWrappedInANarrowWindowCloseUpWhenItWidens)
{
    LvLabel* work = panel->getWorkLabel();
    LvLabel* eta = panel->getEtaLabel();
    int lineHeight = 0;
    work->GetTextExtent("Mg", nullptr, &lineHeight);
    auto gap = [&] { return eta->GetPosition().y - (work->GetPosition().y + work->GetSize().y); };
    // The window at a width, once the captions have been wrapped for it and the rows laid out: wrapped
    // (the work caption on two lines) or not (each caption one line, the rows closed up).
    auto rowsAt = [&](int width, bool wrapped) {
        frame->SetSize(wxSize(width, 150));
        waitUntil([&] {
            if (wrapped)
                return work->GetLabelText().Contains("\n") && work->GetSize().y >= 2 * lineHeight;
            for (LvLabel* caption : {work, eta})
                if (caption->GetLabelText().Contains("\n") || caption->GetSize().y >= 2 * lineHeight)
                    return false;
            return gap() <= 6;
        }, 10000, wrapped ? "the narrow window wraps the caption" : "the wide window has one line a caption");
    };
    rowsAt(240, true);
    EXPECT_TRUE(work->GetLabelText().Contains("\n"));
    EXPECT_GE(work->GetSize().y, 2 * lineHeight);

    rowsAt(320, false);
    for (LvLabel* caption : {work, eta}) {
        EXPECT_FALSE(caption->GetLabelText().Contains("\n")) << caption->getFullText();
        EXPECT_LT(caption->GetSize().y, 2 * lineHeight) << caption->getFullText();
    }
    EXPECT_LE(gap(), 6);
}

TEST_F(StatisticPanelTest, GalleryShot)
{
    panel->update(StatisticValues(StatisticValues::RUNNING, 4, 236));
    frame->Layout();
    drain();
    frame->Update();
    const wxImage image =
        velloro::test::captureClientArea(frame, velloro::test::galleryDir("stats") + "/statistic-panel.png");
    ASSERT_TRUE(image.IsOk());
    // The figures stand on white, the title on the column's dark grey.
    const wxPoint white = velloro::test::positionIn(frame, panel->getEtaLabel()) + wxPoint(-3, -3);
    EXPECT_EQ(velloro::test::pixelAt(image, white), *wxWHITE);
    const wxPoint dark = velloro::test::positionIn(frame, panel) + wxPoint(panel->GetSize().x / 2, 2);
    EXPECT_EQ(velloro::test::pixelAt(image, dark), DARK_GREY_COLOUR);
}

}  // namespace
