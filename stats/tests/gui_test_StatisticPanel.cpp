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
#include <wx/uiaction.h>

#include "core/AppFonts.h"
#include "core/SharedConstants.h"
#include "core/Stores.h"
#include "stats/LvStatComputer.h"
#include "stats/StatisticPanel.h"
#include "testsupport/TestSupport.h"
#include "widgets/BitmapButton.h"
#include "widgets/LvLabel.h"

using velloro::test::runLoopFor;
using velloro::test::runLoopUntil;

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
        runLoopUntil([this] { return frame->IsShownOnScreen(); }, 5000);
        frame->Layout();
        runLoopFor(80);
    }

    void TearDown() override
    {
        frame->Destroy();
        runLoopFor(40);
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

    wxUIActionSimulator sim;
    BitmapButton* copy = panel->getCopyButton();
    sim.MouseMove(copy->GetScreenRect().GetPosition() + wxPoint(7, 7));
    runLoopFor(60);
    sim.MouseClick();
    runLoopFor(200);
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
    auto rowsAt = [&](int width) {
        frame->SetSize(wxSize(width, 150));
        runLoopUntil([&] { return frame->GetSize().x == width; }, 3000);
        runLoopFor(250);
    };
    rowsAt(240);
    EXPECT_TRUE(work->GetLabelText().Contains("\n"));
    EXPECT_GE(work->GetSize().y, 2 * lineHeight);

    rowsAt(320);
    for (LvLabel* caption : {work, eta}) {
        EXPECT_FALSE(caption->GetLabelText().Contains("\n")) << caption->getFullText();
        EXPECT_LT(caption->GetSize().y, 2 * lineHeight) << caption->getFullText();
    }
    const int gap = eta->GetPosition().y - (work->GetPosition().y + work->GetSize().y);
    EXPECT_LE(gap, 6);
}

TEST_F(StatisticPanelTest, GalleryShot)
{
    panel->update(StatisticValues(StatisticValues::RUNNING, 4, 236));
    frame->Layout();
    runLoopFor(150);
    const wxImage image =
        velloro::test::captureClientArea(frame, std::string(VELLORO_GALLERY_DIR) + "/statistic-panel.png");
    ASSERT_TRUE(image.IsOk());
    // The figures stand on white, the title on the column's dark grey.
    const wxPoint white = frame->ScreenToClient(panel->getEtaLabel()->GetScreenPosition()) + wxPoint(-3, -3);
    EXPECT_EQ(velloro::test::pixelAt(image, white), *wxWHITE);
    const wxPoint dark = frame->ScreenToClient(panel->GetScreenPosition()) + wxPoint(panel->GetSize().x / 2, 2);
    EXPECT_EQ(velloro::test::pixelAt(image, dark), DARK_GREY_COLOUR);
}

}  // namespace
