#pragma once
// Shared pieces of the transcript panel's window tests (the editor tests and the file-format tests use
// them): a shown window with the panel as the main window builds it, the stores it reads, the answer to
// the message boxes, and a picture of a window. Input and waits are the driver's (testsupport/Driver.h):
// real keys and clicks through the X server, served before each call returns, and bounded waits that
// say what they waited for.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <wx/cmdproc.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/log.h>
#include <wx/sizer.h>
#include <wx/toplevel.h>
#include <wx/weakref.h>

#include "core/AppFonts.h"
#include "core/CommonUtil.h"
#include "core/Preferences.h"
#include "core/SharedConstants.h"
#include "core/Stores.h"
#include "input/Hotkeys.h"
#include "testsupport/Driver.h"
#include "testsupport/TestSupport.h"
#include "transcript/tests/EditorTestSupport.h"
#include "transcript/SpeakerRegistry.h"
#include "transcript/TextCtrls.h"
#include "transcript/TextPanel.h"
#include "widgets/LvButton.h"
#include "widgets/LvLabel.h"
#include "widgets/ScrollBar.h"
#include "widgets/dialogs/MessageDlg.h"
#include "widgets/dialogs/ModalWindowStack.h"
#include "widgets/dialogs/tests/ModalFilterTestSupport.h"

namespace paneltest {

using velloro::test::drain;
using velloro::test::key;
using velloro::test::type;
using velloro::test::waitUntil;

// A 3-hour transcript as plain text: 2,000 paragraphs of about 125 characters, each with a speaker and a
// stamp, one every 5.4 s; with `twoStamps`, every other paragraph has a second stamp (3,000 in all).
inline std::string threeHourText(bool twoStamps)
{
    std::string text;
    for (int p = 0; p < 2000; ++p) {
        const int s = p * 54 / 10;
        char stamp[32];
        std::snprintf(stamp, sizeof stamp, "#%02d:%02d:%02d-0#", s / 3600, s / 60 % 60, s % 60);
        text += p % 2 ? "Interviewer: " : "Maria Lopez: ";
        text += stamp;
        text += " so we talked about the plan for the next weeks and what everybody would need";
        if (twoStamps && p % 2 == 0) {
            std::snprintf(stamp, sizeof stamp, "#%02d:%02d:%02d-5#", s / 3600, s / 60 % 60, (s + 2) % 60);
            text += " ";
            text += stamp;
        }
        text += " to do first\n";
    }
    return text;
}

// The stores the panel reads, with the defaults of a fresh installation for its keys.
struct PanelStores {
    velloro::test::ScopedStores stores;
    Preferences& prefs = stores.prefs();
    Preferences& hotkeys = stores.hotkeys();
    Preferences& translations = stores.translations();
    PanelStores()
    {
        if (!AppFonts::fixedFont.IsOk())
            AppFonts::init();
        static bool logSet = false;
        if (!logSet) {
            delete wxLog::SetActiveTarget(new wxLogStderr);
            logSet = true;
        }
        prefs.setString(TIMESTAMP_FORMAT, "#HH:MM:SS-m#");
        prefs.setString(TIMESTAMP_FONT, CommonUtil::fontToString(wxFont(wxFontInfo(10).FaceName("Liberation Mono"))));
        prefs.setString(TIMESTAMP_COLOUR, "0,0,255");
        prefs.setString(TEXTPANEL_BASIC_FONT,
                        CommonUtil::fontToString(wxFont(wxFontInfo(12).FaceName("Liberation Sans"))));
        prefs.setString(TEXTPANEL_BASIC_COLOUR, "0,0,0");
        for (const char* key : {"OFFSET", "OFFSET_TIME", "OFFSET_NEG", "TIMESTAMP_ON_PARASTART", "APPLY_FONT_TO_PARA",
                                "STATIC_PAGE_WIDTH", "TEXTZOOMLEVEL"})
            prefs.setString(key, "0");
        for (const char* key : {"TIMESTAMP_ON_PARAEND", "NEWLINE_ON_PARAEND", "SPEAKERCHANGE", "SPEAKERMARK"})
            prefs.setString(key, "1");
        registerHotkeyDefaults(hotkeys, translations);
        translations.setString("TEXT_ZOOM", "Zoom %d");
        translations.setString("SAVE_AS_PLAINTEXT", "Plain text");
        translations.setString("TIMESTAMP_FORMAT_RECOGNIZED", "The timestamp format %s was recognized. Should this be used?");
        translations.setString("TIMESTAMP_FORMAT_RECOGNITION_ERROR", "No meaningful timestamp format was found.");
        translations.setString("YES", "Yes");
        translations.setString("NO", "No");
        translations.setString("OK", "OK");
    }
};

// Empties the speaker registry without telling anyone.
inline void clearSpeakers()
{
    SpeakerRegistry& registry = SpeakerRegistry::instance();
    registry.suspendNotify();
    registry.clearHistory();
    registry.removeAllSpeakers();
    registry.setNotify(true);
}

// A shown frame with the panel, its scroll bar and the format bar, on one shared command processor.
struct PanelWindow {
    wxCommandProcessor* processor = nullptr;
    wxFrame* frame = nullptr;
    TextCtrls* formatBar = nullptr;
    ScrollBar* bar = nullptr;
    TextPanel* panel = nullptr;

