// A wake-up descriptor: one thread makes it readable, the event loop that
// watches it wakes. Signalling takes no lock and allocates nothing, so the
// MIDI callback may do it. GUI-free and wx-free; one POSIX implementation
// (an eventfd, WakeUp.cpp).
#pragma once

namespace Platform
{
// A new descriptor, not readable yet; -1 when the system has none to give.
int OpenWakeUp();
// Makes it readable; from any thread, any number of times before it is drained.
void SignalWakeUp(int wakeUp);
// Reads it empty again, so the loop sleeps until the next signal.
void DrainWakeUp(int wakeUp);
void CloseWakeUp(int wakeUp);
} // namespace Platform
