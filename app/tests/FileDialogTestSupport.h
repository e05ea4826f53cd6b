#pragma once
// Typing into the toolkit's file dialog in a window test, as a user does.
#include <wx/timer.h>

#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <string>
#include <utility>

// The X headers come last: their macros clash with names in the toolkit's headers.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

// Types into the toolkit's file dialog once it shows, as a user does: the text key by key into the field
// that has the focus, then Return, and Return again should a list of completions have taken the first.
// The dialog runs its own loop, which a test cannot wait in: each step is a tick of a timer of that loop,
// and each key goes once the field shows the one before it.
class FileDialogTyping {
public:
    explicit FileDialogTyping(std::string text) : text_(std::move(text))
    {
        timer_.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { step(); });
        timer_.Start(20);
    }
    FileDialogTyping(const FileDialogTyping&) = delete;
    FileDialogTyping& operator=(const FileDialogTyping&) = delete;

    // Where the typing stands, for the report of a dialog that stayed.
    std::string state() const
    {
        std::string out = "typed " + std::to_string(typed_) + " of \"" + text_ + "\", Return " + std::to_string(returns_) +
                          " times, asked for the keyboard " + std::to_string(presented_) + " times, typed anew " +
                          std::to_string(retyped_) + " times";
        if (GtkWindow* dialog = shownDialog()) {
            out += gtk_window_is_active(dialog) ? "; the dialog has the keyboard" : "; the dialog has no keyboard";
            GtkWidget* focused = gtk_window_get_focus(dialog);
            out += std::string("; its focus: ") + (focused ? G_OBJECT_TYPE_NAME(focused) : "none");
            if (GtkEntry* entry = field(dialog))
                out += std::string(" showing \"") + gtk_entry_get_text(entry) + "\"";
        }
        return out;
    }

private:
    // The file dialog on the screen, or null.
    static GtkWindow* shownDialog()
    {
        GtkWindow* found = nullptr;
        GList* windows = gtk_window_list_toplevels();
        for (GList* item = windows; item; item = item->next)
            if (GTK_IS_FILE_CHOOSER_DIALOG(item->data) && gtk_widget_get_mapped(GTK_WIDGET(item->data)))
                found = GTK_WINDOW(item->data);
        g_list_free(windows);
        return found;
    }

    static GtkEntry* field(GtkWindow* dialog)
    {
        GtkWidget* focused = gtk_window_get_focus(dialog);
        return focused && GTK_IS_ENTRY(focused) ? GTK_ENTRY(focused) : nullptr;
    }

    // Presses and releases the key of a character (or a key symbol), sent to the X server only: the
    // dialog's loop serves it.
    static void send(KeySym symbol, bool control = false)
    {
        Display* display = GDK_DISPLAY_XDISPLAY(gdk_display_get_default());
        const KeyCode code = XKeysymToKeycode(display, symbol);
        const bool shift = XkbKeycodeToKeysym(display, code, 0, 0) != symbol;
        const KeyCode shiftCode = XKeysymToKeycode(display, XK_Shift_L);
        const KeyCode controlCode = XKeysymToKeycode(display, XK_Control_L);
        if (control)
            XTestFakeKeyEvent(display, controlCode, True, CurrentTime);
        if (shift)
            XTestFakeKeyEvent(display, shiftCode, True, CurrentTime);
        XTestFakeKeyEvent(display, code, True, CurrentTime);
        XTestFakeKeyEvent(display, code, False, CurrentTime);
        if (shift)
            XTestFakeKeyEvent(display, shiftCode, False, CurrentTime);
        if (control)
            XTestFakeKeyEvent(display, controlCode, False, CurrentTime);
        XFlush(display);
    }

    void step()
    {
        GtkWindow* dialog = shownDialog();
        if (!dialog) {
            if (returns_ > 0)
                timer_.Stop();  // answered
            return;
        }
        if (!gtk_window_is_active(dialog)) {
            // Asked with the X server's present time, as a click on the window would: a request with the
            // time of the last input is ignored when a box took the focus since with a later time.
            GdkWindow* window = gtk_widget_get_window(GTK_WIDGET(dialog));
            gdk_window_set_events(window, static_cast<GdkEventMask>(gdk_window_get_events(window) | GDK_PROPERTY_CHANGE_MASK));
            gtk_window_present_with_time(dialog, gdk_x11_get_server_time(window));
            ++presented_;
            return;
        }
        if (typed_ == 0) {
            // The first key goes to whatever has the focus: the name field of a save dialog, or the file
            // list of an open dialog, where a "/" opens the location field.
            send(static_cast<unsigned char>(text_[0]));
            typed_ = 1;
            ticksSinceFirst_ = 0;
            return;
        }
        GtkEntry* entry = field(dialog);
        const std::string shows = entry ? gtk_entry_get_text(entry) : "";
        // A first key that came while the dialog was still taking the keyboard is lost: when no field
        // shows it after a hundred ticks, it is typed again.
        if (typed_ == 1 && (shows.empty() || shows[0] != text_[0]) && ++ticksSinceFirst_ >= 100) {
            typed_ = 0;
            return;
        }
        if (!entry)
            return;
        if (typed_ < text_.size()) {
            // The field shows what was typed so far (and perhaps a completion after it, selected, which
            // the next key replaces).
            if (shows.compare(0, typed_, text_, 0, typed_) != 0) {
                // A completion the dialog found late can change what was typed meanwhile: as a user
                // would, the whole field is selected and typed anew.
                if (++ticksAstray_ >= 25) {
                    send(XK_a, true);
                    typed_ = 0;
                    ticksAstray_ = 0;
                    ++retyped_;
                }
                return;
            }
            ticksAstray_ = 0;
            send(static_cast<unsigned char>(text_[typed_]));
            ++typed_;
            return;
        }
        if (shows.compare(0, text_.size(), text_) != 0)
            return;
        if (shows.size() > text_.size()) {
            send(XK_Delete);  // a completion the field offers after the text
            return;
        }
        // Return, and again after ten ticks while the dialog stays (a list of completions took it).
        if (returns_ == 0 || ++ticksSinceReturn_ >= 10) {
            send(XK_Return);
            ++returns_;
            ticksSinceReturn_ = 0;
        }
    }

    std::string text_;
    wxTimer timer_;
    size_t typed_ = 0;
    int returns_ = 0;
    int ticksSinceReturn_ = 0;
    int ticksSinceFirst_ = 0;
    int presented_ = 0;
    int ticksAstray_ = 0;
    int retyped_ = 0;
};
