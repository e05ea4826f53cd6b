// The media controls with real windows and real input: the time slider (drag, hover box, the
// selection's cap, the waveform's stretch), the control bar (time labels, buttons, zoom, the media
// window's events) and the media settings panel (sliders, hotkeys, the stored values), and a gallery
// shot of all three.
#include <set>

#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/filename.h>
#include <wx/sizer.h>
#include <wx/stdpaths.h>
#include <wx/textctrl.h>

#include "core/HotkeyKeys.h"
#include "core/PreferenceKeys.h"
#include "core/SharedConstants.h"
#include "core/Stores.h"
#include "player/MediaDlg.h"
#include "player/MediaHotkeys.h"
#include "player/MediaSettingsPanel.h"
#include "player/MediaSlider.h"
#include "player/MediaSliderPanel.h"
#include "player/PlayerEvents.h"
#include "widgets/BitmapButton.h"
#include "widgets/LvLabel.h"
#include "widgets/Slider.h"
#include "widgets/tests/WidgetTestSupport.h"
#include "testsupport/Driver.h"
#include "testsupport/TestSupport.h"

using namespace widgettest;
using velloro::test::drain;

namespace {

// Stands in for the waveform panel: a plain panel whose view the test sets, recording what it is told.
class FakeWaveform : public wxPanel, public WaveformView {
public:
    FakeWaveform(wxWindow* parent, int id, const wxSize& size) : wxPanel(parent, id, wxDefaultPosition, size)
    {
        SetMinSize(size);
        SetBackgroundColour(WAVEFORM_BACKGROUND_COLOUR);
    }
    wxWindow* asWindow() override { return this; }
    void load(const wxString& path) override { loaded.push_back(path); }
    void zoomIn() override { zoom = std::min(zoom * 2, MAX_ZOOM); }
    void zoomOut() override { zoom = std::max(zoom / 2, MIN_ZOOM); }
    double getZoom() const override { return zoom; }
    std::pair<int, int> visibleRange() const override { return range; }
    std::pair<int, int> getSelection() const override { return selection; }
    void clearSelection() override { selection = {-1, -1}; }
    void onLength(wxCommandEvent& e) override { lengths.push_back(e.GetExtraLong()); }
    void onTime(wxCommandEvent& e) override { times.push_back(e.GetExtraLong()); }

    double zoom = 4.0;
    std::pair<int, int> range{0, 0};
    std::pair<int, int> selection{-1, -1};
    std::vector<wxString> loaded;
    std::vector<long> lengths;
    std::vector<long> times;
};

// The media window with its volume and rate calls recorded.
class RecordingMediaDlg : public MediaDlg {
public:
    using MediaDlg::MediaDlg;
    void setVolume(int percent) override { volumes.push_back(percent); }
    void setRate(int percent) override { rates.push_back(percent); }
    std::vector<int> volumes;
    std::vector<int> rates;
};

// Hotkey strings as the program writes them ("CTRL+SHIFT+ALT+code"), matched exactly.
bool sameCombination(const wxString& hotkey, const wxKeyEvent& e)
{
    wxString text;
    if (e.ControlDown())
        text += "CTRL+";
    if (e.ShiftDown())
        text += "SHIFT+";
    if (e.AltDown())
        text += "ALT+";
    return !hotkey.empty() && hotkey == text + wxString::Format("%d", e.GetKeyCode());
}

std::string rgb(const wxImage& image, int x, int y)
{
    return wxString::Format("%d,%d,%d", image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y)).ToStdString();
}

std::string rgb(const wxColour& c)
{
    return wxString::Format("%d,%d,%d", c.Red(), c.Green(), c.Blue()).ToStdString();
}

// One paint pass of the slider into an image.
wxImage paintSlider(MediaSlider* slider)
{
    const wxSize size = slider->GetClientSize();
    wxBitmap bitmap(size.x, size.y, 24);
    {
        wxMemoryDC dc(bitmap);
        slider->paintOn(dc);
    }
    return bitmap.ConvertToImage();
}

class MediaControlsTest : public WidgetTest {
protected:
    void SetUp() override
    {
        prefs.setDefault(PLAYER_VOL, "100", true);
        prefs.setDefault(PLAYER_RATE, "100", true);
        prefs.setDefault(PLAYER_SEEK, "2000", true);
        prefs.setDefault(OFFSET, "0", false);
        prefs.setDefault(OFFSET_TIME, "0", false);
        prefs.setDefault(OFFSET_NEG, "0", false);
        const std::pair<wxString, wxString> keys[] = {
            {VOLUME_PLUS_KEY, "345"}, {VOLUME_MINUS_KEY, "344"}, {RATE_PLUS_KEY, "347"},
            {RATE_MINUS_KEY, "346"},  {KEY_SEEK_PLUS, "349"},    {KEY_SEEK_MINUS, "348"},  // F6 F5 F8 F7 F10 F9
        };
        for (const auto& [key, value] : keys)
            hotkeys.setDefault(key, value, false);
        translations.setString("SLIDER_VOLUME_TITLE", "Volume");
        translations.setString("SLIDER_RATE_TITLE", "Speed");
        translations.setString("SLIDER_SEEK_TITLE", "Rewind");
        MediaHotkeys::Installed::install({sameCombination, [](const wxString& key) { return key + " (" + hotkeyStore->getString(key) + ")"; }});
        WidgetTest::SetUp();
    }
    void TearDown() override
    {
        WidgetTest::TearDown();
        MediaHotkeys::Installed::reset();
    }

