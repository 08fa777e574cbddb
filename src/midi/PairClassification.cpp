#include "midi/PairClassification.h"

#include "midi/MidiDecoding.h"

namespace
{
bool IsNote(int32_t type)
{
    return type == 8 || type == 9;
}
bool IsControlChange(int32_t type)
{
    return type == 11;
}
bool CanLearn(int32_t type)
{
    return IsNote(type) || IsControlChange(type);
}
bool IsSwitchValue(int32_t value)
{
    return value == 0 || value == 127;
}

PairResult Learn(int32_t mode, PairReason reason = PairReason::None)
{
    PairResult result;
    result.action = PairAction::Learn;
    result.mode = mode;
    result.reason = reason;
    return result;
}

PairResult NoGesture(PairReason reason)
{
    PairResult result;
    result.reason = reason;
    return result;
}

// What the older rules made of the pair; the types are checked after.
PairResult LearnedByValues(const DecodedMessage& previous, const DecodedMessage& current)
{
    // Note on and note off, in either order: a key pressed and released.
    if (current.type != previous.type && IsNote(current.type) && IsNote(previous.type))
        return Learn(PressRelease);

    if (current.data2 == previous.data2)
        return NoGesture(PairReason::SameValue);

    // Anything between the two extremes is a continuous control.
    if (!IsSwitchValue(previous.data2) || !IsSwitchValue(current.data2))
    {
        // A pad with velocity: one value at an extreme, the other not.
        const bool pad = IsNote(current.type) && IsNote(previous.type) &&
                         (IsSwitchValue(previous.data2) || IsSwitchValue(current.data2));
        return Learn(FaderValue, pad ? PairReason::VelocityPad : PairReason::None);
    }

    if (IsNote(current.type))
        return Learn(NoteValue);
    return Learn(ChangeNote);
}
} // namespace

PairResult ClassifyPair(const DecodedMessage& previous, const DecodedMessage& current)
{
    // A device's identity reply or a song position decodes into a "channel"
    // and "note" that are none: pairing them learned a master fader on key 67.
    if (!TakesPartInLearning(current))
        return {};
    if (!TakesPartInLearning(previous))
        return NoGesture(PairReason::NothingBefore);

    // A gesture is always two messages for the same control.
    PairResult result = current.channel != previous.channel || current.data1 != previous.data1
                            ? NoGesture(PairReason::OtherControl)
                            : LearnedByValues(previous, current);
    if (result.action == PairAction::Learn && (!CanLearn(current.type) || !CanLearn(previous.type)))
    {
        result = PairResult{};
        result.action = PairAction::Log;
        result.reason = PairReason::NoControl;
        result.logText = wxString::Format("NOT PROCESSABLE MIDI MESSAGE %d-%d-%d-%d", current.type, current.channel,
                                          current.data1, current.data2);
    }
    result.previous = previous;
    return result;
}
