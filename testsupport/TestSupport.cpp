/*
 * Holds the helpers the window and media tests share: scoped stores and temporary folders, file
 * and command I/O, and generated media files. It also offers ways to run the toolkit's event loop
 * until a condition holds or a frame is drawn, pixel capture from the screen or a window, and a
 * count of main-loop wake-ups. Further helpers start and stop the toolkit on an X display and
 * record GLib warnings. Most waiting goes through runLoopUntil, which runs a nested loop whose
 * timer checks the condition every 5 ms; waitForLayout, settledScreenRect and destroyAndWait build
 * on it.
 */
#include "testsupport/TestSupport.h"
#include "testsupport/BuildPlaces.h"

#include <cstdio>

#include <vector>

#include <unistd.h>

#include <gtk/gtk.h>
#include <wx/imagpng.h>
#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/evtloop.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/timer.h>
#include <wx/toplevel.h>
#include <wx/window.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>

namespace fs = std::filesystem;

namespace velloro::test {

ScopedStores::ScopedStores(int which, const wxFileName& prefsFile)
{
    // Each flag set in the bit mask `which` makes its store; with no flag set, nothing is made.
    if (which & PREFS)
        objects_.makePrefs(prefsFile);
    if (which & HOTKEYS)
        objects_.makeHotkeys();
    if (which & TRANSLATIONS)
        objects_.makeTranslations();
}

TempDir::TempDir()
{
    std::string tmpl = (fs::temp_directory_path() / "velloro-test-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in place, so it needs the writable buffer of tmpl.
    char* made = mkdtemp(tmpl.data());
    // On failure the path stays empty and the destructor does nothing.
    path_ = made ? std::string(made) : std::string();
}

TempDir::~TempDir()
{
    if (!path_.empty()) {
        std::error_code ec;
        // Owner permissions are added first so that remove_all can enter and delete folders a test
        // made unreadable or read-only; errors go to ec, so the destructor never throws.
        fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(path_, ec);
    }
}

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // A missing or unreadable file gives an empty string, the same as an empty file.
    if (!in)
        return {};
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

bool writeFile(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out)
        return false;
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // The result of the flush tells whether the write reached the stream without error.
    return static_cast<bool>(out.flush());
}

std::string commandOutput(const std::string& command, int* status)
{
    std::string text;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return text;
    char buffer[256];
    // fgets reads at most 255 bytes at a time, so long lines arrive in pieces and are joined here.
    while (std::fgets(buffer, sizeof buffer, pipe))
        text += buffer;
    // pclose returns the raw wait status; callers need WEXITSTATUS to get the exit code.
    const int rc = ::pclose(pipe);
    if (status)
        *status = rc;
    return text;
}

std::string visibleWindowNames()
{
    // An error, or a missing xdotool, gives empty text, since stderr is discarded.
    return commandOutput("xdotool search --onlyvisible --name . getwindowname %@ 2>/dev/null");
}

std::string mediaDir()
{
    static std::once_flag once;
    static std::string dir;
    // The script runs at most once per process. If it fails, dir stays empty and every later call
    // returns empty without trying again.
    std::call_once(once, [] {
        const std::string target = velloro::test::buildPath("test-media");
        // The presence of video.mp4 is taken to mean the media were already made.
        if (!fs::exists(fs::path(target) / "video.mp4")) {
            const std::string cmd = std::string("bash '") + velloro::test::sourcePath("scripts/make-media.sh")
                + "' '" + target + "' >/dev/null 2>&1";
            if (std::system(cmd.c_str()) != 0)
                return;
        }
        dir = target;
    });
    return dir;
}

std::string mediaFile(const std::string& name)
{
    const std::string dir = mediaDir();
    if (dir.empty())
        return {};
    const fs::path p = fs::path(dir) / name;
    // A name that is missing from the folder gives an empty path.
    return fs::exists(p) ? p.string() : std::string();
}

std::string longMediaFile()
{
    const std::string dir = mediaDir();
    if (dir.empty())
        return {};
    const fs::path file = fs::path(dir) / "long-60min.mp3";
    // The hour-long file is made only on first demand, with its own run of the script.
    if (!fs::exists(file)) {
        std::fprintf(stderr, "making the hour-long recording in %s (once)...\n", dir.c_str());
        const std::string cmd = std::string("bash '") + velloro::test::sourcePath("scripts/make-media.sh") + "' '"
            + dir + "' --long >/dev/null 2>&1";
        if (std::system(cmd.c_str()) != 0 || !fs::exists(file))
            return {};
    }
    return file.string();
}

namespace {
class LoopTimer : public wxTimer {
public:
    LoopTimer(wxEventLoopBase& loop, const std::function<bool()>& done, int timeoutMs)
        : loop_(loop), done_(done),
          deadline_(std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs)) {}
    void Notify() override
    {
        // The timer fires every 5 ms; the loop goes on until the condition holds or the deadline
        // passes.
        if (!((done_ && done_()) || std::chrono::steady_clock::now() >= deadline_))
            return;
        // A modal loop started inside this one (a message box opened by the events served here)
        // is the running one: this loop ends once control comes back to it.
        if (loop_.IsRunning())
            loop_.Exit(0);
        else
            loop_.ScheduleExit(0);
    }

private:
    wxEventLoopBase& loop_;
    // A reference: the function object must outlive the timer, which holds because runLoopUntil
    // stops the timer before it returns.
    const std::function<bool()>& done_;
    std::chrono::steady_clock::time_point deadline_;
};
}  // namespace

