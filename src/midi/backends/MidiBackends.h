// The MIDI back ends this build has, in the order the editor prefers them:
// the ALSA sequencer through the MIDI library when it was found at build
// time, then the editor's own JACK client when JACK was. With neither, the
// editor builds and runs without MIDI.
#pragma once

#include <memory>

#include "midi/MidiBackend.h"

std::unique_ptr<MidiBackend> MakeMidiBackend();
