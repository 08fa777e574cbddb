// One incoming MIDI message of any length as the monitor shows it: the status
// byte, the first two data bytes where the message has them, its length and
// its arrival time. Plain bytes and integers, so the MIDI thread can fill one
// and a ring can copy it without allocating.
#pragma once

#include <cstdint>

struct MidiEvent
{
    int64_t timeNs = 0; // arrival, on the steady clock (MidiClockNow)
    uint32_t size = 0;  // bytes as received; a system exclusive message keeps its full length here
    uint8_t status = 0; // 0 stands for "no message": a real status byte has its top bit set
    uint8_t data1 = 0;  // 0 when the message is shorter than two bytes
    uint8_t data2 = 0;  // 0 when the message is shorter than three bytes
    bool unterminated = false; // a system exclusive message ended by a status byte, not by F7
    uint8_t source = 0;        // the input it came from: with all inputs open, one per device

    friend bool operator==(const MidiEvent&, const MidiEvent&) = default;
};
