#pragma once
// The foot-switch controller: looks for one known foot switch, opens it, reads its reports without
// blocking and tells its owner what happened, as command events with the id 550:
//   EVT_FOOTSWITCH_CONNECTED  a known device was opened (device() names it)
//   EVT_FOOTSWITCH_LOST       the open device failed (device() is none by the time it arrives)
//   EVT_FOOTSWITCH_PEDAL      int value: the new pedal code (0 released, 1, 2, 4, 8)
// It polls from the task scheduler every 40 ms while a device is open. It searches once after start
// and then whenever the back end's watch says that a device came; a back end that cannot watch is
// searched every 1000 ms. Each poll runs from the event loop, reads at most one report and never
// waits. GUI thread only.
#include "core/TaskScheduler.h"
#include "input/FootSwitch.h"
#include "input/HidBackend.h"

#include <wx/event.h>
#include <wx/weakref.h>

#include <memory>

wxDECLARE_EVENT(EVT_FOOTSWITCH_POLL, wxCommandEvent);
wxDECLARE_EVENT(EVT_FOOTSWITCH_CONNECTED, wxCommandEvent);
wxDECLARE_EVENT(EVT_FOOTSWITCH_LOST, wxCommandEvent);
wxDECLARE_EVENT(EVT_FOOTSWITCH_PEDAL, wxCommandEvent);

constexpr int FOOTSWITCH_ID = 550;

class FootCtrl : public TaskHandler, public wxEvtHandler {
public:
    static constexpr int kSearchIntervalMs = 1000;
    static constexpr int kReadIntervalMs = 40;
    static constexpr std::size_t kReportSize = 256;

    // Polls nothing until start(). Without a back end the hidraw one is used; without a scheduler the
    // program's one.
    explicit FootCtrl(wxEvtHandler* owner, std::unique_ptr<HidBackend> backend = nullptr,
                      std::shared_ptr<TaskScheduler> scheduler = nullptr);
    ~FootCtrl() override;

    // Watches the devices and adds the poll task (1000 ms, unlimited until a search with a watch finds
    // nothing).
    void start();
    // Whether the back end tells when devices come (no periodic search).
    bool watchesDevices() const { return watching_; }
    void onTask(int id) override;
    // One poll: a search while no device is open, else one read.
    void poll();

    // While set, a poll without a new report posts the current pedal code again (a held pedal repeats).
    void setRepeat(bool repeat) { repeat_ = repeat; }
    bool repeat() const { return repeat_; }
    // The open device, or none.
    const FootSwitchDevice* device() const { return device_.get(); }
    // The code before the last change (0 without a device); on a release it names the pedal let go.
    int previousPedal() const { return device_ ? device_->previousCode : PEDAL_NONE; }
    static wxString functionKeyForPedal(int code) { return ::functionKeyForPedal(code); }

private:
    void onPoll(wxCommandEvent& event);
    void search();
    void read();
    void post(const wxEventType& type, int code = 0);

    wxWeakRef<wxEvtHandler> owner_;
    std::unique_ptr<HidBackend> backend_;
    std::shared_ptr<TaskScheduler> scheduler_;
    std::unique_ptr<FootSwitchDevice> device_;
    bool repeat_ = false;
    bool watching_ = false;
};
