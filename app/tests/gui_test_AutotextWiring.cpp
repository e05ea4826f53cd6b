// Autotext in a real editor, wired as the main window wires it: a mnemonic typed with real keys
// expands in one undo step, an autotext hotkey writes its entry, and both survive a restart of the
// stores, also when the program ended without its regular shutdown.
#include <memory>
#include <optional>

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/log.h>
#include <wx/sizer.h>

#include "app/AutotextWiring.h"
#include "autotext/AutoTextRegistry.h"
#include "core/AppFonts.h"
#include "core/CommonUtil.h"
#include "core/HotkeyKeys.h"
#include "core/PreferenceKeys.h"
#include "core/SharedConstants.h"
#include "core/Stores.h"
#include "input/Hotkeys.h"
#include "testsupport/Driver.h"
#include "testsupport/TestSupport.h"
#include "transcript/LvRichTextCtrl.h"
#include "transcript/TextCtrls.h"
#include "widgets/ScrollBar.h"

using velloro::test::destroyAndWait;
using velloro::test::drain;
using velloro::test::key;
using velloro::test::waitUntil;

namespace {

// Builds an editor as the main window does: a scroll bar and a format bar beside it, undo through
// the shared command processor, and stores kept in a temporary folder. Entry 0 is reached with
// "mfg" and entry 1 with "dr".
class AutotextWiringTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The fonts are made once for each process, so the second and later tests find them ready.
        if (!AppFonts::fixedFont.IsOk())
            AppFonts::init();
        // SetActiveTarget returns the target it replaces, which is deleted here so that messages
        // go to standard error.
        delete wxLog::SetActiveTarget(new wxLogStderr);
        openStores();
        prefs->setString(AUTOTEXT_ + "0", "with kind regards");
        // Only the text before "<--" is written, as the "(dr." case shows: it gives "(Doctor.".
        prefs->setString(AUTOTEXT_ + "1", "Doctor <-- the title only");
        AutoTextRegistry::instance().load();
        AutoTextRegistry::instance().assign(0, "mfg");
        AutoTextRegistry::instance().assign(1, "dr");
        installAutotextHooks();

        // Both the undo and redo checks rely on this processor, which holds at most 150 steps and
        // is the one shared with the editor.
        processor = new wxCommandProcessor(150);
        sharedCommandProcessor = processor;
        frame = new wxFrame(nullptr, wxID_ANY, "Velloro autotext", wxPoint(20, 20), wxSize(600, 300));
        auto* sizer = new wxBoxSizer(wxHORIZONTAL);
        bar = new ScrollBar(frame, LvRichTextCtrl::SCROLLBAR_ID, wxDefaultPosition, wxSize(16, 16));
        formatBar = TextCtrls::createForToolbar(frame);
        editor = new LvRichTextCtrl(frame, 206, formatBar, bar);
        bar->setTarget(editor, true);
        sizer->Add(editor, 1, wxEXPAND);
        sizer->Add(bar, 0, wxEXPAND);
        auto* column = new wxBoxSizer(wxVERTICAL);
        column->Add(sizer, 1, wxEXPAND);
        column->Add(formatBar->getSizer(), 0, wxEXPAND | wxALL, 4);
        frame->SetSizer(column);
        // The main window asks the autotext hotkeys first, before the editor sees the key.
        editor->Bind(wxEVT_KEY_DOWN, [](wxKeyEvent& e) {
            // A key that writes an autotext entry is used up here; any other key goes on to the
            // editor.
            if (!writeAutotextForHotkey(e))
                e.Skip();
        });
        frame->Show();
        frame->Raise();
        // Real keys reach only a window that is mapped and holds the focus, so both are required
        // before any test types.
        ASSERT_TRUE(waitUntil([this] { return velloro::test::isMapped(frame); }, 10000, "the editor's window shows"));
        ASSERT_TRUE(velloro::test::focus(editor));
    }

    void TearDown() override
    {
        // The hook points into this editor; it is cleared so that no later code can call it after
        // the editor is gone.
        editorHooks().replaceMnemonic = nullptr;
        // The format bar's sizer is detached first, because the test deletes the format bar itself
        // after the frame.
        frame->GetSizer()->Detach(formatBar->getSizer());
        destroyAndWait(frame);
        delete formatBar;
        sharedCommandProcessor = nullptr;
        delete processor;
        stores.reset();
    }

    void openStores()
    {
        // The old stores are closed before the new ones open on the same prefs.pref, which is how
        // the restart test starts the stores afresh.
        stores.reset();
        stores.emplace(velloro::test::ScopedStores::ALL, wxFileName(wxString::FromUTF8(dir.path()), "prefs.pref"));
        prefs = &stores->prefs();
        hotkeys = &stores->hotkeys();
        translations = &stores->translations();
        prefs->setString(TIMESTAMP_FORMAT, "#HH:MM:SS-m#");
        prefs->setString(TEXTPANEL_BASIC_FONT, CommonUtil::fontToString(wxFont(wxFontInfo(12).FaceName("Liberation Sans"))));
        prefs->setString(TEXTPANEL_BASIC_COLOUR, "0,0,0");
        // The file is read here; in the restart test it holds what the earlier stores saved.
        prefs->load();
        translations->setString("ACTION_REPLACE_MNEMONIC", "Replace abbreviation with text element");
        translations->setString("ACTION_SET_CARET", "Position caret");
        registerHotkeyDefaults(*hotkeys, *translations);
    }

    bool typeAndWait(const char* typed, const wxString& expected)
    {
        // Each key is a real key event, and the editor is given up to five seconds to show exactly
        // the expected text.
        velloro::test::type(typed);
        return waitUntil([&] { return editor->GetValue() == expected; }, 5000,
                         std::string("the editor shows \"") + expected.utf8_string() + "\" after \"" + typed + "\" was typed");
    }

    void clearEditor()
    {
        editor->clearContent();
        // Events still waiting from the clear are handled first, so the next keys reach an empty
        // editor.
        drain();
    }

    velloro::test::TempDir dir;
    std::optional<velloro::test::ScopedStores> stores;
    Preferences* prefs = nullptr;
    Preferences* hotkeys = nullptr;
    Preferences* translations = nullptr;
    wxCommandProcessor* processor = nullptr;
    wxFrame* frame = nullptr;
    ScrollBar* bar = nullptr;
    TextCtrls* formatBar = nullptr;
    LvRichTextCtrl* editor = nullptr;
};

