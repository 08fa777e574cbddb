// One slot of the control map and the two vocabularies it is written in.
// GUI-free: only wxString from wxBase.
#pragma once

#include <cstdint>

#include <wx/string.h>

enum ControlKind : int32_t
{
    BUTTON = 0,
    FADER = 1,
    ENCODER = 2,
};

enum DetectionMode : int32_t
{
    PressRelease = 0,
    NoteValue = 1,
    ChangeNote = 2,
    ChangeMode = 3,
    FaderValue = 4,
    EncoderValue = 5,
};

inline constexpr const char* DEFAULT_BUTTON_ACTION = "BUTTON_DBO";
inline constexpr const char* MASTER_FADER_ACTION = "FADER_MASTER";

// A key a map entry can have: channel 0..15, note 0..127.
inline constexpr bool InMidiRange(int32_t channel, int32_t note)
{
    return channel >= 0 && channel <= 15 && note >= 0 && note <= 127;
}

struct MidiMapEntry
{
    int32_t mode = PressRelease;
    int32_t channel = 0;
    int32_t note = 0;
    int32_t kind = BUTTON;
    int32_t playbackNumber = 0;
    wxString action = DEFAULT_BUTTON_ACTION;
    bool upOnly = false;
    bool inUse = false;

    // A free slot is always in this state, so whole-entry swaps never leak
    // an old action or flag into a later entry.
    void Reset() { *this = MidiMapEntry(); }

    bool operator==(const MidiMapEntry&) const = default;
};
