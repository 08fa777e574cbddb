/*
 * Finds the probe file through the environment and appends one measurement to it, reading the
 * clock before the memory lookup and file opening so their cost stays out of the time.
 */
#include "app/StartupProbe.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

std::string StartupProbePath()
{
    const char* path = std::getenv("KEYLOOM_STARTUP_PROBE");
    return path ? path : "";
}

namespace
{
// Returns -1 when the status file or its VmHWM line is missing.
long PeakResidentKb()
{
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (!status)
        return -1;
    long peak = -1;
    char line[256];
    while (std::fgets(line, sizeof line, status))
        if (std::strncmp(line, "VmHWM:", 6) == 0)
        {
            peak = std::strtol(line + 6, nullptr, 10);
            break;
        }
    std::fclose(status);
    return peak;
}
} // namespace

bool WriteStartupProbe(const std::string& path)
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    const long peak = PeakResidentKb();
    std::FILE* probe = std::fopen(path.c_str(), "a");
    if (!probe)
        return false;
    std::fprintf(probe, "%lld %ld\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec, peak);
    // Closing flushes the buffered line, so a failed write can still surface here.
    return std::fclose(probe) == 0;
}
