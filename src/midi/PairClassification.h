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

// Why a pair came out as it did, for the monitor's and the status bar's words.
enum class PairReason : uint8_t
{
    None,
    NothingBefore,  // no gesture: no message to pair with since the port opened, a reset or a loss
    OtherControl,   // no gesture: the message before was of another channel or number
    SameValue,      // no gesture: the same value as before
    VelocityPad,    // learned a fader from a note whose values are not 127 and 0
    NoControl,      // not learned: the message type carries no control a map entry can hold
    Pressed,        // no gesture yet: a key pressed, which learns at its release
    Undecided,      // no gesture yet: a fader or an encoder, the next message tells
    InMovement,     // the control keeps moving: its movement has learned or been told of already
    Encoder,        // learned an encoder: the values repeat or follow a relative code
    PossiblyEncoder, // learned a fader from values a relative encoder could send too
    FourteenBit,    // learned a fader from a coarse CC whose fine part comes in turns
    FinePart,       // the fine part of a 14-bit fader: learns nothing of its own
};

struct PairResult
{
    PairAction action = PairAction::Nothing;
    int32_t mode = PressRelease;              // meaningful for Learn
    wxString logText;                         // meaningful for Log
    PairReason reason = PairReason::None;     // meaningful for Nothing, Learn and Log
    DecodedMessage previous{};                // the message the pair was made with
};

// Only notes and control changes learn: a map entry holds no message type,
// so an entry learned from pitch bend or pressure could never match the
// control that made it. A pair of those that would have learned is logged.
// `previous` is the message taken just before `current`; all zero when there
// was none since start or the last reset. System messages (type 15) take no
// part in learning: one as `current` gives Nothing, and one as `previous`
// counts as no message. The caller must not remember a system message as the
// previous one either (TakesPartInLearning in MidiDecoding.h says which), so
// a SysEx between a note-on and its note-off does not break the tap.
PairResult ClassifyPair(const DecodedMessage& previous, const DecodedMessage& current);
