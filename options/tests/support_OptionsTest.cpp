#include "OptionsTestSupport.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>

#include <gtk/gtk.h>

#include <wx/app.h>
#include <wx/eventfilter.h>
#include <wx/log.h>
#include <wx/sizer.h>
#include <wx/toplevel.h>

#include "core/AppFonts.h"
#include "core/CommonUtil.h"
#include "core/DefaultPreferences.h"
#include "core/GuiUtil.h"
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
#include "widgets/LvTextCtrl.h"
#include "widgets/ScrollBar.h"
#include "widgets/dialogs/LvDialog.h"
#include "widgets/dialogs/MessageDlg.h"
#include "widgets/dialogs/ModalEventFilter.h"
#include "widgets/dialogs/ModalWindowStack.h"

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
    drain();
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

wxImage devicePixels(wxWindow* window)
{
    GtkWidget* widget = window ? window->GetHandle() : nullptr;
    GdkWindow* gdkWindow = widget ? gtk_widget_get_window(widget) : nullptr;
    if (!gdkWindow)
        return wxImage();
    const wxSize size = window->GetClientSize();
    GdkPixbuf* pixbuf = gdk_pixbuf_get_from_window(gdkWindow, 0, 0, size.x, size.y);
    if (!pixbuf)
        return wxImage();
    const int width = gdk_pixbuf_get_width(pixbuf), height = gdk_pixbuf_get_height(pixbuf);
    wxImage image(width, height, false);
    const int channels = gdk_pixbuf_get_n_channels(pixbuf);
    const int stride = gdk_pixbuf_get_rowstride(pixbuf);
    const guchar* pixels = gdk_pixbuf_get_pixels(pixbuf);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const guchar* p = pixels + y * stride + x * channels;
            image.SetRGB(x, y, p[0], p[1], p[2]);
        }
    g_object_unref(pixbuf);
    return image;
}

int maskColouredPixels(const wxImage& image)
{
    int count = 0;
    for (int y = 0; y < image.GetHeight(); ++y) {
        for (int x = 0; x < image.GetWidth(); ++x) {
            const int r = image.GetRed(x, y), g = image.GetGreen(x, y), b = image.GetBlue(x, y);
            const int red = r - g, blue = b - g;  // the blend keeps blue at 0.8 of red above the grey
            if (red >= 24 && std::abs(blue * 5 - red * 4) <= 5 * 12)
                ++count;
        }
    }
    return count;
}

bool runsAtScaleTwo()
{
    const char* scale = std::getenv("GDK_SCALE");
    return scale && std::string(scale) == "2";
}

Stores::Stores()
{
    translations->putAll(fillEnglishTexts());
    registerDefaultPreferences(*prefs, CommonUtil::fontToString(AppFonts::largeFont), dir.path());
    prefs->setDefault(AUTOSAVE_DIR, dir.path(), false);
    registerHotkeyDefaults(*hotkeys, *translations);
}

BoxAnswerer::BoxAnswerer(std::vector<int> answers) : answers_(std::move(answers))
{
    watch();
}

BoxAnswerer::~BoxAnswerer() = default;

void BoxAnswerer::watch()
{
    // One watch per box: each acts once, and the one acting sets up the next.
    auto isNewBox = [this](wxTopLevelWindow* window) {
        auto* box = dynamic_cast<MessageDlg*>(window);
        if (!box || !box->isModalRunning())
            return false;
        return std::none_of(answered_.begin(), answered_.end(),
                            [box](const wxWeakRef<wxWindow>& seenBox) { return seenBox.get() == box; });
    };
    watches_.push_back(std::make_unique<velloro::test::OnWindowShown>(
        isNewBox, [this](wxTopLevelWindow* window) { answer(window); }));
}

void BoxAnswerer::answer(wxTopLevelWindow* window)
{
    auto* box = static_cast<MessageDlg*>(window);
    answered_.emplace_back(box);
    SeenBox record;
    record.text = box->GetTitle();
    for (wxWindow* child : box->GetChildren())
        if (auto* label = dynamic_cast<LvLabel*>(child))
            record.rows.push_back(label->getFullText());
    seen.push_back(record);
    watch();
    LvButton* button = nullptr;
    if (!answers_.empty()) {
        button = box->findButton(answers_.front());
        answers_.erase(answers_.begin());
    }
    if (button) {
        // The user's choice: the button focused and Enter pressed.
        focus(button);
        key(WXK_RETURN);
    }
    else {
        focus(box);
        key(WXK_ESCAPE);
    }
}

