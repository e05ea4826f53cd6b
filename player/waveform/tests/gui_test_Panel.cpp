// The waveform panel in a real window: loading real recordings, real mouse input through the X server
// (click seeks, drag selects, Alt with the wheel asks for zoom), the selection keeping playback inside
// it, rescaling on resize, and a gallery picture with speaker colours and a selection.
#include "core/AppFonts.h"
#include "core/PreferenceKeys.h"
#include "core/Preferences.h"
#include "core/SharedConstants.h"
#include "core/Stores.h"
#include "player/MediaDlg.h"
#include "player/PlayerEvents.h"
#include "player/waveform/WaveformPanel.h"
#include "player/waveform/tests/support_Recordings.h"
#include "testsupport/Driver.h"
#include "testsupport/TestSupport.h"
#include "transcript/ParTimeManager.h"
#include "transcript/SpeakerRegistry.h"

#include <chrono>
#include <gtest/gtest.h>

#include <optional>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/eventfilter.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/log.h>
#include <wx/sizer.h>
#include <wx/stdpaths.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include <X11/Xlib.h>  // last: its macros clash with the test framework
#include <X11/Xutil.h>

using velloro::test::drain;
using velloro::test::mediaFile;
using velloro::test::waitUntil;

namespace {

struct Seek {
    long ms;
    wxString text;
};

class PanelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!AppFonts::controlFont.IsOk())
            AppFonts::init();
        // The panel's diagnostics go to the toolkit log; here to the console, not to a message box.
        delete wxLog::SetActiveTarget(new wxLogStderr);
        stores.emplace(velloro::test::ScopedStores::PREFS);
        prefs = &stores->prefs();
        prefs->setString(SPEAKERMARK, "1");
        prefs->setString(OFFSET, "0");
        activeBackendType = GetBackend();
        frame = new wxFrame(nullptr, wxID_ANY, "waveform", wxPoint(30, 30), wxSize(640, 140));
        host = new wxPanel(frame);
        wave = new Waveform(host, Waveform::WINDOW_ID, wxDefaultPosition, wxSize(-1, 83));
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(wave, 0, wxEXPAND);
        host->SetSizer(sizer);
        host->Bind(EVT_PLAYER_TIME, [this](wxCommandEvent& e) { seeks.push_back({e.GetExtraLong(), e.GetString()}); });
        // As the main window answers the zoom buttons.
        host->Bind(wxEVT_BUTTON, [this](wxCommandEvent& e) {
            if (e.GetId() == Waveform::ZOOM_IN_ID)
                wave->zoomIn();
            else if (e.GetId() == Waveform::ZOOM_OUT_ID)
                wave->zoomOut();
        });
        frame->Show();
        ASSERT_TRUE(waitUntil([this] { return velloro::test::isMapped(frame); }, 10000, "the test window is shown"));
        frame->Layout();
        drain();
    }
    void TearDown() override
    {
        velloro::test::destroyAndWait(frame);
        prefs = nullptr;
        stores.reset();
        activeBackendType = lv::player::Player::TYPE_VLC;
    }
    virtual int GetBackend() const { return lv::player::Player::TYPE_VLC; }

    bool loadAndWait(const std::string& file, int lengthMs)
    {
        wave->setLength(lengthMs);
        wave->load(wxString::FromUTF8(file));
        return waitUntil([this] { return wave->progress() == 1000; }, 20000, "the waveform of " + file + " loaded");
    }
    // Real pointer input through the test driver: each returns once the program has served it.
    void moveTo(int x, int y) { velloro::test::moveTo(wave, wxPoint(x, y)); }
    static void press() { velloro::test::press(); }
    static void release() { velloro::test::release(); }
    // Gives the panel another height, as the window's sizer does when the window is resized.
    void setHeight(int h)
    {
        wave->SetMinSize(wxSize(-1, h));
        wave->SetMaxSize(wxSize(-1, h));
        frame->SetSize(wxSize(640, h + 80));
        host->Layout();
        waitUntil([this, h] { return wave->GetClientSize().y == h; }, 10000, "the panel takes its new height");
        drain();
    }
    // The panel as it is on the screen.
    wxImage shot()
    {
        wave->Refresh();
        wave->Update();
        drain();
        return velloro::test::captureClientArea(wave);
    }
    // While decoding runs the panel repaints what changed at most every kRepaintMs, from a timer of its
    // own: the panel is at rest, the repaint due when the reports stopped done, once two of its periods
    // have passed without a paint of it.
    void waitOutTheRepaintPeriod()
    {
        struct Paints : wxEventFilter {
            wxWindow* panel = nullptr;
            std::chrono::steady_clock::time_point last = std::chrono::steady_clock::now();
            int FilterEvent(wxEvent& event) override
            {
                if (event.GetEventType() == wxEVT_PAINT && event.GetEventObject() == panel)
                    last = std::chrono::steady_clock::now();
                return Event_Skip;
            }
        } paints;
        paints.panel = wave;
        wxEvtHandler::AddFilter(&paints);
        const auto period = std::chrono::milliseconds(2 * Waveform::kRepaintMs + 150);
        waitUntil([&] { return std::chrono::steady_clock::now() - paints.last >= period; }, 20000,
                  "the panel comes to rest");
        wxEvtHandler::RemoveFilter(&paints);
    }

    // A recording damaged in the middle: drawn at its own time, with the note instead of "not loaded".
    void damagedRecordingIsDrawnWithANote();
    // The same for a constant-bitrate MP3, whose decoders give the sound after damage the wrong time.
    void damagedMp3NamesWhereTheDamageBegins();
    // A restored position far into the recording: what is in view is decoded first.
    void theViewIsDecodedFirst();

    std::optional<velloro::test::ScopedStores> stores;
    Preferences* prefs = nullptr;
    wxFrame* frame = nullptr;
    wxPanel* host = nullptr;
    Waveform* wave = nullptr;
    std::vector<Seek> seeks;
};

