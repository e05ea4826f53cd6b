/*
 * Builds the shared setup for the editor window tests. EditorStores fills the fonts, the log
 * target, the stamp and text preferences and the hotkey defaults that the editors read.
 * EditorWindow shows a transcript editor and a comment editor, each with its own scroll bar, side
 * by side above one shared format bar. It also publishes its command processor and both editors
 * through the shared globals, and it clears them again when it is destroyed. EditorTest makes the
 * stores before the window and resets the window first, so the editors never outlive their
 * preferences.
 */
#include "transcript/tests/EditorTestSupport.h"

#include <wx/log.h>
#include <wx/sizer.h>

#include "core/AppFonts.h"
#include "core/CommonUtil.h"
#include "core/SharedConstants.h"
#include "core/Stores.h"
#include "input/Hotkeys.h"
#include "testsupport/Driver.h"
#include "testsupport/TestSupport.h"
#include "widgets/ScrollBar.h"

using velloro::test::drain;
using velloro::test::isMapped;
using velloro::test::waitUntil;

EditorStores::EditorStores()
{
    if (!AppFonts::fixedFont.IsOk())
        AppFonts::init();
    // The editors' log lines go to the console, never into a message box.
    static bool logSet = false;
    if (!logSet) {
        // SetActiveTarget returns the previous target, which is deleted here; the static flag
        // limits this to one swap per process, so stores made by later tests keep the same stderr
        // target.
        delete wxLog::SetActiveTarget(new wxLogStderr);
        logSet = true;
    }
    prefs->setString(TIMESTAMP_FORMAT, "#HH:MM:SS-m#");
    prefs->setString(TIMESTAMP_FONT, CommonUtil::fontToString(wxFont(wxFontInfo(10).FaceName("Liberation Mono"))));
    prefs->setString(TIMESTAMP_COLOUR, "0,0,255");
    prefs->setString(TEXTPANEL_BASIC_FONT, CommonUtil::fontToString(wxFont(wxFontInfo(12).FaceName("Liberation Sans"))));
    prefs->setString(TEXTPANEL_BASIC_COLOUR, "0,0,0");
    prefs->setString(OFFSET, "0");
    prefs->setString(OFFSET_TIME, "0");
    prefs->setString(OFFSET_NEG, "0");
    registerHotkeyDefaults(*hotkeys, *translations);
}

EditorWindow::EditorWindow()
{
    // The processor keeps at most 150 commands for undo; it is installed as
    // sharedCommandProcessor, so edits in both editors land in this one history.
    processor = new wxCommandProcessor(150);
    sharedCommandProcessor = processor;
    frame = new wxFrame(nullptr, wxID_ANY, "Velloro editor", wxPoint(20, 20), wxSize(760, 420));
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    formatBar = TextCtrls::createForToolbar(frame);
    textBar = new ScrollBar(frame, LvRichTextCtrl::SCROLLBAR_ID, wxDefaultPosition, wxSize(16, 16));
    commentBar = new ScrollBar(frame, LvRichTextCtrl::SCROLLBAR_ID, wxDefaultPosition, wxSize(16, 16));
    // Both editors share one format bar, but each is tied to its own scroll bar.
    text = new LvRichTextCtrl(frame, 206, formatBar, textBar);
    comment = new LvRichTextCtrl(frame, 207, formatBar, commentBar);
    textBar->setTarget(text, true);
    commentBar->setTarget(comment, true);
    transcriptCtrl = text;
    commentCtrl = comment;
    sizer->Add(text, 3, wxEXPAND);
    sizer->Add(textBar, 0, wxEXPAND);
    sizer->AddSpacer(6);
    sizer->Add(comment, 1, wxEXPAND);
    sizer->Add(commentBar, 0, wxEXPAND);
    showWithFormatBar(frame, sizer, formatBar);
}

// The editors take all the spare height and the format bar sits below them with a 4 pixel border.
// The call waits up to 10 s for the frame to be mapped, then drains pending events, so a test
// starts on a window that is laid out and on screen.
void showWithFormatBar(wxFrame* frame, wxSizer* editors, TextCtrls* formatBar)
{
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(editors, 1, wxEXPAND);
    column->Add(formatBar->getSizer(), 0, wxEXPAND | wxALL, 4);
    frame->SetSizer(column);
    frame->Show();
    frame->Raise();
    waitUntil([frame] { return isMapped(frame); }, 10000, "the editors' window is on the screen");
    drain();
}

EditorWindow::~EditorWindow()
{
    // The globals are cleared before the frame goes away.
    transcriptCtrl = nullptr;
    commentCtrl = nullptr;
    // The format bar keeps its sizer (and deletes it itself).
    frame->GetSizer()->Detach(formatBar->getSizer());
    wxFrame* closing = frame;
    // Destroy only schedules the deletion; the wait lets the application delete the frame before
    // the format bar and then the processor are deleted.
    closing->Destroy();
    waitUntil([closing] { return !wxTheApp->IsScheduledForDestruction(closing); }, 10000,
              "the editors' window is deleted");
    delete formatBar;
    sharedCommandProcessor = nullptr;
    delete processor;
}

bool EditorWindow::focus(LvRichTextCtrl* editor)
{
    return velloro::test::focus(editor);
}

// Returns the screen point in the middle of the character just before position. For position 5, x
// is the midpoint between the caret rectangles of indexes 4 and 5, that is, the centre of
// character 4, and y is the middle of that line. LayoutContent runs first so that the rectangles
// match the current text.
wxPoint EditorWindow::screenPointOf(LvRichTextCtrl* editor, long position)
{
    editor->LayoutContent();
    wxRect rect;
    // The caret rectangle of position p stands before the character p.
    editor->GetCaretPositionForIndex(position - 1, rect);
    wxRect next;
    editor->GetCaretPositionForIndex(position, next);
    const int x = (rect.x + next.x) / 2;
    const wxPoint client = editor->GetPhysicalPoint(wxPoint(x, rect.y + rect.height / 2));
    return editor->ClientToScreen(client);
}

void EditorTest::SetUp()
{
    stores = std::make_unique<EditorStores>();
    window = std::make_unique<EditorWindow>();
    text = window->text;
    comment = window->comment;
}

void EditorTest::TearDown()
{
    window.reset();
    stores.reset();
}

wxRichTextAttr styleAt(LvRichTextCtrl* editor, long position)
{
    wxRichTextAttr attr;
    editor->GetStyle(position, attr);
    return attr;
}

bool isBoldAt(LvRichTextCtrl* editor, long position)
{
    const wxRichTextAttr attr = styleAt(editor, position);
    // True only when the style actually carries a weight and that weight is bold; a style with no
    // weight set counts as not bold.
    return attr.HasFontWeight() && attr.GetFontWeight() == wxFONTWEIGHT_BOLD;
}
