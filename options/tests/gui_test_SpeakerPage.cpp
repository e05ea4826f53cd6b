// The speakers page and its rows with real input: default Alt+letter keys and their labels, the
// pop-up's waste bin, rows removed after the registry's notification, keys that survive a list
// replaced by a transcript's, fonts over whole paragraphs as one undo step, renames and key capture, and
// the shared font chooser with its format bar.
#include <string>
#include <vector>

#include <gtk/gtk.h>
#include <wx/base64.h>
#include <wx/weakref.h>

#include "OptionsTestSupport.h"
#include "core/PreferenceKeys.h"
#include "core/Stores.h"
#include "options/HidingBar.h"
#include "options/KeyPicker.h"
#include "options/SpeakerOptPanel.h"
#include "options/SpeakerRow.h"
#include "testsupport/BuildPlaces.h"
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
        drain();
        return s;
    }
    // Moves the pointer over a row's name, as the user does to reach its waste bin.
    void hover(SpeakerCtrl* row)
    {
        reveal(row);
        const wxPoint at = row->nameField()->GetScreenRect().GetPosition();
        moveTo(at + wxPoint(10, 5));
        moveTo(at + wxPoint(12, 6));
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
    EXPECT_TRUE(hasFocusIn(first->nameField()));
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
    SpeakerCtrl* row = page->rows()[1];
    wxWeakRef<wxWindow> weakRow(row);
    hover(row);
    ASSERT_TRUE(page->toolPopup()->IsShown());
    EXPECT_EQ(page->hoveredRow(), row);
    wxWindow* bin = page->toolPopup()->FindWindow(SpeakerOptPanel::DELETE_ITEM_ID);
    ASSERT_NE(bin, nullptr);
    click(bin);
    EXPECT_TRUE(waitUntil([&] { return !weakRow; }, 10000, "the deleted speaker's row goes"));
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
    EXPECT_TRUE(waitUntil([&] { return !row; }, 10000, "the removed speaker's row goes"));
}

