// Label, bitmap button, check box, slider and spinner driven by real mouse events.
#include <chrono>
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <wx/dcmemory.h>
#include <wx/sizer.h>
#include <wx/tooltip.h>

#include "core/AppFonts.h"
#include "core/GuiUtil.h"
#include "widgets/BitmapButton.h"
#include "widgets/ControlImages.h"
#include "widgets/LvButton.h"
#include "widgets/LvCheckBox.h"
#include "widgets/LvLabel.h"
#include "widgets/LvSpinner.h"
#include "widgets/LvTextCtrl.h"
#include "widgets/ScrollPanel.h"
#include "widgets/Sizers.h"
#include "widgets/Slider.h"
#include "widgets/TextWrap.h"
#include "widgets/tests/WidgetTestSupport.h"

using namespace widgettest;
using velloro::test::drain;
using velloro::test::waitUntil;

namespace {
wxBitmap* square(const wxColour& colour, int size = 24)
{
    wxImage image(size, size);
    image.SetRGB(wxRect(0, 0, size, size), colour.Red(), colour.Green(), colour.Blue());
    return new wxBitmap(image);
}

// Waits until the window shows the colour at the point (read back from the screen once it has
// repainted); the colour last seen when it does not.
wxColour waitForPixel(wxWindow* window, const wxPoint& local, const wxColour& expected)
{
    window->Refresh();
    wxColour seen;
    waitUntil([&] {
        wxClientDC dc(window);
        dc.GetPixel(local.x, local.y, &seen);
        return seen == expected;
    }, 5000, "the window shows " + expected.GetAsString(wxC2S_HTML_SYNTAX).utf8_string() + " at " +
                 std::to_string(local.x) + "," + std::to_string(local.y));
    return seen;
}

// Resizes the top-level window through the X server, as a user's drag of its edge does, and waits
// until the window has taken the size.
void resizeByX(wxWindow* frame, int width, int height)
{
    const std::string xid = std::to_string(GDK_WINDOW_XID(gtk_widget_get_window(frame->GetHandle())));
    const std::string command = "xdotool windowsize " + xid + " " + std::to_string(width) + " " + std::to_string(height);
    ASSERT_EQ(std::system(command.c_str()), 0);
    ASSERT_TRUE(waitUntil([&] { return frame->GetClientSize() == wxSize(width, height); }, 10000,
                          "the window takes the size the X server gave it"));
}

// Where the windows are, taken after each turn of the event loop (a frame drawn, and everything pending
// served) until nothing has moved or changed size for `calmTurns` turns in a row; the number of
// turns that took (or -1 when the layout never came to rest within `maxTurns`).
int turnsUntilAtRest(const std::vector<wxWindow*>& windows, int calmTurns, int maxTurns)
{
    auto rects = [&] {
        std::vector<wxRect> r;
        for (wxWindow* w : windows)
            r.push_back(w->GetScreenRect());
        return r;
    };
    std::vector<wxRect> last = rects();
    int calm = 0;
    for (int turn = 1; turn <= maxTurns; ++turn) {
        // A turn: the toolkit draws a frame (it sizes windows in its frames) and what that caused is served.
        if (!windows.empty())
            velloro::test::waitForLayout(windows.front(), 5000);
        drain();
        const std::vector<wxRect> now = rects();
        calm = now == last ? calm + 1 : 0;
        last = now;
        if (calm == calmTurns)
            return turn;
    }
    return -1;
}
}  // namespace

class ControlTest : public WidgetTest {};

