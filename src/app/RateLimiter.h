// At most one event per interval: a controller that keeps sending into a full
// map, or a flood that keeps dropping messages, is heard about in the log
// once per interval. The clock is the caller's, so a test needs no sleep.
#pragma once

#include <cstdint>
#include <functional>

// Milliseconds of a clock that never jumps (not the wall clock, which a
// time server may set back).
int64_t SteadyClockMs();

class RateLimiter
{
public:
    using Clock = std::function<int64_t()>;

    RateLimiter(int64_t intervalMs, Clock clock = SteadyClockMs);

    // True for the first event and for the first once the interval has
    // passed since the last one let through.
    bool Allow();
    // How long until Allow() lets the next event through; 0: now.
    int64_t WaitMs() const;

private:
    int64_t m_intervalMs;
    Clock m_clock;
    bool m_any = false;
    int64_t m_lastMs = 0;
};
