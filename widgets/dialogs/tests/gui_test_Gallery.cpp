// The screenshot gallery of the dialogs and pop-ups: each is shown over a plain main window and
// written as a PNG (build/gallery/dialogs), so that anyone can look at them at a glance.
#include <gtest/gtest.h>

#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/frame.h>

#include "DialogTestSupport.h"
#include "testsupport/TestSupport.h"
#include "widgets/LvButton.h"
#include "widgets/LvTextCtrl.h"
#include "widgets/dialogs/ColourDlg.h"
#include "widgets/dialogs/DropDownCtrl.h"
#include "widgets/dialogs/FontDlg.h"
#include "widgets/dialogs/JumpDlg.h"
#include "widgets/dialogs/LvLastFilesMenuPopup.h"
#include "widgets/dialogs/MessageDlg.h"
#include "widgets/dialogs/PopupCtrl.h"
#include "widgets/dialogs/ToolPopup.h"

using namespace dialogtest;
using velloro::test::runLoopFor;

namespace {

bool capture(wxWindow* window, const wxString& name)
{
    return saveShot(window, VELLORO_GALLERY_DIR, name);
}

TEST(DialogGallery, EveryDialogAndPopup)
{
    resetStores();
    wxInitAllImageHandlers();
    auto* frame = new wxFrame(nullptr, 99, "main", wxPoint(40, 40), wxSize(900, 640));
    frame->SetBackgroundColour(wxColour(98, 98, 98));
    auto* anchor = new LvButton(frame, 501, wxPoint(60, 20), wxSize(90, 30), "Transcript");
    frame->Show();
    waitMapped(frame);

    // Message box with the never-show-again box and three buttons.
    MessageDlg* box = MessageDlg::createYesNoCancel(frame, "The transcript has been changed. Do you want to save the "
                                                           "changes before you open another recording?");
    box->addText("Unsaved changes are kept in the autosave folder.", 0, true);
    box->fitLayout();
    box->Show(true);
    waitMapped(box);
    EXPECT_TRUE(capture(box, "message-box"));
    box->Show(false);
    box->Destroy();

    // Recent-files menu under its anchor.
    auto* menu = new LvLastFilesMenuPopup(frame, 194, "LAST_TRANSCRIPT_", true);
    menu->addItem("New transcript", 156, "");
    menu->addItem("Open transcript...", 157, "");
    menu->loadFromPreferences();
    menu->attachToAnchor(anchor);
    menu->addFile("/home/anna/interviews/2024-03-12 Interview Berger.rtf");
    menu->addFile("/home/anna/interviews/focus group session two with a very long name/transcript.rtf");
    menu->popup();
    waitMapped(menu);
    EXPECT_TRUE(capture(menu, "recent-files-menu"));
    menu->endModal();

    // Colour picker with a selection.
    auto* colours = new ColourDlg(frame, 400, 200, 229, 94);
    colours->setColour(wxColour(73, 147, 199));
    colours->moveOnDisplay(wxPoint(400, 200));
    colours->Show(true);
    waitMapped(colours);
    EXPECT_TRUE(capture(colours, "colour-picker"));
    colours->endModal();

    // Jump dialog with an entry.
    auto* jump = new JumpDlg(frame, nullptr);
    jump->Show(true);
    waitMapped(jump);
    jump->getTimeField()->setValue("1:02:03");
    EXPECT_TRUE(capture(jump, "jump-dialog"));
    jump->Show(false);

    // Drop-down list with its list open.
    wxArrayString choices;
    for (const char* c : {"Arial", "Courier New", "DejaVu Sans", "Liberation Serif", "Noto Sans", "Times New Roman"})
        choices.Add(c);
    auto* drop = new DropDownCtrl(frame, 700, "DejaVu Sans", choices, wxPoint(60, 400), wxSize(200, 24));
    runLoopFor(100);
    drop->showList();
    waitMapped(drop->getPopup());
    EXPECT_TRUE(capture(drop->getPopup(), "drop-down-list"));
    drop->getPopup()->endModal();

    // Font chooser host (its bar comes with the editor's format bar) and the tool pop-up.
    FontDlg* font = FontDlg::instance();
    font->moveOnDisplay(wxPoint(600, 300));
    font->Show(true);
    waitMapped(font);
    EXPECT_TRUE(capture(font, "font-chooser-host"));
    font->Show(false);

    wxImage bin(16, 21);
    bin.SetRGB(wxRect(0, 0, 16, 21), 255, 0, 204);
    bin.SetRGB(wxRect(3, 4, 10, 15), 255, 255, 255);
    bin.SetRGB(wxRect(2, 1, 12, 2), 255, 255, 255);
    bin.SetMaskColour(255, 0, 204);
    wxImage binHover = bin.Copy();
    binHover.Replace(255, 255, 255, 247, 107, 50);
    auto* tools = new ToolPopup(frame, 102, wxPoint(700, 500), wxDefaultSize);
    tools->SetBackgroundColour(wxColour(116, 116, 116));
    tools->addItem(wxBitmap(bin), 101, wxBitmap(binHover));
    runLoopFor(100);
    EXPECT_TRUE(capture(frame, "tool-popup-and-drop-down-on-main-window"));

    frame->Destroy();
    runLoopFor(100);
}

}  // namespace