TEST_F(ControlTest, LabelKeepsItsFullTextShortenedOrWrapped)
{
    const wxString text = "A long caption that does not fit into a narrow label at all";
    auto* shortened = new LvLabel(panel, text, wxSize(-1, 24), true);
    shortened->SetSize(120, -1);
    drain();
    EXPECT_TRUE(shortened->GetLabelText().EndsWith("..."));
    EXPECT_EQ(shortened->getFullText(), text);
    ASSERT_NE(shortened->GetToolTip(), nullptr);
    EXPECT_EQ(shortened->GetToolTip()->GetTip(), text);
    shortened->SetSize(2000, -1);
    EXPECT_EQ(shortened->GetLabelText(), text);
    EXPECT_EQ(shortened->GetToolTip()->GetTip(), text);  // the tooltip stays

    auto* full = new LvLabel(panel, text, wxSize(-1, 24), false);
    EXPECT_LT(full->GetSize().y, 24);  // as tall as its text, not the size asked for
    full->SetSize(50, -1);
    EXPECT_EQ(full->GetLabelText(), text);
    full->Wrap(200);
    EXPECT_TRUE(full->GetLabelText().Contains("\n"));
    EXPECT_EQ(full->getFullText(), text);
    full->Wrap(5000);  // wider again: unwrapped
    EXPECT_EQ(full->GetLabelText(), text);

    auto* plain = new LvLabel(panel, "Rock & Roll");
    EXPECT_EQ(plain->GetLabelText(), "Rock & Roll");
    plain->Enable(false);
    EXPECT_TRUE(plain->IsEnabled());
    EXPECT_EQ(plain->GetForegroundColour(), wxColour(200, 200, 200));
    plain->Enable(true);
    EXPECT_EQ(plain->GetForegroundColour(), *wxWHITE);
}

// A label and a button that wrap to the width their column gives them: narrowed, they take more
// lines and ask for the height of those lines, so that the rows below move down and nothing is cut;
// widened, they go back to one line.
TEST_F(ControlTest, WrappingLabelAndButtonTakeTheHeightOfTheirLines)
{
    const wxString text = "Add a new speaker to the list of this transcript";
    auto* column = new wxPanel(panel, wxID_ANY, wxPoint(10, 10), wxSize(400, 300));
    auto* label = new LvLabel(column, text);
    label->setWrapToWidth(true);
    auto* button = new LvButton(column, wxID_ANY, wxDefaultPosition, wxSize(-1, 25), text);
    button->setWrapLabel(true);
    auto* below = new wxPanel(column, wxID_ANY, wxDefaultPosition, wxSize(20, 20));
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(label, 0, wxEXPAND);
    sizer->Add(button, 0, wxEXPAND);
    sizer->Add(below, 0);
    column->SetSizer(sizer);
    int oneLine = 0, lineHeight = 0;
    label->GetTextExtent(text, &oneLine, &lineHeight);
    for (const int width : {oneLine + 40, oneLine / 2, oneLine / 3 + 10, oneLine + 40}) {
        column->SetSize(width, 300);
        ASSERT_GT(turnsUntilAtRest({label, button, below}, 2, 50), 0) << width;
        const int lines = static_cast<int>(label->GetLabelText().Freq('\n')) + 1;
        EXPECT_EQ(lines > 1, width < oneLine) << width;
        EXPECT_EQ(label->getFullText(), text);
        EXPECT_GE(label->GetSize().y, lines * lineHeight) << width;
        EXPECT_LE(label->GetBestSize().x, label->GetSize().x) << width;
        const wxSize shown = TextWrap::textSize(button, button->GetFont(), button->shownLabel());
        EXPECT_LE(shown.x, button->GetSize().x) << width;
        EXPECT_LE(shown.y, button->GetSize().y) << width;
        EXPECT_EQ(button->shownLabel().Contains("\n"), width < oneLine + 12) << width;
        EXPECT_GE(button->GetPosition().y, label->GetRect().GetBottom() + 1) << width;
        EXPECT_GE(below->GetPosition().y, button->GetRect().GetBottom() + 1) << width;
    }
}

