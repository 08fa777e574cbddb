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

// Background of a list row: white for buttons (and any unknown kind), light
// blue for faders, light red for encoders.
RowColour KindColour(int32_t kind);