int largestMagnitude(const std::vector<int>& v)
{
    int m = 0;
    for (int x : v)
        m = std::max(m, std::abs(x));
    return m;
}

}  // namespace

TEST_F(PanelTest, LoadsARecordingAndShowsItsColumns)
{
    const std::string speech = mediaFile("speech.wav");
    ASSERT_FALSE(speech.empty());
    EXPECT_EQ(wxString(), wave->statusText());
    ASSERT_TRUE(loadAndWait(speech, 12600));
    EXPECT_EQ(wxString(), wave->statusText());
    EXPECT_NEAR(12.6 * 64, static_cast<double>(wave->samples().size() / 2), 64);
    // Zoom 4: a column for every 4 pairs, scaled to the wave area's half height (47 px: 23).
    EXPECT_NEAR(wave->samples().size() / 4.0, static_cast<double>(wave->columns().size()), 2);
    EXPECT_EQ(47, wave->waveArea().height);
    EXPECT_EQ(23, largestMagnitude(wave->columns()));
    EXPECT_EQ(16, wave->pixelsPerSecond());

    // Loaded and not playing: nothing ticks (no timer of the panel or its source, no repaint).
    waitOutTheRepaintPeriod();
    struct Ticks : wxEventFilter {
        wxWindow* panel = nullptr;
        int timers = 0, paints = 0;
        int FilterEvent(wxEvent& event) override
        {
            timers += event.GetEventType() == wxEVT_TIMER;
            paints += event.GetEventType() == wxEVT_PAINT && event.GetEventObject() == panel;
            return Event_Skip;
        }
    } ticks;
    ticks.panel = wave;
    wxEvtHandler::AddFilter(&ticks);
    // What is tested is that nothing happens over a while: the loop is left to itself (no timer of the
    // test's own runs meanwhile), and what it dispatched is counted.
    velloro::test::mainLoopWakeupsDuring(2500);
    wxEvtHandler::RemoveFilter(&ticks);
    EXPECT_EQ(0, ticks.timers);
    EXPECT_EQ(0, ticks.paints);
}

TEST_F(PanelTest, NoSoundOrUndecodableLeavesTheBandAndAMessage)
{
    for (const std::string& file : {mediaFile("notmedia.mp3"), std::string("/nonexistent/file.mp3")}) {
        ASSERT_TRUE(loadAndWait(file, 10000)) << file;
        EXPECT_EQ(wxString("Waveform not loaded"), wave->statusText()) << file;
        EXPECT_TRUE(wave->samples().empty());
        EXPECT_EQ(640u * 2 / 4, wave->columns().size()) << "the placeholder band of 10 s at zoom 4";
    }
}

