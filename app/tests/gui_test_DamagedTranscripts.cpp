// Transcripts that cannot be read as they are on disk: the main window opens what can be read and tells
// the user, in the language chosen, what differs from the file (a save would write it over the file).
#include "app/AppEventFilter.h"
#include "app/LvApp.h"
#include "app/MainFrame.h"

#include "core/Stores.h"
#include "core/UserMessages.h"
#include "testsupport/TestSupport.h"
#include "transcript/TextPanel.h"
#include "widgets/LvButton.h"
#include "widgets/LvLabel.h"
#include "widgets/dialogs/MessageDlg.h"
#include "widgets/dialogs/ModalWindowStack.h"

#include <gtest/gtest.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include <memory>
#include <sys/stat.h>

using velloro::test::destroyAndWait;
using velloro::test::TempDir;
using velloro::test::readFile;
using velloro::test::runLoopFor;
using velloro::test::runLoopUntil;
using velloro::test::writeFile;

namespace {

// The bytes of a literal, NUL bytes included.
template <std::size_t N>
std::string bytesOf(const char (&literal)[N])
{
    return std::string(literal, N - 1);
}

class DamagedTranscriptTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ::setenv("XDG_DATA_HOME", data.path().c_str(), 1);
        docs = data.path() + "/docs";
        ::mkdir((data.path() + "/velloro").c_str(), 0700);
        ::mkdir(docs.c_str(), 0700);
        writeFile(data.path() + "/velloro/prefs.pref", "LANGUAGE=de\r\nLAST_PATH=" + docs + "\r\n");
        MessageDlg::installAsUserMessages();
        wxEvtHandler::AddFilter(&filter);
        frame = LvApp::startUp(StartOptions());
        filter.setMainWindow(frame);
        ASSERT_TRUE(runLoopUntil([&] { return frame && frame->IsShownOnScreen(); }, 5000));
    }

    void TearDown() override
    {
        answerTimer.reset();
        if (frame) {
            frame->transcript()->GetBuffer().Modify(false);
            destroyAndWait(frame);
        }
        runLoopFor(50);
        LvApp::shutDown();
        wxEvtHandler::RemoveFilter(&filter);
        UserMessages::reset();
        ::unsetenv("XDG_DATA_HOME");
    }

    // Opens the file as the open dialog does, then answers every message box that comes with a click on
    // its OK button; returns the boxes' texts.
    std::vector<wxString> openAndAnswer(const std::string& path)
    {
        std::vector<wxString> texts;
        answerTimer = std::make_unique<wxTimer>();
        bool clicked = false;
        answerTimer->Bind(wxEVT_TIMER, [&texts, &clicked](wxTimerEvent&) {
            // A box that was clicked counts once, however long it takes to close.
            if (clicked) {
                clicked = hasModalWindow();
                return;
            }
            auto* box = dynamic_cast<MessageDlg*>(hasModalWindow() ? topModalWindow() : nullptr);
            wxWindow* button = box && box->IsShownOnScreen() ? box->findButton(MessageDlg::ID_OK) : nullptr;
            if (!button)
                return;
            const wxPoint centre = button->GetScreenRect().GetPosition() + button->GetSize() / 2;
            wxUIActionSimulator sim;
            if (wxGetMousePosition() != centre) {
                sim.MouseMove(centre);
                return;
            }
            wxString text;
            for (wxWindow* child : box->GetChildren())
                if (auto* label = dynamic_cast<LvLabel*>(child))
                    text += label->getFullText();
            texts.push_back(text);
            clicked = true;
            sim.MouseClick();
        });
        answerTimer->Start(100);
        EXPECT_TRUE(frame->onOpenFile(wxString::FromUTF8(path), false)) << path;
        // The message comes once the load is over; give it the time to come and be answered.
        runLoopUntil([&] { return !texts.empty() && !hasModalWindow(); }, 3000);
        runLoopFor(300);
        answerTimer.reset();
        return texts;
    }

    TempDir data;
    std::string docs;
    AppEventFilter filter;
    MainFrame* frame = nullptr;
    std::unique_ptr<wxTimer> answerTimer;
};

}  // namespace

TEST_F(DamagedTranscriptTest, NulBytesAndACutRtfAreOpenedAndTheUserIsTold)
{
    std::string rtf = readFile(std::string(FORMATS_CORPUS_DIR) + "/rtf/velloro-numbered-a4.rtf");
    // Without its speaker list: the speakers of the process stay as they are for the tests after this one.
    const std::size_t list = rtf.find("#SPEAKER_LIST_START#");
    const std::size_t listEnd = rtf.find("#SPEAKER_LIST_END#");
    ASSERT_TRUE(list != std::string::npos && listEnd != std::string::npos);
    rtf.erase(list, listEnd + 18 - list);
    ASSERT_GT(rtf.size(), 400u);
    const wxString nul = translationStore->getString("TXT_NUL_BYTES");
    const wxString notUtf8 = translationStore->getString("TXT_NOT_UTF8");
    const wxString cut = translationStore->getString("RTF_TRUNCATED");
    ASSERT_TRUE(nul.StartsWith("Diese Datei enthält NUL-Bytes")) << nul;
    ASSERT_TRUE(cut.StartsWith("Diese RTF-Datei endet zu früh")) << cut;
    const struct {
        const char* name;
        std::string bytes;
        std::vector<wxString> told;
    } cases[] = {
        {"nul.txt", bytesOf("Anna: Guten\0 Tag\r\nBen: Hallo\0\0\r\n"), {nul}},
        {"nul-and-1252.txt", bytesOf("Gr\xfc\xdf\0" "e"), {nul + "\n\n" + notUtf8}},
        {"clean.txt", "Anna: Guten Tag\r\n", {}},
        {"cut.rtf", rtf.substr(0, rtf.size() * 2 / 3), {cut}},
        {"whole.rtf", rtf, {}},
    };
    for (const auto& c : cases) {
        const std::string path = docs + "/" + c.name;
        ASSERT_TRUE(writeFile(path, c.bytes));
        EXPECT_EQ(openAndAnswer(path), c.told) << c.name;
        EXPECT_EQ(frame->transcriptPath(), wxString::FromUTF8(path)) << c.name;
        EXPECT_FALSE(frame->transcript()->GetValue().empty()) << c.name;
        EXPECT_EQ(readFile(path), c.bytes) << c.name << ": the file itself stays as it was";
    }
    EXPECT_EQ(frame->transcript()->GetValue().Find('\0'), wxNOT_FOUND);
}
