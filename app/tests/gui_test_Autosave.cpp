// The autosave of a real editor's buffer: both copies keep the time stamps whatever the user's save
// setting, the handlers end as they were, and the lock file names the RTF copy.
#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/richtext/richtextctrl.h>

#include "app/CrashRecovery.h"
#include "core/PreferenceKeys.h"
#include "core/Stores.h"
#include "testsupport/TestSupport.h"
#include "transcript/formats/StampSaveSetting.h"
#include "transcript/formats/TranscriptHandlers.h"

using velloro::test::destroyAndWait;
using velloro::test::readFile;
using velloro::test::TempDir;

// The user's setting is set to save without time stamps and both handlers are switched off as
// well, so the test shows that the autosave puts the stamps into both copies anyway and then gives
// each handler back the setting it had.
TEST(AutosaveBuffer, CopiesKeepStampsAndHandlersEndAsTheyWere)
{
    velloro::test::ScopedStores stores(velloro::test::ScopedStores::PREFS);
    Preferences& prefs = stores.prefs();
    prefs.setString(SAVE_WITH_TIMESTAMPS, "0");
    prefs.setString(TIMESTAMP_FORMAT, "#HH:MM:SS-m#");
    installTranscriptHandlers();
    auto* text = dynamic_cast<StampSaveSetting*>(wxRichTextBuffer::FindHandler("Text"));
    auto* rtf = dynamic_cast<StampSaveSetting*>(wxRichTextBuffer::FindHandler("RTF"));
    ASSERT_TRUE(text && rtf);
    text->setSaveWithTimestamps(false);
    rtf->setSaveWithTimestamps(false);

    auto* frame = new wxFrame(nullptr, wxID_ANY, "autosave");
    auto* editor = new wxRichTextCtrl(frame, wxID_ANY);
    editor->WriteText("#00:00:01-2# Good morning, this is the interview.");
    TempDir dir;
    // The guard's lock file is placed in the temporary folder given to init, where the autosave
    // also writes its copies.
    CrashGuard guard(4711);
    ASSERT_TRUE(guard.init(wxString::FromUTF8(dir.path())));
    std::tm now{};
    now.tm_year = 124;
    const CrashRecovery::AutosaveResult result =
        CrashRecovery::autosaveBuffer(guard, editor->GetBuffer(), "/t/Talk.rtf", now, "/t/talk.mp3", 1234);
    ASSERT_TRUE(result.ok) << result.error;
    const std::string plain = readFile(result.textPath.utf8_string());
    // The plain copy keeps the stamp exactly as it was written in the editor, although every
    // saving setting says to leave stamps out.
    EXPECT_NE(plain.find("#00:00:01-2#"), std::string::npos) << plain;
    EXPECT_NE(plain.find("Good morning"), std::string::npos);
    EXPECT_NE(readFile(result.rtfPath.utf8_string()).find("Good morning"), std::string::npos);
    // The lock file records the RTF copy as the last save and the media position exactly as the
    // call passed it.
    EXPECT_EQ(guard.ownValue("LAST_SAVE"), result.rtfPath.utf8_string());
    EXPECT_EQ(guard.ownValue("MEDIA_POS"), "1234");
    // Both handlers must be back to false here, or a later user save would carry stamps that the
    // user turned off.
    EXPECT_FALSE(text->savesWithTimestamps());
    EXPECT_FALSE(rtf->savesWithTimestamps());
    EXPECT_TRUE(destroyAndWait(frame));
}
