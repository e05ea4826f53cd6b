// How long the RTF reader takes over hostile input: deep nesting, groups never closed, huge numbers,
// broken escapes, a file of 20,000 repeated tables, and every prefix of a real file (the reader's
// test checks what each of them reads as). Goal: all of it together well under 60 s; a run over the
// goal is reported as an error.
#include "core/PreferenceKeys.h"
#include "core/Stores.h"
#include "transcript/formats/HandlerSupport.h"
#include "transcript/formats/RtfHandler.h"
#include "testsupport/TestSupport.h"

#include <benchmark/benchmark.h>
#include <wx/init.h>
#include <wx/mstream.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

// The limit applies to the slowest iteration, with the hostile inputs and the prefixes counted
// together.
constexpr std::chrono::seconds kGoal(60);

// Built once per process through fixture(), so making the inputs and the real file stays outside
// the timing.
struct Fixture {
    wxInitializer init;
    velloro::test::ScopedStores stores{velloro::test::ScopedStores::PREFS};
    wxRichTextBuffer comment;
    std::vector<std::string> hostile;
    std::string file;

    Fixture()
    {
        Preferences& prefs = stores.prefs();
        prefs.setString(TIMESTAMP_FORMAT, "#HH:MM:SS-m#");
        prefs.setString(SAVE_WITH_TIMESTAMPS, "1");
        prefs.setString(STATIC_PAGE_WIDTH, "0");
        prefs.setString(TEXTPANEL_BASIC_FONT, "Arial:12:0:0:0");
        HandlerSupport::setCommentBuffer(&comment);
        // The zoom delta is set through a static, so it is fixed here for every load that follows.
        wxRichTextRTFHandler::setZoomDelta(0);

        hostile = {
            std::string(200000, '{') + "deep" + std::string(200000, '}') + "after",
            std::string(300000, '{') + "\\b never closed",
            "{\\rtf1" + std::string(100000, '}') + "x",
            "\\u\\u-\\u99999999999999\\u-99999999999 \\uc2147483647\\u65 abc\\uc-5",
            "{\\fonttbl{\\f99999999999 A;}{\\f-1 B}{\\*\\falt{\\f1 C;}}\\'",
            "{\\colortbl\\red999999999999\\green-5;;;\\blue",
            "{\\info" + std::string(100000, '{'),
            "{\\field{\\*\\fldinst HYPERLINK 99:99:99-99 " + std::string(100000, '{'),
            std::string(20000, '#') + "###comment_start###" + std::string(10000, '#'),
            "\\'a4<99999999999999999999>\\'a4<12\\'a4<",
            "\\ansicpg99999\\'e9\\ansicpg932\\'82\\'a0\\ansicpg-1",
        };
        std::string many;
        for (int i = 0; i < 20000; ++i)
            many += "{\\fonttbl{\\f0 A;}}{\\info x}###comment_start###";
        // The 20,000 repeats go in as one input, so they are read as a single file.
        hostile.push_back(many);
        // Inputs that do not start with {\rtf get {\rtf1 put in front, so each one is read as an
        // RTF document.
        for (std::string& in : hostile)
            if (in.compare(0, 5, "{\\rtf") != 0)
                in = "{\\rtf1" + in;

        // A short real file as the writer writes it: a styled paragraph with a stamp, and a comment.
        wxRichTextBuffer transcript;
        wxRichTextAttr bold;
        bold.SetFontFaceName("Arial");
        bold.SetFontSize(12);
        bold.SetFontWeight(wxFONTWEIGHT_BOLD);
        transcript.SetBasicStyle(bold);
        auto* paragraph = new wxRichTextParagraph(&transcript, &bold);
        // The text holds non-ASCII characters, one of them outside the Basic Multilingual Plane,
        // and a stamp in the template's format. The prefixes then end inside whatever the writer
        // makes of them.
        paragraph->AppendChild(
            new wxRichTextPlainText(wxString::FromUTF8("Zeile €😀 #00:00:01-0#"), paragraph, &bold));
        transcript.AppendChild(paragraph);
        transcript.UpdateRanges();
        comment.AddParagraph("note");
        wxRichTextRTFHandler handler;
        file = handler.documentBytes(&transcript);
    }
    // The destructor body runs before the member buffer is destroyed, so the pointer is cleared
    // while the buffer still exists.
    ~Fixture() { HandlerSupport::setCommentBuffer(nullptr); }
};

// Function-local static, so the fixture is built on first use and kept to the end of the process.
Fixture& fixture()
{
    static Fixture f;
    return f;
}

// A fresh buffer and handler for each input, so nothing read from one input carries over to the
// next.
bool load(const std::string& bytes)
{
    wxRichTextBuffer buffer;
    wxRichTextRTFHandler handler;
    wxMemoryInputStream in(bytes.data(), bytes.size());
    const bool ok = handler.LoadFile(&buffer, in);
    benchmark::DoNotOptimize(buffer.GetChildCount());
    return ok;
}

void BM_RtfHostileInput(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    Fixture& f = fixture();
    Clock::duration slowest{}, hostilePart{}, prefixPart{};
    for (auto _ : state) {
        const auto started = Clock::now();
        for (const std::string& in : f.hostile)
            if (!load(in))
                state.SkipWithError("a hostile input was refused");
        const auto middle = Clock::now();
        // Every prefix from 0 bytes to the whole file, so a file of N bytes gives N + 1 loads.
        // Their results are not checked here.
        for (size_t n = 0; n <= f.file.size(); ++n)
            load(f.file.substr(0, n));
        const auto ended = Clock::now();
        // Only the slowest iteration's split is kept, so both the counters and the goal refer to
        // the worst run.
        if (ended - started > slowest) {
            slowest = ended - started;
            hostilePart = middle - started;
            prefixPart = ended - middle;
        }
    }
    state.counters["hostile_s"] = std::chrono::duration<double>(hostilePart).count();
    state.counters["prefixes_s"] = std::chrono::duration<double>(prefixPart).count();
    // Checked after all iterations, so an iteration over the goal still reports its counters.
    if (slowest >= kGoal)
        state.SkipWithError("the hostile input took longer than the 60 s goal");
}
BENCHMARK(BM_RtfHostileInput)->Unit(benchmark::kMillisecond);

}  // namespace
