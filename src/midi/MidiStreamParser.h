// Cuts the bytes a MIDI input delivers into messages as the MIDI standard
// reads a byte stream, so no message can swallow the ones after it. A system
// exclusive message ends at F7 or at any status byte other than a real-time
// one (F8 to FF); real-time bytes inside it are messages of their own and
// leave it open. A controller unplugged in the middle of a dump therefore
// costs that dump only, never the notes and controls that follow.
//
// Runs on the MIDI thread: no allocation, no lock, no I/O. The state spans
// calls, since one message may come in several pieces (the ALSA sequencer
// hands long system exclusive messages over in chunks).
#pragma once

#include <cstddef>
#include <cstdint>

#include "midi/MidiEvent.h"

class MidiStreamParser
{
public:
    // Forgets everything half seen: a message, an open system exclusive
    // message and the running status. For a port opened afresh.
    void Reset() noexcept { *this = MidiStreamParser{}; }

    // Feeds `size` bytes that arrived at `timeNs`; calls `emit(const
    // MidiEvent&)` for every message they complete, in order.
    template <typename Emit> void Feed(const unsigned char* bytes, size_t size, int64_t timeNs, Emit&& emit)
    {
        if (bytes == nullptr)
            return;
        for (size_t i = 0; i < size; ++i)
            Byte(bytes[i], timeNs, emit);
    }

    bool InSysEx() const noexcept { return m_inSysEx; }

    // Data bytes a message with this status byte carries (system exclusive:
    // none counted here; undefined status bytes: none).
    static int DataLength(uint8_t status) noexcept
    {
        switch (status >> 4)
        {
        case 0x8:
        case 0x9:
        case 0xA:
        case 0xB:
        case 0xE:
            return 2;
        case 0xC:
        case 0xD:
            return 1;
        default:
            break;
        }
        switch (status)
        {
        case 0xF1: // time code quarter frame
        case 0xF3: // song select
            return 1;
        case 0xF2: // song position
            return 2;
        default:
            return 0;
        }
    }

private:
    template <typename Emit> void Byte(uint8_t byte, int64_t timeNs, Emit& emit)
    {
        if (byte >= 0xF8)
        {
            // Real-time: a message of its own, wherever it falls.
            MidiEvent event;
            event.timeNs = timeNs;
            event.size = 1;
            event.status = byte;
            emit(event);
            return;
        }
        if (m_inSysEx)
        {
            if (byte < 0x80)
            {
                ++m_sysEx.size;
                if (m_sysEx.size == 2)
                    m_sysEx.data1 = byte;
                else if (m_sysEx.size == 3)
                    m_sysEx.data2 = byte;
                return;
            }
            m_inSysEx = false;
            if (byte == 0xF7)
            {
                ++m_sysEx.size;
                emit(m_sysEx);
                return;
            }
            // Any other status byte ends it and starts a message of its own.
            m_sysEx.unterminated = true;
            emit(m_sysEx);
        }
        if (byte == 0xF0)
        {
            m_inSysEx = true;
            m_sysEx = MidiEvent{};
            m_sysEx.timeNs = timeNs;
            m_sysEx.size = 1;
            m_sysEx.status = byte;
            m_status = 0; // system messages cancel running status
            m_have = 0;
            return;
        }
        if (byte >= 0x80)
        {
            m_have = 0;
            m_needed = DataLength(byte);
            m_status = byte;
            if (m_needed == 0)
            {
                // Tune request, a stray F7, undefined status bytes.
                Complete(timeNs, emit);
                m_status = 0;
            }
            return;
        }
        // A data byte: of the message under way, or of a new one under
        // running status. With no status to belong to it means nothing.
        if (m_status == 0)
            return;
        m_data[m_have++] = byte;
        if (m_have == m_needed)
        {
            Complete(timeNs, emit);
            m_have = 0;
            // Running status applies to channel messages only.
            if (m_status >= 0xF0)
                m_status = 0;
        }
    }

    template <typename Emit> void Complete(int64_t timeNs, Emit& emit)
    {
        MidiEvent event;
        event.timeNs = timeNs;
        event.size = static_cast<uint32_t>(1 + m_needed);
        event.status = m_status;
        event.data1 = m_needed >= 1 ? m_data[0] : 0;
        event.data2 = m_needed >= 2 ? m_data[1] : 0;
        emit(event);
    }

    MidiEvent m_sysEx{};
    bool m_inSysEx = false;
    uint8_t m_status = 0; // of the message under way or running; 0: none
    int m_needed = 0;
    int m_have = 0;
    uint8_t m_data[2] = {0, 0};
};
