// System-wide hotkeys on the test's X server: keys sent while another client's window has the focus,
// a combination that another client already holds, and keys of a layout without Latin letters.
#include "input/GlobalHotkeys.h"

#include "core/HotkeyKeys.h"
#include "core/Stores.h"
#include "input/Hotkeys.h"
#include "testsupport/TestSupport.h"

#include <memory>

#include <gtest/gtest.h>

#include <algorithm>
#include <wx/utils.h>

#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <vector>

using velloro::test::runLoopUntil;

namespace {

struct Receiver : wxEvtHandler {
    std::vector<int> ids;
    Receiver()
    {
        Bind(EVT_GLOBAL_HOTKEY, [this](wxCommandEvent& e) { ids.push_back(e.GetId()); });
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
    bool send(const char* keys)
    {
        return wxExecute(wxString("xdotool key ") + keys, wxEXEC_SYNC) == 0;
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
    ASSERT_TRUE(send("F9"));
    ASSERT_TRUE(runLoopUntil([&] { return !receiver.ids.empty(); }, 3000));
    EXPECT_EQ(receiver.ids, std::vector<int>{GLOBAL_HOTKEY_PLAY});
    EXPECT_EQ(other.focus(), other.window);  // the focus stays where it was

    // The lock keys do not matter, modifiers do; a changed hotkey follows at once.
    hotkeyStore->setString(PLAY_HOTKEY, "CTRL+SHIFT+80");
    EXPECT_TRUE(registerGlobalHotkey(&receiver, GLOBAL_HOTKEY_PLAY));
    receiver.ids.clear();
    ASSERT_TRUE(send("Caps_Lock F9 ctrl+shift+p Caps_Lock F4 ctrl+p"));
    ASSERT_TRUE(runLoopUntil([&] { return receiver.ids.size() >= 2; }, 3000));
    velloro::test::runLoopFor(200);
    EXPECT_EQ(receiver.ids, (std::vector<int>{GLOBAL_HOTKEY_PLAY, GLOBAL_HOTKEY_PLAYPAUSE}));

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
    ASSERT_TRUE(send("F10"));
    velloro::test::runLoopFor(300);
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
