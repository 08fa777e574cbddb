// When to try again to reach a MIDI service that went away (a JACK server
// stopped). Each try makes a new input object and the libraries speak at
// every one, so tries back off: 1, 2, 4 ... at most 30 s apart, and the
// libraries' notes are kept for the first try of an outage only. "Refresh
// Midi" tries at once whatever the schedule says. Plain numbers, so the
// schedule is checked without a service or a clock.
#pragma once

#include <algorithm>
#include <cstdint>

class ServiceRetry
{
public:
    static constexpr int64_t FIRST_DELAY_MS = 1000;
    static constexpr int64_t LONGEST_DELAY_MS = 30000;

    // Whether a poll at `nowMs` may try; always true outside an outage.
    bool Due(int64_t nowMs) const { return !m_inOutage || nowMs >= m_nextTryMs; }
    // A try at `nowMs` failed: the next waits twice as long as the last.
    void Failed(int64_t nowMs)
    {
        m_delayMs = m_inOutage ? std::min(m_delayMs * 2, LONGEST_DELAY_MS) : FIRST_DELAY_MS;
        m_inOutage = true;
        ++m_failedTries;
        m_nextTryMs = nowMs + m_delayMs;
    }
    // The service answers again: the next outage starts from the beginning.
    void Succeeded() { *this = ServiceRetry{}; }

    bool InOutage() const { return m_inOutage; }
    // The libraries' notes are worth logging on the first try of an outage only.
    bool NotesWanted() const { return m_failedTries == 0; }
    int64_t DelayMs() const { return m_inOutage ? m_delayMs : 0; }
    // When Due() turns true; outside an outage, at once.
    int64_t NextTryMs() const { return m_inOutage ? m_nextTryMs : 0; }

private:
    bool m_inOutage = false;
    int64_t m_delayMs = 0;
    int64_t m_nextTryMs = 0;
    int m_failedTries = 0;
};
