// What a pair of consecutive MIDI messages means to the editor: a gesture to
// learn (with its detection mode), a pair worth a log line, or nothing.
// GUI-free, so every rule can be checked without a window or a port.
#pragma once

#include <cstdint>

#include <wx/string.h>

#include "map/MidiMapEntry.h"
#include "midi/DecodedMessage.h"

enum class PairAction
{
    Nothing,
    Learn,
    Log,
};

struct PairResult
{
    PairAction action = PairAction::Nothing;
    int32_t mode = PressRelease; // meaningful for Learn
    wxString logText;            // meaningful for Log
};

// `previous` is the message taken just before `current`; all zero when there
// was none since start or the last reset. System messages (type 15) take no
// part in learning: one as `current` gives Nothing, and one as `previous`
// counts as no message. The caller must not remember a system message as the
// previous one either (TakesPartInLearning in MidiDecoding.h says which), so
// a SysEx between a note-on and its note-off does not break the tap.
PairResult ClassifyPair(const DecodedMessage& previous, const DecodedMessage& current);
