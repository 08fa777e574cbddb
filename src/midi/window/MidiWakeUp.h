// How the GUI thread learns that MIDI messages wait: the MIDI thread signals
// a wake-up descriptor (src/platform) that the main loop watches (nested
// loops too), at most once per batch, and a flood's batches are paced by a
// one-shot timer so the window still draws in between. Which of those
// happens next is MidiInput's answer; this class only owns the descriptor,
// the loop's source and the timer.
#pragma once

#include <functional>
#include <memory>

#include <wx/evtloopsrc.h>
#include <wx/timer.h>

#include "midi/MidiInput.h"

class MidiWakeUp
{
public:
    // `takeBatch` takes the waiting messages on the GUI thread; false when
    // it could not (a batch already under way, in a nested loop), and then
    // the batch under way looks again when it is done. Without a wake-up
    // descriptor (or with `timerRule`) nothing wakes the window: Working()
    // is false and the caller takes messages at its own tick.
    MidiWakeUp(MidiInput& input, std::function<bool()> takeBatch, bool timerRule);
    ~MidiWakeUp();
    MidiWakeUp(const MidiWakeUp&) = delete;
    MidiWakeUp& operator=(const MidiWakeUp&) = delete;

    bool Working() const { return m_source != nullptr; }

private:
    static void Wake(void* self);
    void TakeBatch(bool fromPaceTimer);

    MidiInput& m_input;
    std::function<bool()> m_takeBatch;
    int m_fd = -1;
    std::unique_ptr<wxEventLoopSourceHandler> m_handler;
    std::unique_ptr<wxEventLoopSource> m_source;
    wxTimer m_paceTimer;
};
