// The format bar under real input: clicks on its buttons and into its lists, typed faces and sizes,
// the colour pop-up and the editor's shortcut keys, on a selection and as the style of the next
// typed character.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/fontenum.h>

#include "core/PreferenceKeys.h"
#include "testsupport/Driver.h"
#include "testsupport/TestSupport.h"
#include "transcript/tests/EditorTestSupport.h"
#include "widgets/dialogs/tests/ModalFilterTestSupport.h"
#include "widgets/LvButton.h"
#include "widgets/LvTextCtrl.h"
#include "widgets/dialogs/ColourDlg.h"
#include "widgets/dialogs/DropDownCtrl.h"
#include "widgets/dialogs/PopupCtrl.h"

using velloro::test::click;
using velloro::test::drain;
using velloro::test::key;
using velloro::test::type;
using velloro::test::waitUntil;

namespace {

class FormatBarTest : public EditorTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        bar = window->formatBar;
        // As the main window has it: a click into the bar's fields keeps the editor's selection.
        bar->setEditorFocusFlag(false);
        ASSERT_TRUE(window->focus(text));
        text->WriteText("abc def");
        ASSERT_EQ(text->GetValue(), "abc def");
    }

    // A click into a field of the bar, which then has the focus and has selected its text, so that
    // what is typed next replaces it.
    void clickInto(LvTextCtrl* field)
    {
        click(field);
        ASSERT_TRUE(waitUntil([&] { return wxWindow::FindFocus() == field->getTextField() &&
                                           velloro::test::selectsAll(field->getTextField()); }, 10000,
                              "the click gives the field the focus and the field selects its text"));
    }

    // Into a list's field: a click, everything typed over what it shows, and Enter.
    void enterInList(DropDownCtrl* list, const wxString& value)
    {
        clickInto(list->getTextCtrl());
        wxTextCtrl* field = list->getTextCtrl()->getTextField();
        field->SelectAll();
        type(value);
        key(WXK_RETURN);
    }

    // The colour pop-up from the swatch, and a click on the palette entry.
    void pickColour(int index)
    {
        click(bar->colourButton());
        ColourDlg* popup = bar->colourPopup();
        ASSERT_TRUE(waitUntil([&] { return velloro::test::isMapped(popup); }, 10000, "the colour pop-up opens"));
        const wxRect swatch = popup->swatchRect(index);
        click(popup, swatch.GetPosition() + swatch.GetSize() / 2);
        ASSERT_TRUE(waitUntil([&] { return !popup->IsShown(); }, 10000, "the colour pop-up closes with the choice"));
    }

    // A face of the list other than the one of the text.
    wxString otherFace() const
    {
        for (const wxString& face : bar->faceList()->getChoices())
            if (face != styleAt(text, 1).GetFontFaceName() && face.StartsWith("DejaVu"))
                return face;
        return bar->faceList()->getChoices().IsEmpty() ? wxString() : bar->faceList()->getChoices()[0];
    }

    void TearDown() override
    {
        EditorTest::TearDown();
    }

    CatcherFilter filter;
    TextCtrls* bar = nullptr;
};

struct Action {
    const char* name;
    std::function<void()> act;
    std::function<bool(const wxRichTextAttr&)> has;
};

}  // namespace

