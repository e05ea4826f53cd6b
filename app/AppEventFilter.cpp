/*
 * Every application event goes first through the modal filter, which gives the verdict and says
 * whether hotkeys may be tried. Keys are matched only when the main window is still alive and no
 * modal window is open. The order is the help key, the release of the skip key, the main window's
 * actions, the autotext keys and then each speaker's key; the last two need a focused transcript
 * editor. A match returns 1 and the toolkit drops the event, while no match returns -1.
 */
#include "app/AppEventFilter.h"

#include "app/AutotextWiring.h"
#include "app/MainFrame.h"
#include "app/MainFrameRules.h"
#include "core/HotkeyKeys.h"
#include "core/PreferenceKeys.h"
#include "core/Stores.h"
#include "input/Hotkeys.h"
#include "transcript/LvRichTextCtrl.h"
#include "transcript/Speaker.h"
#include "transcript/SpeakerRegistry.h"
#include "widgets/dialogs/ModalWindowStack.h"

#include <wx/app.h>

// The plain pointer keeps the MainFrame type and the weak reference is cleared by the toolkit when
// the window is destroyed. mainWindow() hands out the pointer only while the reference still
// holds.
void AppEventFilter::setMainWindow(MainFrame* frame)
{
    frame_ = frame;
    mainWindow_ = frame;
}

MainFrame* AppEventFilter::mainWindow() const
{
    // A window that is gone, or is going, is no main window any more.
    wxWindow* window = mainWindow_.get();
    // Between Close or Destroy and the actual deletion the weak reference is still set, so these
    // two checks cover that gap.
    if (!window || window->IsBeingDeleted() || (wxTheApp && wxTheApp->IsScheduledForDestruction(window)))
        return nullptr;
    return frame_;
}

int AppEventFilter::FilterEvent(wxEvent& event)
{
    MainFrame* frame = mainWindow();
    bool matchHotkeys = false;
    // The modal filter runs for every event, even without a main window, and its verdict is
    // returned whenever no hotkey is tried.
    const int verdict = modalFilter_.filter(event, frame, matchHotkeys);
    if (!matchHotkeys || !frame || hasModalWindow())
        return verdict;
    const wxEventType type = event.GetEventType();
    if (type != wxEVT_KEY_DOWN && type != wxEVT_KEY_UP)
        return verdict;
    return matchKey(static_cast<wxKeyEvent&>(event), *frame);
}

int AppEventFilter::matchKey(wxKeyEvent& key, MainFrame& frame)
{
    // Compares the stored key text of a preference name with this event; without a hotkey store
    // nothing matches.
    auto matches = [&key](const wxString& name) { return hotkeyStore && hotkeyMatches(hotkeyStore->getString(name), key); };
    const bool down = key.GetEventType() == wxEVT_KEY_DOWN;
    if (down && matches(HELP_KEY)) {
        frame.openManual();
        return 1;
    }
    if (!MainFrameRules::isHotkeyCandidate(key))
        return -1;
    // A key release matters only for the skip key, whose release the frame handles; every other
    // release passes on.
    if (!down) {
        if (!MainFrameRules::isSkipKey(key))
            return -1;
        frame.onSkipKeyReleased();
        return 1;
    }
    // The main window's hotkeys: matched once, here, and their action run.
    const MainFrameRules::Action action = MainFrameRules::matchAction(key);
    if (action != MainFrameRules::Action::None) {
        frame.runAction(action);
        return 1;
    }
    // Autotext and speaker keys write into the focused editor, so without one the key passes on
    // unhandled.
    auto* editor = dynamic_cast<LvRichTextCtrl*>(wxWindow::FindFocus());
    if (!editor)
        return -1;
    if (writeAutotextForHotkey(key))
        return 1;
    // Speakers are tried in registry order. The first whose hotkey matches writes its name in its
    // own font and colour as one undo step, so a later speaker with the same key is never reached.
    for (Speaker* speaker : SpeakerRegistry::instance().speakers()) {
        if (!matches(speaker->hotkeyPrefKey()))
            continue;
        editor->BeginBatchUndo("Add speaker");
        editor->writeStyledText(wxString::FromUTF8(speaker->name()), speaker->font(), speaker->fontColour(), false, true);
        editor->clearAltCode();
        editor->EndBatchUndo();
        return 1;
    }
    return -1;
}