    // Real input through the test driver: each returns once the program has served it.
    // A pointer comes to rest in several motions; a single jump of the pointer does not always reach the
    // window under it as a motion.
    static void moveTo(wxWindow* window, const wxPoint& local)
    {
        velloro::test::moveTo(window, local - wxPoint(1, 0));
        velloro::test::moveTo(window, local);
        velloro::test::moveTo(window, local + wxPoint(1, 0));
        velloro::test::moveTo(window, local);
    }
    static void press() { velloro::test::press(); }
    static void release() { velloro::test::release(); }
    static void clickAt(wxWindow* window, const wxPoint& local) { velloro::test::click(window, local); }
    static void clickCentre(wxWindow* window) { velloro::test::click(window); }
    static void key(int keyCode) { velloro::test::key(keyCode); }
    static bool focus(wxWindow* window) { return velloro::test::focus(window); }

    // A time slider 400 px wide at the top of the test panel, tied to a fake waveform.
    MediaSlider* makeSlider()
    {
        waveform = new FakeWaveform(panel, MediaSliderPanel::WAVEFORM_ID, wxSize(400, 83));
        waveform->SetPosition(wxPoint(10, 100));
        auto* slider = new MediaSlider(panel, MediaSlider::WINDOW_ID);
        slider->SetSize(10, 10, 400, MediaSlider::HEIGHT);
        slider->setWaveform(waveform);
        drain();
        return slider;
    }

    MediaSliderPanel* makeBar()
    {
        auto* bar = new MediaSliderPanel(panel, [this](wxWindow* parent, int id, const wxSize& size) {
            waveform = new FakeWaveform(parent, id, size);
            return waveform;
        });
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(bar, 0, wxEXPAND | wxALL, 10);
        panel->SetSizer(sizer);
        panel->Layout();
        drain();
        return bar;
    }

    velloro::test::ScopedStores stores;
    Preferences& prefs = stores.prefs();
    Preferences& hotkeys = stores.hotkeys();
    Preferences& translations = stores.translations();
    FakeWaveform* waveform = nullptr;
};

// ---- Time slider ----------------------------------------------------------------------------------

TEST_F(MediaControlsTest, SliderDrawsThePlayedPartAndTheWaveformsStretch)
{
    MediaSlider* slider = makeSlider();
    slider->setLength(800000);
    slider->setPosition(200000);  // x 100
    waveform->range = {100000, 300000};  // x 50 to 150
    const wxImage image = paintSlider(slider);
    const std::string track = rgb(SLIDER_COLOUR), played = rgb(SLIDER_ORANGE_COLOUR);
    const std::string before = rgb(SLIDER_LIGHT_ORANGE_COLOUR), after = rgb(SLIDER_GREY_COLOUR);
    struct Probe {
        int x, y;
        std::string expected;
    };
    for (const Probe& p : {
             Probe{1, 1, played}, Probe{80, 1, played}, Probe{120, 1, track}, Probe{399, 1, track},
             Probe{30, 6, played},    // the band starts at the stretch's start
             Probe{50, 1, before},    // its bracket line, over the whole track height
             Probe{60, 6, before}, Probe{130, 6, after}, Probe{149, 1, after},
             Probe{160, 6, track}, Probe{200, 25, rgb(DARK_GREY_COLOUR)},  // under the track: the background (the test panel's)
         }) {
        EXPECT_EQ(rgb(image, p.x, p.y), p.expected) << "at " << p.x << "," << p.y;
    }

    // An empty range draws only the track.
    slider->setLength(0);
    const wxImage empty = paintSlider(slider);
    for (int x : {1, 60, 130})
        EXPECT_EQ(rgb(empty, x, 6), track) << x;
}

TEST_F(MediaControlsTest, SliderShowsTheTimeUnderThePointerInABox)
{
    prefs.setString(OFFSET, "1");
    prefs.setString(OFFSET_TIME, "1500");
    MediaSlider* slider = makeSlider();
    slider->setLength(800000);
    const std::string red = rgb(WAVEFORM_MARK_COLOUR);
    struct Case {
        int mouseX;
        int boxX;
        const char* text;
    };
    for (const Case& c : {Case{380, 328, "0:12:41-5"}, Case{100, 110, "0:03:21-5"}}) {
        moveTo(slider, wxPoint(c.mouseX, 20));
        ASSERT_TRUE(velloro::test::waitUntil([&] { return slider->hoverPoint().x == c.mouseX; }, 10000,
                                             "the slider sees the pointer at " + std::to_string(c.mouseX)));
        EXPECT_EQ(slider->hoverBox(), wxRect(c.boxX, 15, 71, 17)) << c.mouseX;
        EXPECT_EQ(slider->hoverText(c.mouseX), c.text);
        const wxImage image = paintSlider(slider);
        EXPECT_EQ(rgb(image, c.boxX + 1, 17), red) << c.mouseX;
        EXPECT_EQ(rgb(image, c.boxX + 69, 30), red) << c.mouseX;
        EXPECT_NE(rgb(image, c.boxX - 2, 20), red) << c.mouseX;
    }
    // A pointer beyond the end shows the end, not more.
    EXPECT_EQ(slider->hoverText(450), "0:13:21-5");

    // Leaving the slider removes the box at the next repaint.
    moveTo(panel, wxPoint(200, 300));
    EXPECT_TRUE(velloro::test::waitUntil([&] { return slider->hoverPoint() == wxPoint(-1, -1); }, 10000,
                                         "the slider sees the pointer leave"));
    EXPECT_TRUE(slider->hoverBox().IsEmpty());
    EXPECT_NE(rgb(paintSlider(slider), 111, 17), red);
}

