#include "OptionsTestSupport.h"

#include <cstdlib>

#include <gtk/gtk.h>

#include <wx/app.h>
#include <wx/eventfilter.h>
#include <wx/log.h>
#include <wx/sizer.h>
#include <wx/uiaction.h>

#include "core/AppFonts.h"
#include "core/CommonUtil.h"
#include "core/DefaultPreferences.h"
#include "core/PreferenceKeys.h"
#include "core/Stores.h"
#include "i18n/Translations.h"
#include "input/Hotkeys.h"
#include "options/HidingBar.h"
#include "options/OptionServices.h"
#include "transcript/LvRichTextCtrl.h"
#include "transcript/SpeakerRegistry.h"
#include "transcript/TextCtrls.h"
#include "widgets/LvButton.h"
#include "widgets/LvLabel.h"
#include "widgets/ScrollBar.h"
#include "widgets/dialogs/LvDialog.h"
#include "widgets/dialogs/MessageDlg.h"
#include "widgets/dialogs/ModalEventFilter.h"
#include "widgets/dialogs/ModalWindowStack.h"

using velloro::test::runLoopFor;
using velloro::test::runLoopUntil;

namespace optionstest {
namespace {

// The application's event filter: modal confinement and the global catchers.
class TestFilter : public wxEventFilter {
public:
    int FilterEvent(wxEvent& event) override
    {
        bool hotkeys = false;
        return modal.filter(event, wxWindow::FindWindowById(99), hotkeys);
    }
    ModalEventFilter modal;
};

class Environment : public ::testing::Environment {
public:
    void SetUp() override
    {
        delete wxLog::SetActiveTarget(new wxLogStderr);
        AppFonts::init();
        wxInitAllImageHandlers();
        wxEvtHandler::AddFilter(&filter_);
    }
    void TearDown() override { wxEvtHandler::RemoveFilter(&filter_); }

private:
    TestFilter filter_;
};

const auto* const environment = ::testing::AddGlobalTestEnvironment(new Environment);

bool isMapped(wxWindow* window)
{
    GtkWidget* widget = window ? window->GetHandle() : nullptr;
    return widget && gtk_widget_get_mapped(widget);
}

// Nothing here may leave the test program: a folder chooser or a launched program would wait for a
// user that a window test does not have. A test that expects one installs its own handlers.
void installOutsideGuards()
{
    OptionServices::Handlers outside;
    outside.chooseFolder = [](const wxString& message, const wxString&) {
        ADD_FAILURE() << "a folder chooser was opened: " << message.utf8_string();
        return wxString();
    };
    outside.launchFolder = [](const wxString& folder) {
        ADD_FAILURE() << "a folder was opened with the desktop: " << folder.utf8_string();
        return false;
    };
    outside.launchBrowser = [](const wxString& url) {
        ADD_FAILURE() << "a browser was started: " << url.utf8_string();
        return false;
    };
    OptionServices::install(outside);
}

}  // namespace

wxImage grabScreen(wxWindow* window)
{
    window->Refresh();
    window->Update();
    runLoopFor(250);
    const wxRect r = window->GetScreenRect();
    GdkPixbuf* pixbuf = gdk_pixbuf_get_from_window(gdk_get_default_root_window(), r.x, r.y, r.width, r.height);
    if (!pixbuf)
        return wxImage();
    wxImage image(r.width, r.height);
    const int stride = gdk_pixbuf_get_rowstride(pixbuf);
    const int channels = gdk_pixbuf_get_n_channels(pixbuf);
    const guchar* pixels = gdk_pixbuf_get_pixels(pixbuf);
    for (int y = 0; y < r.height; ++y)
        for (int x = 0; x < r.width; ++x) {
            const guchar* p = pixels + y * stride + x * channels;
            image.SetRGB(x, y, p[0], p[1], p[2]);
        }
    g_object_unref(pixbuf);
    return image;
}

Stores::Stores()
{
    translations->putAll(fillEnglishTexts());
    registerDefaultPreferences(*prefs, CommonUtil::fontToString(AppFonts::largeFont), dir.path());
    prefs->setDefault(AUTOSAVE_DIR, dir.path(), false);
    registerHotkeyDefaults(*hotkeys, *translations);
}

BoxAnswerer::BoxAnswerer(std::vector<int> answers) : answers_(std::move(answers)), timer_(this)
{
    Bind(wxEVT_TIMER, &BoxAnswerer::onTimer, this);
    timer_.Start(40);
}

BoxAnswerer::~BoxAnswerer()
{
    timer_.Stop();
}

bool BoxAnswerer::waitSeen(size_t n)
{
    return runLoopUntil([this, n] { return seen.size() >= n && !hasModalWindow(); }, 8000);
}

void BoxAnswerer::onTimer(wxTimerEvent&)
{
    if (busy_ || LvDialog::shownDialogs().empty())
        return;
    auto* box = dynamic_cast<MessageDlg*>(LvDialog::shownDialogs().back());
    if (!box || box == answered_.get() || !box->isModalRunning() || !isMapped(box))
        return;
    busy_ = true;
    answered_ = box;
    runLoopFor(60);
    SeenBox record;
    record.text = box->GetTitle();
    for (wxWindow* child : box->GetChildren())
        if (auto* label = dynamic_cast<LvLabel*>(child))
            record.rows.push_back(label->getFullText());
    seen.push_back(record);
    wxUIActionSimulator sim;
    if (!answers_.empty() && box->findButton(answers_.front())) {
        // The user's choice: the button focused and Enter pressed.
        box->focusButton(answers_.front());
        answers_.erase(answers_.begin());
        runLoopFor(60);
        sim.Char(WXK_RETURN);
    }
    else {
        box->cancel();
    }
    runLoopFor(40);
    busy_ = false;
}

void OptionsTest::SetUp()
{
    SpeakerRegistry::instance().removeAllSpeakers();
    stores = std::make_unique<Stores>();
    installOutsideGuards();
    processor = new wxCommandProcessor(150);
    sharedCommandProcessor = processor;
    frame = new wxFrame(nullptr, 99, "Velloro", wxPoint(10, 10), wxSize(900, 740));
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    bar = new HidingBar(frame, wxDefaultPosition, wxSize(320, -1), nullptr, frame);
    // as in the program: the bar shows while the pages are taller than the view
    bar->SetMinSize(wxSize(320, 100));
    editorBar = TextCtrls::createForToolbar(frame);
    auto* textBar = new ScrollBar(frame, LvRichTextCtrl::SCROLLBAR_ID, wxDefaultPosition, wxSize(16, 16));
    auto* commentBar = new ScrollBar(frame, LvRichTextCtrl::SCROLLBAR_ID, wxDefaultPosition, wxSize(16, 16));
    text = new LvRichTextCtrl(frame, 206, editorBar, textBar);
    comment = new LvRichTextCtrl(frame, 207, editorBar, commentBar);
    textBar->setTarget(text, true);
    commentBar->setTarget(comment, true);
    transcriptCtrl = text;
    commentCtrl = comment;
    sizer->Add(bar, 0, wxEXPAND);
    sizer->Add(text, 3, wxEXPAND);
    sizer->Add(textBar, 0, wxEXPAND);
    sizer->Add(comment, 1, wxEXPAND);
    sizer->Add(commentBar, 0, wxEXPAND);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(sizer, 1, wxEXPAND);
    column->Add(editorBar->getSizer(), 0, wxEXPAND | wxALL, 4);
    frame->SetSizer(column);
    bar->setTextPanel(text, [] {});
    bar->setTextPanel(comment);
    frame->Show();
    frame->Raise();
    runLoopUntil([this] { return isMapped(frame); }, 5000);
    bar->Show(true);
    bar->scrollTo(0, 1);
    settle(100);
}

void OptionsTest::TearDown()
{
    // A test's own handlers hold its local variables, gone now; a click that the test body left
    // queued (one that ended early) is still served by the loop turns below.
    installOutsideGuards();
    wxUIActionSimulator().MouseUp();
    transcriptCtrl = nullptr;
    commentCtrl = nullptr;
    // The format bar keeps its sizer (and deletes it itself).
    frame->GetSizer()->Detach(editorBar->getSizer());
    wxFrame* closing = frame;
    closing->Destroy();
    runLoopUntil([closing] { return !wxTheApp->IsScheduledForDestruction(closing); }, 5000);
    runLoopFor(30);
    delete editorBar;
    sharedCommandProcessor = nullptr;
    delete processor;
    SpeakerRegistry::instance().removeAllSpeakers();
    OptionServices::reset();
    EXPECT_FALSE(hasModalWindow());
    stores.reset();
}

void OptionsTest::settle(int ms)
{
    runLoopFor(ms);
}

void OptionsTest::moveTo(const wxPoint& screen)
{
    wxUIActionSimulator sim;
    sim.MouseMove(screen);
    settle(50);
}

void OptionsTest::waitOutDoubleClick()
{
    const auto since = std::chrono::steady_clock::now() - lastClick_;
    if (since < std::chrono::milliseconds(500))
        settle(500 - static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(since).count()));
}

