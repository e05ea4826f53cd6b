// The test driver acts as a user does: its keys and clicks come through the X server to the focused
// window and through the application's event filters, every call returns once the program has served
// them, and a wait that fails says what it waited for and what the screen shows.
#include "testsupport/Driver.h"
#include "testsupport/TestSupport.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/eventfilter.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

using namespace velloro::test;

namespace {

class KeyCounter : public wxEventFilter {
public:
    int FilterEvent(wxEvent& event) override
    {
        if (event.GetEventType() == wxEVT_KEY_DOWN)
            ++keyDowns;
        return Event_Skip;
    }
    int keyDowns = 0;
};

class DriverTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        frame = new wxFrame(nullptr, wxID_ANY, "driver test", wxPoint(40, 40), wxSize(420, 300));
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        field = new wxTextCtrl(frame, wxID_ANY);
        other = new wxTextCtrl(frame, wxID_ANY);
        pad = new wxPanel(frame, wxID_ANY, wxDefaultPosition, wxSize(200, 120));
        sizer->Add(field, 0, wxEXPAND);
        sizer->Add(other, 0, wxEXPAND);
        sizer->Add(pad, 1, wxEXPAND);
        frame->SetSizer(sizer);
        frame->Show();
        ASSERT_TRUE(waitUntil([this] { return isMapped(frame); }, 10000, "the test frame shows"));
        ASSERT_TRUE(focus(field));
    }
    void TearDown() override { destroyAndWait(frame); }

    wxFrame* frame = nullptr;
    wxTextCtrl* field = nullptr;
    wxTextCtrl* other = nullptr;
    wxPanel* pad = nullptr;
};

TEST_F(DriverTest, KeysAndTextLandInTheFocusedFieldThroughTheEventFilters)
{
    KeyCounter counter;
    wxEvtHandler::AddFilter(&counter);
    ASSERT_TRUE(focus(field));
    // Capitals, characters the US layout has only with Shift, and characters it lacks.
    const wxString text = wxString::FromUTF8("Grüße, Ärger: 1+2=3! «€中»");
    type(text);
    EXPECT_EQ(field->GetValue(), text);  // no wait: type() returns once every key is served
    EXPECT_GE(counter.keyDowns, static_cast<int>(text.length()));
    key(WXK_BACK);
    key(WXK_HOME);
    key(WXK_DELETE);
    EXPECT_EQ(field->GetValue(), wxString::FromUTF8("rüße, Ärger: 1+2=3! «€中"));
    key(WXK_TAB);  // the focus moves on, as Tab does
    EXPECT_TRUE(hasFocusIn(other));
    type("x");
    EXPECT_EQ(other->GetValue(), "x");
    wxEvtHandler::RemoveFilter(&counter);
}

TEST_F(DriverTest, ClicksInOnePlaceAreSeparateClicksAndADoubleClickIsOne)
{
    int downs = 0, doubles = 0;
    pad->Bind(wxEVT_LEFT_DOWN, [&](wxMouseEvent& e) { ++downs; e.Skip(); });
    pad->Bind(wxEVT_LEFT_DCLICK, [&](wxMouseEvent& e) { ++doubles; e.Skip(); });
    click(pad);
    click(pad);
    click(pad);
    EXPECT_EQ(downs, 3);
    EXPECT_EQ(doubles, 0);
    doubleClick(pad, wxPoint(10, 10));
    EXPECT_EQ(doubles, 1);
}

TEST_F(DriverTest, AClickGivesTheFocusToTheFieldUnderThePointer)
{
    ASSERT_TRUE(focus(field));
    click(other);
    EXPECT_TRUE(hasFocusIn(other));
}

TEST_F(DriverTest, DrainServesQueuedCallsAndTheirFollowers)
{
    int steps = 0;
    wxTheApp->CallAfter([&] {
        ++steps;
        wxTheApp->CallAfter([&] {
            ++steps;
            wxTheApp->CallAfter([&] { ++steps; });
        });
    });
    drain();
    EXPECT_EQ(steps, 3);
}

TEST_F(DriverTest, AFailedWaitNamesWhatItWaitedForAndTheWindowsOnTheScreen)
{
    EXPECT_NONFATAL_FAILURE(waitUntil([] { return false; }, 50, "the moon rises"), "the moon rises");
    EXPECT_NONFATAL_FAILURE(waitUntil([] { return false; }, 50, "anything"), "\"driver test\" shown mapped");
    const std::string screen = describeScreen();
    EXPECT_NE(screen.find("X window"), std::string::npos) << screen;
}

TEST_F(DriverTest, AWindowThatComesUpIsAnsweredWhileItRunsItsOwnLoop)
{
    int answer = 0;
    auto* button = new wxButton(pad, wxID_ANY, "Ask", wxPoint(10, 10));
    button->Bind(wxEVT_BUTTON, [&](wxCommandEvent&) {
        wxDialog question(frame, wxID_ANY, "Save the changes?");
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        auto* yes = new wxButton(&question, wxID_OK, "Yes");
        sizer->Add(yes);
        sizer->Add(new wxButton(&question, wxID_CANCEL, "No"));
        question.SetSizerAndFit(sizer);
        yes->SetDefault();
        yes->SetFocus();
        answer = question.ShowModal();
    });
    OnWindowShown answerer([](wxTopLevelWindow* w) { return w->GetTitle() == "Save the changes?"; },
                           [](wxTopLevelWindow* w) {
                               focus(w->FindWindow(wxID_OK));
                               key(WXK_RETURN);
                           });
    click(button);  // returns once the question has been answered and its loop has ended
    EXPECT_TRUE(answerer.done());
    EXPECT_EQ(answerer.title(), "Save the changes?");
    EXPECT_EQ(answer, wxID_OK);
}

}  // namespace