TEST_F(SpeakerPageTest, SpeakerKeysSurviveAListReplacedByATranscriptsList)
{
    Speaker* a = add("A:");
    add("B:");
    Speaker* c = add("C:");
    hotkeyStore->setString(keyOf(a), "CTRL+ALT+49");
    const wxString cKey = hotkeyStore->getString(keyOf(c));  // ALT+67
    SpeakerRegistry::instance().removeSpeaker(SpeakerRegistry::instance().speakers()[1]);  // a gap at 1
    drain();
    SpeakerRegistry::instance().removeAllSpeakers();
    drain();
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
        click(page->fontToParagraphBox());  // a box would have been answered by now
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
    drain();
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
    clickIntoField(row->nameField());
    type("Bea:");
    click(text);
    EXPECT_EQ(b->name(), "Bea:");
    ASSERT_TRUE(processor->CanUndo());
    processor->Undo();
    drain();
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

// Speakers listed before the page was built (the main window builds its pages after its first paint):
// the two default speakers of a fresh start, and with them those of a transcript opened first (its
// speaker list read by the registry as the RTF reader hands it over, merged into the defaults). The
// page shows a row for each in the list's order, with its key, and renames and deletes through it.
TEST_F(SpeakerPageTest, SpeakersListedBeforeThePageWasBuiltHaveRowsWithKeysRenameAndDelete)
{
    struct Case {
        const char* what;
        std::vector<const char*> transcript;
    };
    const Case cases[] = {{"a fresh start", {}},
                          {"a transcript of four speakers opened first", {"Anna:", "Ben:", "Cleo:", "Dan:"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SpeakerRegistry& registry = SpeakerRegistry::instance();
        makeLateBar();
        registry.removeAllSpeakers();
        for (int i = 0; i < 10; ++i)
            hotkeyStore->remove(Preferences::numberedKey("SPEAKER_KEY_", i));
        // The two speakers the main window makes at its start.
        wxTextAttr style;
        style.SetFont(*wxNORMAL_FONT);
        style.SetTextColour(*wxBLACK);
        registry.addStyledSpeaker("I:", 239, 124, 0, style);
        registry.addStyledSpeaker("B:", 73, 147, 199, style);
        if (!c.transcript.empty()) {
            std::string list;
            for (const char* name : c.transcript)
                list += std::string(name) + "=#3264C8\n";
            const std::string block = "#SPEAKER_LIST_START#" + wxBase64Encode(list.data(), list.size()).ToStdString() +
                                      "\n#SPEAKER_LIST_END#\\'0A \\'0D";
            ASSERT_TRUE(registry.readSpeakerListBlock(block, [](wxRichTextAttr&, const std::string&) { return true; }));
        }
        const std::vector<Speaker*> listed = registry.speakers();
        ASSERT_EQ(listed.size(), 2 + c.transcript.size());
        EXPECT_FALSE(bar->pagesBuilt());

        bar->Show(true);
        frame->Layout();
        drain();
        page = bar->speakerPage();
        ASSERT_EQ(page->rows().size(), listed.size());
        for (size_t i = 0; i < listed.size(); ++i) {
            SpeakerCtrl* row = page->rows()[i];
            const wxString letter(static_cast<char>('A' + i));
            EXPECT_EQ(row->speaker(), listed[i]) << i;
            EXPECT_EQ(row->nameField()->getValue(), wxString::FromUTF8(listed[i]->name())) << i;
            EXPECT_EQ(hotkeyStore->getString(keyOf(listed[i])), wxString::Format("ALT+%d", 'A' + static_cast<int>(i))) << i;
            EXPECT_EQ(row->keyPicker()->textCtrl()->GetValue(), "ALT+" + letter) << i;
            EXPECT_EQ(hotkeyStore->getLabel(keyOf(listed[i])), wxString::Format("Speaker %d", static_cast<int>(i) + 1)) << i;
        }

        // Renamed through its row.
        SpeakerCtrl* last = page->rows().back();
        clickIntoField(last->nameField());
        type("Zoe:");
        click(text);
        EXPECT_EQ(listed.back()->name(), "Zoe:");

        // Deleted with the waste bin beside its row.
        hover(page->rows()[0]);
        ASSERT_TRUE(page->toolPopup()->IsShown());
        wxWindow* bin = page->toolPopup()->FindWindow(SpeakerOptPanel::DELETE_ITEM_ID);
        ASSERT_NE(bin, nullptr);
        click(bin);
        EXPECT_TRUE(waitUntil([&] { return page->rows().size() + 1 == listed.size(); }, 10000,
                              "the first speaker's row goes"));
        ASSERT_EQ(registry.speakers().size() + 1, listed.size());
        EXPECT_EQ(registry.speakers().front(), listed[1]);
        EXPECT_FALSE(hotkeyStore->has(keyOf(listed[0])));
    }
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
    ASSERT_TRUE(waitUntil([&] { return velloro::test::isMapped(chooser); }, 10000, "the font chooser opens"));
    auto* holder = dynamic_cast<FormatBarHolder*>(chooser->getFormatBar());
    ASSERT_NE(holder, nullptr);
    TextCtrls* formatBar = holder->bar();
    EXPECT_EQ(formatBar->getFont().GetPointSize(), before.GetPointSize());
    EXPECT_FALSE(formatBar->isBold());

    // What the chooser's own window shows (written as PNG).
    auto shot = [&](const char* name) {
        chooser->Refresh();
        chooser->Update();
        drain();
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
        image.SaveFile(wxString(velloro::test::galleryDir("options")) + "/" + name, wxBITMAP_TYPE_PNG);
        return image;
    };
    auto at = [&](wxWindow* w, wxPoint offset) { return velloro::test::positionIn(chooser, w) + offset; };
    const wxImage plain = shot("font-chooser.png");
    EXPECT_EQ(velloro::test::pixelAt(plain, at(chooser->getPanel(), wxPoint(1, 1))), PANEL_COLOUR);
    EXPECT_EQ(velloro::test::pixelAt(plain, wxPoint(2, plain.GetHeight() - 3)), wxColour(255, 255, 255));
    EXPECT_EQ(velloro::test::pixelAt(plain, at(formatBar->boldButton(), wxPoint(1, 1))), wxColour(113, 113, 113));

    click(formatBar->boldButton());
    EXPECT_TRUE(waitUntil([&] { return a->font().GetWeight() == wxFONTWEIGHT_BOLD; }, 10000, "the speaker turns bold"));
    ASSERT_TRUE(processor->CanUndo());

    // Half a face typed, then another control: the speaker keeps its face.
    clickIntoField(formatBar->faceList()->getTextCtrl());
    type("DejaV");
    ASSERT_TRUE(waitUntil([&] { return formatBar->faceList()->getValue().StartsWith("DejaV"); }, 10000,
                          "the face list shows the typed beginning"));
    click(formatBar->italicButton());
    EXPECT_TRUE(waitUntil([&] { return a->font().GetStyle() == wxFONTSTYLE_ITALIC; }, 10000, "the speaker turns italic"));
    EXPECT_EQ(a->font().GetFaceName(), before.GetFaceName());
    click(formatBar->underlineButton());
    EXPECT_TRUE(waitUntil([&] { return a->font().GetUnderlined(); }, 10000, "the speaker is underlined"));
    // The colour pop-up of the chooser's bar gives the speaker its font colour; the chooser stays.
    click(formatBar->colourButton());
    ColourDlg* colours = formatBar->colourPopup();
    ASSERT_TRUE(waitUntil([&] { return velloro::test::isMapped(colours); }, 10000, "the colour pop-up opens"));
    const wxRect swatch = colours->swatchRect(9);
    velloro::test::click(colours, swatch.GetPosition() + swatch.GetSize() / 2);
    EXPECT_TRUE(waitUntil([&] { return a->fontColour() == wxColour(73, 147, 199); }, 10000,
                          "the speaker takes the chosen colour"));
    EXPECT_TRUE(chooser->IsShown());

    const wxImage toggled = shot("font-chooser-toggled.png");
    EXPECT_EQ(velloro::test::pixelAt(toggled, at(formatBar->boldButton(), wxPoint(1, 1))), wxColour(71, 71, 71));
    chooser->Hide();
    FontDlg::setBarFactory(nullptr);
}