TEST_F(MediaControlsTest, SliderClickAndDragAskForSeeksCappedAtTheSelectionEnd)
{
    MediaSlider* slider = makeSlider();
    slider->setLength(800000);
    Recorder seeks;
    seeks.listen(panel, EVT_PLAYER_TIME);

    // A click posts exactly one seek, before any move.
    clickAt(slider, wxPoint(100, 8));
    ASSERT_EQ(seeks.count(), 1u);
    EXPECT_EQ(seeks.events[0].id, MediaSlider::WINDOW_ID);
    EXPECT_EQ(seeks.events[0].extraLong, 200000);
    EXPECT_EQ(slider->getValue(), 200000);

    // A drag follows the pointer, also beyond the slider's end.
    seeks.clear();
    moveTo(slider, wxPoint(100, 8));
    press();
    moveTo(slider, wxPoint(300, 8));
    velloro::test::waitUntil([&] { return seeks.count() > 0 && seeks.events.back().extraLong == 600000; }, 10000,
                             "the drag reaches the middle");
    moveTo(slider, wxPoint(500, 8));
    release();
    ASSERT_GE(seeks.count(), 2u);
    EXPECT_EQ(seeks.events.back().extraLong, 800000);
    bool sawMiddle = false;
    for (const auto& e : seeks.events)
        sawMiddle = sawMiddle || e.extraLong == 600000;
    EXPECT_TRUE(sawMiddle);

    // With a selection ending at 500,000 ms, a drag to the end asks for the selection's end.
    waveform->selection = {100000, 500000};
    seeks.clear();
    moveTo(slider, wxPoint(100, 8));
    press();
    moveTo(slider, wxPoint(399, 8));
    release();
    ASSERT_GE(seeks.count(), 1u);
    EXPECT_EQ(seeks.events.back().extraLong, 500000);
    for (const auto& e : seeks.events)
        EXPECT_LE(e.extraLong, 500000);
}

TEST_F(MediaControlsTest, SliderFollowsTheMediaWindowWithinTheSelection)
{
    MediaSlider* slider = makeSlider();
    struct Case {
        std::pair<int, int> selection;
        int position;
        int expected;
    };
    slider->setLength(800000);
    for (const Case& c : {
             Case{{-1, -1}, 95000, 95000},
             Case{{10000, 90000}, 95000, 90000},
             Case{{10000, 90000}, 85000, 85000},
             Case{{0, 0}, 95000, 95000},  // an end of 0 caps nothing
         }) {
        waveform->selection = c.selection;
        slider->setPosition(1);
        wxCommandEvent time(EVT_PLAYER_TIME, MEDIA_EVENT_ID);
        time.SetExtraLong(c.position);
        slider->onPlayerTime(time);
        EXPECT_EQ(slider->getValue(), c.expected) << c.position << " with the selection ending at " << c.selection.second;
    }
}

// ---- Control bar ----------------------------------------------------------------------------------

TEST_F(MediaControlsTest, BarForwardsTheMediaWindowsEventsAndLetsThemGoOn)
{
    MediaSliderPanel* bar = makeBar();
    std::vector<wxEventType> seenByMain;
    // The main window's own handler, bound before the bar connects.
    for (const auto* type : {&EVT_PLAYER_LENGTH, &EVT_PLAYER_TIME, &EVT_PLAYER_TICK})
        frame->Bind(*type, [&seenByMain](wxCommandEvent& e) { seenByMain.push_back(e.GetEventType()); });
    bar->connectMediaEvents(frame);

    auto post = [this](wxEventType type, int id, long value) {
        wxCommandEvent e(type, id);
        e.SetExtraLong(value);
        frame->GetEventHandler()->AddPendingEvent(e);
    };
    post(EVT_PLAYER_LENGTH, MEDIA_EVENT_ID, 600000);
    post(EVT_PLAYER_TIME, MEDIA_EVENT_ID, 120000);
    post(EVT_PLAYER_TICK, MEDIA_EVENT_ID, 120100);
    post(EVT_PLAYER_TIME, MediaSlider::WINDOW_ID, 5000);  // a seek request, not the media window's
    drain();

    EXPECT_EQ(bar->getSlider()->getMax(), 600000);
    EXPECT_EQ(bar->getSlider()->getValue(), 120000);  // the tick does not move the slider
    EXPECT_EQ(waveform->lengths, std::vector<long>{600000});
    EXPECT_EQ(waveform->times, (std::vector<long>{120000, 120100}));
    EXPECT_EQ(seenByMain.size(), 4u);

    bar->loadWaveform("/tmp/a recording.mp3");
    EXPECT_EQ(waveform->loaded, std::vector<wxString>{"/tmp/a recording.mp3"});
}

