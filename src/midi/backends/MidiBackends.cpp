/*
 * Gathers whichever back ends were compiled in, ALSA's before JACK's, behind a single
 * MidiBackendChoice.
 */
#include "midi/backends/MidiBackends.h"

#include <vector>

#include "midi/MidiBackendChoice.h"
#if KEYLOOM_ALSA_BACKEND
#include "midi/rtmidi/RtMidiBackend.h"
#endif
#if KEYLOOM_JACK_BACKEND
#include "midi/jack/JackMidiBackend.h"
#endif

std::unique_ptr<MidiBackend> MakeMidiBackend()
{
    std::vector<std::unique_ptr<MidiBackend>> candidates;
#if KEYLOOM_ALSA_BACKEND
    candidates.push_back(std::make_unique<RtMidiBackend>());
#endif
#if KEYLOOM_JACK_BACKEND
    candidates.push_back(std::make_unique<JackMidiBackend>());
#endif
    // With both macros off the list is empty, yet the caller still gets an object, not null.
    return std::make_unique<MidiBackendChoice>(std::move(candidates));
}
