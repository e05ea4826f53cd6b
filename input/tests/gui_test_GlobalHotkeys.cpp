// System-wide hotkeys on the test's X server: keys sent while another client's window has the focus,
// a combination that another client already holds, and keys of a layout without Latin letters. Keys
// are the driver's (testsupport/Driver.h): real keys through the X server. That a key did not reach
// us is seen from where it went instead (the other client), or from a key sent after it, which comes
// after it.
#include "input/GlobalHotkeys.h"

#include "core/HotkeyKeys.h"
#include "core/Stores.h"
#include "input/Hotkeys.h"
#include "testsupport/Driver.h"
#include "testsupport/TestSupport.h"

#include <memory>

#include <gtest/gtest.h>

#include <algorithm>
#include <wx/utils.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <vector>

using velloro::test::drain;
using velloro::test::key;
using velloro::test::keyDown;
using velloro::test::keyUp;
using velloro::test::waitUntil;

namespace {

struct Receiver : wxEvtHandler {
    std::vector<int> ids;
    std::vector<int> released;
    Receiver()
    {
        Bind(EVT_GLOBAL_HOTKEY, [this](wxCommandEvent& e) { ids.push_back(e.GetId()); });
        Bind(EVT_GLOBAL_HOTKEY_RELEASED, [this](wxCommandEvent& e) { released.push_back(e.GetId()); });
    }
};

// Another program on the same X server: its own connection and a focused window of its own.
struct OtherClient {
    Display* dpy = XOpenDisplay(nullptr);
    Window window = 0;
    ~OtherClient()
    {
        if (dpy)
            XCloseDisplay(dpy);
    }
    void focusOwnWindow()
    {
        window = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), 10, 10, 200, 100, 0, 0, 0);
        XSelectInput(dpy, window, KeyPressMask);
        XMapWindow(dpy, window);
        XSync(dpy, False);
        XSetInputFocus(dpy, window, RevertToParent, CurrentTime);
        XSync(dpy, False);
    }
    void grab(KeySym keysym)
    {
        XGrabKey(dpy, XKeysymToKeycode(dpy, keysym), 0, DefaultRootWindow(dpy), False, GrabModeAsync, GrabModeAsync);
        XSync(dpy, False);
    }
    Window focus()
    {
        Window w = 0;
        int revert = 0;
        XGetInputFocus(dpy, &w, &revert);
        return w;
    }
    // The keys this client has been sent (to its window, or by a grab of its own), in order.
    std::vector<KeySym> pressed;
    void readKeys()
    {
        while (XPending(dpy) > 0) {
            XEvent event;
            XNextEvent(dpy, &event);
            if (event.type == KeyPress)
                pressed.push_back(XLookupKeysym(&event.xkey, 0));
        }
    }
    // Waits until this client has been sent the key.
    bool waitForKey(KeySym keysym, const std::string& what)
    {
        return waitUntil([this, keysym] {
            readKeys();
            return std::find(pressed.begin(), pressed.end(), keysym) != pressed.end();
        }, 10000, what);
    }
    int count(KeySym keysym) const { return static_cast<int>(std::count(pressed.begin(), pressed.end(), keysym)); }
};

class GlobalHotkeyTest : public ::testing::Test {
protected:
    std::unique_ptr<velloro::test::ScopedStores> stores_;
    Receiver receiver;
    void SetUp() override
    {
        stores_ = std::make_unique<velloro::test::ScopedStores>(velloro::test::ScopedStores::HOTKEYS |
                                                                velloro::test::ScopedStores::TRANSLATIONS);
        Preferences& hotkeys = *hotkeyStore;
        Preferences& translations = *translationStore;
        translations.setString("ERROR_GLOBAL_HOTKEY_REGISTERED", "Taken by others:\n\n");
        registerHotkeyDefaults(hotkeys, translations);
        hotkeys.setLabel(REWIND_HOTKEY, "Rewind");
    }
    void TearDown() override
    {
        unregisterGlobalHotkeys();
        stores_.reset();
    }
};

}  // namespace