TEST_F(MediaControlsTest, BarLabelsShowTimesWithTheOffset)
{
    MediaSliderPanel* bar = makeBar();
    auto labels = [bar] {
        return std::vector<wxString>{bar->startLabel()->getFullText(), bar->positionLabel()->getFullText(),
                                     bar->lengthLabel()->getFullText()};
    };
    EXPECT_EQ(labels(), (std::vector<wxString>{"0:00:00-0", "0:00:00-0", "0:00:00-0"}));

    bar->setLengthLabel(3723456);
    bar->setPositionLabel(61299);  // shown to the tenth, rounded down
    EXPECT_EQ(labels(), (std::vector<wxString>{"0:00:00-0", "0:01:01-2", "1:02:03-4"}));

    struct Case {
        const char* offset;
        const char* negative;
        int position;
        std::vector<wxString> expected;
    };
    for (const Case& c : {
             Case{"1500", "0", 0, {"0:00:01-5", "0:00:01-5", "0:00:01-5"}},
             Case{"1550", "0", 1050, {"0:00:01-5", "0:00:02-5", "0:00:01-5"}},  // the tenth before the offset
             Case{"5000", "1", 2000, {"0:00:00-0", "0:00:00-0", "0:00:00-0"}},  // negative times read 0
         }) {
        prefs.setString(OFFSET, "1");
        prefs.setString(OFFSET_TIME, c.offset);
        prefs.setString(OFFSET_NEG, c.negative);
        bar->setTimeLabels(c.position, 0);
        EXPECT_EQ(labels(), c.expected) << c.offset << (c.negative[0] == '1' ? " back" : " on");
    }

    // Positions follow: each new tenth is shown, with the offset.
    prefs.setString(OFFSET, "0");
    bar->setTimeLabels(0, 0);
    for (int ms : {100, 199, 250, 1000, 1099})
        bar->setPositionLabel(ms);
    EXPECT_EQ(bar->positionLabel()->getFullText(), "0:00:01-0");
    // The position label is centred between the others. (The toolkit applies a label's font at its
    // next frame: the label is measured in it from then on.)
    ASSERT_TRUE(velloro::test::waitUntil([&] {
        bar->positionLabel()->InvalidateBestSize();
        return bar->positionLabel()->GetBestSize().y > bar->startLabel()->GetBestSize().y;
    }, 5000, "the position label is measured in its larger font"));
    panel->Layout();
    const wxRect pos = bar->positionLabel()->GetRect();
    const int centre = pos.x + pos.width / 2;
    EXPECT_NEAR(centre, bar->GetClientSize().x / 2, pos.width / 2 + 2);
    EXPECT_GT(pos.height, bar->startLabel()->GetSize().y);  // the larger font
}

TEST_F(MediaControlsTest, BarButtonsClickToTheMainWindowAndZoomStopsAtItsEnds)
{
    MediaSliderPanel* bar = makeBar();
    Recorder clicks;
    clicks.listen(frame, wxEVT_BUTTON);
    for (int id : {MediaSliderPanel::PLAY_PAUSE_ID, MediaSliderPanel::REWIND_ID, MediaSliderPanel::FORWARD_ID,
                   MediaSliderPanel::ZOOM_IN_ID, MediaSliderPanel::ZOOM_OUT_ID}) {
        clicks.clear();
        clickCentre(bar->getButton(id));
        ASSERT_GE(clicks.count(), 1u) << id;
        EXPECT_EQ(clicks.events[0].id, id);
    }
    // Toggle mode: the click flipped the play/pause look; the state events set it.
    BitmapButton* play = bar->getButton(MediaSliderPanel::PLAY_PAUSE_ID);
    EXPECT_TRUE(play->isHighlighted());
    bar->setPaused();
    EXPECT_FALSE(play->isHighlighted());
    bar->setPlaying();
    EXPECT_TRUE(play->isHighlighted());

    BitmapButton* in = bar->getButton(MediaSliderPanel::ZOOM_IN_ID);
    BitmapButton* out = bar->getButton(MediaSliderPanel::ZOOM_OUT_ID);
    struct Step {
        int zoomIns;  // negative: zoom outs
        double zoom;
        bool inActive, outActive;
    };
    for (const Step& step : {Step{0, 4.0, true, true}, Step{4, 16.0, false, true}, Step{-1, 8.0, true, true},
                             Step{-8, 0.25, true, false}, Step{1, 0.5, true, true}, Step{-1, 0.25, true, false}}) {
        for (int i = 0; i < std::abs(step.zoomIns); ++i)
            step.zoomIns > 0 ? bar->zoomIn() : bar->zoomOut();
        EXPECT_EQ(waveform->getZoom(), step.zoom) << step.zoomIns;
        EXPECT_EQ(in->isActive(), step.inActive) << step.zoom;
        EXPECT_EQ(out->isActive(), step.outActive) << step.zoom;
    }
    // An inactive button ignores clicks.
    clicks.clear();
    clickCentre(out);
    EXPECT_EQ(clicks.count(), 0u);

    bar->updateToolTips();
    ASSERT_NE(bar->getButton(MediaSliderPanel::ZOOM_IN_ID)->GetToolTip(), nullptr);
    EXPECT_EQ(in->GetToolTipText(), WAVE_PLUS_KEY + " ()");
}