    explicit PanelWindow(const wxSize& size = wxSize(760, 460))
    {
        processor = new wxCommandProcessor(150);
        sharedCommandProcessor = processor;
        frame = new wxFrame(nullptr, wxID_ANY, "Velloro transcript", wxPoint(10, 10), size);
        auto* sizer = new wxBoxSizer(wxHORIZONTAL);
        formatBar = TextCtrls::createForToolbar(frame);
        bar = new ScrollBar(frame, LvRichTextCtrl::SCROLLBAR_ID, wxDefaultPosition, wxSize(16, 16));
        panel = new TextPanel(frame, formatBar, bar);
        bar->setTarget(panel, true);
        transcriptCtrl = panel;
        sizer->Add(panel, 1, wxEXPAND);
        sizer->Add(bar, 0, wxEXPAND);
        showWithFormatBar(frame, sizer, formatBar);
    }
    ~PanelWindow()
    {
        transcriptCtrl = nullptr;
        // The format bar keeps its sizer (and deletes it itself).
        frame->GetSizer()->Detach(formatBar->getSizer());
        wxFrame* closing = frame;
        closing->Destroy();
        waitUntil([closing] { return !wxTheApp->IsScheduledForDestruction(closing); }, 10000,
                  "the panel's window is deleted");
        delete formatBar;
        sharedCommandProcessor = nullptr;
        delete processor;
    }
    // Gives the panel the keyboard focus and waits until it has it.
    bool focus() { return velloro::test::focus(panel); }
};

// A test with the stores and a shown panel, made afresh for each test, and no speakers.
class PanelFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        clearSpeakers();
        stores = std::make_unique<PanelStores>();
        window = std::make_unique<PanelWindow>();
        panel = window->panel;
    }
    void TearDown() override
    {
        window.reset();
        clearSpeakers();
        stores.reset();
    }

    std::unique_ptr<PanelStores> stores;
    std::unique_ptr<PanelWindow> window;
    TextPanel* panel = nullptr;
};

// Answers the message boxes that open while it lives, as the user does: the button with the id focused
// and Enter pressed (a box without that button is closed with Escape). Records how many boxes came and
// the text of the last. A box that opens modally inside the call that shows it is answered before that
// call returns.
class DialogAnswer {
public:
    explicit DialogAnswer(int buttonId) : button_(buttonId) { watch(); }
    int shown() const { return shown_; }
    wxString text() const { return text_; }

private:
    // One watch a box: each acts once, and the one acting sets up the next.
    void watch()
    {
        auto isNewBox = [this](wxTopLevelWindow* window) {
            auto* box = dynamic_cast<MessageDlg*>(window);
            if (!box || !box->isModalRunning())
                return false;
            for (const wxWeakRef<wxWindow>& seen : answered_)
                if (seen.get() == box)
                    return false;
            return true;
        };
        watches_.push_back(std::make_unique<velloro::test::OnWindowShown>(
            isNewBox, [this](wxTopLevelWindow* window) { answer(static_cast<MessageDlg*>(window)); }));
    }
    void answer(MessageDlg* box)
    {
        answered_.emplace_back(box);
        ++shown_;
        if (auto* label = dynamic_cast<LvLabel*>(box->FindWindow(MessageDlg::kTextLabelId)))
            text_ = label->getFullText();
        watch();
        if (LvButton* button = box->findButton(button_)) {
            velloro::test::focus(button);
            key(WXK_RETURN);
        } else {
            velloro::test::focus(box);
            key(WXK_ESCAPE);
        }
    }
    int button_;
    int shown_ = 0;
    wxString text_;
    std::vector<wxWeakRef<wxWindow>> answered_;
    std::vector<std::unique_ptr<velloro::test::OnWindowShown>> watches_;
};

// What the X server shows of a window, written as a PNG into the folder; false when it fails.
inline bool capturePng(wxWindow* window, const std::string& folder, const std::string& name)
{
    wxFileName::Mkdir(folder, 0700, wxPATH_MKDIR_FULL);
    window->Refresh();
    drain();
    window->Update();
    GtkWidget* widget = window->GetHandle();
    GdkWindow* gdkWindow = widget ? gtk_widget_get_window(widget) : nullptr;
    if (!gdkWindow)
        return false;
    const wxSize size = window->GetSize();
    GdkPixbuf* pixbuf = gdk_pixbuf_get_from_window(gdkWindow, 0, 0, size.x, size.y);
    if (!pixbuf)
        return false;
    const std::string path = folder + "/" + name + ".png";
    const gboolean saved = gdk_pixbuf_save(pixbuf, path.c_str(), "png", nullptr, nullptr);
    g_object_unref(pixbuf);
    return saved;
}

// The text of a panel with the look of every character (face, size, weight, slant, underline, colour),
// one entry a character, so that two states compare and a difference names its position.
inline std::vector<std::string> looksOf(LvRichTextCtrl* ctrl)
{
    std::vector<std::string> out;
    const wxString text = ctrl->GetValue();
    for (long p = 0; p < static_cast<long>(text.length()); ++p) {
        wxRichTextAttr style;
        ctrl->GetStyle(p, style);
        const wxFont font = style.GetFont();
        out.push_back(wxString::Format("%ld '%s' %s %d %d %d %d %s", p, wxString(text[p]), font.GetFaceName(),
                                       font.GetPointSize(), static_cast<int>(font.GetWeight()),
                                       static_cast<int>(font.GetStyle()), font.GetUnderlined() ? 1 : 0,
                                       style.GetTextColour().GetAsString(wxC2S_CSS_SYNTAX))
                          .utf8_string());
    }
    return out;
}

inline void PrintTo(const wxString& text, std::ostream* out) { *out << '"' << text.utf8_string() << '"'; }

}  // namespace paneltest
