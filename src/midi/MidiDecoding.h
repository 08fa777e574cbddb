// Reduces the bytes of one incoming MIDI message to what the editor works
// with. Runs on the MIDI library's thread, so it only reads bytes and writes
// integers.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>

#include "midi/DecodedMessage.h"
#include "midi/MidiEvent.h"

// The clock the monitor's times are taken on: monotonic, lock-free to read.
inline int64_t MidiClockNow() noexcept
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Keeps a message of any length for the monitor: one-byte realtime messages,
// two-byte program changes, system exclusive with its first bytes. Returns
// false for nothing at all and for bytes that do not start with a status
// byte, which the library never delivers and nothing could name.
inline bool DecodeMidiEvent(const unsigned char* bytes, size_t size, int64_t timeNs, MidiEvent& out) noexcept
{
    if (bytes == nullptr || size == 0 || bytes[0] < 0x80)
        return false;
    out.timeNs = timeNs;
    out.size = size > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(size);
    out.status = bytes[0];
    out.data1 = size >= 2 ? bytes[1] : 0;
    out.data2 = size >= 3 ? bytes[2] : 0;
    return true;
}

// Channel messages (note off 8 to pitch bend 14) can be half of a gesture.
// System messages (status 0xF0 and above) mean nothing on a channel: they
// neither learn nor break a pair, and are never remembered as the last
// message. Type 0, "no message", takes no part either.
inline bool TakesPartInLearning(const DecodedMessage& message) noexcept
{
    return message.type >= 8 && message.type <= 14;
}

// The channel message the recogniser takes of an event, if any: program
// change and channel pressure with their one data byte (data2 0), the other
// channel messages with both.
inline bool ChannelMessage(const MidiEvent& event, DecodedMessage& out) noexcept
{
    const int32_t type = event.status >> 4;
    const uint32_t needed = type == 12 || type == 13 ? 2u : 3u;
    if (event.size < needed || type < 8 || type > 14)
        return false;
    out = DecodedMessage{type, event.status & 0x0F, event.data1, needed == 3 ? int32_t{event.data2} : 0};
    return true;
}

// The message learning sees of an event, if any: three bytes or more, and a
// channel message.
inline bool LearningMessage(const MidiEvent& event, DecodedMessage& out) noexcept
{
    if (event.size < 3)
        return false;
    const DecodedMessage decoded{event.status >> 4, event.status & 0x0F, event.data1, event.data2};
    if (!TakesPartInLearning(decoded))
        return false;
    out = decoded;
    return true;
}
