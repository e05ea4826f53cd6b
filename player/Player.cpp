/*
 * Holds process-wide player state: the one media event handler and the null audio and video flags.
 * It also provides helpers for file checks, a monotonic clock and a video window's native X id.
 * Each factory builds its engine first and then installs the handler, which replaces any earlier
 * one. The flags are atomics, so any thread can read them.
 */
#include "player/Player.h"

#include "player/EngineReport.h"
#include "player/GstPlayer.h"
#include "player/VlcPlayer.h"

#include <gdk/gdk.h>
#include <gtk/gtk.h>
#ifdef GDK_WINDOWING_X11
#include <gdk/gdkx.h>
#endif
#include <wx/window.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <unistd.h>

namespace lv::player {

namespace {
// The current handler is atomic, so it can be read from engine threads while the GUI thread
// replaces it.
std::atomic<MediaEventHandler*> g_handler{nullptr};

bool nullOutputFromEnvironment()
{
    const char* v = std::getenv("VELLORO_NULL_AUDIO");
    return v && std::strcmp(v, "1") == 0;
}
// Null audio starts on only when the environment variable is exactly "1"; null video starts off.
std::atomic<bool> g_nullAudio{nullOutputFromEnvironment()};
std::atomic<bool> g_nullVideo{false};
}  // namespace

bool isReadableFile(const char* path)
{
    std::error_code ec;
    // A null or empty path fails before any filesystem call. The error_code overload makes
    // filesystem errors give false instead of throwing.
    return path && *path && std::filesystem::is_regular_file(std::filesystem::u8path(path), ec) &&
           ::access(path, R_OK) == 0;
}

int64_t steadyNowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

MediaEventHandler* Player::eventHandler()
{
    return g_handler.load();
}

void Player::setEventHandler(MediaEventHandler* handler)
{
    g_handler.store(handler);
}

MediaEventHandler::~MediaEventHandler()
{
    MediaEventHandler* self = this;
    // Clears the global only while it still points to this handler, so a handler installed later
    // stays.
    g_handler.compare_exchange_strong(self, nullptr);
}

Player* Player::createVlcPlayer(MediaEventHandler* handler, wxWindow* videoWindow)
{
    Player* p = new VlcPlayer(videoWindow);
    setEventHandler(handler);
    return p;
}

Player* Player::createGstPlayer(MediaEventHandler* handler, wxWindow* videoWindow)
{
    Player* p = new GstPlayer(videoWindow);
    setEventHandler(handler);
    return p;
}

void Player::setNullOutput(bool on)
{
    g_nullAudio.store(on);
    g_nullVideo.store(on);
}

void Player::setNullVideo(bool on)
{
    g_nullVideo.store(on);
}

bool Player::nullAudio()
{
    return g_nullAudio.load();
}

bool Player::nullVideo()
{
    return g_nullVideo.load();
}

unsigned long nativeWindowId(wxWindow* window)
{
    if (!window)
        return 0;
#ifdef GDK_WINDOWING_X11
    GtkWidget* widget = static_cast<GtkWidget*>(window->GetHandle());
    if (!widget)
        return 0;
    // The widget is realized first so that it has a GdkWindow to ask for.
    if (!gtk_widget_get_realized(widget))
        gtk_widget_realize(widget);
    // The drawing window is preferred, with the widget's own window as fallback. Anything that is
    // not an X11 window gives 0.
    GdkWindow* gdkWindow = window->GTKGetDrawingWindow();
    if (!gdkWindow)
        gdkWindow = gtk_widget_get_window(widget);
    if (!gdkWindow || !GDK_IS_X11_WINDOW(gdkWindow))
        return 0;
    // The picture needs a window of its own on the X server, not one shared with the toolkit's parent.
    gdk_window_ensure_native(gdkWindow);
    return static_cast<unsigned long>(gdk_x11_window_get_xid(gdkWindow));
#else
    return 0;
#endif
}

}  // namespace lv::player