bool BoxAnswerer::waitSeen(size_t n)
{
    return waitUntil([this, n] { return seen.size() >= n && !hasModalWindow(); }, 20000,
                     "the page shows " + std::to_string(n) + " message box(es) and they are answered");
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
    waitUntil([this] { return velloro::test::isMapped(frame); }, 10000, "the test's main window comes up");
    bar->Show(true);
    bar->scrollTo(0, 1);
    drain();
}

void OptionsTest::TearDown()
{
    // A test's own handlers hold its local variables, gone now; what the test body left queued (one that
    // ended early) is still served by the loop turns below.
    installOutsideGuards();
    transcriptCtrl = nullptr;
    commentCtrl = nullptr;
    // The format bar keeps its sizer (and deletes it itself).
    frame->GetSizer()->Detach(editorBar->getSizer());
    wxFrame* closing = frame;
    closing->Destroy();
    waitUntil([closing] { return !wxTheApp->IsScheduledForDestruction(closing); }, 10000,
              "the test's main window goes");
    drain();
    delete editorBar;
    sharedCommandProcessor = nullptr;
    delete processor;
    SpeakerRegistry::instance().removeAllSpeakers();
    OptionServices::reset();
    EXPECT_FALSE(hasModalWindow());
    stores.reset();
}

void OptionsTest::clickIntoField(LvTextCtrl* field)
{
    wxTextCtrl* text = field->getTextField();
    click(field);
    // Without a window manager a window that lost the input focus to a box does not get it back by a click.
    auto* top = dynamic_cast<wxTopLevelWindow*>(wxGetTopLevelParent(text));
    if (!hasFocusIn(text) || (top && !top->IsActive()))
        focus(text);
    // The field's own select-all after the focus came (once the button is up) is served here, before the
    // typing starts.
    drain();
    text->SelectAll();
}

void OptionsTest::makeLateBar()
{
    wxSizer* row = bar->GetContainingSizer();
    delete bar;
    bar = new HidingBar(frame, wxDefaultPosition, wxSize(320, -1), nullptr, frame, HidingBar::PageBuild::Later);
    bar->SetMinSize(wxSize(320, 100));
    bar->Hide();
    row->Insert(0, bar, 0, wxEXPAND);
    bar->setTextPanel(text, [] {});
    bar->setTextPanel(comment);
    frame->Layout();
    drain();
}

void OptionsTest::reveal(wxWindow* window)
{
    if (!bar || !GuiUtil::isAncestorOf(bar->getContentPanel(), window))
        return;
    drain();  // the pages have their places
    wxWindow* view = bar->getViewport();
    auto inView = [view, window] {
        const wxRect shown = view->GetScreenRect();
        const wxRect target = window->GetScreenRect();
        if (target.height <= shown.height)
            return shown.Contains(target);
        return shown.Contains(wxPoint(target.x + target.width / 2, target.y + target.height / 2));
    };
    if (inView())
        return;
    const int y = window->GetScreenPosition().y - bar->getContentPanel()->GetScreenPosition().y;
    bar->scrollTo(std::max(0, y - 40), 1);
    waitUntil(inView, 10000, "the side bar scrolls \"" + window->GetLabel().utf8_string() + "\" into its view");
}

void OptionsTest::click(wxWindow* window)
{
    reveal(window);
    // The toolkit takes a second press in the same window within its double-click time for a double
    // click, wherever that window has moved on the screen in between (a button pushed down by the row
    // the first click added): a click is made as a click, never as half of a double click.
    if (window == lastClicked_.get()) {
        int doubleClickMs = 400;
        if (GtkSettings* settings = gtk_settings_get_default())
            g_object_get(settings, "gtk-double-click-time", &doubleClickMs, nullptr);
        const auto apart = lastClickAt_ + std::chrono::milliseconds(doubleClickMs + 20);
        waitUntil([apart] { return std::chrono::steady_clock::now() >= apart; }, 10000,
                  "the double-click time passes before the same window is clicked again");
    }
    velloro::test::click(window);
    lastClicked_ = window;
    lastClickAt_ = std::chrono::steady_clock::now();
}

}  // namespace optionstest