// Captions over the values they name, wrapping to their columns (a slider's width or more), as the
// media settings under the transcript show them. A caption that wrapped in a narrow window stands one
// line high again once the window is widened, and its value lines up with its neighbours'.
TEST_F(ControlTest, CaptionWrappedInANarrowWindowStandsOneLineHighWhenItWidens)
{
    const wxString captions[] = {"Speed", "Rewind interval", "Volume"};
    LvLabel* titles[3] = {};
    LvLabel* values[3] = {};
    auto* columns = new WrapSizer();
    columns->SetSpacing(8, 10);
    columns->setStretch(true);
    int oneLine = 0;
    for (int i = 0; i < 3; ++i) {
        titles[i] = new LvLabel(panel, captions[i], wxDefaultSize, false, wxALIGN_CENTRE_HORIZONTAL);
        titles[i]->setWrapToWidth(true);
        values[i] = new LvLabel(panel, "100%");
        oneLine = std::max(oneLine, titles[i]->GetTextExtent(captions[i]).x);
    }
    // The slider above each caption: narrower than the longest caption on one line.
    const int sliderWidth = oneLine * 3 / 4;
    for (int i = 0; i < 3; ++i) {
        auto* slider = new wxPanel(panel, wxID_ANY, wxDefaultPosition, wxSize(sliderWidth, 16));
        slider->SetMinSize(wxSize(sliderWidth, 16));
        auto* column = new wxBoxSizer(wxVERTICAL);
        column->Add(slider, 0, wxEXPAND);
        column->Add(titles[i], 0, wxEXPAND | wxTOP, 17);
        column->Add(values[i], 0, wxALIGN_CENTER_HORIZONTAL | wxTOP, 5);
        columns->Add(column, 0, wxEXPAND);
    }
    panel->SetSizer(columns);
    int lineHeight = 0;
    titles[0]->GetTextExtent("Mg", nullptr, &lineHeight);

    resizeByX(frame, 3 * sliderWidth + 2 * 8 + 6, 300);
    ASSERT_GT(turnsUntilAtRest({titles[1], values[1]}, 3, 50), 0);
    ASSERT_EQ(titles[1]->GetPosition().y, titles[0]->GetPosition().y);  // one row of three columns
    ASSERT_TRUE(titles[1]->GetLabelText().Contains("\n"));
    EXPECT_GE(titles[1]->GetSize().y, 2 * lineHeight);
    EXPECT_GT(values[1]->GetPosition().y, values[0]->GetPosition().y);

    resizeByX(frame, 3 * (oneLine + 30) + 2 * 8, 300);
    ASSERT_GT(turnsUntilAtRest({titles[1], values[1]}, 3, 50), 0);
    EXPECT_FALSE(titles[1]->GetLabelText().Contains("\n"));
    EXPECT_LT(titles[1]->GetSize().y, 2 * lineHeight);
    for (int i : {0, 2}) {
        EXPECT_EQ(titles[1]->GetSize().y, titles[i]->GetSize().y) << captions[i];
        EXPECT_EQ(values[1]->GetPosition().y, values[i]->GetPosition().y) << captions[i];
    }
}

// Labels that wrap to their width in a scrolling column of rows beside fields of a fixed width (the
// hotkey page) and in columns that move between rows (the media settings): resized by the X server
// from wide to narrow and back, in steps that make labels wrap, unwrap and columns change rows, the
// layout comes to rest after a few turns of the event loop each time and stays at rest.
TEST_F(ControlTest, LayoutOfWrappingLabelsComesToRestAfterEveryResize)
{
    auto* scroll = new ScrollPanel(panel, wxDefaultPosition, wxDefaultSize, 100);
    wxPanel* content = scroll->getContentPanel();
    std::vector<wxWindow*> watched;
    auto* columns = new WrapSizer();
    columns->SetSpacing(8, 10);
    columns->setStretch(true);
    for (const char* caption : {"Playback speed", "Rewind interval", "Volume"}) {
        auto* slider = new wxPanel(content, wxID_ANY, wxDefaultPosition, wxSize(73, 16));
        slider->SetMinSize(wxSize(73, 16));
        auto* title = new LvLabel(content, caption, wxDefaultSize, false, wxALIGN_CENTRE_HORIZONTAL);
        title->setWrapToWidth(true);
        auto* column = new wxBoxSizer(wxVERTICAL);
        column->Add(slider, 0, wxEXPAND);
        column->Add(title, 0, wxEXPAND | wxTOP, 17);
        columns->Add(column, 0, wxEXPAND);
        watched.push_back(slider);
        watched.push_back(title);
    }
    auto* grid = new wxFlexGridSizer(2, 1, 1);
    grid->AddGrowableCol(0);
    for (const char* action : {"Playback", "Play or pause the recording", "Jump back by the rewind interval",
                               "Insert a time stamp at the position of the recording", "Copy the time",
                               "Make the text of the transcript larger", "Focus the comment field of the transcript",
                               "Save the transcript under a new name", "Open a transcript"}) {
        auto* label = new LvLabel(content, action);
        label->setWrapToWidth(true);
        auto* field = new wxPanel(content, wxID_ANY, wxDefaultPosition, wxSize(120, 22));
        field->SetMinSize(wxSize(120, 22));
        grid->Add(label, 0, wxEXPAND | wxTOP, 2);
        grid->Add(field, 0, 0);
        watched.push_back(label);
        watched.push_back(field);
    }
    content->GetSizer()->Add(columns, 0, wxEXPAND | wxALL, 4);
    content->GetSizer()->Add(grid, 0, wxEXPAND | wxLEFT, 20);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(scroll, 1, wxEXPAND);
    panel->SetSizer(sizer);
    scroll->relayout();

    for (const int width : {600, 420, 330, 260, 230, 300, 380, 520, 640}) {
        SCOPED_TRACE(width);
        resizeByX(frame, width, 320);
        EXPECT_GT(turnsUntilAtRest(watched, 5, 50), 0);
        // At rest for good: nothing more moves while nobody touches the window.
        const int sizeEvents = [&] {
            int count = 0;
            auto onSize = [&](wxSizeEvent& e) {
                ++count;
                e.Skip();
            };
            for (wxWindow* w : watched)
                w->Bind(wxEVT_SIZE, onSize);
            // A stretch of time with nobody at the window: what is watched is that nothing happens.
            velloro::test::runLoopFor(300);
            for (wxWindow* w : watched)
                w->Unbind(wxEVT_SIZE, onSize);
            return count;
        }();
        EXPECT_EQ(sizeEvents, 0);
    }
}