void OptionsTest::clickAt(const wxPoint& screen)
{
    waitOutDoubleClick();
    wxUIActionSimulator sim;
    sim.MouseMove(screen);
    settle(40);
    pressAndRelease();
}

void OptionsTest::pressAndRelease()
{
    wxUIActionSimulator sim;
    sim.MouseDown();
    settle(40);
    sim.MouseUp();
    lastClick_ = std::chrono::steady_clock::now();
    settle(80);
}

void OptionsTest::click(wxWindow* window)
{
    waitOutDoubleClick();
    // The point is taken from the layout that is on the screen, right before the pointer goes there:
    // a window inside a page that was just scrolled reports its old place until the toolkit has laid
    // the bar out, and a press there would reach whatever the layout puts there meanwhile (on a loaded
    // machine another page's button, which may open a window that nobody answers).
    wxUIActionSimulator sim;
    for (int attempt = 0; attempt < 3; ++attempt) {
        const wxRect r = velloro::test::settledScreenRect(window);
        sim.MouseMove(wxPoint(r.x + r.width / 2, r.y + r.height / 2));
        settle(40);
        if (velloro::test::pointerIsOver(window))
            break;
    }
    pressAndRelease();
}

void OptionsTest::key(int keyCode, int modifiers)
{
    wxUIActionSimulator sim;
    sim.Char(keyCode, modifiers);
    settle(60);
}

void OptionsTest::type(const wxString& text)
{
    wxUIActionSimulator sim;
    sim.Text(text.utf8_str());
    settle(80);
}

bool OptionsTest::focus(wxWindow* window)
{
    window->SetFocus();
    return runLoopUntil([window] { return focusIsIn(window); }, 2000);
}

bool OptionsTest::focusIsIn(wxWindow* container)
{
    for (wxWindow* w = wxWindow::FindFocus(); w; w = w->GetParent())
        if (w == container)
            return true;
    return false;
}

}  // namespace optionstest
