#include <gtest/gtest.h>

#include <vector>

#include "midi/MidiDecoding.h"
#include "midi/MidiEvent.h"
#include "midi/MidiStreamParser.h"

namespace
{
// The messages the stream parser makes of one delivery.
std::vector<MidiEvent> Parse(const std::vector<unsigned char>& bytes)
{
    std::vector<MidiEvent> events;
    MidiStreamParser parser;
    parser.Feed(bytes.data(), bytes.size(), 0, [&](const MidiEvent& event) { events.push_back(event); });
    return events;
}

// The four numbers of a message's status and first two data bytes.
DecodedMessage Numbers(const MidiEvent& event)
{
    return {event.status >> 4, event.status & 0x0F, event.data1, event.data2};
}
} // namespace

TEST(MidiDecoding, ThreeByteMessages)
{
    struct Case
    {
        std::vector<unsigned char> bytes;
        DecodedMessage expected;
    } cases[] = {
        {{0x90, 0x24, 0x64}, {9, 0, 36, 100}},
        {{0x8F, 0x7F, 0x00}, {8, 15, 127, 0}},
        {{0xB3, 0x07, 0x7F}, {11, 3, 7, 127}},
        {{0xA0, 0x24, 0x7F}, {10, 0, 36, 127}},
        {{0xE1, 0x00, 0x40}, {14, 1, 0, 64}},
        // A system message (song position) is decoded the same way.
        {{0xF2, 0x01, 0x02}, {15, 2, 1, 2}},
        // System exclusive: only the first three bytes count.
        {{0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7}, {15, 0, 126, 127}},
    };
    for (const Case& c : cases)
    {
        const std::vector<MidiEvent> events = Parse(c.bytes);
        ASSERT_EQ(events.size(), 1u) << int(c.bytes[0]);
        EXPECT_EQ(Numbers(events[0]), c.expected) << int(c.bytes[0]);
        DecodedMessage learned;
        if (LearningMessage(events[0], learned))
        {
            EXPECT_EQ(learned, c.expected) << int(c.bytes[0]);
        }
    }
}

TEST(MidiDecoding, ShortMessagesAreNotDecoded)
{
    const std::vector<std::vector<unsigned char>> shortOnes = {
        {0xC0, 0x05}, // program change
        {0xD0, 0x40}, // channel pressure
        {0xF8},       // timing clock
        {0xFE},       // active sensing
        {},
    };
    for (const auto& bytes : shortOnes)
    {
        DecodedMessage out{1, 2, 3, 4};
        for (const MidiEvent& event : Parse(bytes))
            EXPECT_FALSE(LearningMessage(event, out));
        EXPECT_EQ(out, (DecodedMessage{1, 2, 3, 4})) << "left untouched";
    }
    MidiStreamParser parser;
    parser.Feed(nullptr, 3, 0, [](const MidiEvent&) { ADD_FAILURE() << "a message from nothing"; });
}

// The monitor keeps messages of any length; learning still sees only channel
// messages of three bytes or more.
TEST(MidiDecoding, EventsOfAnyLength)
{
    struct Case
    {
        std::vector<unsigned char> bytes;
        MidiEvent expected;
        bool learns;
    } cases[] = {
        {{0xF8}, {77, 1, 0xF8, 0, 0}, false},                                 // timing clock
        {{0xC3, 0x05}, {77, 2, 0xC3, 5, 0}, false},                           // program change
        {{0xD0, 0x40}, {77, 2, 0xD0, 0x40, 0}, false},                        // channel pressure
        {{0x90, 0x24, 0x64}, {77, 3, 0x90, 36, 100}, true},                   // note on
        {{0xE1, 0x00, 0x40}, {77, 3, 0xE1, 0, 64}, true},                     // pitch bend
        {{0xF2, 0x01, 0x02}, {77, 3, 0xF2, 1, 2}, false},                     // song position
        {{0xF0, 0x43, 0x10, 0x4C, 0x00, 0xF7}, {77, 6, 0xF0, 67, 16}, false}, // SysEx: first bytes, full length
    };
    for (const Case& c : cases)
    {
        MidiEvent out;
        ASSERT_TRUE(DecodeMidiEvent(c.bytes.data(), c.bytes.size(), 77, out)) << int(c.bytes[0]);
        EXPECT_EQ(out, c.expected) << int(c.bytes[0]);
        DecodedMessage learned{1, 2, 3, 4};
        EXPECT_EQ(LearningMessage(out, learned), c.learns) << int(c.bytes[0]);
        if (c.learns)
        {
            EXPECT_EQ(learned, (DecodedMessage{c.bytes[0] >> 4, c.bytes[0] & 0x0F, c.bytes[1], c.bytes[2]}))
                << "learning sees what it always saw";
        }
        else
        {
            EXPECT_EQ(learned, (DecodedMessage{1, 2, 3, 4})) << "left untouched";
        }
    }

    MidiEvent out;
    const unsigned char dataOnly[] = {0x24, 0x64};
    EXPECT_FALSE(DecodeMidiEvent(dataOnly, 2, 0, out)) << "no status byte";
    EXPECT_FALSE(DecodeMidiEvent(dataOnly, 0, 0, out));
    EXPECT_FALSE(DecodeMidiEvent(nullptr, 3, 0, out));
    EXPECT_EQ(out, MidiEvent{});
}