bool runLoopUntil(const std::function<bool()>& done, int timeoutMs)
{
    // When the condition already holds, no loop is run at all.
    if (done && done())
        return true;
    wxGUIEventLoop loop;
    LoopTimer timer(loop, done, timeoutMs);
    // 5 ms sets how often the condition is checked, and so how late after it starts holding the
    // loop can end.
    timer.Start(5);
    loop.Run();
    timer.Stop();
    // Without a condition the result is always true, so runLoopFor simply runs for its time.
    return done ? done() : true;
}

void runLoopFor(int ms)
{
    // An empty function leaves only the deadline to end the loop.
    runLoopUntil(std::function<bool()>(), ms);
}

bool destroyAndWait(wxWindow* window)
{
    if (!window)
        return true;
    window->Destroy();
    // Destroy may only schedule the deletion; the loop runs until the application no longer lists
    // the window, for up to 5 s, and returns false if it is still pending.
    return runLoopUntil([window] { return !wxTheApp->IsScheduledForDestruction(window); }, 5000);
}

bool waitForLayout(wxWindow* window, int timeoutMs)
{
    // If any step is missing (for example, a window not yet realised), the function returns false
    // without waiting.
    wxWindow* top = window ? wxGetTopLevelParent(window) : nullptr;
    GtkWidget* widget = top ? top->GetHandle() : nullptr;
    GdkWindow* gdkWindow = widget ? gtk_widget_get_window(widget) : nullptr;
    GdkFrameClock* clock = gdkWindow ? gdk_window_get_frame_clock(gdkWindow) : nullptr;
    if (!clock)
        return false;
    // The toolkit lays out what is pending in the layout phase of a frame and ends every frame with
    // "after-paint"; a frame asked for now comes after everything set before the call.
    bool drawn = false;
    // The unary plus turns the lambda, which captures nothing, into a plain function pointer that
    // G_CALLBACK accepts.
    auto onAfterPaint = +[](GdkFrameClock*, gpointer flag) { *static_cast<bool*>(flag) = true; };
    const gulong handler = g_signal_connect(clock, "after-paint", G_CALLBACK(onAfterPaint), &drawn);
    gdk_frame_clock_request_phase(clock, GDK_FRAME_CLOCK_PHASE_LAYOUT);
    runLoopUntil([&drawn] { return drawn; }, timeoutMs);
    // The handler is disconnected before returning, because `drawn` lives on this stack frame.
    g_signal_handler_disconnect(clock, handler);
    return drawn;
}

wxRect settledScreenRect(wxWindow* window, int timeoutMs)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    // The milliseconds left before the end, never below 0.
    const auto left = [&end] {
        return static_cast<int>(std::max<long long>(
            0, std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()).count()));
    };
    wxRect before = window->GetScreenRect();
    for (;;) {
        // Queued events may move windows (a relayout asked for with CallAfter): they come first.
        runLoopUntil([] { return !wxTheApp->HasPendingEvents(); }, left());
        // When no frame can be waited for, the window's current rect is the answer.
        if (!waitForLayout(window, left()))
            return window->GetScreenRect();
        const wxRect now = window->GetScreenRect();
        // The rect counts as settled when a frame leaves it unchanged, or when time has run out.
        // For example, (0,0,100,100) followed by (10,0,100,100) means another round.
        if (now == before || left() == 0)
            return now;
        before = now;
    }
}

bool pointerIsOver(wxWindow* window)
{
    GtkWidget* widget = window ? window->GetHandle() : nullptr;
    GdkWindow* own = widget ? gtk_widget_get_window(widget) : nullptr;
    GdkSeat* seat = gdk_display_get_default_seat(gdk_display_get_default());
    GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr;
    if (!own || !pointer)
        return false;
    // Walks up from the GDK window under the pointer through its parents, so a pointer over any
    // child window also counts as over this window.
    for (GdkWindow* w = gdk_device_get_window_at_position(pointer, nullptr, nullptr); w; w = gdk_window_get_parent(w))
        if (w == own)
            return true;
    return false;
}

