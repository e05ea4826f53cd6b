// What the panel hands to the paragraph-time estimator after edits: the text read again from the first
// changed paragraph only, and the speaker history read again from there. Whatever the user did, both
// are exactly what a reading of the whole text gives.
#include <functional>
#include <string>
#include <vector>

#include "testsupport/Driver.h"
#include "transcript/Speaker.h"
#include "transcript/tests/PanelTestSupport.h"

using namespace paneltest;
namespace drv = velloro::test;

namespace {

class PanelAnalysisTest : public PanelFixture {
protected:
    // Registers a speaker under the given name and sets its colour, returning the registry's
    // pointer so a case can rename it later.
    Speaker* speaker(const char* name, int r, int g, int b)
    {
        Speaker* s = SpeakerRegistry::instance().addSpeaker(name);
        s->setColour(r, g, b);
        return s;
    }
    // The speaker of every text line, as the history has it.
    std::vector<std::string> history(int lines)
    {
        // Lines are counted from 1; a line with no speaker in the history is written as "-", so
        // the two readings compare as plain strings.
        std::vector<std::string> out;
        for (int line = 1; line <= lines; ++line) {
            Speaker* s = SpeakerRegistry::instance().speakerForLine(line);
            out.push_back(s ? s->name() : "-");
        }
        return out;
    }
    // 60 paragraphs: speakers taking turns, a stamp in each, now and then a plain line or an empty one.
    static wxString longText()
    {
        wxString text;
        for (int p = 0; p < 60; ++p) {
            // A newline goes before every paragraph but the first, so an empty paragraph is only
            // its separator: at p = 3 the text gets "\n" and then nothing, leaving two newlines in
            // a row.
            if (p > 0)
                text += "\n";
            // The empty check comes before the name check, so p = 24 (24 % 7 == 3) is empty
            // although 24 % 5 == 4 would make it a plain line.
            if (p % 7 == 3)
                continue;  // an empty paragraph
            if (p % 5 != 4)
                text += p % 2 ? "Bea: " : "Al: ";
            // p / 60 is 0 for every p below 60, so the stamp's minutes are 00 and its seconds are
            // p: p = 21 gives "Bea: #00:00:21-0# words of paragraph 21, and some more".
            text += wxString::Format("#00:%02d:%02d-0# words of paragraph %d, and some more", p / 60, p % 60, p);
        }
        return text;
    }
    void caretTo(long position)
    {
        // Clearing the selection first keeps a selection left by an earlier case from being
        // replaced by the next typed text.
        panel->SelectNone();
        panel->SetInsertionPoint(position);
    }
};

TEST_F(PanelAnalysisTest, TheTextAndSpeakersReadAgainAfterEditsAreThoseOfTheWholeText)
{
    // The names include the colon, and the rename case below keeps it ("Alfred:"), so names match
    // the text as "Al: " and "Bea: " are written.
    Speaker* al = speaker("Al:", 200, 0, 0);
    speaker("Bea:", 0, 0, 200);
    panel->SetValue(longText());
    ASSERT_TRUE(drv::focus(panel));
    // Before any edit, the analysis text must already be the whole text in UTF-8.
    ASSERT_EQ(panel->textForAnalysis(), panel->GetValue().utf8_string());
    // Reads the history once, so each later updateSpeakers call reads again only from the first
    // paragraph changed since then.
    panel->updateSpeakers();
    // Walks the buffer's paragraphs counting from 0; an n past the last paragraph yields 0.
    const auto paragraphStart = [&](int n) {
        long position = 0;
        int k = 0;
        for (auto node = panel->GetBuffer().GetChildren().GetFirst(); node; node = node->GetNext(), ++k)
            if (k == n)
                position = node->GetData()->GetRange().GetStart();
        return position;
    };
    struct Case {
        const char* name;
        std::function<void()> edit;
    } cases[] = {
        {"typing at the end",
         [&] {
             caretTo(panel->GetLastPosition());
             drv::type(" typed");
         }},
        {"Enter at the end (stamp and next speaker)",
         [&] {
             caretTo(panel->GetLastPosition());
             panel->setMediaTime(3723000);
             drv::key(WXK_RETURN);
             drv::type("new words");
         }},
        {"typing in the middle", [&] {
             caretTo(paragraphStart(20) + 9);
             drv::type("xyz");
         }},
        {"a letter typed over a selected one (the length stays)", [&] {
             panel->SetSelection(paragraphStart(25) + 8, paragraphStart(25) + 9);
             drv::type("Q");
         }},
        {"a name typed at the start of a plain line", [&] {
             caretTo(paragraphStart(9));
             drv::type("Bea: ");
         }},
        {"two paragraphs joined by Backspace", [&] {
             caretTo(paragraphStart(30));
             drv::key(WXK_BACK);
         }},
        {"a selection over paragraphs deleted", [&] {
             panel->SetSelection(paragraphStart(12) + 4, paragraphStart(16) + 2);
             drv::key(WXK_DELETE);
         }},
        {"an Enter in the middle", [&] {
             caretTo(paragraphStart(40) + 6);
             drv::key(WXK_RETURN);
         }},
        {"undo", [&] {
             panel->Undo();
             panel->Undo();
         }},
        {"redo", [&] { panel->Redo(); }},
        {"every stamp rewritten in another template", [&] {
             stores->prefs.setString(TIMESTAMP_FORMAT, "[HH:MM:SS]");
             panel->convertTimestamps("#HH:MM:SS-m#", 0);
         }},
        {"a speaker renamed in the text", [&] { al->setName("Alfred:"); }},
        {"a writer's text with a new paragraph", [&] {
             caretTo(paragraphStart(5) + 3);
             panel->writeStyledText("one%para%two", wxNullFont, wxNullColour, false, false);
         }},
        {"the whole text replaced", [&] { panel->SetValue("Al: short\nBea: text"); }},
        {"typing into the new text", [&] {
             caretTo(panel->GetLastPosition());
             drv::type(" end");
         }},
    };
    // The cases run in order on one text, each building on the last: "undo" takes back the two
    // edits before it, and "typing into the new text" types into the replaced text.
    for (const Case& c : cases) {
        c.edit();
        drv::drain();
        EXPECT_EQ(panel->textForAnalysis(), panel->GetValue().utf8_string()) << c.name;
        // Asked twice with no change in between, the same text.
        EXPECT_EQ(panel->textForAnalysis(), panel->GetValue().utf8_string()) << c.name << " (again)";
        panel->updateSpeakers();
        // Five line numbers past the last paragraph are included, so history entries left beyond
        // the end of the text would also differ.
        const int lines = static_cast<int>(panel->GetBuffer().GetChildCount()) + 5;
        const std::vector<std::string> incremental = history(lines);
        // A full scan of the whole text is the reference the incremental reading must equal.
        panel->scanSpeakers();
        EXPECT_EQ(incremental, history(lines)) << c.name << ": " << panel->GetValue();
    }
}

}  // namespace
