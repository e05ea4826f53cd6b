/*
 * Implements the HID interface with hidapi and watches the device folder with inotify through the
 * GLib main loop. The backend brackets hidapi with hid_init and hid_exit, each opened device owns
 * its handle and closes it when destroyed, and onEvents drains the inotify descriptor and calls
 * the stored callback at most once per wake-up when a hidraw node was touched or events were lost.
 */
#include "input/HidBackend.h"

#include <hidapi.h>

#include <glib-unix.h>
#include <glib.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cstring>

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
    explicit HidrawBackend(std::string deviceFolder) : deviceFolder_(std::move(deviceFolder)) { hid_init(); }
    ~HidrawBackend() override
    {
        // The GLib source is removed before its descriptor is closed, so the main loop never polls
        // a closed descriptor.
        if (source_ != 0)
            g_source_remove(source_);
        if (inotify_ >= 0)
            ::close(inotify_);
        hid_exit();
    }

    bool watchDevices(std::function<void()> changed) override
    {
        // The inotify descriptor is set up once; later calls only replace the callback. On a
        // failed watch the descriptor is closed and reset to -1, so a later call tries again.
        if (inotify_ < 0) {
            inotify_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
            if (inotify_ < 0)
                return false;
            if (::inotify_add_watch(inotify_, deviceFolder_.c_str(), IN_CREATE | IN_ATTRIB | IN_DELETE | IN_MOVED_TO) < 0) {
                ::close(inotify_);
                inotify_ = -1;
                return false;
            }
            source_ = g_unix_fd_add(inotify_, G_IO_IN, &HidrawBackend::onEvents, this);
        }
        changed_ = std::move(changed);
        return true;
    }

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
        // Non-blocking, so read returns 0 instead of waiting when no report is queued.
        hid_set_nonblocking(handle, 1);
        return std::make_unique<HidrawDevice>(handle);
    }

private:
    static gboolean onEvents(gint fd, GIOCondition, gpointer self)
    {
        auto* backend = static_cast<HidrawBackend*>(self);
        alignas(inotify_event) char buffer[4096];
        bool hid = false;
        ssize_t n;
        // Reads until the non-blocking descriptor is empty; each record is an inotify_event header
        // followed by len name bytes, and a record with len 0 carries no name.
        while ((n = ::read(fd, buffer, sizeof buffer)) > 0) {
            for (char* p = buffer; p < buffer + n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(p);
                if (event->len > 0 && std::strncmp(event->name, "hidraw", 6) == 0)
                    hid = true;
                if (event->mask & IN_Q_OVERFLOW)
                    hid = true;  // events were lost: one of them may have been a device
                p += sizeof(inotify_event) + event->len;
            }
        }
        if (hid && backend->changed_)
            backend->changed_();
        return G_SOURCE_CONTINUE;
    }

    std::string deviceFolder_;
    int inotify_ = -1;
    guint source_ = 0;
    std::function<void()> changed_;
};

}  // namespace

std::unique_ptr<HidBackend> makeHidrawBackend(const std::string& deviceFolder)
{
    return std::make_unique<HidrawBackend>(deviceFolder);
}
