// The screenshot gallery of the dialogs and pop-ups: each is shown over a plain main window and
// written as a PNG (build/gallery/dialogs), so that anyone can look at them at a glance.
#include <gtest/gtest.h>

#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/frame.h>
#include <wx/log.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/weakref.h>

#include <cstdlib>
#include <memory>

#include "DialogTestSupport.h"
#include "testsupport/BuildPlaces.h"
#include "testsupport/Driver.h"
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
#include "core/SharedConstants.h"

using namespace dialogtest;
using velloro::test::drain;

namespace {

// What the X server shows of the top-level window, as a PNG; the picture is kept in shot.
bool capture(wxWindow* window, const wxString& name, wxImage* shot = nullptr)
{
    if (!saveShot(window, velloro::test::galleryDir("dialogs"), name))
        return false;
    if (shot)
        shot->LoadFile(wxString(velloro::test::galleryDir("dialogs")) + "/" + name + ".png", wxBITMAP_TYPE_PNG);
    return true;
}

wxColour pixel(const wxImage& image, int x, int y)
{
    return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
}

// A stand-in for the editor's format bar (face, size, bold, italic, underline, colour), so that the
// chooser is shown with the controls it carries in the program.
class SampleFontBar : public FontDlgBar {
public:
    explicit SampleFontBar(wxWindow* panel) : sizer_(new wxBoxSizer(wxHORIZONTAL))
    {
        wxArrayString faces;
        faces.Add("Liberation Sans");
        face_ = new DropDownCtrl(panel, wxID_ANY, "Liberation Sans", faces, wxDefaultPosition, wxSize(110, 22));
        size_ = new LvTextCtrl(panel, wxID_ANY, "12", 30, 22);
        sizer_->Add(face_);
        sizer_->Add(4, 1);
        sizer_->Add(size_);
        for (const char* label : {"B", "I", "U", ""}) {
            auto* button = new LvButton(panel, wxID_ANY, wxDefaultPosition, wxSize(22, 22), label);
            if (!*label)
                button->SetBackgroundColour(wxColour(200, 30, 30));
            sizer_->Add(button, 0, wxLEFT | wxTOP, 4);
        }
    }
    wxSizer* getSizer() override { return sizer_; }
    void detach() override {}
    wxWindow* getFaceField() override { return face_; }
    wxWindow* getSizeField() override { return size_; }

private:
    wxBoxSizer* sizer_;
    wxWindow* face_ = nullptr;
    wxWindow* size_ = nullptr;
};

TEST(DialogGallery, EveryDialogAndPopup)
{
    resetStores();
    wxInitAllImageHandlers();
    auto* frame = new wxFrame(nullptr, 99, "main", wxPoint(40, 40), wxSize(900, 640));
    // The controls sit on a panel: a frame stretches a single child over its whole client area.
    auto* main = new wxPanel(frame);
    main->SetBackgroundColour(wxColour(98, 98, 98));
    auto* anchor = new LvButton(main, 501, wxPoint(60, 20), wxSize(90, 30), "Transcript");
    frame->Show();
    waitMapped(frame);

    // Message box with the never-show-again box and three buttons.
    MessageDlg* box = MessageDlg::createYesNoCancel(frame, "The transcript has been changed. Do you want to save the "
                                                           "changes before you open another recording?");
    box->addText("Unsaved changes are kept in the autosave folder.", 0, true);
    box->fitLayout();
    box->Show(true);
    waitMapped(box);
    wxImage shot;
    EXPECT_TRUE(capture(box, "message-box", &shot));
    EXPECT_EQ(maskColouredPixels(shot), 0);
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
    EXPECT_TRUE(capture(menu, "recent-files-menu", &shot));
    EXPECT_EQ(maskColouredPixels(shot), 0);
    menu->endModal();

    // Colour picker with a selection; showing it (and shaping it) writes nothing to the log, even with
    // the verbose messages on.
    struct LogRecorder : wxLog {
        wxString text;
        void DoLogText(const wxString& message) override { text += message + "\n"; }
    };
    auto* recorder = new LogRecorder;
    wxLog* previousLog = wxLog::SetActiveTarget(recorder);
    const bool wasVerbose = wxLog::GetVerbose();
    wxLog::SetVerbose(true);
    auto* colours = new ColourDlg(frame, 400, 200, 229, 94);
    colours->setColour(wxColour(73, 147, 199));
    colours->moveOnDisplay(wxPoint(400, 200));
    colours->Show(true);
    waitMapped(colours);
    EXPECT_TRUE(capture(colours, "colour-picker"));
    colours->endModal();
    wxLog::SetVerbose(wasVerbose);
    wxLog::SetActiveTarget(previousLog);
    EXPECT_EQ(recorder->text.Find("SHAPE"), wxNOT_FOUND) << recorder->text;
    delete recorder;

    // Jump dialog with an entry.
    auto* jump = new JumpDlg(frame, nullptr);
    jump->Show(true);
    waitMapped(jump);
    jump->getTimeField()->setValue("1:02:03");
    EXPECT_TRUE(capture(jump, "jump-dialog", &shot));
    EXPECT_EQ(maskColouredPixels(shot), 0);  // the info icon has no pink fringe
    EXPECT_EQ(pixel(shot, 2, shot.GetHeight() / 2), wxColour(116, 116, 116));
    jump->Show(false);

    // Drop-down list with its list open.
    wxArrayString choices;
    for (const char* c : {"Arial", "Courier New", "DejaVu Sans", "Liberation Serif", "Noto Sans", "Times New Roman"})
        choices.Add(c);
    auto* drop = new DropDownCtrl(main, 700, "DejaVu Sans", choices, wxPoint(60, 400), wxSize(200, 24));
    drain();
    drop->showList();
    waitMapped(drop->getPopup());
    EXPECT_TRUE(capture(drop->getPopup(), "drop-down-list", &shot));
    EXPECT_EQ(maskColouredPixels(shot), 0);
    EXPECT_GE(shot.GetHeight(), 6 * 14);  // every choice is listed
    drop->getPopup()->endModal();

    // Font chooser with a bar like the editor's format bar, and the tool pop-up.
    FontDlg::setBarFactory([](wxWindow* panel) { return std::make_unique<SampleFontBar>(panel); });
    auto* font = new FontDlg(frame, wxDefaultPosition);
    font->moveOnDisplay(wxPoint(600, 300));
    font->Show(true);
    waitMapped(font);
    EXPECT_TRUE(capture(font, "font-chooser", &shot));
    EXPECT_EQ(maskColouredPixels(shot), 0);
    EXPECT_GE(shot.GetWidth(), 200);
    EXPECT_GE(shot.GetHeight(), 40);
    // The grey panel under the bar, inside the white frame with the arrow.
    const wxPoint inPanel = font->getPanel()->GetPosition() + wxPoint(1, 1);
    EXPECT_EQ(pixel(shot, inPanel.x, inPanel.y), PANEL_COLOUR);
    font->Show(false);
    font->Destroy();
    FontDlg::setBarFactory(nullptr);

    wxImage bin(16, 21);
    bin.SetRGB(wxRect(0, 0, 16, 21), 255, 0, 204);
    bin.SetRGB(wxRect(3, 4, 10, 15), 255, 255, 255);
    bin.SetRGB(wxRect(2, 1, 12, 2), 255, 255, 255);
    bin.SetMaskColour(255, 0, 204);
    wxImage binHover = bin.Copy();
    binHover.Replace(255, 255, 255, 247, 107, 50);
    auto* tools = new ToolPopup(main, 102, wxPoint(700, 500), wxDefaultSize);
    tools->SetBackgroundColour(wxColour(116, 116, 116));
    tools->addItem(wxBitmap(bin), 101, wxBitmap(binHover));
    drain();
    EXPECT_TRUE(capture(frame, "tool-popup-and-drop-down-on-main-window", &shot));
    EXPECT_EQ(maskColouredPixels(shot), 0);
    // The anchor button keeps its own size; the main window's grey shows around it.
    const wxPoint frameOrigin = frame->GetClientAreaOrigin();
    EXPECT_EQ(pixel(shot, frameOrigin.x + 450, frameOrigin.y + 300), wxColour(98, 98, 98));
    const wxPoint inAnchor = anchor->GetPosition() + frameOrigin + wxPoint(3, 3);
    EXPECT_NE(pixel(shot, inAnchor.x, inAnchor.y), wxColour(98, 98, 98));
    const wxPoint inTools = tools->GetPosition() + frameOrigin + wxPoint(tools->GetSize().x / 2, tools->GetSize().y / 2);
    EXPECT_NE(pixel(shot, inTools.x, inTools.y), wxColour(98, 98, 98));

    wxWeakRef<wxFrame> gone(frame);
    frame->Destroy();
    velloro::test::waitUntil([&gone] { return !gone; }, 10000, "the gallery's main window is destroyed");
}

}  // namespace
