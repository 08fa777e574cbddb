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
// was none since start or the last reset.
PairResult ClassifyPair(const DecodedMessage& previous, const DecodedMessage& current);
