// Load and save of a long transcript: 2,000 paragraphs with speakers and 5,000 stamps (about 400 KB of
// RTF), against the toolkit's own XML handler on the same buffer.
#include "core/PreferenceKeys.h"
#include "core/Stores.h"
#include "transcript/formats/HandlerSupport.h"
#include "transcript/formats/PlainTextHandler.h"
#include "transcript/formats/RtfHandler.h"
#include "testsupport/TestSupport.h"

#include <benchmark/benchmark.h>
#include <wx/init.h>
#include <wx/mstream.h>
#include <wx/richtext/richtextxml.h>

#include <memory>
#include <string>

namespace {

// Sets the face, size, weight, style, underline and colour explicitly, so runs built from it
// differ only where the fixture chooses.
wxRichTextAttr look(const wxString& face, int size, bool bold, const wxColour& colour)
{
    wxRichTextAttr a;
    a.SetFontFaceName(face);
    a.SetFontSize(size);
    a.SetFontWeight(bold ? wxFONTWEIGHT_BOLD : wxFONTWEIGHT_NORMAL);
    a.SetFontStyle(wxFONTSTYLE_NORMAL);
    a.SetFontUnderlined(false);
    a.SetTextColour(colour);
    return a;
}

// Built once per process through fixture() and shared by every benchmark, so the timed loops pay
// only for loading and saving, not for building the transcript.
struct Fixture {
    wxInitializer init;
    velloro::test::ScopedStores stores{velloro::test::ScopedStores::PREFS};
    Preferences* prefs = &stores.prefs();
    wxRichTextBuffer transcript;
    wxRichTextBuffer comment;
    std::string rtf;
    std::string xml;

