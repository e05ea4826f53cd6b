#pragma once
// Access to HID devices behind a small interface: the program uses hidapi's hidraw back end, tests a
// fake one. Not thread-safe; the foot-switch controller uses it on the GUI thread only.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// One present HID interface, as an enumeration lists it.
struct HidInterfaceInfo {
    std::string path;
    int vendorId = 0;
    int productId = 0;
    int release = 0;  // the device release number (bcdDevice)
};

class HidDevice {
public:
    virtual ~HidDevice() = default;
    // Copies one waiting input report into buffer without waiting: its length (above 0), 0 when
    // none is waiting, below 0 on failure (the device is gone).
    virtual int read(std::uint8_t* buffer, std::size_t size) = 0;
    // Sends one output report; the number of bytes written, below 0 on failure.
    virtual int write(const std::uint8_t* data, std::size_t size) = 0;
};

class HidBackend {
public:
    virtual ~HidBackend() = default;
    // Every present HID interface, in one pass.
    virtual std::vector<HidInterfaceInfo> enumerate() = 0;
    // The opened interface, set to non-blocking reads; none when it cannot be opened.
    virtual std::unique_ptr<HidDevice> open(const std::string& path) = 0;
    // Calls `changed` from the main loop whenever a HID device may have come, gone or become readable,
    // until the back end is destroyed; false when this back end cannot tell (the foot-switch controller
    // then searches periodically).
    virtual bool watchDevices(std::function<void()> changed) { return false; }
};

// hidapi on the kernel's hidraw devices. A pedal needs read access to its /dev/hidraw node, which
// the program's udev rule grants to the logged-in user for the known devices. Devices are watched by
// their nodes "hidraw<N>" in the device folder: created, removed, or given access (udev sets the access
// after it creates the node).
std::unique_ptr<HidBackend> makeHidrawBackend(const std::string& deviceFolder = "/dev");