TEST_F(PanelTest, AReadyReportOfAnEarlierFileChangesNothing)
{
    // The first load fails at once and queues its ready report; the second starts before it arrives.
    wave->load("/nonexistent/file.mp3");
    wave->load(wxString::FromUTF8(mediaFile("speech.wav")));
    wxTheApp->ProcessPendingEvents();
    EXPECT_LT(wave->progress(), 1000) << "the earlier file's report marked the new one complete";
    ASSERT_TRUE(waitUntil([this] { return wave->progress() == 1000; }, 20000, "the second file loaded"));
    EXPECT_EQ(wxString(), wave->statusText());
    EXPECT_GT(wave->samples().size(), 1000u);
}

TEST_F(PanelTest, ClickSeeksAndDragSelectsWithinTheRecording)
{
    ASSERT_TRUE(loadAndWait(mediaFile("speech.wav"), 12600));
    wave->setPosition(0);
    const int y = wave->waveArea().y + 20;

    // A click in the wave area asks for the time under the pointer.
    moveTo(160, y);
    press();
    release();
    ASSERT_EQ(1u, seeks.size());
    EXPECT_EQ(wave->timeAtX(160), seeks[0].ms);
    EXPECT_EQ(10000, seeks[0].ms);  // 160 px at 16 px per second
    EXPECT_EQ(-1, wave->getSelection().first);

    // A press in the bands asks for nothing.
    seeks.clear();
    moveTo(100, 5);
    press();
    release();
    EXPECT_TRUE(seeks.empty());

    // A drag spans a selection, whichever way it goes.
    moveTo(112, y);
    press();
    moveTo(80, y);
    moveTo(48, y);
    release();
    EXPECT_EQ(std::make_pair(3000, 7000), wave->getSelection());

    // Playback reaching the end of the selection goes back to its start, paused; before its start, back too.
    seeks.clear();
    wave->setPosition(7200);
    drain();
    ASSERT_EQ(2u, seeks.size());
    EXPECT_EQ(3000, seeks[0].ms);
    EXPECT_EQ(wxString(), seeks[0].text);
    EXPECT_EQ(3000, seeks[1].ms);
    EXPECT_EQ(wxString("Pause"), seeks[1].text);
    seeks.clear();
    wave->setPosition(1000);
    drain();
    ASSERT_EQ(1u, seeks.size());
    EXPECT_EQ(3000, seeks[0].ms);
    seeks.clear();
    wave->setPosition(5000);  // inside: nothing
    drain();
    EXPECT_TRUE(seeks.empty());

    // A plain press clears the selection; one with Ctrl keeps it.
    moveTo(300, y);
    velloro::test::keyDown(WXK_CONTROL);
    press();
    release();
    velloro::test::keyUp(WXK_CONTROL);
    EXPECT_EQ(std::make_pair(3000, 7000), wave->getSelection());
    press();
    release();
    EXPECT_EQ(std::make_pair(-1, -1), wave->getSelection());
}

TEST_F(PanelTest, AltWheelAsksForZoomAndZoomStaysInItsSteps)
{
    ASSERT_TRUE(loadAndWait(mediaFile("speech.wav"), 12600));
    moveTo(200, wave->waveArea().y + 10);
    auto wheel = [this](bool up, bool alt) {
        // The test server delivers no wheel buttons: the event goes through the toolkit's processing.
        wxMouseEvent event(wxEVT_MOUSEWHEEL);
        event.SetEventObject(wave);
        event.SetPosition(wave->ScreenToClient(wxGetMousePosition()));
        event.m_wheelRotation = up ? 120 : -120;
        event.m_wheelDelta = 120;
        event.SetAltDown(alt);
        wave->GetEventHandler()->ProcessEvent(event);
        drain();
    };
    wheel(true, false);
    EXPECT_EQ(4.0, wave->getZoom()) << "the wheel alone does not zoom";
    wheel(true, true);
    EXPECT_EQ(5.0, wave->getZoom());
    EXPECT_EQ(20, wave->pixelsPerSecond());
    wheel(false, true);
    wheel(false, true);
    EXPECT_EQ(3.0, wave->getZoom());

    const double in[] = {0.25, 0.5, 0.75, 1, 2, 3};
    wave->doZoom(0.25);
    for (double z : in) {
        EXPECT_EQ(z, wave->getZoom());
        wave->zoomIn();
    }
    wave->doZoom(16);
    wave->zoomIn();
    EXPECT_EQ(16.0, wave->getZoom());
    EXPECT_EQ(wave->samples().size(), wave->columns().size()) << "one column per pair at zoom 16";
    wave->doZoom(2);
    wave->zoomOut();
    EXPECT_EQ(1.0, wave->getZoom());
    wave->doZoom(0.25);
    wave->zoomOut();
    EXPECT_EQ(0.25, wave->getZoom());
}

