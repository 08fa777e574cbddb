// Hand-off of decoded messages from the MIDI library's thread to the GUI
// thread: a bounded single-producer single-consumer ring, allocated once.
// Push never blocks, locks or allocates, so the library's thread is never
// delayed; when the ring is full the newest message is dropped.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

#include "midi/DecodedMessage.h"

class MidiQueue
{
public:
    static constexpr size_t CAPACITY = 1024; // a power of two

    // Producer side (MIDI thread). Returns false when the message was dropped.
    bool Push(const DecodedMessage& message)
    {
        const size_t write = m_write.load(std::memory_order_relaxed);
        const size_t read = m_read.load(std::memory_order_acquire);
        if (write - read >= CAPACITY)
            return false;
        m_slots[write & (CAPACITY - 1)] = message;
        m_write.store(write + 1, std::memory_order_release);
        return true;
    }

    // Consumer side (GUI thread). Returns false when nothing is waiting.
    bool Pop(DecodedMessage& message)
    {
        const size_t read = m_read.load(std::memory_order_relaxed);
        const size_t write = m_write.load(std::memory_order_acquire);
        if (read == write)
            return false;
        message = m_slots[read & (CAPACITY - 1)];
        m_read.store(read + 1, std::memory_order_release);
        return true;
    }

    // Consumer side: drops everything waiting now. Only the read index moves,
    // so a message the producer is writing at this moment is not disturbed.
    void Discard()
    {
        m_read.store(m_write.load(std::memory_order_acquire), std::memory_order_release);
    }

    // Consumer side: how many messages wait (a snapshot).
    size_t Size() const
    {
        return m_write.load(std::memory_order_acquire) - m_read.load(std::memory_order_relaxed);
    }

private:
    std::array<DecodedMessage, CAPACITY> m_slots{};
    alignas(64) std::atomic<size_t> m_write{0};
    alignas(64) std::atomic<size_t> m_read{0};
};
