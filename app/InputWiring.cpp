/*
 * Connects the hotkey and foot-switch events on the main window to the Actions it was given. The
 * constructor binds the events first, then registers the hotkeys, then creates and starts the
 * foot-switch controller. The destructor unregisters the hotkeys and destroys the controller
 * before unbinding. Pedal presses are mapped through pedalAction, using the preference and hotkey
 * stores and the controller's previous pedal.
 */
#include "app/InputWiring.h"

#include "core/Stores.h"
#include "core/UserMessages.h"
#include "input/FootSwitchActions.h"
#include "input/GlobalHotkeys.h"

#include <wx/window.h>

InputWiring::InputWiring(wxWindow* mainWindow, Actions actions, std::unique_ptr<HidBackend> backend,
                         std::shared_ptr<TaskScheduler> scheduler)
    : window_(mainWindow), actions_(std::move(actions))
{
    window_->Bind(EVT_GLOBAL_HOTKEY, [this](wxCommandEvent& event) {
        // An action left empty turns the event into nothing.
        if (actions_.globalHotkey)
            actions_.globalHotkey(event.GetId());
    });
    window_->Bind(EVT_GLOBAL_HOTKEY_RELEASED, [this](wxCommandEvent& event) {
        if (actions_.globalHotkeyReleased)
            actions_.globalHotkeyReleased(event.GetId());
    });
    for (const auto& type : {EVT_FOOTSWITCH_CONNECTED, EVT_FOOTSWITCH_LOST, EVT_FOOTSWITCH_PEDAL})
        window_->Bind(type, &InputWiring::onFootSwitch, this, FOOTSWITCH_ID);
    failed_ = registerGlobalHotkeys(window_);
    // The message is shown only when at least one hotkey failed.
    if (!failed_.empty())
        UserMessages::showMessage(window_, globalHotkeyFailureMessage(failed_));
    foot_ = std::make_unique<FootCtrl>(window_, std::move(backend), std::move(scheduler));
    foot_->start();
}

InputWiring::~InputWiring()
{
    unregisterGlobalHotkeys();
    foot_.reset();
    for (const auto& type : {EVT_FOOTSWITCH_CONNECTED, EVT_FOOTSWITCH_LOST, EVT_FOOTSWITCH_PEDAL})
        window_->Unbind(type, &InputWiring::onFootSwitch, this, FOOTSWITCH_ID);
}

void InputWiring::onFootSwitch(wxCommandEvent& event)
{
    const wxEventType type = event.GetEventType();
    if (type == EVT_FOOTSWITCH_CONNECTED || type == EVT_FOOTSWITCH_LOST) {
        if (actions_.showFootSwitch)
            actions_.showFootSwitch(foot_->device(), type == EVT_FOOTSWITCH_LOST);
        return;
    }
    // Without both stores, pedal presses are ignored, while connect and lost events are still
    // shown.
    if (!prefsStore || !hotkeyStore)
        return;
    const PedalAction action = pedalAction(event.GetInt(), foot_->previousPedal(), *prefsStore, *hotkeyStore);
    // The repeat setting reaches the controller before any action runs.
    foot_->setRepeat(action.repeat);
    auto call = [](const std::function<void()>& f) {
        if (f)
            f();
    };
    // A pause runs before the action of the pedal's kind.
    if (action.pause)
        call(actions_.pause);
    switch (action.kind) {
    case PedalAction::Kind::Play: call(actions_.play); break;
    case PedalAction::Kind::Rewind: call(actions_.skipBack); break;
    case PedalAction::Kind::Forward: call(actions_.skipForward); break;
    case PedalAction::Kind::Stop: call(actions_.stop); break;
    case PedalAction::Kind::Key:
        // Queued: it passes the application's event filter like a real key press.
        wxQueueEvent(window_->GetEventHandler(), hotkeyKeyEvent(action.hotkey).Clone());
        break;
    case PedalAction::Kind::None: break;
    }
}
