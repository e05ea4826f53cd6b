// Wrapped labels that change together are laid out together: a page whose texts all change in one round
// of events (built, translated) lays its window out once, and every label gets the height of its new text.
#include "testsupport/Driver.h"
#include "testsupport/TestSupport.h"
#include "widgets/LvLabel.h"
#include "widgets/TextWrap.h"

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/sizer.h>

#include <vector>

using namespace velloro::test;

namespace {

class CountingFrame : public wxFrame {
public:
    CountingFrame() : wxFrame(nullptr, wxID_ANY, "wrap test", wxPoint(30, 30), wxSize(640, 960)) {}
    bool Layout() override
    {
        ++layouts;
        return wxFrame::Layout();
    }
    int layouts = 0;
};

TEST(TextWrapTest, LabelsChangedInOneRoundShareOneRelayoutAndAllGetTheirNewHeight)
{
    auto* frame = new CountingFrame;
    auto* outer = new wxPanel(frame);
    auto* outerSizer = new wxBoxSizer(wxHORIZONTAL);
    std::vector<LvLabel*> labels;
    for (int column = 0; column < 2; ++column) {
        auto* inner = new wxPanel(outer);
        auto* innerSizer = new wxBoxSizer(wxVERTICAL);
        for (int i = 0; i < 10; ++i) {
            auto* label = new LvLabel(inner, "short");
            label->setWrapToWidth(true);
            innerSizer->Add(label, 0, wxEXPAND);
            labels.push_back(label);
        }
        inner->SetSizer(innerSizer);
        outerSizer->Add(inner, 1, wxEXPAND);
    }
    outer->SetSizer(outerSizer);
    auto* frameSizer = new wxBoxSizer(wxVERTICAL);
    frameSizer->Add(outer, 1, wxEXPAND);
    frame->SetSizer(frameSizer);
    frame->Show();
    ASSERT_TRUE(waitUntil([frame] { return isMapped(frame); }, 10000, "the frame shows"));
    drain();
    const int oneLine = labels.front()->GetSize().y;

    frame->layouts = 0;
    for (LvLabel* label : labels)
        label->SetLabel("a text long enough to be wrapped onto several lines in a narrow column of a page, "
                       "as the translated texts of an option page are in several of the languages");
    drain();
    EXPECT_EQ(frame->layouts, 1) << "each changed label laid the whole window out again";
    for (LvLabel* label : labels)
        EXPECT_GT(label->GetSize().y, 2 * oneLine) << "a label kept the height of its old text";
    destroyAndWait(frame);
}

// A label in a hidden panel (a side bar's page built while the bar is hidden) lays out the windows up
// to the hidden one only: the window above it gives it no room. Shown, the label has the height of its
// new text.
TEST(TextWrapTest, ALabelInAHiddenPanelLeavesTheWindowAboveItAlone)
{
    auto* frame = new CountingFrame;
    auto* hidden = new wxPanel(frame);
    hidden->SetMinSize(wxSize(200, -1));
    auto* label = new LvLabel(hidden, "short");
    label->setWrapToWidth(true);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(label, 0, wxEXPAND);
    hidden->SetSizer(sizer);
    auto* frameSizer = new wxBoxSizer(wxHORIZONTAL);
    frameSizer->Add(hidden, 0, wxEXPAND);
    frame->SetSizer(frameSizer);
    frame->Show();
    ASSERT_TRUE(waitUntil([frame] { return isMapped(frame); }, 10000, "the frame shows"));
    drain();
    const int oneLine = label->GetSize().y;
    hidden->Hide();
    drain();

    frame->layouts = 0;
    label->SetLabel("a text long enough to be wrapped onto several lines in a narrow column of a page, "
                    "as the translated texts of an option page are in several of the languages");
    drain();
    EXPECT_EQ(frame->layouts, 0) << "a label in a hidden panel laid the whole window out";
    hidden->Show();
    frame->Layout();
    drain();
    EXPECT_GT(label->GetSize().y, 2 * oneLine) << "the label kept the height of its old text";
    destroyAndWait(frame);
}

// Sizes measured in one round are kept by font: a font changed in place within the round (its size or
// face set anew) is measured anew, not given the sizes of the font it was.
TEST(TextWrapTest, AFontChangedWithinARoundIsMeasuredAnew)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "font test", wxPoint(30, 30), wxSize(400, 200));
    const wxString text = "Measured in two sizes";
    wxFont font(wxFontInfo(10).Family(wxFONTFAMILY_SWISS));
    const wxSize small = TextWrap::textSize(frame, font, text);
    font.SetPointSize(20);
    const wxSize large = TextWrap::textSize(frame, font, text);
    EXPECT_GT(large.x, small.x * 3 / 2);
    EXPECT_GT(large.y, small.y);
    wxFont twin(wxFontInfo(20).Family(wxFONTFAMILY_SWISS));  // another font object of the same kind
    EXPECT_EQ(TextWrap::textSize(frame, twin, text), large);
    font.SetPointSize(10);
    EXPECT_EQ(TextWrap::textSize(frame, font, text), small);
    destroyAndWait(frame);
}

}  // namespace