// Every control of the bar, and the shortcut keys, change the selection only; with nothing selected
// they arm the style that the next typed character receives.
TEST_F(FormatBarTest, EachControlFormatsTheSelectionOrTheNextCharacter)
{
    const wxString face = otherFace();
    ASSERT_FALSE(face.empty());
    const wxColour palette9(73, 147, 199);
    const std::vector<Action> actions = {
        {"bold button", [this] { click(bar->boldButton()); },
         [](const wxRichTextAttr& a) { return a.GetFontWeight() == wxFONTWEIGHT_BOLD; }},
        {"italic button", [this] { click(bar->italicButton()); },
         [](const wxRichTextAttr& a) { return a.GetFontStyle() == wxFONTSTYLE_ITALIC; }},
        {"underline button", [this] { click(bar->underlineButton()); },
         [](const wxRichTextAttr& a) { return a.GetFontUnderlined(); }},
        {"Ctrl+B", [] { key('B', wxMOD_CONTROL); },
         [](const wxRichTextAttr& a) { return a.GetFontWeight() == wxFONTWEIGHT_BOLD; }},
        {"Ctrl+I", [] { key('I', wxMOD_CONTROL); },
         [](const wxRichTextAttr& a) { return a.GetFontStyle() == wxFONTSTYLE_ITALIC; }},
        {"Ctrl+U", [] { key('U', wxMOD_CONTROL); },
         [](const wxRichTextAttr& a) { return a.GetFontUnderlined(); }},
        {"face list", [this, face] { enterInList(bar->faceList(), face); },
         [face](const wxRichTextAttr& a) { return a.GetFontFaceName() == face; }},
        {"size field", [this] { enterInList(bar->sizeList(), "16"); },
         [](const wxRichTextAttr& a) { return a.GetFontSize() == 16; }},
        {"colour pop-up", [this] { pickColour(9); },
         [palette9](const wxRichTextAttr& a) { return a.GetTextColour() == palette9; }},
    };
    for (const Action& action : actions) {
        SCOPED_TRACE(action.name);
        // On a selection: "abc" changes, "def" does not.
        text->SetValue("abc def");
        ASSERT_TRUE(window->focus(text));
        text->SetSelection(0, 3);
        drain();
        action.act();
        EXPECT_TRUE(waitUntil([&] { return action.has(styleAt(text, 1)); }, 10000, "the selection takes the format"));
        EXPECT_FALSE(action.has(styleAt(text, 5)));
        EXPECT_TRUE(text->HasSelection());

        // Nothing selected: the next typed character has it, the text before does not.
        text->SetValue("abc def");
        ASSERT_TRUE(window->focus(text));
        text->SetInsertionPointEnd();
        drain();
        action.act();
        ASSERT_TRUE(waitUntil([&] { return wxWindow::FindFocus() == text; }, 10000, "the keyboard focus is back in the text"));
        type("x");
        ASSERT_EQ(text->GetValue(), "abc defx");
        EXPECT_TRUE(action.has(styleAt(text, 7)));
        EXPECT_FALSE(action.has(styleAt(text, 5)));
        // Back to plain text for the next row.
        text->SetValue("");
        text->applyBasicStyle(0, bar);
    }
}

// The shortcut keys flip the bar's own buttons, so that bar and text agree.
TEST_F(FormatBarTest, ShortcutKeysFlipTheBarsButtons)
{
    const std::vector<std::pair<int, LvButton*>> keys = {
        {'B', bar->boldButton()}, {'I', bar->italicButton()}, {'U', bar->underlineButton()}};
    for (const auto& [letter, button] : keys) {
        SCOPED_TRACE(std::string(1, static_cast<char>(letter)));
        ASSERT_FALSE(button->isToggled());
        key(letter, wxMOD_CONTROL);
        EXPECT_TRUE(button->isToggled());
        key(letter, wxMOD_CONTROL);
        EXPECT_FALSE(button->isToggled());
    }
}

// A size outside what the text can take is refused: the field shows the last size again and the text
// keeps its size; a good size counts when the field is left as when it is ended with Enter.
TEST_F(FormatBarTest, SizeFieldRefusesZeroAndTooLarge)
{
    struct Row {
        const char* typed;
        bool leave;  // end the entry by leaving the field instead of Enter
        int applied;
    };
    const Row rows[] = {{"0", false, 12}, {"95", false, 12}, {"95", true, 12}, {"18", true, 18}, {"90", false, 90}};
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.typed) + (row.leave ? " left" : " Enter"));
        text->SetValue("abc def");
        text->SetStyle(wxRichTextRange(0, 7), [] {
            wxRichTextAttr a;
            a.SetFontPointSize(12);
            return a;
        }());
        ASSERT_TRUE(window->focus(text));
        text->SetSelection(0, 3);
        text->updateFormatControls();
        ASSERT_EQ(bar->sizeText(), "12");
        clickInto(bar->sizeList()->getTextCtrl());
        wxTextCtrl* field = bar->sizeList()->getTextCtrl()->getTextField();
        field->SelectAll();
        type(row.typed);
        EXPECT_EQ(field->GetValue(), row.typed);
        if (row.leave)
            ASSERT_TRUE(velloro::test::focus(text));
        else
            key(WXK_RETURN);
        drain();
        EXPECT_EQ(styleAt(text, 1).GetFontSize(), row.applied);
        EXPECT_EQ(styleAt(text, 5).GetFontSize(), 12);
        EXPECT_EQ(bar->sizeText(), wxString::Format("%d", row.applied));
        EXPECT_EQ(bar->getFont().GetPointSize(), row.applied);
    }
}

