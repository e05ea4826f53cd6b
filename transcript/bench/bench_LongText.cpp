// Long texts in the transcript panel on a real window, each beside the toolkit's own wxRichTextCtrl on
// the same file in the same run: a 3-hour transcript (2,000 paragraphs, 250,000 characters) opened until
// the window has taken a real key, one Enter and one typed character at its end; plain-text files of
// 1 MB and 16 MB opened until the window has taken a key (the peak resident memory of the process as a
// counter: run each size in a process of its own for a clean figure); a 100 MB file refused. Needs a
// display (run under Xvfb).
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <wx/app.h>
#include <wx/timer.h>

#include <glib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "testsupport/Driver.h"
#include "testsupport/TestSupport.h"
#include "transcript/TextPanel.h"
#include "transcript/bench/BenchSupport.h"
#include "transcript/bench/RealKeys.h"
#include "widgets/LvButton.h"
#include "widgets/dialogs/MessageDlg.h"
#include "widgets/dialogs/ModalWindowStack.h"

namespace {

// Plain text of about the given size (the 3-hour transcript is 2,000 such lines).
std::string writeText(const std::string& path, size_t bytes) { return benchsupport::writePlainTranscript(path, bytes); }

double peakMb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

struct LongTextSetup : benchsupport::SideBySide {
    std::string threeHours;

    LongTextSetup() : SideBySide("long texts")
    {
        threeHours = writeText(dir.file("three-hours.txt"), 2000 * 115);
        velloro::test::drain();
    }

    // Serves what is queued (events, queued calls, idle handlers) until the program is idle.

    // Handles what is already queued, without waiting for anything.
    static void drain()
    {
        wxTheApp->ProcessPendingEvents();
        while (g_main_context_iteration(nullptr, FALSE)) {
        }
    }

    // Types a real key into the focused editor and runs the event loop until the editor holds it; false
    // when it never arrives.
    static bool keyAnswered(wxRichTextCtrl* editor)
    {
        const long before = editor->GetLastPosition();
        // Through the X server's test extension: the toolkit's key simulator waits a fixed time per key,
        // which would be measured with the key.
        return benchsupport::sendRealKey('k') &&
               velloro::test::waitUntil([&] { return editor->GetLastPosition() != before; }, 20000,
                                        "the key reaches the editor");
    }

