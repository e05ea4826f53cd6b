#pragma once
// Where the keys and pedals meet the main window: registers the five system-wide hotkeys (telling the
// user which could not be had; during the start that message waits until the main window is up, see
// MessageDlg::holdMessages), runs the foot-switch controller, and turns its events into actions:
// play while the play pedal is held, rewind and forward repeated while held, stop, and for any other
// action the key-down of its hotkey sent through the main window's own key handling. The main window
// owns one and hands it what to call. GUI thread only.
#include "input/FootCtrl.h"

#include <functional>
#include <memory>

class wxWindow;

class InputWiring {
public:
    struct Actions {
        std::function<void()> play, pause, stop, skipBack, skipForward;
        std::function<void(int id)> globalHotkey;  // a system-wide hotkey was pressed (its id)
        std::function<void(int id)> globalHotkeyReleased;  // and its key released
        // The foot-switch page: the device, or none, and whether it is not supported.
        std::function<void(const FootSwitchDevice* device, bool notSupported)> showFootSwitch;
    };

    // Registers the system-wide hotkeys on the window and starts the pedal poll. Without a back end
    // the hidraw one is used; without a scheduler the program's one.
    InputWiring(wxWindow* mainWindow, Actions actions, std::unique_ptr<HidBackend> backend = nullptr,
                std::shared_ptr<TaskScheduler> scheduler = nullptr);
    ~InputWiring();

    FootCtrl& footCtrl() { return *foot_; }
    // The ids that could not be registered at start.
    const std::vector<int>& failedHotkeys() const { return failed_; }

private:
    void onFootSwitch(wxCommandEvent& event);

    wxWindow* window_;
    Actions actions_;
    std::unique_ptr<FootCtrl> foot_;
    std::vector<int> failed_;
};
