/*
 * Shared fixture and helpers for the format tests. Tests build styled buffers with look and
 * addParagraph, write them through the RTF handler with saveRtf, and compare buffers as text with
 * describe, which prints a style tag only where the style changes. FailingInputStream hands a
 * loader some bytes and then a read error. SetUp gives each test a fresh preference store with
 * fixed stamp, page-width and font settings, points the handlers' comment buffer at the fixture's
 * comment buffer, and empties the speaker registry. TearDown undoes this, so nothing carries into
 * the next test.
 */
#include "transcript/formats/tests/FormatTestSupport.h"

#include "core/PreferenceKeys.h"
#include "core/Stores.h"
#include "core/UserMessages.h"
#include "transcript/SpeakerRegistry.h"
#include "transcript/formats/HandlerSupport.h"
#include "transcript/formats/RtfHandler.h"

#include <wx/mstream.h>

#include <cstdio>
#include <cstring>

namespace formats_test {

// Sets face, size, weight, style, underline and colour explicitly, so a run built from it takes
// none of these from its paragraph or the buffer's basic style.
wxRichTextAttr look(const wxString& face, int size, bool bold, bool italic, bool underline, const wxColour& colour)
{
    wxRichTextAttr a;
    a.SetFontFaceName(face);
    a.SetFontSize(size);
    a.SetFontWeight(bold ? wxFONTWEIGHT_BOLD : wxFONTWEIGHT_NORMAL);
    a.SetFontStyle(italic ? wxFONTSTYLE_ITALIC : wxFONTSTYLE_NORMAL);
    a.SetFontUnderlined(underline);
    a.SetTextColour(colour);
    return a;
}

void addParagraph(wxRichTextParagraphLayoutBox& box, const Runs& runs)
{
    // The paragraph takes the first run's style. An empty list falls back to look() with its
    // default arguments, which gives a blank line.
    wxRichTextAttr paraAttr = runs.empty() ? look() : runs.front().second;
    auto* para = new wxRichTextParagraph(&box, &paraAttr);
    for (const auto& run : runs) {
        wxRichTextAttr a = run.second;
        para->AppendChild(new wxRichTextPlainText(run.first, para, &a));
    }
    // An empty paragraph still gets one empty text child, so a paragraph is never left without a
    // text object.
    if (runs.empty())
        para->AppendChild(new wxRichTextPlainText(wxEmptyString, para, &paraAttr));
    box.AppendChild(para);
    // The children were appended directly rather than through the buffer's insertion calls, so the
    // character ranges are recomputed here. Positions used by GetText and GetStyle depend on them.
    box.UpdateRanges();
}

void resetBuffer(wxRichTextBuffer& buffer)
{
    // Drops the undo history along with the content, then restores the basic style, so styles from
    // an earlier test do not carry over.
    buffer.ResetAndClearCommands();
    buffer.Clear();
    buffer.SetBasicStyle(look());
}

std::string saveRtf(wxRichTextBuffer& buffer)
{
    wxRichTextRTFHandler handler;
    wxMemoryOutputStream out;
    // EXPECT rather than ASSERT, because gtest's fatal assertions cannot be used in a function
    // that returns a value. On a failed save, whatever bytes were written are still returned.
    EXPECT_TRUE(handler.SaveFile(&buffer, out));
    std::string bytes(out.GetLength(), '\0');
    out.CopyTo(bytes.data(), bytes.size());
    return bytes;
}

// One line per paragraph. Each non-empty run is preceded by "[face size BIU #rrggbb]" only when
// that tag differs from the previous run's. Example: runs "a" and "b", both Arial 12 bold red,
// print "[Arial 12 B #ff0000]ab".
std::string describe(const wxRichTextParagraphLayoutBox& box)
{
    std::string out;
    for (wxRichTextObjectList::compatibility_iterator node = box.GetChildren().GetFirst(); node;
         node = node->GetNext()) {
        const auto* para = wxDynamicCast(node->GetData(), wxRichTextParagraph);
        if (!para)
            continue;
        std::string lastTag;
        for (wxRichTextObjectList::compatibility_iterator child = para->GetChildren().GetFirst(); child;
             child = child->GetNext()) {
            const auto* run = wxDynamicCast(child->GetData(), wxRichTextPlainText);
            if (!run || run->GetText().empty())
                continue;
            // Combining with the paragraph's attributes fills in any property that the run itself
            // leaves unset.
            const wxRichTextAttr a = para->GetCombinedAttributes(run->GetAttributes());
            char tag[200];
            const wxColour c = a.GetTextColour();
            // Semibold and heavier count as bold, and an invalid colour prints as #000000. A face
            // name too long for the 200-byte buffer is cut off by snprintf.
            std::snprintf(tag, sizeof tag, "[%s %d %s%s%s #%02x%02x%02x]", a.GetFontFaceName().utf8_string().c_str(),
                          a.GetFontSize(), a.GetFontWeight() >= wxFONTWEIGHT_SEMIBOLD ? "B" : "",
                          a.GetFontStyle() == wxFONTSTYLE_ITALIC ? "I" : "", a.GetFontUnderlined() ? "U" : "",
                          c.IsOk() ? c.Red() : 0, c.IsOk() ? c.Green() : 0, c.IsOk() ? c.Blue() : 0);
            if (tag != lastTag)
                out += tag;
            // lastTag is declared inside the paragraph loop, so each paragraph's first run always
            // prints its tag.
            lastTag = tag;
            for (wxUniChar ch : run->GetText()) {
                // Character 29 and tab are spelled out as <LB> and <TAB>, so expected strings can
                // show them.
                if (ch == wxUniChar(29))
                    out += "<LB>";
                else if (ch == '\t')
                    out += "<TAB>";
                else
                    out += wxString(ch).utf8_string();
            }
        }
        out += "\n";
    }
    return out;
}

// Serves head_ in chunks of at most size bytes. Once the bytes run out, it sets a read error
// instead of end-of-file. Example: with "new text" (8 bytes), a 5-byte read returns 5, the next
// returns 3, and the third returns 0 with the error.
size_t FailingInputStream::OnSysRead(void* buffer, size_t size)
{
    if (pos_ >= head_.size()) {
        m_lasterror = wxSTREAM_READ_ERROR;
        return 0;
    }
    const size_t n = std::min(size, head_.size() - pos_);
    std::memcpy(buffer, head_.data() + pos_, n);
    pos_ += n;
    return n;
}

void FormatTest::SetUp()
{
    // Each test gets a new store. prefs points into it and stays valid until TearDown.
    stores.emplace(velloro::test::ScopedStores::PREFS);
    prefs = &stores->prefs();
    // Expected output in the tests depends on these exact values, e.g. the "#HH:MM:SS-m#" stamp
    // form and stamps being saved.
    prefs->setString(TIMESTAMP_FORMAT, "#HH:MM:SS-m#");
    prefs->setString(SAVE_WITH_TIMESTAMPS, "1");
    prefs->setString(STATIC_PAGE_WIDTH, "0");
    prefs->setString(TEXTPANEL_BASIC_FONT, "Arial:12:0:0:0");
    // The handlers read and write the comment through this process-wide pointer. Setting it here
    // makes them use the fixture's comment buffer.
    HandlerSupport::setCommentBuffer(&comment);
    resetBuffer(transcript);
    comment.ResetAndClearCommands();
    comment.Clear();
    // The zoom delta is static on the handler class, so a value left by one test would change the
    // RTF of the next.
    wxRichTextRTFHandler::setZoomDelta(0);
    SpeakerRegistry::instance().removeAllSpeakers();
}

void FormatTest::TearDown()
{
    // Order matters here. The comment pointer is cleared before the fixture's comment buffer goes
    // away, and prefs is nulled before the store it points into is destroyed.
    SpeakerRegistry::instance().removeAllSpeakers();
    // Tests may install their own message handlers, so they are reset here.
    UserMessages::reset();
    wxRichTextRTFHandler::setZoomDelta(0);
    HandlerSupport::setCommentBuffer(nullptr);
    prefs = nullptr;
    stores.reset();
}

}  // namespace formats_test