namespace {
// State shared with countingPoll through globals, so only one measurement can run at a time.
GPollFunc originalPoll = nullptr;
int polls = 0;
gint countingPoll(GPollFD* fds, guint count, gint timeout)
{
    const gint ready = originalPoll(fds, count, timeout);
    // A poll that returns at once with nothing ready only checks; a wake-up is a poll that waited.
    if (timeout != 0)
        ++polls;
    return ready;
}
}  // namespace

int mainLoopWakeupsDuring(int ms)
{
    // Work already queued is done first: what counts is what comes while nothing happens.
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
    originalPoll = g_main_context_get_poll_func(nullptr);
    polls = 0;
    bool done = false;
    // A one-shot timeout sets done after `ms`; that wake-up is the one subtracted at the end.
    const guint end = g_timeout_add(static_cast<guint>(ms), [](gpointer flag) {
        *static_cast<bool*>(flag) = true;
        return gboolean(G_SOURCE_REMOVE);
    }, &done);
    // While countingPoll is installed, every poll that blocks counts as one wake-up; the original
    // poll function is restored afterwards.
    g_main_context_set_poll_func(nullptr, countingPoll);
    while (!done)
        g_main_context_iteration(nullptr, TRUE);
    g_main_context_set_poll_func(nullptr, originalPoll);
    (void)end;
    return std::max(0, polls - 1);  // the end of the measurement wakes the loop once
}

namespace {
// The top-left `width` x `height` pixels of the picture.
wxImage imageOf(GdkPixbuf* pixbuf, int width, int height)
{
    // The width and height are clipped to the pixbuf, so a smaller capture never reads past its
    // pixels.
    width = std::min(width, gdk_pixbuf_get_width(pixbuf));
    height = std::min(height, gdk_pixbuf_get_height(pixbuf));
    // false skips clearing the image, since every pixel is set below.
    wxImage image(width, height, false);
    const int channels = gdk_pixbuf_get_n_channels(pixbuf);
    const int stride = gdk_pixbuf_get_rowstride(pixbuf);
    const guchar* pixels = gdk_pixbuf_get_pixels(pixbuf);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Rows are addressed by the row stride, which may exceed width times channels; a
            // fourth (alpha) channel is ignored.
            const guchar* p = pixels + y * stride + x * channels;
            image.SetRGB(x, y, p[0], p[1], p[2]);
        }
    return image;
}
}  // namespace

wxImage captureClientArea(wxWindow* window, const std::string& pngPath)
{
    const wxSize size = window->GetClientSize();
    const wxPoint origin = window->ClientToScreen(wxPoint(0, 0));
    wxImage image;
    GdkWindow* root = gdk_get_default_root_window();
    // At scale 1, root-window pixels match the toolkit's coordinates; at any other scale, the
    // function falls back to copying from a screen device context.
    if (root && gdk_window_get_scale_factor(root) == 1) {
        // Read from the X server each time: a screen device context keeps what it read first and
        // returns that again, so a window drawn anew after a first picture would look unchanged.
        if (GdkPixbuf* pixbuf = gdk_pixbuf_get_from_window(root, origin.x, origin.y, size.x, size.y)) {
            image = imageOf(pixbuf, size.x, size.y);
            g_object_unref(pixbuf);
        }
    } else {
        wxBitmap shot(size);
        {
            wxMemoryDC memory(shot);
            wxScreenDC screen;
            memory.Blit(0, 0, size.x, size.y, &screen, origin.x, origin.y);
        }
        image = shot.ConvertToImage();
    }
    if (!pngPath.empty()) {
        std::error_code ec;
        fs::create_directories(fs::path(pngPath).parent_path(), ec);
        // Tests that never made the program's images have no PNG writer yet.
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
            wxImage::AddHandler(new wxPNGHandler);
        image.SaveFile(wxString::FromUTF8(pngPath), wxBITMAP_TYPE_PNG);
    }
    return image;
}

wxImage windowPixels(wxWindow* window, const wxRect& area)
{
    GtkWidget* widget = window->GetHandle();
    GdkWindow* gdkWindow = widget ? gtk_widget_get_window(widget) : nullptr;
    // An empty area stands for the whole client area, in the window's own coordinates.
    const wxRect part = area.IsEmpty() ? wxRect(window->GetClientSize()) : area;
    GdkPixbuf* pixbuf =
        gdkWindow ? gdk_pixbuf_get_from_window(gdkWindow, part.x, part.y, part.width, part.height) : nullptr;
    if (!pixbuf)
        return wxImage();
    wxImage image = imageOf(pixbuf, part.width, part.height);
    g_object_unref(pixbuf);
    return image;
}