TEST_F(GlobalHotkeyTest, KeysReachUsWhileAnotherProgramHasTheFocus)
{
    OtherClient other;
    ASSERT_NE(other.dpy, nullptr);
    other.focusOwnWindow();
    ASSERT_EQ(other.focus(), other.window);

    const std::vector<int> failed = registerGlobalHotkeys(&receiver);
    EXPECT_TRUE(failed.empty());
    key(WXK_F9);
    ASSERT_TRUE(waitUntil([&] { return !receiver.ids.empty(); }, 10000, "F9 reaches us"));
    EXPECT_EQ(receiver.ids, std::vector<int>{GLOBAL_HOTKEY_PLAY});
    EXPECT_EQ(other.focus(), other.window);  // the focus stays where it was

    // The lock keys do not matter, modifiers do; a changed hotkey follows at once.
    hotkeyStore->setString(PLAY_HOTKEY, "CTRL+SHIFT+80");
    EXPECT_TRUE(registerGlobalHotkey(&receiver, GLOBAL_HOTKEY_PLAY));
    receiver.ids.clear();
    key(WXK_CAPITAL);
    key(WXK_F9);
    key('P', wxMOD_CONTROL | wxMOD_SHIFT);
    key(WXK_CAPITAL);
    key(WXK_F4);
    key('P', wxMOD_CONTROL);
    // F3 (rewind) last: once it has come, so has all that the keys before it brought.
    key(WXK_F3);
    ASSERT_TRUE(waitUntil([&] { return !receiver.ids.empty() && receiver.ids.back() == GLOBAL_HOTKEY_REWIND; }, 10000,
                          "the last key, F3, reaches us"));
    EXPECT_EQ(receiver.ids, (std::vector<int>{GLOBAL_HOTKEY_PLAY, GLOBAL_HOTKEY_PLAYPAUSE, GLOBAL_HOTKEY_REWIND}));

    // Released grabs are free for others again.
    unregisterGlobalHotkeys();
    OtherClient second;
    ASSERT_NE(second.dpy, nullptr);
    EXPECT_TRUE(grabGlobalHotkey(GLOBAL_HOTKEY_REWIND, "342", &receiver));
    unregisterGlobalHotkey(GLOBAL_HOTKEY_REWIND);
    second.grab(XK_F3);
    EXPECT_FALSE(grabGlobalHotkey(GLOBAL_HOTKEY_REWIND, "342", &receiver));
}

