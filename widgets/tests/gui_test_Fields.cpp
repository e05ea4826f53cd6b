// LvTextCtrl and LvNumberCtrl driven by real typing and focus changes.
#include "core/Stores.h"
#include "widgets/LvButton.h"
#include "widgets/LvTextCtrl.h"
#include "widgets/tests/WidgetTestSupport.h"
#include "testsupport/TestSupport.h"

using namespace widgettest;
using velloro::test::drain;
using velloro::test::waitUntil;

namespace {
class FieldTest : public WidgetTest {
protected:
    void SetUp() override
    {
        WidgetTest::SetUp();
        field = new LvTextCtrl(panel, 401, "", 200, 24);
        field->SetPosition(wxPoint(20, 20));
        elsewhere = new LvTextCtrl(panel, 402, "", 200, 24);
        elsewhere->SetPosition(wxPoint(20, 80));
        updates.listen(panel, wxEVT_COMMAND_TEXT_UPDATED);
        enters.listen(panel, wxEVT_COMMAND_TEXT_ENTER);
        drain();
    }
    size_t entersFrom(int id) const
    {
        size_t n = 0;
        for (const auto& e : enters.events)
            n += e.id == id;
        return n;
    }
    // Sends one key press of the inner field through the window's own handlers.
    void sendKey(wxEventType type, int code, bool alt)
    {
        wxKeyEvent ev(type);
        ev.m_keyCode = code;
        ev.m_altDown = alt;
        ev.SetEventObject(field->getTextField());
        field->getTextField()->GetEventHandler()->ProcessEvent(ev);
    }
    LvTextCtrl* field = nullptr;
    LvTextCtrl* elsewhere = nullptr;
    Recorder updates, enters;
};
}  // namespace

TEST_F(FieldTest, AnEditIsReportedOnceWhenTheFocusLeaves)
{
    ASSERT_TRUE(focus(field->getTextField()));
    text("a");
    ASSERT_TRUE(waitUntil([&] { return updates.count() >= 1; }, 5000, "the typed key is reported"));
    EXPECT_EQ(updates.events[0].id, 401);
    EXPECT_EQ(field->getValue(), "a");
    EXPECT_EQ(entersFrom(401), 0u);

    clickCentre(elsewhere);
    ASSERT_TRUE(waitUntil([&] { return entersFrom(401) == 1; }, 5000, "leaving the field reports the edit"));
    // Back into the field and out again without typing: nothing more.
    clickCentre(field);
    clickCentre(elsewhere);
    EXPECT_EQ(entersFrom(401), 1u);
}

// A button takes no focus, so the field keeps it; a page that takes its values at the end of an edit
// has them when the click arrives.
TEST_F(FieldTest, AButtonClickEndsThePendingEditFirst)
{
    auto* number = new LvNumberCtrl(panel, 403, 50, 80, 24);
    number->setRange(10, 100);
    number->SetPosition(wxPoint(20, 140));
    auto* button = new LvButton(panel, 404, wxPoint(260, 20), wxSize(80, 25), "Apply");
    std::vector<wxString> seenAtClick;
    wxString stored;
    wxString storedNumber;
    panel->Bind(wxEVT_COMMAND_TEXT_ENTER, [&](wxCommandEvent& e) {
        if (e.GetId() == 401)
            stored = field->getValue();
        if (e.GetId() == 403)
            storedNumber = number->getTextField()->GetValue();
        e.Skip();
    });
    panel->Bind(wxEVT_COMMAND_BUTTON_CLICKED, [&](wxCommandEvent&) { seenAtClick.push_back(stored + "|" + storedNumber); });
    drain();

    ASSERT_TRUE(focus(field->getTextField()));
    text("42");
    ASSERT_EQ(field->getValue(), "42") << number->getTextField()->GetValue();
    clickCentre(button);
    ASSERT_TRUE(waitUntil([&] { return seenAtClick.size() == 1; }, 5000, "the button reports its click"));
    EXPECT_EQ(seenAtClick[0], "42|");
    EXPECT_EQ(entersFrom(401), 1u);
    EXPECT_TRUE(field->getTextField()->HasFocus());

    // A number below its range (allowed while typing) is clamped before the click too.
    ASSERT_TRUE(focus(number->getTextField()));
    number->getTextField()->SelectAll();
    text("5");
    clickCentre(button);
    ASSERT_TRUE(waitUntil([&] { return seenAtClick.size() == 2; }, 5000, "the button reports its second click"));
    EXPECT_EQ(seenAtClick[1], "42|10");
}

