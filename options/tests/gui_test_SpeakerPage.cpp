// The speakers page and its rows with real input: default Alt+letter keys and their labels, the
// pop-up's waste bin, rows removed after the registry's notification, keys that survive a list
// replaced by a transcript's, fonts over whole paragraphs as one undo step, renames and key capture, and
// the shared font chooser with its format bar.
#include <gtk/gtk.h>
#include <wx/uiaction.h>
#include <wx/weakref.h>

#include "OptionsTestSupport.h"
#include "core/PreferenceKeys.h"
#include "core/Stores.h"
#include "options/HidingBar.h"
#include "options/KeyPicker.h"
#include "options/SpeakerOptPanel.h"
#include "options/SpeakerRow.h"
#include "transcript/LvRichTextCtrl.h"
#include "transcript/Speaker.h"
#include "transcript/SpeakerRegistry.h"
#include "widgets/LvButton.h"
#include "widgets/LvCheckBox.h"
#include "widgets/LvTextCtrl.h"
#include "core/SharedConstants.h"
#include "transcript/TextCtrls.h"
#include "widgets/dialogs/ColourDlg.h"
#include "widgets/dialogs/DropDownCtrl.h"
#include "widgets/dialogs/FontDlg.h"
#include "widgets/dialogs/MessageDlg.h"
#include "widgets/dialogs/ToolPopup.h"

using namespace optionstest;