TEST_F(MediaControlsTest, BarClearsTheSelectionOnlyForTimesOutsideIt)
{
    MediaSliderPanel* bar = makeBar();
    struct Case {
        int ms;
        bool kept;
    };
    for (const Case& c : {Case{1000, true}, Case{5000, true}, Case{3000, true}, Case{999, false}, Case{5001, false}}) {
        waveform->selection = {1000, 5000};
        bar->clearSelectionOutside(c.ms);
        EXPECT_EQ(bar->getSelection(), c.kept ? std::make_pair(1000, 5000) : std::make_pair(-1, -1)) << c.ms;
    }
}

// What the main window does with the media window's events for the bar: labels, the play/pause look,
// the waveform of a new file (bound with itself as receiver, so it goes with the test).
struct MainWindowPart : public wxEvtHandler {
    MediaSliderPanel* bar = nullptr;
    MediaDlg* media = nullptr;
    bool loaded = false;
    int pauses = 0;
    void onTime(wxCommandEvent& e)
    {
        if (e.GetId() == MEDIA_EVENT_ID)
            bar->setPositionLabel(static_cast<int>(e.GetExtraLong()));
    }
    void onLength(wxCommandEvent& e) { bar->setLengthLabel(static_cast<int>(e.GetExtraLong())); }
    void onFile(wxCommandEvent& e) { bar->loadWaveform(e.GetString()); }
    void onState(wxCommandEvent& e)
    {
        if (e.GetInt() == lv::player::Player::STATE_LOADED) {
            media->onMediaLoaded();
            loaded = true;
        } else if (e.GetInt() == lv::player::Player::STATE_PLAYING) {
            bar->setPlaying();
        } else if (e.GetInt() == lv::player::Player::STATE_PAUSED || e.GetInt() == lv::player::Player::STATE_STOPPED) {
            pauses += e.GetInt() == lv::player::Player::STATE_PAUSED;
            bar->setPaused();
        }
    }
};

TEST_F(MediaControlsTest, BarFollowsARecordingThatPlays)
{
    const std::string file = velloro::test::mediaFile("speech.wav");
    if (file.empty())
        GTEST_SKIP() << "reference recordings could not be made";
    lv::player::Player::setNullOutput(true);
    MediaSliderPanel* bar = makeBar();
    auto* media = new MediaDlg(panel);
    MainWindowPart main;
    main.bar = bar;
    main.media = media;
    frame->Bind(EVT_PLAYER_TIME, &MainWindowPart::onTime, &main);
    frame->Bind(EVT_PLAYER_LENGTH, &MainWindowPart::onLength, &main);
    frame->Bind(EVT_PLAYER_FILE, &MainWindowPart::onFile, &main);
    frame->Bind(EVT_PLAYER_STATE, &MainWindowPart::onState, &main);
    bar->connectMediaEvents(frame);
    MediaSlider* slider = bar->getSlider();
    const wxString zero = MediaSliderPanel::timeText(0);

    ASSERT_TRUE(media->openMedia(wxString::FromUTF8(file), 0));
    ASSERT_TRUE(velloro::test::waitUntil([&] { return main.loaded && slider->getMax() > 0; }, 20000,
                                         "the recording loaded and the slider knows its length"));
    EXPECT_EQ(waveform->loaded, std::vector<wxString>{wxString::FromUTF8(file)});
    EXPECT_EQ(bar->lengthLabel()->getFullText(), MediaSliderPanel::timeText(slider->getMax()));
    EXPECT_NEAR(slider->getMax(), 12600, 300);
    // libVLC played until the media window paused it on the loaded state; its pause comes first.
    ASSERT_TRUE(velloro::test::waitUntil([&] { return main.pauses > 0; }, 20000, "the engine reports the pause"));

    media->play();
    ASSERT_TRUE(velloro::test::waitUntil([&] { return slider->getValue() >= 1500; }, 20000, "the slider follows to 1.5 s"))
        << "slider " << slider->getValue() << ", position " << media->getPosition() << ", playing "
        << media->player()->isPlaying() << ", pauses " << main.pauses;
    EXPECT_TRUE(bar->getButton(MediaSliderPanel::PLAY_PAUSE_ID)->isHighlighted());
    media->pause();
    // The engine's pause report takes the play look off the button.
    ASSERT_TRUE(velloro::test::waitUntil(
        [&] { return !bar->getButton(MediaSliderPanel::PLAY_PAUSE_ID)->isHighlighted(); }, 20000,
        "the button shows the pause"));
    drain();
    // The labels, the slider and the waveform followed the same positions.
    EXPECT_NE(bar->positionLabel()->getFullText(), zero);
    EXPECT_EQ(bar->positionLabel()->getFullText(), MediaSliderPanel::timeText(slider->getValue() / 100 * 100));
    EXPECT_FALSE(waveform->times.empty());
    EXPECT_EQ(waveform->lengths.back(), slider->getMax());
    velloro::test::destroyAndWait(media);
}