TEST_F(ControlTest, LabelAutoHeightAsksForTheLinesItNeeds)
{
    auto* label = new LvLabel(panel, "word word word word word word word word word word word word");
    label->setAutoHeight(true);
    wxMemoryDC& dc = GuiUtil::measureDC();
    dc.SetFont(label->GetFont());
    const wxSize text = dc.GetTextExtent(label->getFullText());
    label->SetSize(text.x / 2 - 1, -1);
    drain();
    EXPECT_EQ(label->GetMinSize().y, 3 * text.y);
}

TEST_F(ControlTest, BitmapButtonClicksOnlyForAPressThatBeganOnIt)
{
    auto* button = new BitmapButton(panel, 501, wxPoint(50, 50), wxDefaultSize, square(*wxBLUE), square(*wxRED));
    Recorder clicks;
    clicks.listen(panel, wxEVT_COMMAND_BUTTON_CLICKED);
    EXPECT_EQ(button->GetSize(), wxSize(24, 24));
    clickCentre(button);
    ASSERT_TRUE(waitUntil([&] { return clicks.count() == 1; }, 5000, "the click is reported"));
    EXPECT_EQ(clicks.events[0].id, 501);

    // Pressed outside, released on it; pressed on it, out and back: no click.
    moveTo(panel, wxPoint(300, 300));
    press();
    moveToCentre(button);
    release();
    moveToCentre(button);
    press();
    moveTo(panel, wxPoint(300, 300));
    moveToCentre(button);
    release();
    EXPECT_EQ(clicks.count(), 1u);

    button->setActive(false);
    clickCentre(button);
    EXPECT_EQ(clicks.count(), 1u);
}

TEST_F(ControlTest, BitmapButtonShowsHoverAndBadge)
{
    auto* button = new BitmapButton(panel, 502, wxPoint(50, 50), wxDefaultSize, square(*wxBLUE, 40),
                                    square(*wxRED, 40));
    moveTo(panel, wxPoint(300, 300));
    EXPECT_EQ(waitForPixel(button, wxPoint(5, 5), *wxBLUE), *wxBLUE);
    moveToCentre(button);
    EXPECT_TRUE(button->isHovered());
    EXPECT_EQ(waitForPixel(button, wxPoint(5, 5), *wxRED), *wxRED);
    moveTo(panel, wxPoint(300, 300));
    button->setHighlighted(true);
    EXPECT_EQ(waitForPixel(button, wxPoint(5, 5), *wxRED), *wxRED);
    button->setHighlighted(false);
    button->setLabel("12");
    EXPECT_EQ(waitForPixel(button, wxPoint(20, 38), wxColour(255, 114, 1)), wxColour(255, 114, 1));  // the badge on the bottom edge
}

