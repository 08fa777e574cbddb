// How one map entry reads in the list and in the entry editor: the kind
// text, the "channel/note" key, the musical note name and the row colour.
// GUI-free, so the texts can be checked without a display.
#pragma once

#include <cstdint>

#include <wx/string.h>

// Octave and pitch of a note number, "4/C" for 60. Notes outside 0..127 can
// come from loaded files; they are named on the same scale, continued below 0
// and above 127 (floor division, so -1 is "-2/B"), with no overflow at the
// ends of the int32 range.
wxString NoteName(int32_t note);

// "BUTTON", "FADER", "ENCODER"; empty for any other value.
wxString KindText(int32_t kind);

// How a learned entry's mode reads: "press/release", "note value", "change
// note", "change mode", "fader value", "encoder value"; the number otherwise.
wxString ModeText(int32_t mode);

// The list's short word for how an entry is recognised, so that entries of
// one control with different modes can be told apart: a button's mode
// ("press/release", "note value", "change note", "change mode"), else its
// kind ("fader", "encoder"). Empty for a kind or button mode the format has not.
wxString ModeWord(int32_t kind, int32_t mode);

// "%d/%02d": channel 0 and note 5 give "0/05".
wxString KeyText(int32_t channel, int32_t note);

struct RowColour
{
    unsigned char red;
    unsigned char green;
    unsigned char blue;
    unsigned char alpha;
};

// Background of a list row on white (paper): white for buttons (and any
// unknown kind), light blue for faders, light red for encoders.
RowColour KindColour(int32_t kind);

// The same on a list whose own background is `base` (the theme's): faders and
// encoders are tinted from it, so they stay told apart on light and dark
// themes alike; on white the tints are KindColour's.
RowColour KindColourOn(int32_t kind, RowColour base);

// How far apart two colours read, from 1:1 to 21:1 (the relative luminance
// ratio that readability guidelines use; 4.5:1 is their floor for text).
double ContrastRatio(RowColour a, RowColour b);
constexpr double READABLE_CONTRAST = 4.5;

// `text` where it reads on `background` at READABLE_CONTRAST, else black or
// white, whichever reads better (one of them always does).
RowColour ReadableText(RowColour background, RowColour text);

// `background`, or when `text` does not read on it, the same colour moved
// toward black or white (away from the text) until it does: a theme's
// selection keeps its hue.
RowColour ReadableBackground(RowColour background, RowColour text);

// `a` moved the fraction `t` (0 to 1) of the way toward `b`.
RowColour MixColour(RowColour a, RowColour b, double t);