TEST_F(GlobalHotkeyTest, AHotkeyHeldByAnotherProgramFailsWithItsName)
{
    OtherClient other;
    ASSERT_NE(other.dpy, nullptr);
    other.grab(XK_F10);
    hotkeyStore->setString(REWIND_HOTKEY, "349");
    EXPECT_FALSE(registerGlobalHotkey(&receiver, GLOBAL_HOTKEY_REWIND));
    EXPECT_EQ(globalHotkeyFailureMessage({GLOBAL_HOTKEY_REWIND}), "Taken by others:\n\nRewind (F10)\n");
    // Nothing of the refused grab stays: the key still reaches the other program, not us.
    key(WXK_F10);
    ASSERT_TRUE(other.waitForKey(XK_F10, "F10 reaches the program that holds it"));
    drain();
    EXPECT_TRUE(receiver.ids.empty());

    struct Case { const char* text; bool registered; };
    const Case cases[] = {
        {"", true},              // no hotkey: nothing to grab
        {"CTRL+", false},        // no key
        {"99999999999", false},  // a number from a damaged file
        {"127", true},           // Delete
        {"CTRL+SHIFT+80", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(grabGlobalHotkey(GLOBAL_HOTKEY_PLAY, c.text, &receiver), c.registered) << c.text;
    // A stored text that is no hotkey (a damaged settings file) is named as damaged, not as taken.
    translationStore->setString("ERROR_HOTKEYS_DAMAGED", "Damaged:\n\n");
    hotkeyStore->setString(PLAY_HOTKEY, "99999999999");
    const std::vector<int> failed = registerGlobalHotkeys(&receiver);
    EXPECT_NE(std::find(failed.begin(), failed.end(), GLOBAL_HOTKEY_PLAY), failed.end());
    const wxString message = globalHotkeyFailureMessage({GLOBAL_HOTKEY_PLAY, GLOBAL_HOTKEY_REWIND});
    EXPECT_TRUE(message.StartsWith("Damaged:\n\n" + hotkeyLabel(PLAY_HOTKEY) + "\n\n")) << message;
    EXPECT_TRUE(message.EndsWith("\nTaken by others:\n\nRewind (F10)\n")) << message;
}

// Every release of a grabbed key is reported (the grab keeps it from every window), also when the
// modifier went up first; while suspended nothing is grabbed, and what was registered meanwhile is
// grabbed when the suspension ends.
TEST_F(GlobalHotkeyTest, ReleasesAreReportedAndASuspensionLetsTheKeysGo)
{
    OtherClient other;
    ASSERT_NE(other.dpy, nullptr);
    other.focusOwnWindow();
    ASSERT_TRUE(registerGlobalHotkeys(&receiver).empty());
    key(WXK_F3);
    key(WXK_F3);
    key(WXK_F8, wxMOD_CONTROL);
    ASSERT_TRUE(waitUntil([&] { return receiver.released.size() >= 3; }, 10000, "three releases reach us"));
    EXPECT_EQ(receiver.ids, (std::vector<int>{GLOBAL_HOTKEY_REWIND, GLOBAL_HOTKEY_REWIND, GLOBAL_HOTKEY_COPY_TIME}));
    EXPECT_EQ(receiver.released, (std::vector<int>{GLOBAL_HOTKEY_REWIND, GLOBAL_HOTKEY_REWIND, GLOBAL_HOTKEY_COPY_TIME}));
    receiver.released.clear();
    keyDown(WXK_CONTROL);
    keyDown(WXK_F8);
    keyUp(WXK_CONTROL);
    keyUp(WXK_F8);
    ASSERT_TRUE(waitUntil([&] { return !receiver.released.empty(); }, 10000, "the release of F8 after Ctrl reaches us"));
    EXPECT_EQ(receiver.released, std::vector<int>{GLOBAL_HOTKEY_COPY_TIME});

    receiver.ids.clear();
    suspendGlobalHotkeys();
    suspendGlobalHotkeys();  // nested
    EXPECT_TRUE(globalHotkeysSuspended());
    hotkeyStore->setString(PLAY_HOTKEY, "CTRL+SHIFT+80");
    EXPECT_TRUE(registerGlobalHotkey(&receiver, GLOBAL_HOTKEY_PLAY));
    // Not grabbed: the keys reach the focused window of the other program.
    other.readKeys();
    other.pressed.clear();
    key(WXK_F3);
    key(WXK_F4);
    key('P', wxMOD_CONTROL | wxMOD_SHIFT);
    resumeGlobalHotkeys();
    EXPECT_TRUE(globalHotkeysSuspended());
    ASSERT_TRUE(other.waitForKey(XK_p, "the last key reaches the other program"));
    drain();
    EXPECT_TRUE(receiver.ids.empty());
    EXPECT_EQ(other.count(XK_F3) + other.count(XK_F4), 2);
    resumeGlobalHotkeys();
    EXPECT_FALSE(globalHotkeysSuspended());
    resumeGlobalHotkeys();  // one too many changes nothing
    EXPECT_FALSE(globalHotkeysSuspended());
    key(WXK_F3);
    key('P', wxMOD_CONTROL | wxMOD_SHIFT);
    // F9 is no hotkey now: it goes to the other program, after what the keys before it brought us.
    key(WXK_F9);
    ASSERT_TRUE(other.waitForKey(XK_F9, "F9, no longer a hotkey, reaches the other program"));
    drain();
    EXPECT_EQ(receiver.ids, (std::vector<int>{GLOBAL_HOTKEY_REWIND, GLOBAL_HOTKEY_PLAY}));
}

TEST(LayoutKeyTest, KeysWithoutALatinCodeUseTheirHardwareKey)
{
    Display* dpy = XOpenDisplay(nullptr);
    ASSERT_NE(dpy, nullptr);
    const KeyCode s = XKeysymToKeycode(dpy, XK_s);
    XCloseDisplay(dpy);
    // What the toolkit delivers for a letter of a Cyrillic layout: key code 0, the hardware key kept.
    wxKeyEvent event(wxEVT_KEY_DOWN);
    event.m_keyCode = 0;
    event.m_rawFlags = s;
    event.SetControlDown(true);
    EXPECT_EQ(hotkeyEventCode(event), 'S');
    EXPECT_TRUE(hotkeyMatches("CTRL+83", event));
    EXPECT_TRUE(isHotkeyCandidate(event));
    event.m_rawFlags = 0;
    EXPECT_FALSE(hotkeyMatches("CTRL+83", event));
}
