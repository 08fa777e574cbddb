#include "midi/PairClassification.h"

#include "midi/MidiDecoding.h"

namespace
{
bool IsNote(int32_t type)
{
    return type == 8 || type == 9;
}
bool IsSwitchValue(int32_t value)
{
    return value == 0 || value == 127;
}

PairResult Learn(int32_t mode)
{
    PairResult result;
    result.action = PairAction::Learn;
    result.mode = mode;
    return result;
}
} // namespace

PairResult ClassifyPair(const DecodedMessage& previous, const DecodedMessage& current)
{
    // A device's identity reply or a song position decodes into a "channel"
    // and "note" that are none: pairing them learned a master fader on key 67.
    if (!TakesPartInLearning(previous) || !TakesPartInLearning(current))
        return {};

    // A gesture is always two messages for the same control.
    if (current.channel != previous.channel || current.data1 != previous.data1)
        return {};

    // Note on and note off, in either order: a key pressed and released.
    if (current.type != previous.type && IsNote(current.type) && IsNote(previous.type))
        return Learn(PressRelease);

    if (current.data2 == previous.data2)
        return {};

    // Anything between the two extremes is a continuous control.
    if (!IsSwitchValue(previous.data2) || !IsSwitchValue(current.data2))
        return Learn(FaderValue);

    if (IsNote(current.type))
        return Learn(NoteValue);
    if (current.type == 11)
        return Learn(ChangeNote);

    PairResult result;
    result.action = PairAction::Log;
    result.logText = wxString::Format("NOT PROCESSABLE MIDI MESSAGE %d-%d-%d-%d", current.type, current.channel,
                                      current.data1, current.data2);
    return result;
}