// ---- Media settings panel -------------------------------------------------------------------------

class MediaSettingsTest : public MediaControlsTest {
protected:
    void SetUp() override
    {
        MediaControlsTest::SetUp();
        media = new RecordingMediaDlg(frame);
        settings = new MediaSettingsPanel(panel, media, [this](const wxString& text, int ms) {
            hints.push_back(text);
            hintMs = ms;
        });
        field = new wxTextCtrl(panel, wxID_ANY);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(settings, 0, wxEXPAND | wxALL, 10);
        sizer->Add(field, 0, wxALL, 10);
        panel->SetSizer(sizer);
        panel->Layout();
        drain();
    }
    void TearDown() override
    {
        media->Destroy();
        MediaControlsTest::TearDown();
    }
    wxString valueText(MediaSettings::Index i) { return settings->valueLabel(i)->getFullText(); }

    RecordingMediaDlg* media = nullptr;
    MediaSettingsPanel* settings = nullptr;
    wxTextCtrl* field = nullptr;
    std::vector<wxString> hints;
    int hintMs = 0;
};

TEST_F(MediaSettingsTest, StartsFromTheStoredValues)
{
    EXPECT_EQ(settings->slider(MediaSettings::VOLUME)->getValue(), 100);
    EXPECT_EQ(settings->slider(MediaSettings::RATE)->getValue(), 100);
    EXPECT_EQ(settings->slider(MediaSettings::REWIND)->getValue(), 2000);
    EXPECT_EQ(valueText(MediaSettings::VOLUME), "100%");
    EXPECT_EQ(valueText(MediaSettings::RATE), "100%");
    EXPECT_EQ(valueText(MediaSettings::REWIND), "2s");
    EXPECT_EQ(settings->titleLabel(MediaSettings::RATE)->getFullText(), "Speed");
    for (int i = 0; i < MediaSettings::COUNT; ++i) {
        Slider* slider = settings->slider(static_cast<MediaSettings::Index>(i));
        EXPECT_EQ(slider->GetMinSize(), wxSize(73, 16)) << i;
        EXPECT_GE(slider->GetSize().x, 73) << i;  // the columns share the panel's width
    }
    // The media window was given the stored volume and rate once the sliders took them.
    EXPECT_EQ(media->volumes, std::vector<int>{100});
    EXPECT_EQ(media->rates, std::vector<int>{100});
}

// However narrow the panel, every slider stays shown: columns that do not fit beside the others move
// to a row of their own, and come back when there is room again.
TEST_F(MediaSettingsTest, ANarrowPanelMovesColumnsIntoRowsAndKeepsEverySlider)
{
    struct Case {
        int width;
        int rows;
    };
    // The panel is given each width itself: its parent's layout (which wrapped labels ask for when
    // the loop goes idle) would give it the parent's width again.
    panel->GetSizer()->Detach(settings);
    for (const Case& c : {Case{400, 1}, Case{200, 2}, Case{120, 3}, Case{400, 1}}) {
        settings->SetSize(c.width, 300);
        settings->Layout();
        drain();
        std::set<int> tops;
        for (int i = 0; i < MediaSettings::COUNT; ++i) {
            const auto index = static_cast<MediaSettings::Index>(i);
            EXPECT_TRUE(settings->slider(index)->IsShown()) << c.width << " " << i;
            EXPECT_TRUE(settings->valueLabel(index)->IsShown()) << c.width << " " << i;
            EXPECT_LE(settings->slider(index)->GetRect().GetRight(), c.width) << c.width << " " << i;
            EXPECT_GE(settings->slider(index)->GetSize().x, 73) << c.width << " " << i;
            tops.insert(settings->slider(index)->GetPosition().y);
        }
        EXPECT_EQ(static_cast<int>(tops.size()), c.rows) << c.width;
        EXPECT_GE(settings->GetBestSize().y, c.rows * 60) << c.width;
    }
}

// Titles of one, two and three lines (as in some languages) beside each other: the values stand on
// one line below the longest title, each under its own title.
TEST_F(MediaSettingsTest, TheValuesOfARowStandOnOneLineWhateverTheTitlesLength)
{
    translationStore->setString("SLIDER_RATE_TITLE", "Playback speed of the recording");
    translationStore->setString("SLIDER_SEEK_TITLE", "Rewind interval");
    auto* wordy = new MediaSettingsPanel(panel, media, [](const wxString&, int) {});
    panel->GetSizer()->Add(wordy, 0, wxALL, 10);
    wordy->SetMinSize(wxSize(265, -1));
    panel->Layout();
    drain();
    std::set<int> valueTops;
    std::set<int> titleHeights;
    for (int i = 0; i < MediaSettings::COUNT; ++i) {
        const auto index = static_cast<MediaSettings::Index>(i);
        valueTops.insert(wordy->valueLabel(index)->GetPosition().y);
        titleHeights.insert(wordy->titleLabel(index)->GetSize().y);
        EXPECT_GE(wordy->valueLabel(index)->GetPosition().y, wordy->titleLabel(index)->GetRect().GetBottom()) << i;
    }
    EXPECT_GT(titleHeights.size(), 1u);  // the titles did take different heights
    EXPECT_EQ(valueTops.size(), 1u);
}

