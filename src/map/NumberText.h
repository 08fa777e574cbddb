// Numbers read out of texts the user typed or chose: the simulate-key
// fields and a fader action's playback number. GUI-free.
#pragma once

#include <cstdint>

#include <wx/string.h>

// Reads a typed field the way the simulate-key dialog does: leading white
// space is skipped, one optional sign is accepted, and the longest run of
// decimal digits after it is the value ("12x" gives 12). Returns false and
// leaves value untouched when no digit follows. A run too long for int32
// gives INT32_MAX (or INT32_MIN with a minus), which the range checks reject.
bool ReadLeadingInteger(const wxString& text, int32_t& value);

// The playback number a fader action stands for: the leading decimal digits
// of the text after the last underscore (the whole name if there is none),
// 0 when that text does not start with a digit. "FADER_PLAYBACK_12" gives 12,
// "FADER_MASTER" 0; a run too long for int32 gives INT32_MAX.
int32_t PlaybackNumberFromAction(const wxString& action);