TEST_F(AutotextWiringTest, TypedMnemonicExpandsAtTheSeparatorInOneUndoStep)
{
    const struct {
        const char* typed;
        const char* expected;
    } cases[] = {
        {"Yours mfg ", "Yours with kind regards "},
        {"mfg,", "with kind regards,"},
        {"mfgx ", "mfgx "},
        {"Mfg ", "Mfg "},
        {"(dr.", "(Doctor."},
    };
    for (const auto& c : cases) {
        clearEditor();
        EXPECT_TRUE(typeAndWait(c.typed, c.expected)) << c.typed << " -> " << editor->GetValue();
        // The caret stands right after the separator, and its position is the index of the last
        // character: "with kind regards," has 18 characters, so the caret is at 17.
        EXPECT_EQ(editor->GetCaretPosition(), long(wxString(c.expected).length()) - 1) << c.typed;
    }

    clearEditor();
    ASSERT_TRUE(typeAndWait("so mfg ", "so with kind regards "));
    // The first undo takes back only the expansion and leaves the separator, with the caret after
    // the space at index 6; the second undo removes the space itself.
    editor->Undo();
    EXPECT_EQ(editor->GetValue(), "so mfg ");
    EXPECT_EQ(editor->GetCaretPosition(), 6);  // after the space
    editor->Undo();
    EXPECT_EQ(editor->GetValue(), "so mfg");
    editor->Redo();
    editor->Redo();
    EXPECT_EQ(editor->GetValue(), "so with kind regards ");
}

TEST_F(AutotextWiringTest, EnterExpandsBeforeTheNewParagraph)
{
    ASSERT_TRUE(typeAndWait("mfg", "mfg"));
    key(WXK_RETURN);
    EXPECT_TRUE(waitUntil([&] { return editor->GetValue() == "with kind regards\n"; }, 5000, "Return expands the mnemonic"))
        << editor->GetValue();
}

TEST_F(AutotextWiringTest, AutotextHotkeyWritesTheEntryInOneUndoStep)
{
    ASSERT_TRUE(typeAndWait("Hi ", "Hi "));
    // The entry is written at the caret as it stands, without any separator being added before or
    // after it.
    key('1', wxMOD_ALT);  // AUTOTEXTKEY_0 is Alt+1
    EXPECT_EQ(editor->GetValue(), "Hi with kind regards");
    key('2', wxMOD_ALT);
    EXPECT_EQ(editor->GetValue(), "Hi with kind regardsDoctor");
    editor->Undo();
    EXPECT_EQ(editor->GetValue(), "Hi with kind regards");
}

// The program ends without its shutdown (no registry save): the saved file still pairs the
// mnemonics with their texts, and after the restart both the mnemonic and the hotkey work.
TEST_F(AutotextWiringTest, MnemonicsAndHotkeyTextsSurviveARestart)
{
    // Only the preferences are saved here, so the file alone must carry the new mnemonic and the
    // new text.
    AutoTextRegistry::instance().assign(0, "gruss");
    prefs->setString(AUTOTEXT_ + "0", "Best wishes");
    ASSERT_TRUE(prefs->save());

    openStores();
    AutoTextRegistry::instance().load();
    EXPECT_EQ(AutoTextRegistry::instance().mnemonicFor(0), "gruss");
    // The old mnemonic must be gone after the restart, since entry 0 now answers only to "gruss".
    EXPECT_FALSE(AutoTextRegistry::instance().hasMnemonic("mfg"));
    ASSERT_TRUE(typeAndWait("gruss ", "Best wishes "));
    key('1', wxMOD_ALT);
    EXPECT_EQ(editor->GetValue(), "Best wishes Best wishes");
}

}  // namespace