TEST_F(MediaSettingsTest, HotkeysStepStoreApplyAndHint)
{
    ASSERT_TRUE(focus(field));
    struct Case {
        const wxString key;
        const char* start;
        int keycode;
        int expected;
        const char* hint;
    };
    for (const Case& c : {
             Case{PLAYER_VOL, "100", WXK_F6, 105, "Volume 105%"},
             Case{PLAYER_VOL, "200", WXK_F6, 200, "Volume 200%"},
             Case{PLAYER_VOL, "3", WXK_F5, 0, "Volume 0%"},
             Case{PLAYER_RATE, "30", WXK_F7, 30, "Speed 30%"},
             Case{PLAYER_RATE, "100", WXK_F8, 105, "Speed 105%"},
             Case{PLAYER_SEEK, "0", WXK_F9, 0, "Rewind 0s"},
             Case{PLAYER_SEEK, "2000", WXK_F10, 3000, "Rewind 3s"},
         }) {
        prefs.setString(c.key, c.start);
        drain();
        media->volumes.clear();
        media->rates.clear();
        hints.clear();
        key(c.keycode);
        const wxString what = c.key + " " + c.start;
        EXPECT_EQ(prefs.getInt(c.key), c.expected) << what;
        ASSERT_EQ(hints.size(), 1u) << what;
        EXPECT_EQ(hints[0], c.hint) << what;
        EXPECT_EQ(hintMs, 500);
        if (c.key == PLAYER_VOL) {
            EXPECT_EQ(media->volumes.empty() ? -1 : media->volumes.back(), c.expected) << what;
        }
        if (c.key == PLAYER_RATE) {
            EXPECT_EQ(media->rates.empty() ? -1 : media->rates.back(), c.expected) << what;
        }
    }
    // The hotkeys were consumed; another key reaches the focused field.
    EXPECT_EQ(field->GetValue(), "");
    key('x');
    EXPECT_EQ(field->GetValue(), "x");
    EXPECT_EQ(hints.size(), 1u);
}

TEST_F(MediaSettingsTest, ValuesSetElsewhereAreClampedSnappedAndWrittenBack)
{
    struct Case {
        wxString key;
        const char* stored;
        MediaSettings::Index setting;
        int expected;
        const char* label;
    };
    for (const Case& c : {
             Case{PLAYER_SEEK, "2500", MediaSettings::REWIND, 2000, "2s"},  // of two equally near, the lower
             Case{PLAYER_SEEK, "2600", MediaSettings::REWIND, 3000, "3s"},
             Case{PLAYER_VOL, "250", MediaSettings::VOLUME, 200, "200%"},
             Case{PLAYER_RATE, "fast", MediaSettings::RATE, 30, "30%"},  // not a number: the minimum
             Case{PLAYER_VOL, "99999999999", MediaSettings::VOLUME, 200, "200%"},
         }) {
        media->volumes.clear();
        prefs.setString(c.key, c.stored);
        drain();
        EXPECT_EQ(settings->slider(c.setting)->getValue(), c.expected) << c.stored;
        EXPECT_EQ(valueText(c.setting), c.label) << c.stored;
        EXPECT_EQ(prefs.getString(c.key), wxString::Format("%d", c.expected)) << c.stored;
        if (c.setting == MediaSettings::VOLUME) {
            EXPECT_EQ(media->volumes, std::vector<int>{c.expected}) << c.stored;
        }
    }
}

TEST_F(MediaSettingsTest, DraggingASliderStoresAndAppliesIt)
{
    Slider* volume = settings->slider(MediaSettings::VOLUME);
    Slider* rewind = settings->slider(MediaSettings::REWIND);
    media->rates.clear();
    const wxRect track = volume->trackRect();
    // The volume's right end is 200 %; the rewind snaps to whole seconds wherever it is clicked.
    clickAt(volume, wxPoint(track.GetRight() + 1, 8));
    EXPECT_EQ(prefs.getInt(PLAYER_VOL), 200);
    ASSERT_FALSE(media->volumes.empty());
    EXPECT_EQ(media->volumes.back(), 200);
    EXPECT_EQ(valueText(MediaSettings::VOLUME), "200%");

    moveTo(rewind, wxPoint(track.x + track.width / 3, 8));
    press();
    moveTo(rewind, wxPoint(track.x + 2 * track.width / 3 + 1, 8));
    release();
    const int seek = prefs.getInt(PLAYER_SEEK);
    EXPECT_EQ(seek % 1000, 0) << seek;
    EXPECT_GE(seek, 6000);
    EXPECT_LE(seek, 7000);
    EXPECT_EQ(valueText(MediaSettings::REWIND), wxString::Format("%ds", seek / 1000));
    EXPECT_TRUE(media->rates.empty());
}