TEST_F(PanelTest, ResizeRescalesFromThePairsAsDelivered)
{
    ASSERT_TRUE(loadAndWait(mediaFile("speech.wav"), 12600));
    const std::vector<int> before = wave->columns();
    const std::vector<int> raw = wave->samples();
    setHeight(183);
    EXPECT_EQ(147, wave->waveArea().height);
    EXPECT_EQ(73, largestMagnitude(wave->columns()));
    setHeight(83);
    EXPECT_EQ(before, wave->columns()) << "scaling the scaled columns again would flatten them";
    EXPECT_EQ(raw, wave->samples());
}

TEST_F(PanelTest, GalleryWithSpeakersAndASelection)
{
    // Two speakers take turns; the estimator knows their paragraphs from the stamps.
    SpeakerRegistry& speakers = SpeakerRegistry::instance();
    speakers.removeAllSpeakers();
    Speaker* anna = speakers.addSpeaker("Anna");
    Speaker* ben = speakers.addSpeaker("Ben");
    anna->setColour(40, 120, 220);
    ben->setColour(30, 170, 60);
    speakers.addHistory(1, anna);
    speakers.addHistory(2, ben);
    ParTimeManager::instance()->analyse(
        "#00:00:00-0# Anna: Good morning, this is the first interview.\n"
        "#00:00:05-0# Ben: Could you tell me a little about yourself?\n",
        12600);

    ASSERT_TRUE(loadAndWait(mediaFile("speech.wav"), 12600));
    wave->doZoom(3);
    wave->setPosition(2400);
    const int y = wave->waveArea().y + 5;
    moveTo(60, y);
    press();
    moveTo(140, y);
    release();
    moveTo(200, y + 12);
    wave->Refresh();
    wave->Update();
    drain();

    const wxSize size = wave->GetClientSize();
    wxBitmap shot(size);
    {
        wxMemoryDC memory(shot);
        wxScreenDC screen;
        const wxPoint origin = wave->ClientToScreen(wxPoint(0, 0));
        memory.Blit(0, 0, size.x, size.y, &screen, origin.x, origin.y);
    }
    const wxString path =
        wxFileName(wxStandardPaths::Get().GetExecutablePath()).GetPathWithSep() + "waveform-gallery.png";
    EXPECT_TRUE(shot.SaveFile(path, wxBITMAP_TYPE_PNG)) << path;

    // What the looks rest on: both speakers' colours in the columns, the selection fill, the bands.
    const wxImage image = shot.ConvertToImage();
    auto count = [&image](const wxColour& c) {
        int n = 0;
        for (int x = 0; x < image.GetWidth(); ++x)
            for (int yy = 0; yy < image.GetHeight(); ++yy)
                n += image.GetRed(x, yy) == c.Red() && image.GetGreen(x, yy) == c.Green() && image.GetBlue(x, yy) == c.Blue();
        return n;
    };
    EXPECT_GT(count(wxColour(40, 120, 220)), 20) << "Anna's colour";
    EXPECT_GT(count(wxColour(30, 170, 60)), 20) << "Ben's colour";
    EXPECT_GT(count(WAVEFORM_SELECTION_COLOUR), 100) << "the selection";
    EXPECT_GT(count(wxColour(71, 71, 71)), size.x * 10) << "the bottom band";
    EXPECT_GT(count(WAVEFORM_MARK_COLOUR), 100) << "the labels";
    speakers.removeAllSpeakers();
    ParTimeManager::instance()->analyse("", 0);
}

namespace {
class GstPanelTest : public PanelTest {
protected:
    int GetBackend() const override { return lv::player::Player::TYPE_GSTREAMER; }
};
}  // namespace

TEST_F(GstPanelTest, TheGStreamerBackEndGetsItsOwnSource)
{
    ASSERT_TRUE(loadAndWait(mediaFile("speech.wav"), 12600));
    ASSERT_NE(nullptr, wave->source());
    EXPECT_EQ(lv::player::waveform::Waveform::TYPE_GSTREAMER, wave->source()->type());
    EXPECT_NEAR(12.6 * 64, static_cast<double>(wave->samples().size() / 2), 64);
}

