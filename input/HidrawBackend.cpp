#include "input/HidBackend.h"

#include <hidapi.h>

namespace {

class HidrawDevice : public HidDevice {
public:
    explicit HidrawDevice(hid_device* handle) : handle_(handle) {}
    ~HidrawDevice() override { hid_close(handle_); }
    int read(std::uint8_t* buffer, std::size_t size) override { return hid_read(handle_, buffer, size); }
    int write(const std::uint8_t* data, std::size_t size) override { return hid_write(handle_, data, size); }

private:
    hid_device* handle_;
};

class HidrawBackend : public HidBackend {
public:
    HidrawBackend() { hid_init(); }
    ~HidrawBackend() override { hid_exit(); }

    std::vector<HidInterfaceInfo> enumerate() override
    {
        std::vector<HidInterfaceInfo> list;
        hid_device_info* all = hid_enumerate(0, 0);
        for (const hid_device_info* d = all; d; d = d->next)
            list.push_back({d->path ? d->path : "", d->vendor_id, d->product_id, d->release_number});
        hid_free_enumeration(all);
        return list;
    }

    std::unique_ptr<HidDevice> open(const std::string& path) override
    {
        hid_device* handle = hid_open_path(path.c_str());
        if (!handle)
            return nullptr;
        hid_set_nonblocking(handle, 1);
        return std::make_unique<HidrawDevice>(handle);
    }
};

}  // namespace

std::unique_ptr<HidBackend> makeHidrawBackend()
{
    return std::make_unique<HidrawBackend>();
}