    // The keyboard to the editor, as the window tests give it.
    bool focus(wxWindow* window)
    {
        return velloro::test::focus(window, 5000);
    }
};

LongTextSetup* setup = nullptr;

bool ready(benchmark::State& state)
{
    if (!setup && wxTheApp)
        setup = new LongTextSetup;
    if (!setup)
        state.SkipWithError("needs a display");
    return setup != nullptr;
}

// Opens the file in the transcript panel (toolkit:0) or the toolkit's control (toolkit:1) and types a key.
void openUntilKey(benchmark::State& state, const std::string& path)
{
    const bool toolkit = state.range(0) != 0;
    wxRichTextCtrl* editor = toolkit ? setup->plain : static_cast<wxRichTextCtrl*>(setup->panel);
    for (auto _ : state) {
        state.PauseTiming();
        setup->panel->clearContent();
        setup->plain->Clear();
        if (!setup->focus(editor)) {
            state.SkipWithError("the editor does not take the keyboard");
            break;
        }
        velloro::test::drain();
        state.ResumeTiming();
        const bool loaded = toolkit ? setup->plain->LoadFile(path, wxRICHTEXT_TYPE_TEXT)
                                    : setup->panel->loadTranscript(path);
        if (!loaded)
            state.SkipWithError("load failed");
        if (!LongTextSetup::keyAnswered(editor)) {
            state.SkipWithError("the key never arrived");
            break;
        }
    }
    state.counters["peak_MB"] = peakMb();
    state.counters["chars"] = static_cast<double>(editor->GetLastPosition());
}

void BM_OpenThreeHoursUntilKey(benchmark::State& state)
{
    if (ready(state))
        openUntilKey(state, setup->threeHours);
}
BENCHMARK(BM_OpenThreeHoursUntilKey)->ArgName("toolkit")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_OpenPlainTextUntilKey(benchmark::State& state)
{
    if (!ready(state))
        return;
    const size_t mb = static_cast<size_t>(state.range(1));
    const std::string path = setup->dir.file("plain-" + std::to_string(mb) + ".txt");
    if (!std::filesystem::exists(path))
        writeText(path, mb * 1024 * 1024);
    openUntilKey(state, path);
    setup->panel->clearContent();
    setup->plain->Clear();
}
BENCHMARK(BM_OpenPlainTextUntilKey)
    ->ArgNames({"toolkit", "MB"})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Args({0, 7})  // below the program's limit: a larger file is refused
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// The editors with the 3-hour transcript laid out completely, the caret at the end.
wxRichTextCtrl* atEnd(bool toolkit)
{
    wxRichTextCtrl* editor = toolkit ? setup->plain : static_cast<wxRichTextCtrl*>(setup->panel);
    if (editor->GetLastPosition() < 200000) {
        if (toolkit)
            setup->plain->LoadFile(setup->threeHours, wxRICHTEXT_TYPE_TEXT);
        else
            setup->panel->loadTranscript(setup->threeHours);
    }
    setup->panel->finishLayout();
    setup->focus(editor);
    velloro::test::drain();
    editor->SetCaretPosition(editor->GetLastPosition() - 1);
    editor->ShowPosition(editor->GetLastPosition());
    editor->Update();
    return editor;
}

// Enter and a typed character at the end of the 3-hour transcript, either sent in code to the editor's
// handlers (key:0) or pressed as real keys through the X server and the event loop (key:1).
void BM_EnterAtEnd(benchmark::State& state)
{
    if (!ready(state))
        return;
    wxRichTextCtrl* editor = atEnd(state.range(0) != 0);
    const bool realKey = state.range(1) != 0;
    setup->panel->setMediaTime(3 * 3600 * 1000);
    for (auto _ : state) {
        if (realKey) {
            const long before = editor->GetLastPosition();
            if (!benchsupport::pressUntil(WXK_RETURN, [&] { return editor->GetLastPosition() != before; }, editor)) {
                state.SkipWithError("the key never arrived");
                break;
            }
            continue;
        }
        wxKeyEvent key(wxEVT_KEY_DOWN);
        key.m_keyCode = WXK_RETURN;
        key.SetEventObject(editor);
        if (editor->GetEventHandler()->ProcessEvent(key) || editor != setup->panel) {
            // The toolkit's control makes its paragraph on the character event of Enter.
            wxKeyEvent character(wxEVT_CHAR);
            character.m_keyCode = WXK_RETURN;
            character.SetEventObject(editor);
            if (editor != setup->panel)
                editor->GetEventHandler()->ProcessEvent(character);
        }
        editor->Update();
        LongTextSetup::drain();
    }
}
BENCHMARK(BM_EnterAtEnd)
    ->ArgNames({"toolkit", "key"})
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(30);

void BM_TypeAtEnd(benchmark::State& state)
{
    if (!ready(state))
        return;
    wxRichTextCtrl* editor = atEnd(state.range(0) != 0);
    const bool realKey = state.range(1) != 0;
    for (auto _ : state) {
        editor->SetCaretPosition(editor->GetLastPosition() - 1);
        if (realKey) {
            const long before = editor->GetLastPosition();
            if (!benchsupport::pressUntil('x', [&] { return editor->GetLastPosition() != before; }, editor)) {
                state.SkipWithError("the key never arrived");
                break;
            }
            continue;
        }
        wxKeyEvent key(wxEVT_CHAR);
        key.m_keyCode = 'x';
        key.m_uniChar = 'x';
        key.SetEventObject(editor);
        editor->GetEventHandler()->ProcessEvent(key);
        editor->Update();
    }
}
BENCHMARK(BM_TypeAtEnd)
    ->ArgNames({"toolkit", "key"})
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(100);

// Answers the panel's message box as soon as it is shown.
class BoxAnswer : public wxTimer {
public:
    BoxAnswer() { Start(5); }
    void Notify() override
    {
        auto* box = dynamic_cast<MessageDlg*>(topModalWindow());
        LvButton* button = box ? box->findButton(MessageDlg::ID_OK) : nullptr;
        if (!button)
            return;
        ++answered;
        wxCommandEvent click(wxEVT_COMMAND_BUTTON_CLICKED, MessageDlg::ID_OK);
        click.SetEventObject(button);
        box->GetEventHandler()->ProcessEvent(click);
    }
    int answered = 0;
};

void BM_Refuse100MB(benchmark::State& state)
{
    if (!ready(state))
        return;
    const std::string path = setup->dir.file("huge.txt");
    writeText(path, 1000);
    std::filesystem::resize_file(path, 100u * 1024 * 1024);
    BoxAnswer answer;
    for (auto _ : state) {
        if (setup->panel->loadTranscript(path) || !setup->panel->refusedAsTooLarge())
            state.SkipWithError("not refused");
    }
    state.counters["boxes"] = answer.answered;
}
BENCHMARK(BM_Refuse100MB)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
