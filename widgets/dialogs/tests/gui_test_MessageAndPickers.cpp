// Message boxes, the colour picker and the jump dialog, driven with real input.
#include <gtest/gtest.h>

#include <wx/clipbrd.h>
#include <wx/frame.h>
#include <wx/sizer.h>
#include <wx/weakref.h>

#include "DialogTestSupport.h"
#include "core/PreferenceKeys.h"
#include "core/Stores.h"
#include "core/UserMessages.h"
#include "testsupport/Driver.h"
#include "testsupport/TestSupport.h"
#include "widgets/LvButton.h"
#include "widgets/LvLabel.h"
#include "widgets/LvTextCtrl.h"
#include "widgets/dialogs/ColourDlg.h"
#include "widgets/dialogs/JumpDlg.h"
#include "widgets/dialogs/MessageDlg.h"
#include "widgets/dialogs/ModalWindowStack.h"

using namespace dialogtest;
using velloro::test::drain;
using velloro::test::waitUntil;

namespace {

// Only the name differs from MainFrameTest; the fixture adds nothing.
class PickerTest : public MainFrameTest {};

// --- message box ------------------------------------------------------------------------------

TEST_F(PickerTest, MessageBoxesReturnTheButtonIdsAndTheirEscapeIds)
{
    struct Case {
        // Each case has the factory that builds the box, the id of the button Enter and Space act
        // on, the id that Escape and Close return, and every button's id.
        MessageDlg* (*factory)(wxWindow*, const wxString&);
        int focused;
        int escape;
        std::vector<int> buttons;
    };
    // 247 is OK, 248 Cancel and 249 Yes, as the label checks below show; Escape maps to Cancel
    // where there is one, otherwise to the last button.
    const Case cases[] = {
        {&MessageDlg::createOk, 247, 247, {247}},
        {&MessageDlg::createOkCancel, 247, 248, {247, 248}},
        {&MessageDlg::createYesNo, 249, 250, {249, 250}},
        {&MessageDlg::createYesNoCancel, 249, 248, {249, 250, 248}},
    };
    for (const Case& c : cases) {
        // Every button gives its own id.
        for (int id : c.buttons) {
            // A fresh box for each button, since each one is destroyed after its single run.
            MessageDlg* box = c.factory(frame, "Question?");
            EXPECT_EQ(showModalWith(box, [&] { clickWindow(box->findButton(id)); }), id);
            box->Destroy();
        }
        // Escape gives the Escape id; Enter and Space choose the focused button.
        MessageDlg* box = c.factory(frame, "Question?");
        EXPECT_EQ(showModalWith(box, [&] { pressKey(WXK_ESCAPE); }), c.escape);
        EXPECT_EQ(showModalWith(box, [&] {
                      box->focusButton(c.focused);
                      // Wait for the focus first, or Return and Space could land on another
                      // window.
                      waitUntil([&] { return velloro::test::hasFocusIn(box->findButton(c.focused)); }, 5000,
                                "the box's button has the focus");
                      pressKey(WXK_RETURN);
                  }),
                  c.focused);
        EXPECT_EQ(showModalWith(box, [&] {
                      box->focusButton(c.focused);
                      waitUntil([&] { return velloro::test::hasFocusIn(box->findButton(c.focused)); }, 5000,
                                "the box's button has the focus");
                      pressKey(WXK_SPACE);
                  }),
                  c.focused);
        // Closing the window gives the same result as Escape.
        EXPECT_EQ(showModalWith(box, [&] { box->Close(); }), c.escape);
        box->Destroy();
    }
}

TEST_F(PickerTest, MessageBoxButtonTextsAndTitleAndLongTextIsWrapped)
{
    MessageDlg* box = MessageDlg::createYesNoCancel(frame, "A");
    box->addText("B", 0, true);
    // addText with true also adds to the title: "A" + "B" = "AB".
    EXPECT_EQ(box->GetTitle(), "AB");
    EXPECT_EQ(box->findButton(249)->getLabel(), "Yes");
    EXPECT_EQ(box->findButton(248)->getLabel(), "Cancel");
    box->Destroy();

    // 40 x's and a space, then 60 "word " entries, make 341 characters in all.
    wxString longText(wxString('x', 40) + " ");
    for (int i = 0; i < 60; ++i)
        longText += "word ";
    MessageDlg* wrapped = MessageDlg::createOk(frame, longText);
    const wxSize best = wrapped->GetSize();
    // A long text becomes a block much wider than high, yet narrower than one line.
    EXPECT_LT(best.x, 800);
    EXPECT_GT(best.x, best.y);
    wrapped->Destroy();
}

TEST_F(PickerTest, NeverShowAgainStoresTheBoxStateAndSuppresses)
{
    const wxString key = "HINT_SHOWN";
    // Absent key: the box shows the check box; ticking it and OK stores "1".
    bool sawCheckBox = false;
    // showMessage blocks in the box's modal loop, so the driver is queued to run inside that loop.
    wxTheApp->CallAfter([&] {
        // Inside the box's loop: find the box, tick the check box with the keyboard, press OK.
        auto* box = dynamic_cast<MessageDlg*>(LvDialog::shownDialogs().empty() ? nullptr : LvDialog::shownDialogs().back());
        if (!box || !waitMapped(box))
            return;
        for (wxWindow* child : box->GetChildren()) {
            // The check box is recognised by its label, its name or its KeyNavable type, and each
            // match is clicked.
            if (child->GetLabel() == "Do not show again" || child->GetName() == "checkbox" ||
                dynamic_cast<KeyNavable*>(child)) {
                sawCheckBox = true;
                clickWindow(child);
            }
        }
        // 247 is the OK button.
        clickWindow(box->findButton(247));
    });
    MessageDlg::showMessage(frame, "Hint", key);
    EXPECT_TRUE(sawCheckBox);
    EXPECT_EQ(prefsStore->getString(key), "1");

    // Stored 1: nothing is shown; a suppressible box counts as Cancel and is destroyed.
    bool shown = false;
    // Queued probe: if the box were shown, shownDialogs would not be empty when this runs.
    wxTheApp->CallAfter([&] { shown = !LvDialog::shownDialogs().empty(); });
    MessageDlg::showMessage(frame, "Hint", key);
    drain();
    EXPECT_FALSE(shown);
    MessageDlg* box = MessageDlg::createYesNo(frame, "Again?");
    wxWeakRef<MessageDlg> weak(box);
    // With the key stored as 1, the box is never shown and counts as Cancel (248).
    EXPECT_EQ(MessageDlg::showModalSuppressible(box, key), 248);
    EXPECT_TRUE(waitUntil([&] { return !weak; }, 5000, "the suppressed box is destroyed"));

    // Any other number: shown plainly, nothing stored.
    prefsStore->setString(key, "2");
    wxTheApp->CallAfter([&] {
        auto* open = dynamic_cast<MessageDlg*>(LvDialog::shownDialogs().back());
        if (open && waitMapped(open))
            pressKey(WXK_ESCAPE);
    });
    MessageDlg::showMessage(frame, "Hint", key);
    EXPECT_EQ(prefsStore->getString(key), "2");

    // Stored 0 and closed with Escape unticked: "0" is stored.
    prefsStore->setString(key, "0");
    wxTheApp->CallAfter([&] {
        auto* open = dynamic_cast<MessageDlg*>(LvDialog::shownDialogs().back());
        if (open && waitMapped(open))
            pressKey(WXK_ESCAPE);
    });
    MessageDlg::showMessage(frame, "Hint", key);
    EXPECT_EQ(prefsStore->getString(key), "0");
}

TEST_F(PickerTest, UserMessagesReachTheMessageBox)
{
    // From here on, UserMessages questions are answered through MessageDlg boxes.
    MessageDlg::installAsUserMessages();
    wxTheApp->CallAfter([&] {
        auto* open = dynamic_cast<MessageDlg*>(LvDialog::shownDialogs().back());
        if (open && waitMapped(open))
            clickWindow(open->findButton(MessageDlg::ID_YES));
    });
    // Clicking Yes gives true.
    EXPECT_TRUE(UserMessages::askYesNo(frame, "Save?", false));
    wxTheApp->CallAfter([&] {
        auto* open = dynamic_cast<MessageDlg*>(LvDialog::shownDialogs().back());
        if (open && waitMapped(open))
            pressKey(WXK_ESCAPE);
    });
    // Escape gives false even though the default passed here is true.
    EXPECT_FALSE(UserMessages::askYesNo(frame, "Save?", true));
    // Restore the default handler so later tests are unaffected.
    UserMessages::reset();
}

// --- colour picker ----------------------------------------------------------------------------

TEST_F(PickerTest, ColourPickerReturnsTheSwatchUnderTheRelease)
{
    auto* picker = new ColourDlg(frame, 500, 300, 229, 94);
    // The picker takes the fixed id 103, whatever arguments it is built with.
    EXPECT_EQ(picker->GetId(), 103);
    picker->setColour(wxColour(73, 147, 199));
    EXPECT_EQ(picker->getSelectedIndex(), 9);
    picker->setColour(wxColour(1, 2, 3));
    // A colour outside the palette leaves no swatch selected, so getColour is not valid.
    EXPECT_FALSE(picker->getColour().IsOk());
    picker->setColour(*wxWHITE);
    EXPECT_EQ(picker->getSelectedIndex(), 7);
    picker->setColour(*wxBLACK);
    EXPECT_EQ(picker->getSelectedIndex(), 23);

    int hides = 0;
    picker->Bind(wxEVT_SHOW, [&](wxShowEvent& e) {
        if (!e.IsShown())
            ++hides;
        // Skip lets the default show handling run as well.
        e.Skip();
    });
    struct Case {
        wxPoint at;
        int expected;
    };
    // Each point is an offset from the picker's top-left corner, paired with the swatch index the
    // release there must select; different points can map to the same swatch.
    const Case cases[] = {{{5, 10}, 0}, {{27, 32}, 0}, {{201, 66}, 23}, {{28, 10}, 23}, {{120, 40}, 12}};
    for (const Case& c : cases) {
        // Each round puts the picker back at the same place before showing it.
        picker->moveOnDisplay(wxPoint(500, 300));
        picker->Show(true);
        waitMapped(picker);
        clickAt(picker->GetScreenPosition() + c.at);
        EXPECT_TRUE(waitUntil([&] { return !picker->IsShown(); }, 5000, "the release on a swatch closes the picker"))
            << c.at.x << "," << c.at.y;
        EXPECT_EQ(picker->getSelectedIndex(), c.expected) << c.at.x << "," << c.at.y;
        EXPECT_EQ(picker->getEndCode(), wxID_OK);
    }
    // Five hides, one for each case.
    EXPECT_EQ(hides, 5);
    // A click outside cancels and keeps the selection.
    picker->Show(true);
    waitMapped(picker);
    // A click on the frame, outside the picker, cancels; the index stays 12 from the last case.
    clickAt(frame->GetScreenPosition() + wxPoint(20, 20));
    EXPECT_FALSE(picker->IsShown());
    EXPECT_EQ(picker->getEndCode(), wxID_CANCEL);
    EXPECT_EQ(picker->getSelectedIndex(), 12);
    picker->Destroy();
}

// --- jump dialog ------------------------------------------------------------------------------

struct FakeMedia : MediaJumpTarget {
    // Each call is recorded as a word and a number of milliseconds, so a case can compare one
    // string.
    std::vector<std::string> calls;
    void jumpToPosition(int ms) override { calls.push_back("seek " + std::to_string(ms)); }
    void jumpBack(int ms) override { calls.push_back("back " + std::to_string(ms)); }
    void jumpForward(int ms) override { calls.push_back("forward " + std::to_string(ms)); }
};

TEST_F(PickerTest, JumpDialogTurnsTypedEntriesIntoSeeks)
{
    FakeMedia media;
    auto* jump = new JumpDlg(frame, &media);
    struct Case {
        const char* typed;
        bool offset;
        std::string expected;
    };
    // Traces: "1:30" is 90 s, so 90000 ms; "1:02:03" is 3723 s; a bare "90" counts as minutes, so
    // 5400000; "+10" moves forward 10 minutes; "-:5" moves back 5 s; with the offset on, the
    // stored 5000 ms is taken off an absolute seek, giving 85000, while a relative jump is
    // unchanged; the letters in "1x:3y0" are dropped, leaving "1:30".
    const Case cases[] = {
        {"1:30", false, "seek 90000"},   {"1:02:03", false, "seek 3723000"}, {"90", false, "seek 5400000"},
        {"+10", false, "forward 600000"}, {"-:5", false, "back 5000"},       {"1:30", true, "seek 85000"},
        {"+10", true, "forward 600000"},  {"1x:3y0", false, "seek 90000"},   // letters are refused
    };
    for (const Case& c : cases) {
        // The offset preferences are reset for each case, since only OFFSET varies.
        prefsStore->setString(OFFSET, c.offset ? "1" : "0");
        prefsStore->setString(OFFSET_TIME, "5000");
        prefsStore->setString(OFFSET_NEG, "0");
        media.calls.clear();
        jump->Show(true);
        ASSERT_TRUE(waitMapped(jump));
        ASSERT_TRUE(waitUntil([&] { return wxWindow::FindFocus() == jump->getTimeField()->getTextField(); }, 5000,
                              "the time field has the focus"));
        drain();  // its select-all on focus
        typeText(c.typed);
        pressKey(WXK_RETURN);
        EXPECT_TRUE(waitUntil([&] { return !jump->IsShown(); }, 5000, "Enter closes the jump dialog")) << c.typed;
        // Exactly one jump call is expected for each Enter.
        ASSERT_EQ(media.calls.size(), 1u) << c.typed;
        EXPECT_EQ(media.calls[0], c.expected) << c.typed;
    }
    // Escape hides without jumping; Shift+Enter does not jump.
    media.calls.clear();
    jump->Show(true);
    waitMapped(jump);
    ASSERT_TRUE(waitUntil([&] { return wxWindow::FindFocus() == jump->getTimeField()->getTextField(); }, 5000,
                          "the time field has the focus"));
    drain();
    typeText("5");
    // Shift+Enter neither closes the dialog nor jumps.
    pressKey(WXK_RETURN, wxMOD_SHIFT);
    EXPECT_TRUE(jump->IsShown());
    pressKey(WXK_ESCAPE);
    EXPECT_FALSE(jump->IsShown());
    EXPECT_TRUE(media.calls.empty());
    jump->Destroy();
}

// At a scale factor of 2 the info icon beside the time field is drawn at twice its size, in both its
// looks: what lies around the disc shows the dialog's grey, never the mask colour nor a blend of it.
TEST_F(PickerTest, JumpDialogInfoIconAtScaleTwoShowsNoMaskColour)
{
    if (!runsAtScaleTwo())
        GTEST_SKIP() << "checked in the run at a scale factor of 2 (GDK_SCALE=2)";
    ASSERT_EQ(frame->GetContentScaleFactor(), 2.0);
    // No media target is given, since only the icon's drawing is checked.
    auto* jump = new JumpDlg(frame, nullptr);
    jump->moveOnDisplay(frame->GetScreenPosition() + wxPoint(40, 40));
    jump->Show(true);
    ASSERT_TRUE(waitMapped(jump));
    auto* icon = dynamic_cast<LvButton*>(jump->FindWindow(JumpDlg::kInfoButtonId));
    ASSERT_NE(icon, nullptr);
    const wxColour grey = jump->GetBackgroundColour();
    for (const bool hovered : {false, true}) {
        SCOPED_TRACE(hovered ? "hovered" : "normal");
        // (The driver turns the toolkit's coordinates into the X server's pixels, twice as many here.)
        const wxRect at = icon->GetScreenRect();
        // For the hovered look the pointer goes to the icon's centre; otherwise it goes 60 pixels
        // beyond the icon's bottom-right corner.
        moveMouseTo(hovered ? at.GetPosition() + at.GetSize() / 2 : at.GetBottomRight() + wxPoint(60, 60));
        ASSERT_TRUE(waitUntil([&] { return icon->isHovered() == hovered; }, 5000, "the icon follows the pointer"));
        // Redraw and wait, so that the captured pixels show the look that was just set.
        icon->Refresh();
        ASSERT_TRUE(velloro::test::waitForLayout(icon, 5000));
        const wxImage shown = devicePixels(icon);
        // At scale 2 the device image is twice the client size in each direction.
        ASSERT_EQ(shown.GetSize(), 2 * icon->GetClientSize());
        EXPECT_EQ(maskColouredPixels(shown), 0);
        const int w = shown.GetWidth(), h = shown.GetHeight();
        // The corners lie outside the disc, so each one must show exactly the dialog's grey.
        for (const wxPoint corner : {wxPoint(0, 0), wxPoint(w - 1, 0), wxPoint(0, h - 1), wxPoint(w - 1, h - 1)})
            EXPECT_EQ(velloro::test::pixelAt(shown, corner), grey) << corner.x << "," << corner.y;
    }
    jump->Destroy();
}

TEST_F(PickerTest, JumpDialogFiltersPastedText)
{
    FakeMedia media;
    auto* jump = new JumpDlg(frame, &media);
    jump->Show(true);
    waitMapped(jump);
    ASSERT_TRUE(waitUntil([&] { return wxWindow::FindFocus() == jump->getTimeField()->getTextField(); }, 5000,
                          "the time field has the focus"));
    drain();
    // If the clipboard cannot be opened, the paste brings nothing and the checks below fail.
    if (wxTheClipboard->Open()) {
        wxTheClipboard->SetData(new wxTextDataObject("1 : 30 abc"));
        wxTheClipboard->Flush();
        wxTheClipboard->Close();
    }
    jump->getTimeField()->getTextField()->Paste();
    // The wait's result is not asserted; the value check below decides the test.
    waitUntil([&] { return !jump->getTimeField()->getValue().empty(); }, 5000, "the pasted text arrives");
    drain();
    // Spaces and letters are filtered out of "1 : 30 abc", leaving "1:30".
    EXPECT_EQ(jump->getTimeField()->getValue(), "1:30");
    pressKey(WXK_RETURN);
    EXPECT_TRUE(waitUntil([&] { return !media.calls.empty(); }, 5000, "Enter jumps"));
    ASSERT_EQ(media.calls.size(), 1u);
    // The same seek as the typed "1:30" case gives: 90000 ms.
    EXPECT_EQ(media.calls[0], "seek 90000");
    jump->Destroy();
}

}  // namespace
