#include "input/FootCtrl.h"

#include <wx/log.h>

#include <algorithm>
#include <cstring>

wxDEFINE_EVENT(EVT_FOOTSWITCH_POLL, wxCommandEvent);
wxDEFINE_EVENT(EVT_FOOTSWITCH_CONNECTED, wxCommandEvent);
wxDEFINE_EVENT(EVT_FOOTSWITCH_LOST, wxCommandEvent);
wxDEFINE_EVENT(EVT_FOOTSWITCH_PEDAL, wxCommandEvent);

namespace {
constexpr int kClewareVendor = 0x0D50;
// The one-byte report that asks the Cleware switch for its state before each read.
const std::uint8_t kClewareRequest[1] = {3};
}  // namespace

FootCtrl::FootCtrl(wxEvtHandler* owner, std::unique_ptr<HidBackend> backend, std::shared_ptr<TaskScheduler> scheduler)
    : owner_(owner), backend_(backend ? std::move(backend) : makeHidrawBackend()),
      scheduler_(scheduler ? std::move(scheduler) : std::shared_ptr<TaskScheduler>(&TaskScheduler::instance(), [](TaskScheduler*) {}))
{
    Bind(EVT_FOOTSWITCH_POLL, &FootCtrl::onPoll, this);
}

FootCtrl::~FootCtrl()
{
    wxLogMessage("\tstopping Footswitch");
    scheduler_->removeTask(this, -1);
    device_.reset();
    backend_.reset();
}

void FootCtrl::start()
{
    if (!watching_)
        watching_ = backend_->watchDevices([this] {
            if (!device_)
                poll();
        });
    // The first search; without a watch on the devices, the search once a second.
    if (!scheduler_->hasTask(this, -1))
        scheduler_->addTask(kSearchIntervalMs, this, -1, -1);
}

void FootCtrl::onTask(int)
{
    wxQueueEvent(this, new wxCommandEvent(EVT_FOOTSWITCH_POLL));
}

void FootCtrl::onPoll(wxCommandEvent&)
{
    poll();
}

void FootCtrl::poll()
{
    scheduler_->clearRunning(this, -1);  // the task is done: later runs are not skipped
    if (!device_) {
        search();
        if (!device_) {
            if (watching_)
                scheduler_->removeTask(this, -1);  // the watch tells when to look again
            return;
        }
    }
    read();
}

void FootCtrl::search()
{
    // One enumeration, matched against the table row by row: the first row that accepts a present
    // interface wins, and an interface that cannot be opened counts as absent.
    const std::vector<HidInterfaceInfo> present = backend_->enumerate();
    for (const FootSwitchDevice& row : knownFootSwitches()) {
        for (const HidInterfaceInfo& info : present) {
            if (info.vendorId != row.vendorId || info.productId != row.productId || !row.acceptsRelease(info.release))
                continue;
            std::unique_ptr<HidDevice> handle = backend_->open(info.path);
            if (!handle)
                continue;
            device_ = std::make_unique<FootSwitchDevice>(row);
            device_->handle = std::move(handle);
            post(EVT_FOOTSWITCH_CONNECTED);
            if (scheduler_->hasTask(this, -1))
                scheduler_->changeInterval(kReadIntervalMs, this, -1);
            else
                scheduler_->addTask(kReadIntervalMs, this, -1, -1);
            wxLogMessage("FOOTSWITCH DETECTED: %s", device_->name);
            return;
        }
    }
}

void FootCtrl::read()
{
    if (!device_->readsReports)
        return;
    HidDevice& handle = *device_->handle;
    if (device_->vendorId == kClewareVendor)
        handle.write(kClewareRequest, sizeof kClewareRequest);
    std::uint8_t report[kReportSize];
    std::memset(report, 0, sizeof report);
    const int n = handle.read(report, sizeof report);
    if (n > 0) {
        const int code = pedalCode(*device_, report, std::min<std::size_t>(static_cast<std::size_t>(n), sizeof report));
        if (code != device_->currentCode) {
            device_->previousCode = device_->currentCode;
            device_->currentCode = code;
            post(EVT_FOOTSWITCH_PEDAL, code);
        }
    }
    else if (n == 0) {
        if (repeat_)
            post(EVT_FOOTSWITCH_PEDAL, device_->currentCode);
    }
    else {
        post(EVT_FOOTSWITCH_LOST);
        if (watching_)
            scheduler_->removeTask(this, -1);
        else
            scheduler_->changeInterval(kSearchIntervalMs, this, -1);
        device_.reset();
        repeat_ = false;  // a pedal held while the device went away repeats nothing on the next one
    }
}

void FootCtrl::post(const wxEventType& type, int code)
{
    if (!owner_)
        return;
    auto* event = new wxCommandEvent(type, FOOTSWITCH_ID);
    event->SetInt(code);
    wxQueueEvent(owner_.get(), event);
}