namespace {

class SpeakerPageTest : public OptionsTest {
protected:
    void SetUp() override
    {
        OptionsTest::SetUp();
        page = bar->speakerPage();
    }
    // A speaker added as a transcript's list does it; the page lays itself out once the event is done.
    Speaker* add(const char* name)
    {
        Speaker* s = SpeakerRegistry::instance().addSpeaker(name);
        settle(20);
        return s;
    }
    static wxString keyOf(Speaker* s) { return s->hotkeyPrefKey(); }
    SpeakerOptPanel* page = nullptr;
};

TEST_F(SpeakerPageTest, NewSpeakersGetFreeAltLettersAndNumberedLabels)
{
    click(page->addButton());
    ASSERT_EQ(page->rows().size(), 1u);
    SpeakerCtrl* first = page->rows()[0];
    EXPECT_EQ(first->nameField()->getValue(), "new speaker:");
    EXPECT_TRUE(focusIsIn(first->nameField()));
    EXPECT_EQ(keyOf(first->speaker()), "SPEAKER_KEY_0");
    EXPECT_EQ(hotkeyStore->getString("SPEAKER_KEY_0"), "ALT+65");
    EXPECT_EQ(hotkeyStore->getLabel("SPEAKER_KEY_0"), "Speaker 1");
    EXPECT_EQ(first->keyPicker()->textCtrl()->GetValue(), "ALT+A");

    click(page->addButton());
    EXPECT_EQ(page->rows().size(), 2u);
    EXPECT_EQ(hotkeyStore->getString("SPEAKER_KEY_1"), "ALT+66");
    EXPECT_EQ(hotkeyStore->getLabel("SPEAKER_KEY_1"), "Speaker 2");

    // A key read from the hotkey file is kept; a present but empty one gets the next free letter.
    hotkeyStore->setString("SPEAKER_KEY_2", "CTRL+ALT+49");
    hotkeyStore->setString("SPEAKER_KEY_3", "");
    add("C:");
    add("D:");
    EXPECT_EQ(hotkeyStore->getString("SPEAKER_KEY_2"), "CTRL+ALT+49");
    EXPECT_EQ(hotkeyStore->getString("SPEAKER_KEY_3"), "ALT+67");

    // Rows from the 27th on get no key, but their label.
    for (int i = 4; i < 27; ++i)
        add("more:");
    ASSERT_EQ(page->rows().size(), 27u);
    const wxString last = keyOf(page->rows()[26]->speaker());
    EXPECT_FALSE(hotkeyStore->has(last));
    EXPECT_EQ(hotkeyStore->getLabel(last), "Speaker 27");
}

TEST_F(SpeakerPageTest, WasteBinBesideTheHoveredRowRemovesThatSpeakerAndItsKey)
{
    add("A:");
    Speaker* second = add("B:");
    add("C:");
    settle(100);
    bar->scrollTo(page->GetPosition().y, 1);
    settle(100);
    SpeakerCtrl* row = page->rows()[1];
    wxWeakRef<wxWindow> weakRow(row);
    moveTo(row->nameField()->GetScreenRect().GetPosition() + wxPoint(10, 5));
    moveTo(row->nameField()->GetScreenRect().GetPosition() + wxPoint(12, 6));
    ASSERT_TRUE(page->toolPopup()->IsShown());
    EXPECT_EQ(page->hoveredRow(), row);
    wxWindow* bin = page->toolPopup()->FindWindow(SpeakerOptPanel::DELETE_ITEM_ID);
    ASSERT_NE(bin, nullptr);
    click(bin);
    EXPECT_TRUE(waitFor([&] { return !weakRow; }));
    EXPECT_EQ(SpeakerRegistry::instance().speakers().size(), 2u);
    EXPECT_FALSE(hotkeyStore->has(keyOf(second)));
    ASSERT_EQ(page->rows().size(), 2u);
    EXPECT_EQ(hotkeyStore->getLabel(keyOf(page->rows()[1]->speaker())), "Speaker 3");
    EXPECT_FALSE(weakRow);
    EXPECT_FALSE(page->toolPopup()->IsShown());

    // Leaving the page hides the pop-up.
    moveTo(page->rows()[0]->nameField()->GetScreenRect().GetPosition() + wxPoint(10, 5));
    EXPECT_TRUE(page->toolPopup()->IsShown());
    moveTo(text->GetScreenRect().GetPosition() + wxPoint(200, 200));
    moveTo(text->GetScreenRect().GetPosition() + wxPoint(210, 210));
    EXPECT_FALSE(page->toolPopup()->IsShown());
}

TEST_F(SpeakerPageTest, RowsGoAwayOnlyAfterTheRegistryHasNotifiedEveryone)
{
    Speaker* s = add("A:");
    wxWeakRef<wxWindow> row(page->rows()[0]);
    // An observer after the page still gets the event with the row alive and unlisted.
    struct Late : SpeakerObserver {
        wxWeakRef<wxWindow>* row = nullptr;
        bool aliveDuringEvent = false;
        void speakerChanged(int event, Speaker*) override
        {
            if (event == SPEAKER_REMOVING)
                aliveDuringEvent = bool(*row);
        }
    } late;
    late.row = &row;
    SpeakerRegistry::instance().addObserver(&late);
    SpeakerRegistry::instance().removeSpeaker(s);
    SpeakerRegistry::instance().removeObserver(&late);
    EXPECT_TRUE(late.aliveDuringEvent);
    EXPECT_TRUE(page->rows().empty());
    ASSERT_TRUE(row);
    EXPECT_FALSE(row->IsShown());
    EXPECT_TRUE(waitFor([&] { return !row; }));
}

TEST_F(SpeakerPageTest, SpeakerKeysSurviveAListReplacedByATranscriptsList)
{
    Speaker* a = add("A:");
    add("B:");
    Speaker* c = add("C:");
    hotkeyStore->setString(keyOf(a), "CTRL+ALT+49");
    const wxString cKey = hotkeyStore->getString(keyOf(c));  // ALT+67
    SpeakerRegistry::instance().removeSpeaker(SpeakerRegistry::instance().speakers()[1]);  // a gap at 1
    settle(60);
    SpeakerRegistry::instance().removeAllSpeakers();
    settle(60);
    // The keys were renumbered without the gap and are still there.
    EXPECT_EQ(hotkeyStore->getString("SPEAKER_KEY_0"), "CTRL+ALT+49");
    EXPECT_EQ(hotkeyStore->getString("SPEAKER_KEY_1"), cKey);
    EXPECT_FALSE(hotkeyStore->has("SPEAKER_KEY_2"));
    // The transcript's speakers take them over.
    Speaker* first = add("X:");
    Speaker* second = add("Y:");
    EXPECT_EQ(hotkeyStore->getString(keyOf(first)), "CTRL+ALT+49");
    EXPECT_EQ(hotkeyStore->getString(keyOf(second)), cKey);
    EXPECT_EQ(page->rows().size(), 2u);
}

TEST_F(SpeakerPageTest, FontOverWholeParagraphsIsAskedAndOneUndoStep)
{
    Speaker* a = add("A:");
    add("B:");
    processor->ClearCommands();
    // Without speaker paragraphs nothing is asked.
    {
        BoxAnswerer answers;
        click(page->fontToParagraphBox());
        settle(200);
        EXPECT_TRUE(answers.seen.empty());
    }
    EXPECT_EQ(prefsStore->getString(APPLY_FONT_TO_PARA), "1");
    click(page->fontToParagraphBox());
    EXPECT_EQ(prefsStore->getString(APPLY_FONT_TO_PARA), "0");

    SpeakerRegistry::instance().addHistory(0, a);
    for (int answer : {MessageDlg::ID_NO, MessageDlg::ID_YES}) {
        BoxAnswerer answers({answer});
        click(page->fontToParagraphBox());
        answers.waitSeen(1);
        ASSERT_EQ(answers.seen.size(), 1u);
        EXPECT_TRUE(answers.seen[0].text.Contains("formatting of the existing paragraphs"));
        EXPECT_EQ(prefsStore->getString(APPLY_FONT_TO_PARA), "1");
        EXPECT_EQ(processor->CanUndo(), answer == MessageDlg::ID_YES);
        if (answer == MessageDlg::ID_NO)
            click(page->fontToParagraphBox());  // off again, nothing asked
    }
    EXPECT_EQ(processor->GetCurrentCommand()->GetName(), "Set Speaker-Font");
    processor->Undo();
    settle();
    EXPECT_EQ(prefsStore->getString(APPLY_FONT_TO_PARA), "0");
    EXPECT_FALSE(page->fontToParagraphBox()->getValue());
    EXPECT_FALSE(processor->CanUndo());
}

TEST_F(SpeakerPageTest, RowRenamesUndoablyAndCapturesItsKey)
{
    Speaker* a = add("A:");
    Speaker* b = add("B:");
    SpeakerCtrl* row = page->rows()[1];
    processor->ClearCommands();
    click(row->nameField());
    row->nameField()->getTextField()->SelectAll();
    type("Bea:");
    click(text);
    settle(100);
    EXPECT_EQ(b->name(), "Bea:");
    ASSERT_TRUE(processor->CanUndo());
    processor->Undo();
    settle();
    EXPECT_EQ(b->name(), "B:");
    EXPECT_EQ(row->nameField()->getValue(), "B:");

    // The key picker: F10 is taken at once; the first speaker's Alt+A is moved after a question.
    click(row->keyPicker());
    EXPECT_TRUE(row->keyPicker()->isCapturing());
    key(WXK_F10);
    EXPECT_FALSE(row->keyPicker()->isCapturing());
    EXPECT_EQ(hotkeyStore->getString(keyOf(b)), "349");
    EXPECT_EQ(row->keyPicker()->textCtrl()->GetValue(), "F10");
    {
        BoxAnswerer answers({MessageDlg::ID_YES});
        click(row->keyPicker());
        key('A', wxMOD_ALT);
        answers.waitSeen(1);
        ASSERT_EQ(answers.seen.size(), 1u);
        EXPECT_TRUE(answers.seen[0].text.Contains("already in use for Speaker 1")) << answers.seen[0].text;
    }
    EXPECT_EQ(hotkeyStore->getString(keyOf(a)), "");
    EXPECT_EQ(hotkeyStore->getString(keyOf(b)), "ALT+65");
    EXPECT_EQ(page->rows()[0]->keyPicker()->textCtrl()->GetValue(), "");
    // Escape gives up; Delete clears.
    click(row->keyPicker());
    key(WXK_ESCAPE);
    EXPECT_EQ(hotkeyStore->getString(keyOf(b)), "ALT+65");
    click(row->keyPicker());
    key(WXK_DELETE);
    EXPECT_EQ(hotkeyStore->getString(keyOf(b)), "");
}

}  // namespace

