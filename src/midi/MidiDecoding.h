// Reduces the bytes of one incoming MIDI message to a DecodedMessage. Runs on
// the MIDI library's thread, so it only reads bytes and writes integers.
#pragma once

#include <cstddef>

#include "midi/DecodedMessage.h"

// Returns false for a message shorter than three bytes (program change,
// channel pressure, clock, active sensing): such messages are never paired,
// so they are not handed on. Longer messages (system exclusive) are decoded
// from their first three bytes like any other.
inline bool DecodeMidiMessage(const unsigned char* bytes, size_t size, DecodedMessage& out) noexcept
{
    if (bytes == nullptr || size < 3)
        return false;
    out.type = bytes[0] >> 4;
    out.channel = bytes[0] & 0x0F;
    out.data1 = bytes[1];
    out.data2 = bytes[2];
    return true;
}