// A face half typed into the list is never applied: another control of the bar uses the chosen face,
// and leaving the field shows the chosen face again.
TEST_F(FormatBarTest, HalfTypedFaceIsNotApplied)
{
    text->SetSelection(0, 3);
    text->updateFormatControls();
    const wxString chosen = bar->faceName();
    ASSERT_FALSE(chosen.empty());
    clickInto(bar->faceList()->getTextCtrl());
    type("DejaV");
    ASSERT_NE(bar->faceList()->getValue(), chosen);  // the list completes what is typed
    click(bar->boldButton());
    ASSERT_TRUE(isBoldAt(text, 1));
    EXPECT_EQ(styleAt(text, 1).GetFontFaceName(), chosen);
    EXPECT_EQ(bar->getFont().GetFaceName(), chosen);
    ASSERT_TRUE(window->focus(text));
    drain();
    EXPECT_EQ(bar->faceList()->getValue(), chosen);
    // Escape in the list drops the entry as well.
    clickInto(bar->faceList()->getTextCtrl());
    type("DejaV");
    key(WXK_ESCAPE);
    EXPECT_EQ(bar->faceList()->getValue(), chosen);
    EXPECT_EQ(styleAt(text, 1).GetFontFaceName(), chosen);
}

// The colour pop-up posts a colour only when one is chosen; the fixed page width greys the lists.
TEST_F(FormatBarTest, ColourPopupAndFixedPageWidth)
{
    text->SetSelection(0, 3);
    // A colour the palette does not hold: opening and closing the pop-up without a choice changes nothing.
    bar->setColour(wxColour(1, 2, 3));
    click(bar->colourButton());
    ASSERT_TRUE(waitUntil([&] { return velloro::test::isMapped(bar->colourPopup()); }, 10000, "the colour pop-up opens"));
    click(bar->colourButton());
    ASSERT_TRUE(waitUntil([&] { return !bar->colourPopup()->IsShown(); }, 10000, "the second click closes the pop-up"));
    EXPECT_EQ(bar->getColour(), wxColour(1, 2, 3));
    EXPECT_NE(styleAt(text, 1).GetTextColour(), wxColour(1, 2, 3));
    EXPECT_EQ(bar->colourButton()->getFillColour(), wxColour(1, 2, 3));

    prefsStore->setString(STATIC_PAGE_WIDTH, "1");
    EXPECT_FALSE(bar->faceList()->getTextCtrl()->IsEnabled());
    EXPECT_FALSE(bar->sizeList()->getTextCtrl()->IsEnabled());
    prefsStore->setString(STATIC_PAGE_WIDTH, "2");
    EXPECT_TRUE(bar->faceList()->getTextCtrl()->IsEnabled());
    EXPECT_TRUE(bar->sizeList()->getTextCtrl()->IsEnabled());
}

// The face list offers every face the toolkit knows, each once, in the order of their character codes.
TEST_F(FormatBarTest, FaceListHoldsEachInstalledFaceOnceInCodeOrder)
{
    std::vector<wxString> expected;
    for (const wxString& face : wxFontEnumerator::GetFacenames(wxFONTENCODING_SYSTEM, false))
        expected.push_back(face);
    std::sort(expected.begin(), expected.end(), [](const wxString& a, const wxString& b) { return a.compare(b) < 0; });
    expected.erase(std::unique(expected.begin(), expected.end()), expected.end());
    ASSERT_FALSE(expected.empty());
    const wxArrayString& choices = bar->faceList()->getChoices();
    EXPECT_EQ(std::vector<wxString>(choices.begin(), choices.end()), expected);
}