TEST_F(ControlTest, BitmapButtonToggleAndAutoRepeat)
{
    auto* toggle = new BitmapButton(panel, 503, wxPoint(50, 50), wxDefaultSize, square(*wxBLUE), nullptr, true);
    auto* repeat = new BitmapButton(panel, 504, wxPoint(150, 50), wxDefaultSize, square(*wxBLUE), nullptr, false, true);
    Recorder clicks;
    clicks.listen(panel, wxEVT_COMMAND_BUTTON_CLICKED);
    clickCentre(toggle);
    EXPECT_TRUE(toggle->isHighlighted());
    clickCentre(toggle);
    EXPECT_FALSE(toggle->isHighlighted());

    // A normal click on an auto-repeat button is one click: none follows after the repeat's delay.
    clicks.clear();
    clickCentre(repeat);
    ASSERT_TRUE(waitUntil([&] { return clicks.count() >= 1; }, 5000, "the click is reported"));
    velloro::test::holdsFor([&] { return clicks.count() == 1u; },
                            BitmapButton::REPEAT_DELAY_MS + 4 * BitmapButton::REPEAT_PERIOD_MS,
                            "a normal click is one click");
    // A quick second press (a double click for the toolkit) is a press: held, it repeats.
    clicks.clear();
    clickCentre(repeat);
    quickPress();
    EXPECT_TRUE(waitUntil([&] { return clicks.count() >= 7; }, 5000, "the held second press repeats"));
    release();
    // Held, it repeats after the first pause, at its pace: six clicks come, and not many more than the
    // time held allows.
    clicks.clear();
    moveToCentre(repeat);
    press();
    const auto held = std::chrono::steady_clock::now();
    EXPECT_TRUE(waitUntil([&] { return clicks.count() >= 6u; }, 5000, "the held press repeats"));
    release();
    drain();
    const auto heldMs = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - held).count();
    EXPECT_LE(clicks.count(), 2u + static_cast<size_t>(heldMs / BitmapButton::REPEAT_PERIOD_MS));
}

TEST_F(ControlTest, CheckBoxTogglesFromBoxAndLabel)
{
    auto* check = new LvCheckBox(panel, 510, "Autosave every five minutes");
    check->SetPosition(wxPoint(20, 20));
    check->SetSize(300, 30);
    Recorder events;
    events.listen(panel, wxEVT_COMMAND_CHECKBOX_CLICKED);
    clickCentre(check->getBox());
    ASSERT_TRUE(waitUntil([&] { return events.count() == 1; }, 5000, "the box reports its tick"));
    EXPECT_TRUE(check->getValue());
    EXPECT_EQ(events.events[0].intValue, 1);
    EXPECT_EQ(events.events[0].id, 510);
    clickCentre(check->getLabelCtrl());
    ASSERT_TRUE(waitUntil([&] { return events.count() == 2; }, 5000, "the label's click reports the box"));
    EXPECT_FALSE(check->getValue());
    EXPECT_EQ(events.events[1].intValue, 0);

    check->setValue(true);  // silent
    check->setValue(true);
    drain();
    EXPECT_EQ(events.count(), 2u);
    EXPECT_TRUE(check->getValue());

    // The control's own area only toggles when clickable.
    clickAt(check, wxPoint(check->GetSize().x - 2, 1));
    EXPECT_EQ(events.count(), 2u);
    check->setClickable(true);
    check->setClickable(true);
    clickAt(check, wxPoint(check->GetSize().x - 2, 1));
    EXPECT_TRUE(waitUntil([&] { return events.count() == 3; }, 5000, "a clickable control's own area ticks"));
}

TEST_F(ControlTest, CheckBoxKeyboardAndHighlight)
{
    auto* check = new LvCheckBox(panel, 511, "Ticked by Space");
    check->SetPosition(wxPoint(20, 20));
    check->setHighlightBackgroundColour(*wxRED);
    Recorder events;
    events.listen(panel, wxEVT_COMMAND_CHECKBOX_CLICKED);
    ASSERT_TRUE(focus(check->getBox()));
    key(WXK_SPACE);
    ASSERT_TRUE(waitUntil([&] { return events.count() == 1; }, 5000, "Space ticks the box"));
    EXPECT_TRUE(check->getValue());
    moveToCentre(check->getLabelCtrl());
    moveTo(check, wxPoint(1, 1));
    EXPECT_TRUE(check->isHighlighted());
    EXPECT_EQ(check->getLabelCtrl()->GetBackgroundColour(), *wxRED);
    moveTo(panel, wxPoint(500, 400));
    EXPECT_FALSE(check->isHighlighted());
}

TEST_F(ControlTest, CheckBoxLabelRewrapsWhenWidened)
{
    auto* check = new LvCheckBox(panel, 512, "Show the waveform under the transcript editor");
    check->SetSize(120, 60);
    drain();
    EXPECT_TRUE(check->getLabelCtrl()->GetLabelText().Contains("\n"));
    check->SetSize(600, 30);
    drain();
    EXPECT_FALSE(check->getLabelCtrl()->GetLabelText().Contains("\n"));
}