// The row's font button opens the shared chooser with the speaker's font; each control of its format bar
// restyles the speaker as one undo step, and a face half typed into its list is never taken. Shots of
// the chooser as it opens and with its three toggles on.
TEST_F(SpeakerPageTest, FontChooserRestylesTheSpeakerWithItsFormatBar)
{
    FontDlg::setBarFactory(FormatBarHolder::factory());
    Speaker* a = add("A:");
    ASSERT_EQ(page->rows().size(), 1u);
    const wxFont before = a->font();
    processor->ClearCommands();
    click(page->rows()[0]->fontButton());
    FontDlg* chooser = FontDlg::instance();
    ASSERT_TRUE(waitFor([&] { return chooser->IsShownOnScreen(); }));
    auto* holder = dynamic_cast<FormatBarHolder*>(chooser->getFormatBar());
    ASSERT_NE(holder, nullptr);
    TextCtrls* formatBar = holder->bar();
    EXPECT_EQ(formatBar->getFont().GetPointSize(), before.GetPointSize());
    EXPECT_FALSE(formatBar->isBold());

    // What the chooser's own window shows (written as PNG).
    auto shot = [&](const char* name) {
        chooser->Refresh();
        chooser->Update();
        settle(250);
        const wxSize size = chooser->GetClientSize();
        wxImage image(size.x, size.y);
        GdkWindow* window = gtk_widget_get_window(chooser->GetHandle());
        GdkPixbuf* pixbuf = window ? gdk_pixbuf_get_from_window(window, 0, 0, size.x, size.y) : nullptr;
        if (!pixbuf)
            return wxImage();
        const int channels = gdk_pixbuf_get_n_channels(pixbuf), stride = gdk_pixbuf_get_rowstride(pixbuf);
        for (int y = 0; y < size.y; ++y)
            for (int x = 0; x < size.x; ++x) {
                const guchar* p = gdk_pixbuf_get_pixels(pixbuf) + y * stride + x * channels;
                image.SetRGB(x, y, p[0], p[1], p[2]);
            }
        g_object_unref(pixbuf);
        image.SaveFile(wxString(VELLORO_GALLERY_DIR) + "/" + name, wxBITMAP_TYPE_PNG);
        return image;
    };
    auto at = [&](wxWindow* w, wxPoint offset) { return chooser->ScreenToClient(w->GetScreenPosition()) + offset; };
    const wxImage plain = shot("font-chooser.png");
    EXPECT_EQ(velloro::test::pixelAt(plain, at(chooser->getPanel(), wxPoint(1, 1))), PANEL_COLOUR);
    EXPECT_EQ(velloro::test::pixelAt(plain, wxPoint(2, plain.GetHeight() - 3)), wxColour(255, 255, 255));
    EXPECT_EQ(velloro::test::pixelAt(plain, at(formatBar->boldButton(), wxPoint(1, 1))), wxColour(113, 113, 113));

    click(formatBar->boldButton());
    EXPECT_TRUE(waitFor([&] { return a->font().GetWeight() == wxFONTWEIGHT_BOLD; }));
    ASSERT_TRUE(processor->CanUndo());

    // Half a face typed, then another control: the speaker keeps its face.
    click(formatBar->faceList()->getTextCtrl());
    settle(100);
    formatBar->faceList()->getTextCtrl()->getTextField()->SelectAll();
    type("DejaV");
    ASSERT_TRUE(waitFor([&] { return formatBar->faceList()->getValue().StartsWith("DejaV"); }));
    click(formatBar->italicButton());
    EXPECT_TRUE(waitFor([&] { return a->font().GetStyle() == wxFONTSTYLE_ITALIC; }));
    EXPECT_EQ(a->font().GetFaceName(), before.GetFaceName());
    click(formatBar->underlineButton());
    EXPECT_TRUE(waitFor([&] { return a->font().GetUnderlined(); }));
    // The colour pop-up of the chooser's bar gives the speaker its font colour; the chooser stays.
    click(formatBar->colourButton());
    ColourDlg* colours = formatBar->colourPopup();
    ASSERT_TRUE(waitFor([&] { return colours->IsShownOnScreen(); }));
    settle(100);
    const wxRect swatch = colours->swatchRect(9);
    clickAt(colours->ClientToScreen(swatch.GetPosition() + swatch.GetSize() / 2));
    EXPECT_TRUE(waitFor([&] { return a->fontColour() == wxColour(73, 147, 199); }));
    EXPECT_TRUE(chooser->IsShown());

    const wxImage toggled = shot("font-chooser-toggled.png");
    EXPECT_EQ(velloro::test::pixelAt(toggled, at(formatBar->boldButton(), wxPoint(1, 1))), wxColour(71, 71, 71));
    chooser->Hide();
    FontDlg::setBarFactory(nullptr);
}
