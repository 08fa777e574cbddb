/*
 * Turns the numbers of a map entry into the words and colours a user sees. The mode words are only
 * marked by wxTRANSLATE and come back untranslated, so a caller that shows them passes them
 * through wxGetTranslation, as ConflictText does. On the colour side, MixColour makes the tints,
 * and ContrastRatio decides whether a text or a background has to give way to a more readable
 * colour.
 */
#include "map/EntryText.h"

#include <algorithm>
#include <cmath>

#include <wx/translation.h>

#include "map/MidiMapEntry.h"

wxString NoteName(int32_t note)
{
    static const char* const pitches[12] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
    // 64-bit floor division: the remainder is always 0..11, so it is a valid
    // index, and INT32_MIN / 12 - 1 cannot overflow.
    const int64_t n = note;
    int64_t octave = n / 12;
    int64_t pitch = n % 12;
    // C++ division truncates toward zero, so a negative remainder borrows one octave: -1 gives
    // octave 0 and pitch -1, corrected to octave -1 and pitch 11, which prints as "-2/B".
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
        return wxTRANSLATE("press/release");
    case NoteValue:
        return wxTRANSLATE("note value");
    case ChangeNote:
        return wxTRANSLATE("change note");
    case ChangeMode:
        return wxTRANSLATE("change mode");
    case FaderValue:
        return wxTRANSLATE("fader value");
    case EncoderValue:
        return wxTRANSLATE("encoder value");
    default:
        return wxString::Format("mode %d", static_cast<int>(mode));
    }
}

wxString ModeWord(int32_t kind, int32_t mode)
{
    switch (kind)
    {
    case FADER:
        return wxTRANSLATE("fader");
    case ENCODER:
        return wxTRANSLATE("encoder");
    case BUTTON:
        // A button mode outside this range gives an empty word here, not ModeText's "mode %d".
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

RowColour MixColour(RowColour a, RowColour b, double t)
{
    // Rounds to the nearest value instead of cutting off: 255 moved 0.2 of the way toward 100 is
    // 255 - 31 = 224. Alpha is not mixed; it stays that of `a`.
    const auto mix = [t](unsigned char x, unsigned char y)
    { return static_cast<unsigned char>(std::lround(x + (static_cast<double>(y) - x) * t)); };
    return {mix(a.red, b.red), mix(a.green, b.green), mix(a.blue, b.blue), a.alpha};
}

RowColour KindColourOn(int32_t kind, RowColour base)
{
    // On white these give KindColour's 224/224/255 and 255/192/192.
    switch (kind)
    {
    case FADER:
        return MixColour(base, {100, 100, 255, 255}, 0.2);
    case ENCODER:
        return MixColour(base, {255, 3, 3, 255}, 0.25);
    default:
        return base;
    }
}

namespace
{
double Luminance(RowColour c)
{
    // Undoes the sRGB curve, because the weights below apply to linear light. They add up to 1, so
    // white gives 1 and black 0.
    const auto linear = [](unsigned char v)
    {
        const double s = v / 255.0;
        return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(c.red) + 0.7152 * linear(c.green) + 0.0722 * linear(c.blue);
}

constexpr RowColour BLACK{0, 0, 0, 255};
constexpr RowColour WHITE{255, 255, 255, 255};
} // namespace

double ContrastRatio(RowColour a, RowColour b)
{
    const double la = Luminance(a), lb = Luminance(b);
    // Putting the lighter colour on top makes the order of the arguments irrelevant. The 0.05
    // keeps the divisor above zero: white and black give 1.05 / 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

RowColour ReadableText(RowColour background, RowColour text)
{
    if (ContrastRatio(background, text) >= READABLE_CONTRAST)
        return text;
    return ContrastRatio(background, BLACK) >= ContrastRatio(background, WHITE) ? BLACK : WHITE;
}

RowColour ReadableBackground(RowColour background, RowColour text)
{
    const RowColour away = ContrastRatio(text, BLACK) >= ContrastRatio(text, WHITE) ? BLACK : WHITE;
    // Every colour reads on black or on white at the floor, so the walk
    // always ends readable.
    RowColour moved = background;
    // Each step mixes from the original background, not from the last result, so step 5 is a
    // quarter of the way and step 20 is black or white itself. A background that already reads
    // skips the loop.
    for (int step = 1; step <= 20 && ContrastRatio(moved, text) < READABLE_CONTRAST; ++step)
        moved = MixColour(background, away, step / 20.0);
    return moved;
}