TEST_F(FieldTest, NotifyOnLeaveReportsEvenWithoutAnEdit)
{
    field->setNotifyOnLeave(true);
    ASSERT_TRUE(focus(field->getTextField()));
    clickCentre(elsewhere);
    EXPECT_TRUE(waitUntil([&] { return entersFrom(401) == 1; }, 5000, "leaving the field reports it"));
}

TEST_F(FieldTest, EnterEndsTheEditAndReturnsTheFocus)
{
    LvTextCtrl::setReturnFocusProvider([this] { return elsewhere->getTextField(); });
    ASSERT_TRUE(focus(field->getTextField()));
    text("x");
    key(WXK_RETURN);
    EXPECT_TRUE(waitUntil([&] { return entersFrom(401) == 1; }, 5000, "Enter reports the edit"));
    EXPECT_TRUE(waitUntil([&] { return wxWindow::FindFocus() == elsewhere->getTextField(); }, 5000,
                          "Enter gives the focus back"));
    drain();
    EXPECT_EQ(entersFrom(401), 1u);  // the leave after Enter reports nothing more
    LvTextCtrl::setReturnFocusProvider(nullptr);
}

TEST_F(FieldTest, ProgramChangesCountAsEditsAtTheNextLeave)
{
    field->setValue("from code");
    EXPECT_EQ(updates.count(), 1u);
    ASSERT_TRUE(focus(field->getTextField()));
    clickCentre(elsewhere);
    EXPECT_TRUE(waitUntil([&] { return entersFrom(401) == 1; }, 5000, "leaving the field reports the change"));
}

TEST_F(FieldTest, CharacterFiltersRefuseWhitespaceAndPunctuation)
{
    field->setAllowSpaces(false);
    field->setAllowPunctuation(false);
    ASSERT_TRUE(focus(field->getTextField()));
    text("a b");
    key(WXK_RETURN);
    key('1', wxMOD_SHIFT);  // "!" on this layout
    key('.');
    text("c");
    EXPECT_EQ(field->getValue(), "abc");
    EXPECT_EQ(wxWindow::FindFocus(), field->getTextField());
    EXPECT_EQ(entersFrom(401), 0u);  // Enter was refused too
}

TEST_F(FieldTest, NoBreakSpaceHotkeyAppendsAtTheEnd)
{
    velloro::test::ScopedStores stores(velloro::test::ScopedStores::HOTKEYS);
    stores.hotkeys().setString("KEY_NO_BREAK_SPACE", "CTRL+SHIFT+32");
    field->setValue("ab");
    ASSERT_TRUE(focus(field->getTextField()));
    field->getTextField()->SetInsertionPoint(1);
    key(WXK_SPACE, wxMOD_CONTROL | wxMOD_SHIFT);
    EXPECT_EQ(field->getValue(), wxString("ab") + wxUniChar(0xA0));

    field->setAllowSpaces(false);  // a refused key is no hotkey either
    key(WXK_SPACE, wxMOD_CONTROL | wxMOD_SHIFT);
    EXPECT_EQ(field->getValue(), wxString("ab") + wxUniChar(0xA0));
}

TEST_F(FieldTest, AltWithKeypadDigitsTypesTheCharacter)
{
    field->setValue("x");
    ASSERT_TRUE(focus(field->getTextField()));
    field->getTextField()->SetInsertionPointEnd();
    sendKey(wxEVT_KEY_DOWN, WXK_ALT, true);
    sendKey(wxEVT_KEY_DOWN, WXK_NUMPAD6, true);
    sendKey(wxEVT_KEY_DOWN, WXK_NUMPAD5, true);
    sendKey(wxEVT_KEY_UP, WXK_ALT, false);
    EXPECT_EQ(field->getValue(), "xA");

    // A single digit types nothing; another key in between starts over.
    sendKey(wxEVT_KEY_DOWN, WXK_NUMPAD7, true);
    sendKey(wxEVT_KEY_UP, WXK_ALT, false);
    sendKey(wxEVT_KEY_DOWN, WXK_NUMPAD6, true);
    sendKey(wxEVT_KEY_DOWN, 'Q', true);
    sendKey(wxEVT_KEY_DOWN, WXK_NUMPAD6, true);
    sendKey(wxEVT_KEY_DOWN, WXK_NUMPAD6, true);
    sendKey(wxEVT_KEY_UP, WXK_ALT, false);
    EXPECT_EQ(field->getValue(), "xAB");

    // A long string of digits is no character and types nothing.
    for (int i = 0; i < 100; ++i)
        sendKey(wxEVT_KEY_DOWN, WXK_NUMPAD9, true);
    sendKey(wxEVT_KEY_UP, WXK_ALT, false);
    EXPECT_EQ(field->getValue(), "xAB");
}

