/*
 * Turns SIGTERM and SIGHUP into a call in the GLib main loop through a self-pipe. The handler
 * stores the signal number, arms the alarm once, and writes one byte; onWake drains the pipe and
 * calls the action with the last number. install makes the pipe and its watch before setting the
 * handlers, so the handler always has a descriptor to write to. uninstall puts the earlier
 * handlers back, then cancels the alarm, removes the watch and closes the pipe. All this state is
 * file-scope.
 */
#include "app/EndSignals.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <glib-unix.h>
#include <glib.h>
#include <unistd.h>

namespace EndSignals {

namespace {

constexpr int kSignals[] = {SIGTERM, SIGHUP};

int pipeFds[2] = {-1, -1};
std::atomic<int> lastSignal{0};
std::atomic<unsigned> grace{0};
std::atomic<bool> alarmArmed{false};
// The earlier handlers, by the same index as kSignals, restored by uninstall.
struct sigaction previous[2];
guint watch = 0;
std::function<void(int)>& action()
{
    static std::function<void(int)> onSignal;
    return onSignal;
}

// Only async-signal-safe calls: an atomic store, alarm() and write().
void onSignalArrived(int signal)
{
    // Restored below, so the interrupted code sees its own errno after the write.
    const int saved = errno;
    lastSignal.store(signal);
    const unsigned seconds = grace.load();
    // Only the first signal arms the alarm; later ones do not restart the countdown.
    if (seconds > 0 && !alarmArmed.exchange(true))
        ::alarm(seconds);
    const char byte = 1;
    if (pipeFds[1] >= 0)
        (void)!::write(pipeFds[1], &byte, 1);
    errno = saved;
}

gboolean onWake(gint fd, GIOCondition, gpointer)
{
    char bytes[64];
    // The pipe is non-blocking, so this stops when it is empty. Three queued bytes give one action
    // call.
    while (::read(fd, bytes, sizeof bytes) > 0) {
    }
    // Cleared on read, so a wake with no new signal calls nothing.
    const int signal = lastSignal.exchange(0);
    if (signal != 0 && action())
        action()(signal);
    return G_SOURCE_CONTINUE;
}

void closePipe()
{
    for (int& fd : pipeFds) {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
}

}  // namespace

bool install(std::function<void(int)> onSignal, unsigned graceSeconds)
{
    // Reinstalling first restores the earlier handlers and closes the old pipe.
    uninstall();
    if (::pipe2(pipeFds, O_CLOEXEC | O_NONBLOCK) != 0) {
        pipeFds[0] = pipeFds[1] = -1;
        return false;
    }
    action() = std::move(onSignal);
    grace.store(graceSeconds);
    alarmArmed.store(false);
    lastSignal.store(0);
    watch = g_unix_fd_add(pipeFds[0], G_IO_IN, onWake, nullptr);
    struct sigaction handler {};
    handler.sa_handler = onSignalArrived;
    sigemptyset(&handler.sa_mask);
    // Interrupted system calls resume instead of failing with EINTR.
    handler.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < 2; ++i)
        ::sigaction(kSignals[i], &handler, &previous[i]);
    return true;
}

void uninstall()
{
    if (pipeFds[0] < 0)
        return;
    for (std::size_t i = 0; i < 2; ++i)
        ::sigaction(kSignals[i], &previous[i], nullptr);
    if (alarmArmed.exchange(false))
        ::alarm(0);
    if (watch != 0)
        g_source_remove(watch);
    watch = 0;
    closePipe();
    action() = nullptr;
}

}  // namespace EndSignals
