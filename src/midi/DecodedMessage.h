// One MIDI message reduced to the four numbers the editor classifies.
// An all-zero message stands for "no message": a real status byte has its
// top bit set, so no real message has type 0.
#pragma once

#include <cstdint>

struct DecodedMessage
{
    int32_t type = 0;    // high nibble of the status byte
    int32_t channel = 0; // low nibble of the status byte
    int32_t data1 = 0;   // note or controller number
    int32_t data2 = 0;   // velocity or controller value

    friend bool operator==(const DecodedMessage&, const DecodedMessage&) = default;
};
