#include "map/EntryText.h"

#include "map/MidiMapEntry.h"

wxString NoteName(int32_t note)
{
    static const char* const pitches[12] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
    // 64-bit floor division: the remainder is always 0..11, so it is a valid
    // index, and INT32_MIN / 12 - 1 cannot overflow.
    const int64_t n = note;
    int64_t octave = n / 12;
    int64_t pitch = n % 12;
    if (pitch < 0)
    {
        pitch += 12;
        --octave;
    }
    return wxString::Format("%lld/%s", static_cast<long long>(octave - 1), pitches[pitch]);
}

wxString KindText(int32_t kind)
{
    switch (kind)
    {
    case BUTTON:
        return "BUTTON";
    case FADER:
        return "FADER";
    case ENCODER:
        return "ENCODER";
    default:
        return wxEmptyString;
    }
}

wxString KeyText(int32_t channel, int32_t note)
{
    return wxString::Format("%d/%02d", static_cast<int>(channel), static_cast<int>(note));
}

wxString ModeText(int32_t mode)
{
    switch (mode)
    {
    case PressRelease:
        return "press/release";
    case NoteValue:
        return "note value";
    case ChangeNote:
        return "change note";
    case ChangeMode:
        return "change mode";
    case FaderValue:
        return "fader value";
    case EncoderValue:
        return "encoder value";
    default:
        return wxString::Format("mode %d", static_cast<int>(mode));
    }
}

wxString ModeWord(int32_t kind, int32_t mode)
{
    switch (kind)
    {
    case FADER:
        return "fader";
    case ENCODER:
        return "encoder";
    case BUTTON:
        return mode >= PressRelease && mode <= ChangeMode ? ModeText(mode) : wxString();
    default:
        return wxEmptyString;
    }
}

RowColour KindColour(int32_t kind)
{
    switch (kind)
    {
    case FADER:
        return {224, 224, 255, 255};
    case ENCODER:
        return {255, 192, 192, 255};
    default:
        return {255, 255, 255, 255};
    }
}
