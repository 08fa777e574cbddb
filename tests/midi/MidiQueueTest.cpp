#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include "midi/MidiQueue.h"

namespace
{
// Every field derives from the number, so a message read half-written or
// mixed from two slots shows up as inconsistent.
DecodedMessage Numbered(uint32_t n)
{
    return DecodedMessage{static_cast<int32_t>(n), static_cast<int32_t>(n * 7u + 1u), static_cast<int32_t>(~n),
                          static_cast<int32_t>(n ^ 0x5A5A5A5Au)};
}

bool Consistent(const DecodedMessage& m)
{
    return m == Numbered(static_cast<uint32_t>(m.type));
}
} // namespace

TEST(MidiQueue, KeepsArrivalOrder)
{
    auto queue = std::make_unique<MidiQueue>();
    DecodedMessage out;
    EXPECT_FALSE(queue->Pop(out));
    for (uint32_t n = 1; n <= 5; ++n)
        ASSERT_TRUE(queue->Push(Numbered(n)));
    EXPECT_EQ(queue->Size(), 5u);
    for (uint32_t n = 1; n <= 5; ++n)
    {
        ASSERT_TRUE(queue->Pop(out));
        EXPECT_EQ(out, Numbered(n));
    }
    EXPECT_FALSE(queue->Pop(out));
    EXPECT_EQ(queue->Size(), 0u);
}

TEST(MidiQueue, FullQueueDropsTheNewestAndRecovers)
{
    auto queue = std::make_unique<MidiQueue>();
    // Several laps round the ring, so the wrap of the indices is crossed.
    uint32_t next = 0;
    for (int lap = 0; lap < 3; ++lap)
    {
        const uint32_t first = next;
        for (size_t i = 0; i < MidiQueue::CAPACITY; ++i)
            ASSERT_TRUE(queue->Push(Numbered(next++)));
        EXPECT_FALSE(queue->Push(Numbered(999999))) << "room for " << MidiQueue::CAPACITY << " only";
        EXPECT_EQ(queue->Size(), MidiQueue::CAPACITY);

        DecodedMessage out;
        ASSERT_TRUE(queue->Pop(out));
        EXPECT_EQ(out, Numbered(first)) << "the oldest stays, the newest was dropped";
        EXPECT_TRUE(queue->Push(Numbered(next++))) << "one slot freed, one accepted";
        for (uint32_t n = first + 1; n < next; ++n)
        {
            ASSERT_TRUE(queue->Pop(out));
            ASSERT_EQ(out, Numbered(n));
        }
        EXPECT_FALSE(queue->Pop(out));
    }
}

TEST(MidiQueue, DiscardDropsOnlyWhatWaits)
{
    auto queue = std::make_unique<MidiQueue>();
    for (uint32_t n = 0; n < 10; ++n)
        queue->Push(Numbered(n));
    queue->Discard();
    EXPECT_EQ(queue->Size(), 0u);
    DecodedMessage out;
    EXPECT_FALSE(queue->Pop(out));
    ASSERT_TRUE(queue->Push(Numbered(42)));
    ASSERT_TRUE(queue->Pop(out));
    EXPECT_EQ(out, Numbered(42));
    queue->Discard(); // on an empty queue
    EXPECT_EQ(queue->Size(), 0u);
}

// A producer thread posts numbered messages as fast as it can while the
// consumer drains: whatever comes out is whole, in order, and exactly what the
// producer was told was accepted.
TEST(MidiQueue, TwoThreadsDroppingWhenFull)
{
    constexpr uint32_t COUNT = 300000;
    auto queue = std::make_unique<MidiQueue>();
    std::vector<uint32_t> accepted;
    accepted.reserve(COUNT);
    std::atomic<bool> done{false};
    std::atomic<bool> firstBurstDone{false};
    std::atomic<size_t> popped{0};

    // Bursts longer than the ring force drops; waiting for the consumer to
    // take something between bursts keeps both threads busy at once. The
    // consumer waits out the whole first burst, so that one overflows for
    // certain; a consumer that keeps up would otherwise drop nothing.
    std::thread producer(
        [&]
        {
            constexpr uint32_t BURST = 2000;
            size_t poppedBefore = 0;
            for (uint32_t n = 1; n <= COUNT; ++n)
            {
                if (queue->Push(Numbered(n)))
                    accepted.push_back(n);
                // Every burst leaves something waiting (what it pushed, or a full
                // ring), so the consumer always moves on and this wait ends.
                if (n % BURST == 0)
                {
                    firstBurstDone.store(true, std::memory_order_release);
                    while (popped.load(std::memory_order_relaxed) == poppedBefore)
                        std::this_thread::yield();
                    poppedBefore = popped.load(std::memory_order_relaxed);
                }
            }
            done.store(true, std::memory_order_release);
        });

    std::vector<uint32_t> received;
    received.reserve(COUNT);
    bool torn = false;
    DecodedMessage out;
    while (!firstBurstDone.load(std::memory_order_acquire))
        std::this_thread::yield();
    for (;;)
    {
        const bool finished = done.load(std::memory_order_acquire);
        while (queue->Pop(out))
        {
            torn = torn || !Consistent(out);
            received.push_back(static_cast<uint32_t>(out.type));
            popped.fetch_add(1, std::memory_order_relaxed);
        }
        if (finished)
            break;
        std::this_thread::yield();
    }
    producer.join();

    EXPECT_FALSE(torn);
    EXPECT_EQ(received, accepted);
    EXPECT_GT(received.size(), MidiQueue::CAPACITY);
    EXPECT_LT(received.size(), size_t{COUNT}) << "bursts longer than the ring must have dropped some";
}

// With a producer that retries when the ring is full nothing may be lost:
// a drop can only come from a full ring, never from a race between the two.
TEST(MidiQueue, TwoThreadsRetryingLosesNothing)
{
    constexpr uint32_t COUNT = 300000;
    auto queue = std::make_unique<MidiQueue>();
    std::thread producer(
        [&]
        {
            for (uint32_t n = 1; n <= COUNT; ++n)
                while (!queue->Push(Numbered(n)))
                    std::this_thread::yield();
        });

    uint32_t expected = 1;
    bool ordered = true;
    DecodedMessage out;
    while (expected <= COUNT)
    {
        if (!queue->Pop(out))
        {
            std::this_thread::yield();
            continue;
        }
        ordered = ordered && out == Numbered(expected);
        ++expected;
    }
    producer.join();
    EXPECT_TRUE(ordered);
    EXPECT_FALSE(queue->Pop(out));
}
