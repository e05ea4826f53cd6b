// Transcripts that cannot be read as they are on disk: the main window opens what can be read and tells
// the user, in the language chosen, what differs from the file (a save would write it over the file).
#include "app/AppEventFilter.h"
#include "app/LvApp.h"
#include "app/MainFrame.h"

#include "core/Stores.h"
#include "core/UserMessages.h"
#include "testsupport/BuildPlaces.h"
#include "testsupport/Driver.h"
#include "testsupport/TestSupport.h"
#include "transcript/TextPanel.h"
#include "widgets/LvButton.h"
#include "widgets/LvLabel.h"
#include "widgets/dialogs/MessageDlg.h"
#include "widgets/dialogs/ModalWindowStack.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/toplevel.h>

#include <memory>
#include <set>
#include <sys/stat.h>

using velloro::test::destroyAndWait;
using velloro::test::TempDir;
using velloro::test::readFile;
using velloro::test::OnWindowShown;
using velloro::test::waitUntil;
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
        ASSERT_TRUE(waitUntil([&] { return frame && velloro::test::isMapped(frame); }, 10000, "the main window shows"));
    }

    void TearDown() override
    {
        answer.reset();
        if (frame) {
            frame->transcript()->GetBuffer().Modify(false);
            destroyAndWait(frame);
        }
        velloro::test::drain();
        LvApp::shutDown();
        wxEvtHandler::RemoveFilter(&filter);
        UserMessages::reset();
        ::unsetenv("XDG_DATA_HOME");
    }

    // Answers every message box that comes, whenever it comes, with a click on its OK button, and keeps
    // the boxes' texts.
    void answerEveryBox(std::vector<wxString>& texts)
    {
        answer = std::make_unique<OnWindowShown>(
            [this](wxTopLevelWindow* w) { return dynamic_cast<MessageDlg*>(w) && !answered.count(w); },
            [this, &texts](wxTopLevelWindow* w) {
                auto* box = static_cast<MessageDlg*>(w);
                wxString text;
                for (wxWindow* child : box->GetChildren())
                    if (auto* label = dynamic_cast<LvLabel*>(child))
                        text += label->getFullText();
                texts.push_back(text);
                // The box closes once its loop has served the click; it is not answered twice meanwhile.
                answered.insert(w);
                w->Bind(wxEVT_DESTROY, [this, w](wxWindowDestroyEvent& e) {
                    if (e.GetEventObject() == w)
                        answered.erase(w);
                    e.Skip();
                });
                velloro::test::click(box->findButton(MessageDlg::ID_OK));
                // Ready for the next box (a watch ends outside its own action).
                wxTheApp->CallAfter([this, &texts] { answerEveryBox(texts); });
            });
    }

    // Opens the file as the open dialog does, answers every message box that comes with a click on its OK
    // button, and returns the boxes' texts once the program has served everything the open caused.
    std::vector<wxString> openAndAnswer(const std::string& path)
    {
        std::vector<wxString> texts;
        answerEveryBox(texts);
        EXPECT_TRUE(frame->onOpenFile(wxString::FromUTF8(path), false)) << path;
        // A message that comes once the load is over comes now, and is answered.
        velloro::test::drain();
        waitUntil([] { return !hasModalWindow(); }, 10000, "every box the open showed is answered");
        velloro::test::drain();
        answer.reset();
        return texts;
    }

    TempDir data;
    std::string docs;
    AppEventFilter filter;
    MainFrame* frame = nullptr;
    std::unique_ptr<OnWindowShown> answer;
    std::set<wxWindow*> answered;  // boxes clicked that have not gone yet
};

}  // namespace

TEST_F(DamagedTranscriptTest, NulBytesAndACutRtfAreOpenedAndTheUserIsTold)
{
    std::string rtf = readFile(velloro::test::sourcePath("transcript/formats/fuzz/corpus")
        + "/rtf/velloro-numbered-a4.rtf");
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