namespace {
// Whether any pair between the two times (ms) is not silent.
bool soundBetween(const std::vector<int>& pairs, int fromMs, int toMs)
{
    for (size_t i = size_t(fromMs) * 64 / 1000; i < size_t(toMs) * 64 / 1000 && 2 * i + 1 < pairs.size(); ++i)
        if (pairs[2 * i] != 0 || pairs[2 * i + 1] != 0)
            return true;
    return false;
}

int countColour(const wxImage& image, const wxColour& c, int fromY, int toY)
{
    int n = 0;
    for (int x = 0; x < image.GetWidth(); ++x)
        for (int y = fromY; y < toY; ++y)
            n += image.GetRed(x, y) == c.Red() && image.GetGreen(x, y) == c.Green() && image.GetBlue(x, y) == c.Blue();
    return n;
}
}  // namespace

void PanelTest::damagedRecordingIsDrawnWithANote()
{
    const std::string damaged = waveform_test::damagedInTheMiddle();
    ASSERT_FALSE(damaged.empty());
    ASSERT_TRUE(loadAndWait(mediaFile("speech.ogg"), 12580));
    const std::vector<int> intact = wave->samples();
    ASSERT_TRUE(loadAndWait(damaged, 12580));
    const wxString status = wave->statusText();
    EXPECT_TRUE(status.StartsWith("damaged after 00:0")) << status;
    EXPECT_NE(wxString("Waveform not loaded"), status);
    EXPECT_GT(wave->damagedAfter(), 2500);
    // The part after the damage lies where playback hears it: as long as the intact recording, and
    // sound at its last seconds where the intact one has sound.
    EXPECT_NEAR(static_cast<double>(intact.size()), static_cast<double>(wave->samples().size()), 64);
    EXPECT_TRUE(soundBetween(wave->samples(), 9000, 12000));
    EXPECT_FALSE(soundBetween(wave->samples(), wave->damagedAfter() + 500, wave->damagedAfter() + 2500));

    // On the screen: the columns stand whole (nothing over the middle of the wave area), the note in the
    // bottom band.
    wave->setPosition(0);
    const wxImage image = shot();
    const int h = image.GetHeight();
    EXPECT_GT(countColour(image, WAVEFORM_LINE_COLOUR, Waveform::BAND_HEIGHT, h - Waveform::BAND_HEIGHT), 200);
    int note = 0;  // the note's warm letters (smoothed at their edges) on the dark band
    for (int x = 0; x < image.GetWidth(); ++x)
        for (int y = h - Waveform::BAND_HEIGHT; y < h; ++y)
            note += image.GetRed(x, y) > 160 && image.GetRed(x, y) - image.GetBlue(x, y) > 50;
    EXPECT_GT(note, 20) << "the note";
    // The dark of the play line and of a centred text: in one column (the play line), not in a word.
    int darkColumns = 0;
    for (int x = 0; x < image.GetWidth(); ++x) {
        bool dark = false;
        for (int y = Waveform::BAND_HEIGHT; y < h - Waveform::BAND_HEIGHT; ++y)
            dark |= image.GetRed(x, y) == 29 && image.GetGreen(x, y) == 29 && image.GetBlue(x, y) == 29;
        darkColumns += dark;
    }
    EXPECT_LE(darkColumns, 2) << "a text over the wave area";
}

TEST_F(PanelTest, ADamagedRecordingIsDrawnInTimeWithANote) { damagedRecordingIsDrawnWithANote(); }
TEST_F(GstPanelTest, ADamagedRecordingIsDrawnInTimeWithANote) { damagedRecordingIsDrawnWithANote(); }

