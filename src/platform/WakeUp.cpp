#include "platform/WakeUp.h"

#include <cstdint>

#include <sys/eventfd.h>
#include <unistd.h>

namespace Platform
{
int OpenWakeUp()
{
    return ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
}

void SignalWakeUp(int wakeUp)
{
    const uint64_t one = 1;
    // A full counter or an interrupted write still leaves the descriptor readable.
    [[maybe_unused]] const ssize_t written = ::write(wakeUp, &one, sizeof one);
}

void DrainWakeUp(int wakeUp)
{
    uint64_t count = 0;
    [[maybe_unused]] const ssize_t got = ::read(wakeUp, &count, sizeof count);
}

void CloseWakeUp(int wakeUp)
{
    if (wakeUp >= 0)
        ::close(wakeUp);
}
} // namespace Platform