// ---- Gallery --------------------------------------------------------------------------------------

TEST_F(MediaSettingsTest, GalleryOfTheMediaControls)
{
    frame->SetSize(700, 400);
    auto* bar = new MediaSliderPanel(panel, [this](wxWindow* parent, int id, const wxSize& size) {
        waveform = new FakeWaveform(parent, id, size);
        return waveform;
    });
    panel->GetSizer()->Insert(0, bar, 0, wxEXPAND | wxALL, 10);
    field->Hide();
    panel->Layout();
    drain();
    bar->connectMediaEvents(frame);
    waveform->range = {60000, 180000};
    for (const auto& [type, value] : {std::make_pair(EVT_PLAYER_LENGTH, 600000L), std::make_pair(EVT_PLAYER_TIME, 150000L)}) {
        wxCommandEvent e(type, MEDIA_EVENT_ID);
        e.SetExtraLong(value);
        frame->GetEventHandler()->ProcessEvent(e);
    }
    bar->setLengthLabel(600000);
    bar->setPositionLabel(150000);
    bar->setPlaying();
    MediaSlider* slider = bar->getSlider();
    moveTo(slider, wxPoint(slider->GetClientSize().x / 2, 20));
    ASSERT_TRUE(velloro::test::waitUntil([&] { return slider->hoverPoint().x == slider->GetClientSize().x / 2; }, 10000,
                                         "the slider sees the pointer"));
    // The hover box is drawn on the screen before it is read back.
    slider->Update();
    ASSERT_TRUE(velloro::test::waitForLayout(frame)) << "the frame was not drawn";

    const wxSize size = frame->GetClientSize();
    wxBitmap shot(size.x, size.y, 24);
    {
        wxMemoryDC memory(shot);
        wxScreenDC screen;
        const wxPoint origin = frame->ClientToScreen(wxPoint(0, 0));
        memory.Blit(0, 0, size.x, size.y, &screen, origin.x, origin.y);
    }
    const wxString path =
        wxFileName(wxStandardPaths::Get().GetExecutablePath()).GetPathWithSep() + "media-controls-gallery.png";
    EXPECT_TRUE(shot.SaveFile(path, wxBITMAP_TYPE_PNG)) << path;

    // What the looks depend on, read back from the screen.
    const wxImage image = shot.ConvertToImage();
    auto at = [&image, this](wxWindow* w, int x, int y) {
        const wxPoint p = frame->ScreenToClient(w->ClientToScreen(wxPoint(x, y)));
        return rgb(image, p.x, p.y);
    };
    const int w = slider->GetClientSize().x;
    const int played = static_cast<int>(150000.0 * static_cast<float>(static_cast<double>(w) / 600000));
    EXPECT_EQ(at(slider, 2, 1), rgb(SLIDER_ORANGE_COLOUR));
    EXPECT_EQ(at(slider, played - 10, 1), rgb(SLIDER_ORANGE_COLOUR));
    EXPECT_EQ(at(slider, played + 10, 1), rgb(SLIDER_COLOUR));
    EXPECT_EQ(at(slider, played + 10, 6), rgb(SLIDER_GREY_COLOUR));
    EXPECT_EQ(at(slider, w / 2 + 11, 16), rgb(WAVEFORM_MARK_COLOUR));  // the hover box
    EXPECT_EQ(slider->GetSize().y, MediaSlider::HEIGHT);
    BitmapButton* play = bar->getButton(MediaSliderPanel::PLAY_PAUSE_ID);
    EXPECT_EQ(play->GetSize(), wxSize(40, 65));
    EXPECT_EQ(at(play, 1, 1), rgb(LIGHT_BACKGROUND_COLOUR));
    EXPECT_EQ(at(play, 20, 20), rgb(ORANGE_COLOUR));  // playing
    EXPECT_EQ(waveform->GetSize().y, MediaSliderPanel::WAVEFORM_HEIGHT);
    // The play/pause button stands level with the top of the waveform.
    EXPECT_EQ(play->GetScreenPosition().y, waveform->GetScreenPosition().y);
    EXPECT_EQ(at(settings->slider(MediaSettings::VOLUME), 12, 7), rgb(SLIDER_COLOUR));
    // The small buttons show no trace of the mask colour around their pictures.
    for (int id : {MediaSliderPanel::REWIND_ID, MediaSliderPanel::FORWARD_ID, MediaSliderPanel::ZOOM_IN_ID,
                   MediaSliderPanel::ZOOM_OUT_ID}) {
        BitmapButton* button = bar->getButton(id);
        int pink = 0;
        for (int y = 0; y < button->GetSize().y; ++y)
            for (int x = 0; x < button->GetSize().x; ++x) {
                const wxPoint p = frame->ScreenToClient(button->ClientToScreen(wxPoint(x, y)));
                const int r = image.GetRed(p.x, p.y), g = image.GetGreen(p.x, p.y), b = image.GetBlue(p.x, p.y);
                pink += r > g + 40 && b > g + 40;
            }
        EXPECT_EQ(pink, 0) << "button " << id;
    }
}

}  // namespace
