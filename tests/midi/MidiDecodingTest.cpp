#include <gtest/gtest.h>

#include <vector>

#include "midi/MidiDecoding.h"
#include "midi/MidiEvent.h"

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
        DecodedMessage out;
        ASSERT_TRUE(DecodeMidiMessage(c.bytes.data(), c.bytes.size(), out));
        EXPECT_EQ(out, c.expected) << int(c.bytes[0]);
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
        EXPECT_FALSE(DecodeMidiMessage(bytes.data(), bytes.size(), out));
        EXPECT_EQ(out, (DecodedMessage{1, 2, 3, 4})) << "left untouched";
    }
    DecodedMessage out;
    EXPECT_FALSE(DecodeMidiMessage(nullptr, 3, out));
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
            DecodedMessage same;
            ASSERT_TRUE(DecodeMidiMessage(c.bytes.data(), c.bytes.size(), same));
            EXPECT_EQ(learned, same) << "learning sees what it always saw";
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