void PanelTest::damagedMp3NamesWhereTheDamageBegins()
{
    // Garbage over seconds 8 to 10 of a constant-bitrate MP3 that is loud in the first of every three
    // seconds: the note names 8 s, and the loud seconds after it are drawn at 12, 15 and 18 s.
    const std::string file = waveform_test::toneDamagedAtEightSeconds();
    ASSERT_FALSE(file.empty());
    ASSERT_TRUE(loadAndWait(file, 20035));
    const wxString status = wave->statusText();
    long minutes = -1, seconds = -1;
    ASSERT_TRUE(status.StartsWith("damaged after ")) << status;
    ASSERT_TRUE(status.AfterLast(' ').BeforeFirst(':').ToLong(&minutes) &&
                status.AfterLast(' ').AfterFirst(':').ToLong(&seconds)) << status;
    EXPECT_NEAR(waveform_test::kToneDamageMs / 1000, minutes * 60 + seconds, 1) << status;
    EXPECT_NEAR(waveform_test::kToneDamageMs, wave->damagedAfter(), 1000);
    for (int second : {12, 15, 18}) {
        EXPECT_TRUE(soundBetween(wave->samples(), second * 1000 + 250, second * 1000 + 750)) << second;
        EXPECT_FALSE(soundBetween(wave->samples(), second * 1000 - 750, second * 1000 - 250)) << second;
    }
}

TEST_F(PanelTest, ADamagedMp3NamesWhereTheDamageBegins) { damagedMp3NamesWhereTheDamageBegins(); }
TEST_F(GstPanelTest, ADamagedMp3NamesWhereTheDamageBegins) { damagedMp3NamesWhereTheDamageBegins(); }

void PanelTest::theViewIsDecodedFirst()
{
    const std::string file = waveform_test::fiveMinutes();
    ASSERT_FALSE(file.empty());
    const int length = 12600 * 24;
    // The position as a restored session sets it: before the load, and just after it.
    for (bool before : {true, false}) {
        SCOPED_TRACE(before ? "position before the load" : "position after the load");
        wave->setLength(length);
        wave->setPosition(before ? 240000 : 0);
        wave->load(wxString::FromUTF8(file));
        if (!before)
            wave->setPosition(240000);
        const auto view = wave->visibleRange();
        ASSERT_GT(view.first, 200000);
        // When the view's sound arrives, what lies before the view is not all decoded yet. (With the
        // position set just after the load, the engine may have decoded a moment from the start before
        // it is sent to the view: that moment may come with the view's sound.)
        ASSERT_TRUE(waitUntil([&] { return soundBetween(wave->samples(), view.first, view.second); }, 20000,
                              "the view's sound arrives"));
        int silentStretches = 0;
        for (int t = 0; t + 12600 <= view.first; t += 12600)
            silentStretches += !soundBetween(wave->samples(), t, t + 12600);
        EXPECT_GT(silentStretches, 0) << "all before the view was decoded before the view";
        if (before) {
            EXPECT_FALSE(soundBetween(wave->samples(), 0, 60000)) << "decoding began at the beginning";
        }
        // Then the rest.
        ASSERT_TRUE(waitUntil([this] { return wave->progress() == 1000; }, 30000, "the whole recording decoded"));
        EXPECT_EQ(wxString(), wave->statusText());
        EXPECT_NEAR(length * 64.0 / 1000, static_cast<double>(wave->samples().size() / 2), 64);
        for (int t = 0; t + 12600 <= length; t += 12600)
            ASSERT_TRUE(soundBetween(wave->samples(), t, t + 12600)) << "no sound at " << t << " ms";
        EXPECT_EQ(240000, wave->position());
    }
}

TEST_F(PanelTest, ARestoredPositionIsDecodedFirst) { theViewIsDecodedFirst(); }
TEST_F(GstPanelTest, ARestoredPositionIsDecodedFirst) { theViewIsDecodedFirst(); }

namespace {
// The window's pixels as the X server holds them, read over a connection of its own.
wxImage fromServer(wxWindow* window)
{
    const wxSize size = window->GetClientSize();
    const wxPoint origin = window->ClientToScreen(wxPoint(0, 0));
    wxImage image(size);
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return image;
    if (XImage* pixels = XGetImage(display, DefaultRootWindow(display), origin.x, origin.y,
                                   static_cast<unsigned>(size.x), static_cast<unsigned>(size.y), AllPlanes, ZPixmap)) {
        for (int y = 0; y < size.y; ++y)
            for (int x = 0; x < size.x; ++x) {
                const unsigned long p = XGetPixel(pixels, x, y);
                image.SetRGB(x, y, (p >> 16) & 0xff, (p >> 8) & 0xff, p & 0xff);
            }
        XDestroyImage(pixels);
    }
    XCloseDisplay(display);
    return image;
}

// Checks that the window's pixels on the screen are those a repaint of the whole window draws, and
// returns the whole picture.
wxImage sameAsTheWholePicture(wxWindow* window)
{
    const wxImage onScreen = fromServer(window);
    window->Refresh();
    window->Update();
    drain();
    const wxImage whole = fromServer(window);
    EXPECT_EQ(whole.GetSize(), onScreen.GetSize());
    if (whole.GetSize() != onScreen.GetSize())
        return whole;
    int differ = 0, firstX = -1;
    for (int x = 0; x < whole.GetWidth(); ++x)
        for (int y = 0; y < whole.GetHeight(); ++y)
            if (whole.GetRed(x, y) != onScreen.GetRed(x, y) || whole.GetGreen(x, y) != onScreen.GetGreen(x, y) ||
                whole.GetBlue(x, y) != onScreen.GetBlue(x, y)) {
                ++differ;
                if (firstX < 0)
                    firstX = x;
            }
    EXPECT_EQ(0, differ) << "pixels left stale, the first at x = " << firstX;
    return whole;
}
}  // namespace

