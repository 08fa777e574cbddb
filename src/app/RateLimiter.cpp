/*
 * Spaces accepted events by comparing clock readings; m_any tells whether one exists yet.
 */
#include "app/RateLimiter.h"

#include <algorithm>
#include <chrono>
#include <utility>

int64_t SteadyClockMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

RateLimiter::RateLimiter(int64_t intervalMs, Clock clock) : m_intervalMs(intervalMs), m_clock(std::move(clock)) {}

bool RateLimiter::Allow()
{
    const int64_t now = m_clock();
    if (m_any && now - m_lastMs < m_intervalMs)
        return false;
    // Only accepted events move m_lastMs: with interval 1000 and one accepted at 0, 999 is refused
    // and 1000 passes.
    m_any = true;
    m_lastMs = now;
    return true;
}

int64_t RateLimiter::WaitMs() const
{
    return m_any ? std::max<int64_t>(0, m_lastMs + m_intervalMs - m_clock()) : 0;
}