wxPoint positionIn(wxWindow* within, wxWindow* window)
{
    return readInPlace(window, [&] { return within->ScreenToClient(window->GetScreenPosition()); });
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
    // The pixbuf's own size is used rather than the client size.
    wxImage image = imageOf(pixbuf, gdk_pixbuf_get_width(pixbuf), gdk_pixbuf_get_height(pixbuf));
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
            // Counts tinted pixels: red must exceed green by at least 24, and blue's excess must
            // be within 12 of 0.8 of red's. For example, with r-g = 40, b-g must lie between 20
            // and 44.
            if (red >= 24 && std::abs(blue * 5 - red * 4) <= 5 * 12)
                ++count;
        }
    }
    return count;
}

bool runsAtScaleTwo()
{
    const char* scale = std::getenv("GDK_SCALE");
    // Only the exact value "2" counts; any other value, or an unset variable, means false.
    return scale && std::string(scale) == "2";
}

wxColour pixelAt(const wxImage& image, const wxPoint& point)
{
    return wxColour(image.GetRed(point.x, point.y), image.GetGreen(point.x, point.y), image.GetBlue(point.x, point.y));
}

int colourDistance(const wxColour& a, const wxColour& b)
{
    // The sum of the channel differences, from 0 to 765; black against white gives 765.
    return std::abs(a.Red() - b.Red()) + std::abs(a.Green() - b.Green()) + std::abs(a.Blue() - b.Blue());
}

namespace {
class DisplayApp : public wxApp {
public:
    bool OnInit() override { return true; }
};
}  // namespace

bool startToolkitOnDisplay(int& argc, char** argv)
{
    // Without DISPLAY it returns false, so the caller can skip the tests that need windows.
    if (!std::getenv("DISPLAY"))
        return false;
    gdk_set_allowed_backends("x11");
    wxApp::SetInstance(new DisplayApp);
    if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit())
        return false;
    // SetActiveTarget returns the previous target, which is deleted here; from then on only
    // warnings and worse go to stderr.
    delete wxLog::SetActiveTarget(new wxLogStderr);
    wxLog::SetLogLevel(wxLOG_Warning);
    return true;
}

void runUnderXvfbIfNoDisplay(int argc, char** argv)
{
    if (std::getenv("DISPLAY"))
        return;
    std::vector<char*> args;
    std::string shell = "bash", script = velloro::test::sourcePath("scripts/with-xvfb.sh");
    args.push_back(shell.data());
    args.push_back(script.data());
    for (int i = 0; i < argc; ++i)
        args.push_back(argv[i]);
    args.push_back(nullptr);
    // execvp replaces this process and returns only on failure; the script receives the test
    // program's own arguments, starting with its path.
    execvp("bash", args.data());
    std::perror("cannot start Xvfb");
    std::exit(2);
}

void stopToolkit()
{
    // Without an application object there is nothing to shut down.
    if (!wxTheApp)
        return;
    wxTheApp->OnExit();
    wxEntryCleanup();
}

namespace {

std::vector<std::string>* g_glibSink = nullptr;

GLogWriterOutput recordGlibMessage(GLogLevelFlags level, const GLogField* fields, gsize count, gpointer)
{
    // Messages are recorded only while a GlibWarnings exists, and only at warning level or worse;
    // every message still goes to GLib's default writer.
    if (g_glibSink && (level & (G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_WARNING | G_LOG_LEVEL_ERROR))) {
        std::string domain = "GLib", message;
        for (gsize i = 0; i < count; ++i) {
            const std::string key = fields[i].key;
            const char* value = static_cast<const char*>(fields[i].value);
            // Text fields have length -1 (NUL-terminated); fields with a positive length hold
            // binary data and are skipped.
            if (!value || fields[i].length > 0)
                continue;  // only the text fields
            if (key == "GLIB_DOMAIN")
                domain = value;
            else if (key == "MESSAGE")
                message = value;
        }
        // The most severe flag is checked first, so a message flagged both critical and warning is
        // reported as CRITICAL.
        const char* kind = (level & G_LOG_LEVEL_CRITICAL) ? "CRITICAL" : (level & G_LOG_LEVEL_WARNING) ? "WARNING" : "ERROR";
        g_glibSink->push_back(domain + "-" + kind + ": " + message);
    }
    return g_log_writer_default(level, fields, count, nullptr);
}

}  // namespace

GlibWarnings::GlibWarnings()
{
    static std::once_flag once;
    // GLib accepts a writer function only once per process, so it is installed on the first
    // construction only.
    std::call_once(once, [] { g_log_set_writer_func(recordGlibMessage, nullptr, nullptr); });
    // The newest instance receives the messages.
    g_glibSink = &messages_;
}

GlibWarnings::~GlibWarnings()
{
    // The sink is cleared only if it is still this instance's, which leaves a later instance's
    // recording in place.
    if (g_glibSink == &messages_)
        g_glibSink = nullptr;
}

}  // namespace velloro::test
