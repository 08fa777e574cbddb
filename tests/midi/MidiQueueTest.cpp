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
MidiEvent Numbered(uint32_t n)
{
    return MidiEvent{static_cast<int64_t>(n), n * 7u + 1u, static_cast<uint8_t>(n), static_cast<uint8_t>(n >> 8),
                     static_cast<uint8_t>(~n), n % 3 == 0};
}

bool Consistent(const MidiEvent& m)
{
    return m == Numbered(static_cast<uint32_t>(m.timeNs));
}
} // namespace

TEST(MidiEventQueue, KeepsArrivalOrder)
{
    auto queue = std::make_unique<MidiEventQueue>();
    MidiEvent out;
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

TEST(MidiEventQueue, FullQueueDropsTheNewestAndRecovers)
{
    auto queue = std::make_unique<MidiEventQueue>();
    // Several laps round the ring, so the wrap of the indices is crossed.
    uint32_t next = 0;
    for (int lap = 0; lap < 3; ++lap)
    {
        const uint32_t first = next;
        for (size_t i = 0; i < MidiEventQueue::CAPACITY; ++i)
            ASSERT_TRUE(queue->Push(Numbered(next++)));
        EXPECT_FALSE(queue->Push(Numbered(999999))) << "room for " << MidiEventQueue::CAPACITY << " only";
        EXPECT_EQ(queue->Size(), MidiEventQueue::CAPACITY);

        MidiEvent out;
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

TEST(MidiEventQueue, DiscardDropsOnlyWhatWaits)
{
    auto queue = std::make_unique<MidiEventQueue>();
    for (uint32_t n = 0; n < 10; ++n)
        queue->Push(Numbered(n));
    queue->Discard();
    EXPECT_EQ(queue->Size(), 0u);
    MidiEvent out;
    EXPECT_FALSE(queue->Pop(out));
    ASSERT_TRUE(queue->Push(Numbered(42)));
    ASSERT_TRUE(queue->Pop(out));
    EXPECT_EQ(out, Numbered(42));
    queue->Discard(); // on an empty queue
    EXPECT_EQ(queue->Size(), 0u);
}

namespace
{
// What a consumer that shows losses sees when it takes up to `count`
// messages: message numbers, and each run of losses as minus its length.
std::vector<int64_t> Take(MidiEventQueue& queue, size_t count)
{
    std::vector<int64_t> seen;
    MidiEvent out;
    uint64_t dropped = 0;
    for (size_t i = 0; i < count && queue.Pop(out, dropped); ++i)
    {
        if (dropped > 0)
            seen.push_back(-static_cast<int64_t>(dropped));
        seen.push_back(out.timeNs);
    }
    if (const uint64_t atEnd = queue.TakeDropped())
        seen.push_back(-static_cast<int64_t>(atEnd));
    return seen;
}
} // namespace

// Losses are reported where they happened in the stream: after the messages
// that were in before them, before the first one that got through after.
TEST(MidiEventQueue, DropsAreCountedInPlace)
{
    auto queue = std::make_unique<MidiEventQueue>();
    for (uint32_t n = 1; n <= MidiEventQueue::CAPACITY; ++n)
        ASSERT_TRUE(queue->Push(Numbered(n)));
    EXPECT_FALSE(queue->Push(Numbered(5001)));
    EXPECT_FALSE(queue->Push(Numbered(5002)));
    EXPECT_EQ(Take(*queue, 1), std::vector<int64_t>{1});
    ASSERT_TRUE(queue->Push(Numbered(6000)));
    EXPECT_FALSE(queue->Push(Numbered(5003)));

    std::vector<int64_t> expected;
    for (int64_t n = 2; n <= static_cast<int64_t>(MidiEventQueue::CAPACITY); ++n)
        expected.push_back(n);
    expected.insert(expected.end(), {-2, 6000, -1});
    EXPECT_EQ(Take(*queue, MidiEventQueue::CAPACITY + 10), expected);
    EXPECT_EQ(queue->TakeDropped(), 0u) << "each loss is told once";

    // Discard forgets the losses of the stream it throws away.
    for (uint32_t n = 1; n <= MidiEventQueue::CAPACITY; ++n)
        ASSERT_TRUE(queue->Push(Numbered(n)));
    EXPECT_FALSE(queue->Push(Numbered(5004)));
    queue->Discard();
    EXPECT_EQ(queue->TakeDropped(), 0u);
    ASSERT_TRUE(queue->Push(Numbered(7000)));
    EXPECT_EQ(Take(*queue, 5), std::vector<int64_t>{7000});
}

// A producer thread posts numbered messages as fast as it can while the
// consumer drains: whatever comes out is whole, in order, and exactly what the
// producer was told was accepted.
TEST(MidiEventQueue, TwoThreadsDroppingWhenFull)
{
    constexpr uint32_t COUNT = 300000;
    auto queue = std::make_unique<MidiEventQueue>();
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
    // Losses told before each received message (at the end of a tick or
    // with the message itself), and after the last.
    std::vector<uint64_t> droppedBefore;
    droppedBefore.reserve(COUNT);
    uint64_t told = 0;
    bool torn = false;
    MidiEvent out;
    while (!firstBurstDone.load(std::memory_order_acquire))
        std::this_thread::yield();
    for (;;)
    {
        const bool finished = done.load(std::memory_order_acquire);
        uint64_t dropped = 0;
        while (queue->Pop(out, dropped))
        {
            torn = torn || !Consistent(out);
            received.push_back(static_cast<uint32_t>(out.timeNs));
            droppedBefore.push_back(told + dropped);
            told = 0;
            popped.fetch_add(1, std::memory_order_relaxed);
        }
        told += queue->TakeDropped();
        if (finished)
            break;
        std::this_thread::yield();
    }
    producer.join();

    EXPECT_FALSE(torn);
    EXPECT_EQ(received, accepted);
    // Between two accepted messages exactly the numbers the producer was
    // refused are told: none early, none late, none twice.
    size_t misplaced = 0;
    uint32_t previous = 0;
    for (size_t i = 0; i < received.size(); ++i)
    {
        if (droppedBefore[i] != received[i] - previous - 1)
            ++misplaced;
        previous = received[i];
    }
    EXPECT_EQ(misplaced, 0u);
    EXPECT_EQ(told, COUNT - previous) << "the losses after the last message";
    EXPECT_GT(received.size(), MidiEventQueue::CAPACITY);
    EXPECT_LT(received.size(), size_t{COUNT}) << "bursts longer than the ring must have dropped some";
}

// With a producer that retries when the ring is full nothing may be lost:
// a drop can only come from a full ring, never from a race between the two.
TEST(MidiEventQueue, TwoThreadsRetryingLosesNothing)
{
    constexpr uint32_t COUNT = 300000;
    auto queue = std::make_unique<MidiEventQueue>();
    std::thread producer(
        [&]
        {
            for (uint32_t n = 1; n <= COUNT; ++n)
                while (!queue->Push(Numbered(n)))
                    std::this_thread::yield();
        });

    uint32_t expected = 1;
    bool ordered = true;
    MidiEvent out;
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