TEST_F(ControlTest, SliderPressSnapsAndNotifies)
{
    // 73 px wide, 0..200, snap points 0, 100, 200: the track is 57 px, snapping reaches 14.
    auto* slider = new Slider(520, panel, wxPoint(40, 40), wxSize(73, 16), false);
    slider->setRange(0, 200);
    for (int p : {0, 100, 200})
        slider->addSnapPoint(p);
    Recorder changes;
    changes.listen(panel, EVT_SLIDER_CHANGED);
    struct Case {
        int x, value;
    };
    // x = 8 + the track position of the value (trunc(value * 57 / 200)).
    for (const Case& c : {Case{8 + 4, 0}, Case{8 + 26, 100}, Case{8 + 32, 100}, Case{8 + 33, 115}, Case{8 + 57, 200}}) {
        changes.clear();
        clickAt(slider, wxPoint(c.x, 8));
        ASSERT_TRUE(waitUntil([&] { return changes.count() >= 1; }, 5000, "the slider reports its press"));
        EXPECT_EQ(slider->getValue(), c.value) << c.x;
        EXPECT_EQ(changes.events.back().extraLong, c.value);
        EXPECT_EQ(changes.events.back().string, "Value changed by User");
    }
    // A press that does not change the value still notifies once.
    changes.clear();
    clickAt(slider, wxPoint(8 + 57, 8));
    EXPECT_EQ(changes.count(), 1u);
    // A quick second press (a double click for the toolkit) is a press too.
    changes.clear();
    velloro::test::doubleClick(slider, wxPoint(8 + 57, 8));
    EXPECT_TRUE(waitUntil([&] { return changes.count() >= 2; }, 5000, "both presses are reported"));
    drain();
    EXPECT_EQ(changes.count(), 2u);
}

TEST_F(ControlTest, SliderDragFollowsThePointerOutsideAndStopsOnRelease)
{
    auto* slider = new Slider(521, panel, wxPoint(40, 40), wxSize(216, 16), false);
    slider->setRange(0, 200);
    Recorder changes;
    changes.listen(panel, EVT_SLIDER_CHANGED);
    moveTo(slider, wxPoint(8, 8));
    press();
    moveTo(slider, wxPoint(108, 60));  // below the slider
    EXPECT_EQ(slider->getValue(), 100);
    moveTo(slider, wxPoint(400, 60));
    EXPECT_EQ(slider->getValue(), 200);
    release();
    const size_t count = changes.count();
    moveTo(slider, wxPoint(50, 8));
    EXPECT_EQ(slider->getValue(), 200);
    EXPECT_EQ(changes.count(), count);
}

TEST_F(ControlTest, SliderValuesSnapClampAndLimit)
{
    auto* slider = new Slider(522, panel, wxPoint(40, 40), wxSize(100, 16), true);
    slider->setRange(0, 10000);
    for (int p = 0; p <= 10000; p += 1000)
        slider->addSnapPoint(p);
    struct Case {
        int in, out;
    };
    for (const Case& c : {Case{1499, 1000}, Case{1500, 1000}, Case{1501, 2000}, Case{-50, 0}, Case{20000, 10000}}) {
        slider->setValue(c.in, false);
        EXPECT_EQ(slider->getValue(), c.out) << c.in;
    }
    auto* far = new Slider(523, panel, wxPoint(40, 80), wxSize(100, 16), true);
    far->setRange(0, 500);
    far->addSnapPoint(300);
    far->addSnapPoint(400);
    far->setValue(100, false);
    EXPECT_EQ(far->getValue(), 0);  // 0 counts as a snap point

    auto* limited = new Slider(524, panel, wxPoint(40, 120), wxSize(100, 16), false);
    limited->setRange(0, 200);
    limited->setLimit(150);
    limited->setValue(180, false);
    EXPECT_EQ(limited->getValue(), 150);
    limited->setLimit(-1);
    limited->setValue(180, false);
    EXPECT_EQ(limited->getValue(), 180);
    limited->setRange(30, 200);
    EXPECT_EQ(limited->getLimit(), 29);  // still no limit
    limited->setValue(190, true);
    EXPECT_EQ(limited->getValue(), 190);

    // No usable track and an empty range: no division by zero.
    auto* narrow = new Slider(525, panel, wxPoint(40, 160), wxSize(10, 16), false);
    narrow->setRange(5, 5);
    EXPECT_EQ(narrow->valueAt(3), 5);
    narrow->setValue(9, false);
    EXPECT_EQ(narrow->getValue(), 5);
    narrow->Update();
}