TEST_F(PanelTest, WhatStandsOnTheScreenWhileDecodingIsTheWholePicture)
{
    // While decoding runs, only what the new pairs and the progress text change is repainted, and not at
    // every report: the screen must still show what a repaint of the whole panel draws.
    const std::string file = waveform_test::fiveMinutes();
    ASSERT_FALSE(file.empty());
    wave->doZoom(0.25);  // a pixel a second: the whole recording lies in view
    wave->setLength(12600 * 24);
    wave->setPosition(0);
    wave->load(wxString::FromUTF8(file));
    ASSERT_TRUE(waitUntil([this] { return wave->progress() >= 600; }, 20000, "six tenths decoded"));
    ASSERT_LT(wave->progress(), 1000) << "decoded before the picture could be caught half drawn";
    wave->source()->stop();  // no more reports: the picture stays as it is
    waitOutTheRepaintPeriod();
    const wxImage whole = sameAsTheWholePicture(wave);
    // The half-decoded picture and its progress text are there to compare.
    const int h = whole.GetHeight();
    EXPECT_GT(countColour(whole, WAVEFORM_LINE_COLOUR, Waveform::BAND_HEIGHT, h - Waveform::BAND_HEIGHT), 200);
    EXPECT_TRUE(wave->statusText().StartsWith("Waveform is loading")) << wave->statusText();
}

TEST_F(PanelTest, WhatStandsOnTheScreenWhenDecodingEndsIsTheWholePicture)
{
    // When decoding ends with the view where it was, only the place of the progress text and what the
    // last pairs changed are repainted: the screen must show what a repaint of the whole panel draws.
    const std::string file = waveform_test::fiveMinutes();
    ASSERT_FALSE(file.empty());
    wave->doZoom(0.25);
    wave->setPosition(0);
    ASSERT_TRUE(loadAndWait(file, 12600 * 24));
    waitOutTheRepaintPeriod();
    const wxImage whole = sameAsTheWholePicture(wave);
    EXPECT_TRUE(wave->statusText().empty()) << wave->statusText();
    EXPECT_GT(countColour(whole, WAVEFORM_LINE_COLOUR, Waveform::BAND_HEIGHT, whole.GetHeight() - Waveform::BAND_HEIGHT), 200);
}

TEST_F(PanelTest, ColumnsKeptBetweenPaintsShowWhatAPaintFromNothingShows)
{
    // The columns drawn are kept between paints and a paint draws anew only those that changed: after a
    // change of zoom or of height while decoding runs, the screen must show what a paint that keeps
    // nothing from earlier paints draws.
    const std::string file = waveform_test::fiveMinutes();
    ASSERT_FALSE(file.empty());
    auto altWheelUp = [this] {
        moveTo(100, wave->waveArea().y + 10);
        wxMouseEvent event(wxEVT_MOUSEWHEEL);  // (the test server delivers no wheel buttons)
        event.SetEventObject(wave);
        event.SetPosition(wave->ScreenToClient(wxGetMousePosition()));
        event.m_wheelRotation = 120;
        event.m_wheelDelta = 120;
        event.SetAltDown(true);
        wave->GetEventHandler()->ProcessEvent(event);
    };
    const struct {
        const char* what;
        std::function<void()> change;
        double zoom;
    } cases[] = {
        {"a zoom step", altWheelUp, 0.5},
        {"a taller panel", [this] { setHeight(123); }, 0.25},
        {"a lower panel", [this] { setHeight(63); }, 0.25},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        setHeight(83);
        wave->doZoom(0.25);  // a pixel a second: the whole recording lies in view
        wave->setLength(12600 * 24);
        wave->setPosition(0);
        wave->load(wxString::FromUTF8(file));
        ASSERT_TRUE(waitUntil([this] { return wave->progress() >= 300; }, 20000, "three tenths decoded"));  // (and drawn)
        c.change();
        drain();
        EXPECT_EQ(c.zoom, wave->getZoom());
        if (wave->progress() < 1000)
            wave->source()->stop();  // no more reports: the picture stays as it is
        waitOutTheRepaintPeriod();
        wave->forgetDrawnColumns();
        const wxImage whole = sameAsTheWholePicture(wave);
        EXPECT_GT(countColour(whole, WAVEFORM_LINE_COLOUR, Waveform::BAND_HEIGHT, whole.GetHeight() - Waveform::BAND_HEIGHT), 200);
    }
}