TEST_F(FieldTest, TheHintIsNeverTheValue)
{
    field->setHint("Search");
    drain();
    EXPECT_EQ(field->getValue(), "");
    EXPECT_TRUE(field->isEmpty());
    ASSERT_TRUE(focus(field->getTextField()));
    text("Search");
    EXPECT_EQ(field->getValue(), "Search");
    clickCentre(elsewhere);
    clickCentre(field);
    EXPECT_EQ(field->getValue(), "Search");  // the user's text equal to the hint survives the focus
}

// The select-all that follows a click into the field is done once the program has served the click's
// release, before any key the user types next; and a press held on the field does not select. (Four
// fields, each pressed once: a second press on a field soon after its first is a double click.)
TEST_F(FieldTest, ClickSelectsAllAfterTheRelease)
{
    auto* third = new LvTextCtrl(panel, 405, "third one", 200, 24);
    third->SetPosition(wxPoint(20, 200));
    auto* fourth = new LvTextCtrl(panel, 406, "the fourth", 200, 24);
    fourth->SetPosition(wxPoint(20, 260));
    field->setValue("select me");
    elsewhere->setValue("and me too");
    drain();
    for (LvTextCtrl* target : {field, elsewhere, third, fourth}) {
        SCOPED_TRACE(target->getValue().utf8_string());
        const long length = target->getTextField()->GetLastPosition();
        moveToCentre(target);
        press();
        long from = 0, to = 0;
        target->getTextField()->GetSelection(&from, &to);
        EXPECT_EQ(from, to) << "selected while the button is held";
        release();
        target->getTextField()->GetSelection(&from, &to);
        EXPECT_EQ(from, 0);
        EXPECT_EQ(to, length);
    }
    // A key typed right after the click replaces the whole text.
    text("x");
    EXPECT_EQ(fourth->getValue(), "x");
}

TEST_F(FieldTest, ADisabledFieldIsGreyReadOnlyAndSilent)
{
    field->setValue("kept");
    updates.clear();
    field->Enable(false);
    EXPECT_FALSE(field->IsEnabled());
    EXPECT_TRUE(field->wxWindow::IsEnabled());
    EXPECT_EQ(field->getTextField()->GetBackgroundColour(), wxColour(200, 200, 200));
    EXPECT_FALSE(field->getTextField()->IsEditable());
    field->setValue("changed");
    field->SetFocus();
    drain();
    EXPECT_EQ(updates.count(), 0u);
    EXPECT_NE(wxWindow::FindFocus(), field->getTextField());
    field->Enable(true);
    EXPECT_EQ(field->getTextField()->GetBackgroundColour(), *wxWHITE);
    EXPECT_TRUE(field->getTextField()->IsEditable());
}

TEST_F(FieldTest, NumberFieldCorrectsWhileTypingAndClampsOnLeave)
{
    auto* number = new LvNumberCtrl(panel, 403, 5, 60, 24);
    number->SetPosition(wxPoint(300, 20));
    number->setRange(1, 30);
    drain();
    EXPECT_EQ(number->getTextField()->GetValue(), "05");
    ASSERT_TRUE(focus(number->getTextField()));
    number->getTextField()->SelectAll();
    text("45");
    EXPECT_EQ(number->getTextField()->GetValue(), "30");
    number->getTextField()->SelectAll();
    text("0");
    EXPECT_EQ(number->getTextField()->GetValue(), "0");
    clickCentre(elsewhere);
    EXPECT_TRUE(waitUntil([&] { return number->getTextField()->GetValue() == "01"; }, 5000, "leaving clamps the number"));
    EXPECT_EQ(entersFrom(403), 1u);
    number->setValue(7);
    number->setFormat("%d");
    EXPECT_EQ(number->getTextField()->GetValue(), "7");
}

TEST_F(FieldTest, NumberFieldReadsTheLeadingNumber)
{
    struct Case {
        const char* text;
        int value;
    };
    for (const Case& c : {Case{"", 0}, Case{"  42abc", 42}, Case{"-5", -5}, Case{"+7", 7}, Case{"x1", 0},
                          Case{"99999999999999999999", 2147483647}, Case{"-99999999999999999999", -2147483647 - 1}})
        EXPECT_EQ(LvNumberCtrl::parseNumber(c.text), c.value) << c.text;

    auto* number = new LvNumberCtrl(panel, 404, 0, 60, 24);
    ASSERT_TRUE(focus(number->getTextField()));
    number->getTextField()->SelectAll();
    text("-5");
    EXPECT_EQ(number->getTextField()->GetValue(), "00");
}