TEST_F(ControlTest, SpinnerStepsWithWrapAround)
{
    auto* number = new LvNumberCtrl(panel, 530, 59, 40, 24);
    number->setRange(0, 59);
    auto* spinner = new LvSpinner(panel, 170, number);
    spinner->SetPosition(wxPoint(100, 20));
    spinner->SetSize(14, 40);
    Recorder enters;
    enters.listen(panel, wxEVT_COMMAND_TEXT_ENTER);
    drain();
    EXPECT_EQ(spinner->getUpButton()->GetPosition().y, 0);
    EXPECT_EQ(spinner->getDownButton()->GetPosition().y, 40 - 12);
    clickCentre(spinner->getUpButton());
    ASSERT_TRUE(waitUntil([&] { return enters.count() == 1; }, 5000, "the up arrow steps the number"));
    EXPECT_EQ(number->getValue(), 0);
    EXPECT_EQ(enters.events[0].id, 530);
    clickCentre(spinner->getDownButton());
    ASSERT_TRUE(waitUntil([&] { return enters.count() == 2; }, 5000, "the down arrow steps the number"));
    EXPECT_EQ(number->getValue(), 59);

    number->getTextField()->ChangeValue("75");  // typed, not yet clamped
    spinner->step(-1);
    EXPECT_EQ(number->getValue(), 0);
    number->getTextField()->ChangeValue("abc");
    spinner->step(1);
    EXPECT_EQ(number->getValue(), 1);

    spinner->setRange(4, 4);
    drain();
    enters.clear();
    spinner->step(1);
    EXPECT_EQ(number->getValue(), 4);
    ASSERT_TRUE(waitUntil([&] { return enters.count() == 1; }, 5000, "the step is reported"));
    spinner->step(1);
    drain();
    EXPECT_EQ(enters.count(), 1u);  // the second step shows the same value: nothing to report

    auto* other = new LvNumberCtrl(panel, 531, 3, 40, 24);
    other->setRange(1, 5);
    spinner->setNumberCtrl(other);
    enters.clear();
    spinner->step(1);
    EXPECT_EQ(other->getValue(), 4);
    ASSERT_TRUE(waitUntil([&] { return enters.count() == 1; }, 5000, "the step of the other field is reported"));
    drain();
    ASSERT_EQ(enters.count(), 1u);
    EXPECT_EQ(enters.events[0].id, 531);
}

TEST(ControlImagesTest, PicturesHaveTheirSizesAndColours)
{
    EXPECT_EQ(ControlImages::emptyBox().GetSize(), wxSize(14, 14));
    EXPECT_EQ(ControlImages::tickedBox().GetSize(), wxSize(14, 14));
    const wxImage up = ControlImages::spinnerArrow(true, false);
    EXPECT_EQ(up.GetSize(), wxSize(14, 12));
    EXPECT_EQ(wxColour(up.GetRed(6, 3), up.GetGreen(6, 3), up.GetBlue(6, 3)), wxColour(160, 160, 160));
    EXPECT_EQ(wxColour(up.GetRed(5, 6), up.GetGreen(5, 6), up.GetBlue(5, 6)), *wxWHITE);
    const wxImage downHover = ControlImages::spinnerArrow(false, true);
    EXPECT_EQ(wxColour(downHover.GetRed(3, 5), downHover.GetGreen(3, 5), downHover.GetBlue(3, 5)),
              wxColour(200, 200, 200));
    EXPECT_EQ(wxColour(downHover.GetRed(0, 0), downHover.GetGreen(0, 0), downHover.GetBlue(0, 0)),
              wxColour(141, 141, 141));
    const wxImage knob = ControlImages::sliderKnob();
    EXPECT_EQ(knob.GetSize(), wxSize(16, 16));
    EXPECT_EQ(wxColour(knob.GetRed(0, 0), knob.GetGreen(0, 0), knob.GetBlue(0, 0)), wxColour(255, 0, 204));
    EXPECT_EQ(wxColour(knob.GetRed(8, 8), knob.GetGreen(8, 8), knob.GetBlue(8, 8)), wxColour(228, 228, 228));
}