TEST_F(PanelTest, TheProgressTextLooksAsTheToolkitDrawsIt)
{
    // The progress text is laid out in a layout the panel keeps between paints: on the screen it must
    // be the toolkit's own drawing of the same text, pixel for pixel, at the same place.
    const std::string file = waveform_test::fiveMinutes();
    ASSERT_FALSE(file.empty());
    velloro::test::moveTo(wxPoint(900, 700));  // (the pointer's time label stays out of the way)
    wave->doZoom(0.25);
    wave->setLength(12600 * 24);
    wave->setPosition(0);
    wave->load(wxString::FromUTF8(file));
    ASSERT_TRUE(waitUntil([this] { return wave->progress() >= 300; }, 20000, "three tenths decoded"));
    if (wave->progress() < 1000)
        wave->source()->stop();
    waitOutTheRepaintPeriod();
    const wxString text = wave->statusText();
    ASSERT_TRUE(text.StartsWith("Waveform is loading")) << text;

    // The same text drawn by the toolkit on the wave area's background, in a window of the panel's size.
    auto* other = new wxFrame(nullptr, wxID_ANY, "reference", wxPoint(30, 300), wxSize(700, 200));
    auto* reference = new wxPanel(other, wxID_ANY, wxPoint(0, 0), wave->GetClientSize());
    reference->SetBackgroundStyle(wxBG_STYLE_PAINT);
    const wxRect area = wave->waveArea();
    wxRect box;
    reference->Bind(wxEVT_PAINT, [&](wxPaintEvent&) {
        wxPaintDC dc(reference);
        dc.SetPen(wxPen(WAVEFORM_BACKGROUND_COLOUR));
        dc.SetBrush(wxBrush(WAVEFORM_BACKGROUND_COLOUR));
        dc.DrawRectangle(reference->GetClientRect());
        dc.SetFont(AppFonts::largeBoldFont);
        const wxSize e = dc.GetTextExtent(text);
        box = wxRect(area.x + (area.width - e.x) / 2, area.y + (area.height - e.y) / 2, e.x, e.y);
        dc.SetTextForeground(wxColour(29, 29, 29));
        dc.DrawText(text, box.x, box.y);
    });
    other->Show();
    ASSERT_TRUE(waitUntil([other] { return velloro::test::isMapped(other); }, 10000, "the reference window is shown"));
    reference->Refresh();
    reference->Update();
    drain();
    ASSERT_FALSE(box.IsEmpty());
    const wxImage mine = velloro::test::windowPixels(wave);
    const wxImage theirs = velloro::test::windowPixels(reference);
    ASSERT_TRUE(mine.IsOk() && theirs.IsOk());
    int differ = 0, dark = 0;
    for (int x = box.x; x < box.GetRight(); ++x)
        for (int y = box.y; y < box.GetBottom(); ++y) {
            differ += mine.GetRed(x, y) != theirs.GetRed(x, y) || mine.GetGreen(x, y) != theirs.GetGreen(x, y) ||
                      mine.GetBlue(x, y) != theirs.GetBlue(x, y);
            dark += theirs.GetRed(x, y) < 100;
        }
    velloro::test::destroyAndWait(other);
    EXPECT_GT(dark, 100) << "the reference shows the text";
    EXPECT_EQ(0, differ) << "pixels of the text unlike the toolkit's in the box " << box.x << "," << box.y << " "
                         << box.width << "x" << box.height;
}
