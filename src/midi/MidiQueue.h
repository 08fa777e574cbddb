// Hand-off of decoded messages from the MIDI library's thread to the GUI
// thread: a bounded single-producer single-consumer ring, allocated once.
// Push never blocks, locks or allocates, so the library's thread is never
// delayed; when the ring is full the newest message is dropped and counted.
// The count travels with the next message that gets through, so the consumer
// can say where in the stream messages were lost (the monitor's "dropped:
// queue full" row) without the producer ever touching anything but the ring.
#pragma once

#include <algorithm>
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

#include "midi/DecodedMessage.h"
#include "midi/MidiEvent.h"

template <typename Message> class BasicMidiQueue
{
public:
    static constexpr size_t CAPACITY = 1024; // a power of two

    // Producer side (MIDI thread). Returns false when the message was dropped.
    bool Push(const Message& message)
    {
        const size_t write = m_write.load(std::memory_order_relaxed);
        const size_t read = m_read.load(std::memory_order_acquire);
        if (write - read >= CAPACITY)
        {
            // Only this thread writes the count, so a plain increment is enough;
            // release pairs with the consumer's acquire in TakeDropped.
            m_dropped.store(m_dropped.load(std::memory_order_relaxed) + 1, std::memory_order_release);
            return false;
        }
        Slot& slot = m_slots[write & (CAPACITY - 1)];
        slot.message = message;
        slot.droppedBefore = m_dropped.load(std::memory_order_relaxed);
        m_write.store(write + 1, std::memory_order_release);
        return true;
    }

    // Consumer side (GUI thread). Returns false when nothing is waiting.
    bool Pop(Message& message)
    {
        uint64_t droppedBefore = 0;
        return Pop(message, droppedBefore);
    }

    // Consumer side, for a consumer that shows losses: `droppedBefore` is how
    // many messages were lost, and not yet told, just before this one.
    bool Pop(Message& message, uint64_t& droppedBefore)
    {
        const size_t read = m_read.load(std::memory_order_relaxed);
        const size_t write = m_write.load(std::memory_order_acquire);
        if (read == write)
            return false;
        const Slot& slot = m_slots[read & (CAPACITY - 1)];
        message = slot.message;
        droppedBefore = Tell(slot.droppedBefore);
        m_read.store(read + 1, std::memory_order_release);
        return true;
    }

    // Consumer side: losses not yet told that came after every message taken
    // so far and before the next one waiting (all of them, with none
    // waiting). Called after the last Pop of a tick, it tells the losses at
    // the end of a flood, which no later message may carry for a while.
    uint64_t TakeDropped()
    {
        // The count is read before the write index: a loss seen here
        // happened after every message pushed before it, and those are then
        // seen as waiting too, so a loss is never told ahead of them.
        const uint64_t total = m_dropped.load(std::memory_order_acquire);
        const size_t read = m_read.load(std::memory_order_relaxed);
        const size_t write = m_write.load(std::memory_order_acquire);
        return Tell(read == write ? total : m_slots[read & (CAPACITY - 1)].droppedBefore);
    }

    // Consumer side: drops everything waiting now. Only the read index moves,
    // so a message the producer is writing at this moment is not disturbed.
    // Losses so far are forgotten with them: they belong to the old stream.
    void Discard()
    {
        const uint64_t total = m_dropped.load(std::memory_order_acquire);
        const size_t read = m_read.load(std::memory_order_relaxed);
        const size_t write = m_write.load(std::memory_order_acquire);
        uint64_t forgotten = total;
        // A loss counted after `total` was read but before the last message
        // seen here is older than that message: forgotten too.
        if (read != write)
            forgotten = std::max(forgotten, m_slots[(write - 1) & (CAPACITY - 1)].droppedBefore);
        m_droppedReported = std::max(m_droppedReported, forgotten);
        m_read.store(write, std::memory_order_release);
    }

    // Consumer side: how many messages wait (a snapshot).
    size_t Size() const { return m_write.load(std::memory_order_acquire) - m_read.load(std::memory_order_relaxed); }

private:
    // Losses up to the count `upTo` that were not told yet; from now on they are.
    uint64_t Tell(uint64_t upTo)
    {
        if (upTo <= m_droppedReported)
            return 0;
        const uint64_t told = upTo - m_droppedReported;
        m_droppedReported = upTo;
        return told;
    }

    struct Slot
    {
        Message message{};
        uint64_t droppedBefore = 0; // the drop count when this message went in
    };

    std::array<Slot, CAPACITY> m_slots{};
    alignas(64) std::atomic<size_t> m_write{0};
    std::atomic<uint64_t> m_dropped{0}; // written by the producer only
    alignas(64) std::atomic<size_t> m_read{0};
    uint64_t m_droppedReported = 0; // consumer only
};

// What the monitor and learning take: every message, with its arrival time.
using MidiEventQueue = BasicMidiQueue<MidiEvent>;