    Fixture()
    {
        prefs->setString(TIMESTAMP_FORMAT, "#HH:MM:SS-m#");
        prefs->setString(SAVE_WITH_TIMESTAMPS, "1");
        prefs->setString(TEXTPANEL_BASIC_FONT, "Arial:12:0:0:0");
        // Set before the RTF bytes below are made, so those bytes are made with this comment
        // buffer in place.
        HandlerSupport::setCommentBuffer(&comment);
        comment.AddParagraph("Interview of 12 May, second recording.");

        transcript.SetBasicStyle(look("Arial", 12, false, *wxBLACK));
        const wxRichTextAttr body = look("Arial", 12, false, *wxBLACK);
        const wxRichTextAttr stamp = look("Arial", 10, false, wxColour(0, 0, 255));
        const wxRichTextAttr speakers[3] = {look("Arial", 12, true, wxColour(200, 0, 0)),
                                            look("Arial", 12, true, wxColour(0, 120, 0)),
                                            look("Times New Roman", 13, true, wxColour(90, 0, 160))};
        const wxString names[3] = {"Interviewer: ", "Anna: ", wxString::FromUTF8("Jörg: ")};
        const wxString words = wxString::FromUTF8(" und dann ");
        int stamps = 0;
        long ms = 0;
        // Paragraphs alternate between 2 and 3 stamps: 1,000 × 2 + 1,000 × 3 = 5,000. The stamps <
        // 5000 guard is therefore reached exactly with the last paragraph.
        for (int p = 0; p < 2000; ++p) {
            auto* para = new wxRichTextParagraph(&transcript, const_cast<wxRichTextAttr*>(&body));
            auto add = [&](const wxString& text, wxRichTextAttr attr) {
                para->AppendChild(new wxRichTextPlainText(text, para, &attr));
            };
            // Paragraph p takes speaker p % 3, so the three names and looks cycle.
            add(names[p % 3], speakers[p % 3]);
            const int n = (p % 2 == 0) ? 2 : 3;
            for (int k = 0; k < n && stamps < 5000; ++k, ++stamps) {
                add(words, body);
                // Each stamp lies 4.3 s after the previous one. For example, the 1,000th stamp, at
                // 4,300,000 ms, prints as #01:11:40-0#, with the last field the tenths of a
                // second, as in TIMESTAMP_FORMAT.
                ms += 4300;
                wxString t;
                t.Printf("#%02ld:%02ld:%02ld-%ld#", ms / 3600000, ms / 60000 % 60, ms / 1000 % 60, ms / 100 % 10);
                // some stamps in their own font and colour, as the editor writes them
                add(t, (k + p) % 3 == 0 ? stamp : body);
            }
            add(" Ende.", body);
            transcript.AppendChild(para);
        }
        // Gives every child its character range once all paragraphs are in place, instead of once
        // per append.
        transcript.UpdateRanges();

        // The RTF and XML bytes are made once here. The load benchmarks read them back, and the
        // save benchmarks report their size.
        wxRichTextRTFHandler handler;
        rtf = handler.documentBytes(&transcript);
        wxRichTextXMLHandler x;
        wxMemoryOutputStream out;
        x.SaveFile(&transcript, out);
        // The stream's length sizes the string before the bytes are copied out.
        xml.resize(out.GetLength());
        out.CopyTo(xml.data(), xml.size());
    }
};

// Function-local static, so the fixture is built when the first benchmark asks for it and lives to
// the end of the process.
Fixture& fixture()
{
    static Fixture f;
    return f;
}

// Each iteration writes the whole transcript into a fresh memory stream. The bytes counter is the
// size of the fixture's RTF made by documentBytes.
void BM_RtfSave(benchmark::State& state)
{
    Fixture& f = fixture();
    wxRichTextRTFHandler handler;
    for (auto _ : state) {
        wxMemoryOutputStream out;
        handler.SaveFile(&f.transcript, out);
        benchmark::DoNotOptimize(out.GetLength());
    }
    state.counters["bytes"] = static_cast<double>(f.rtf.size());
}
BENCHMARK(BM_RtfSave)->Unit(benchmark::kMillisecond);

// Each iteration reads into a new buffer, so the time includes building the paragraphs. The child
// count is passed to DoNotOptimize so that the load's result is used.
void BM_RtfLoad(benchmark::State& state)
{
    Fixture& f = fixture();
    wxRichTextRTFHandler handler;
    for (auto _ : state) {
        wxRichTextBuffer b;
        wxMemoryInputStream in(f.rtf.data(), f.rtf.size());
        handler.LoadFile(&b, in);
        benchmark::DoNotOptimize(b.GetChildCount());
    }
}
BENCHMARK(BM_RtfLoad)->Unit(benchmark::kMillisecond);

// The same save as BM_RtfSave, with the toolkit's XML handler as the reference.
void BM_XmlSave(benchmark::State& state)
{
    Fixture& f = fixture();
    wxRichTextXMLHandler handler;
    for (auto _ : state) {
        wxMemoryOutputStream out;
        handler.SaveFile(&f.transcript, out);
        benchmark::DoNotOptimize(out.GetLength());
    }
    state.counters["bytes"] = static_cast<double>(f.xml.size());
}
BENCHMARK(BM_XmlSave)->Unit(benchmark::kMillisecond);

// The same load as BM_RtfLoad, with the toolkit's XML handler as the reference.
void BM_XmlLoad(benchmark::State& state)
{
    Fixture& f = fixture();
    wxRichTextXMLHandler handler;
    for (auto _ : state) {
        wxRichTextBuffer b;
        wxMemoryInputStream in(f.xml.data(), f.xml.size());
        handler.LoadFile(&b, in);
        benchmark::DoNotOptimize(b.GetChildCount());
    }
}
BENCHMARK(BM_XmlLoad)->Unit(benchmark::kMillisecond);

// Save and load are timed together: documentBytes makes the plain-text bytes, which are then read
// back into a new buffer.
void BM_TxtSaveLoad(benchmark::State& state)
{
    Fixture& f = fixture();
    LvRichTextPlainTextHandler handler;
    for (auto _ : state) {
        const std::string bytes = handler.documentBytes(&f.transcript);
        wxRichTextBuffer b;
        wxMemoryInputStream in(bytes.data(), bytes.size());
        handler.LoadFile(&b, in);
        benchmark::DoNotOptimize(b.GetChildCount());
    }
}
BENCHMARK(BM_TxtSaveLoad)->Unit(benchmark::kMillisecond);

}  // namespace
