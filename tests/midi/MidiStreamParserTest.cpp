/*
 * Feeds raw MIDI bytes to a MidiStreamParser and compares the messages it reports, written as
 * short strings, with the expected ones. Parse hands the pieces over in turn to a parser the test
 * owns, and Describe turns each event into text. What the parser holds between deliveries, an open
 * dump or a running status, is what is tested, so each table row gets a new parser while the reset
 * test keeps one across its Parse calls.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "midi/MidiStreamParser.h"

namespace
{
// A message as the test writes it: status, length, first data bytes, and
// "open" for a system exclusive message ended by a status byte.
std::string Describe(const MidiEvent& e)
{
    char text[64];
    // Status is in hex and the rest in decimal: 90 24 64 reads "90/3 36 100". Data bytes a message
    // lacks read 0, as in "F8/1 0 0".
    std::snprintf(text, sizeof text, "%02X/%u %u %u%s", e.status, e.size, e.data1, e.data2,
                  e.unterminated ? " open" : "");
    return text;
}

// Feeds each piece as one delivery, as an input hands them over.
std::vector<std::string> Parse(MidiStreamParser& parser, const std::vector<std::vector<unsigned char>>& pieces)
{
    std::vector<std::string> out;
    // The same parser takes all pieces, so a message may begin in one and end in a later one: {F0
    // 01}, {02 03}, {04 F7} gives the single "F0/6 1 2".
    for (const auto& piece : pieces)
        parser.Feed(piece.data(), piece.size(), 0, [&](const MidiEvent& e) { out.push_back(Describe(e)); });
    return out;
}
} // namespace

TEST(MidiStreamParser, SysExEndingRules)
{
    std::vector<unsigned char> dump50{0xF0, 0x43};
    // Two bytes written out and 48 of 0x11 (17) make the 50 in "F0/50 67 17 open".
    dump50.resize(50, 0x11);
    struct Case
    {
        const char* what;
        std::vector<std::vector<unsigned char>> pieces;
        std::vector<std::string> expected;
    } cases[] = {
        {"a complete dump", {{0xF0, 0x43, 0x10, 0x4C, 0xF7}}, {"F0/5 67 16"}},
        {"cut off, then a tap: the note on ends it and is a message of its own",
         {dump50, {0x90, 0x24, 0x64}, {0x80, 0x24, 0x00}},
         {"F0/50 67 17 open", "90/3 36 100", "80/3 36 0"}},
        {"the library hands the dump and the note over as one message",
         {{0xF0, 0x01, 0x02, 0x90, 0x24, 0x64}},
         {"F0/3 1 2 open", "90/3 36 100"}},
        {"real-time bytes inside a dump are their own messages and leave it open",
         {{0xF0, 0x01, 0xF8, 0x02, 0xFE, 0xF7}},
         {"F8/1 0 0", "FE/1 0 0", "F0/4 1 2"}},
        {"a dump in pieces is one message", {{0xF0, 0x01}, {0x02, 0x03}, {0x04, 0xF7}}, {"F0/6 1 2"}},
        {"a system common byte ends it too", {{0xF0, 0x01, 0xF2, 0x10, 0x20}}, {"F0/2 1 0 open", "F2/3 16 32"}},
        {"running status after the status byte that ended a dump",
         {{0xF0, 0x01, 0xB0, 0x07, 0x10, 0x07, 0x20}},
         {"F0/2 1 0 open", "B0/3 7 16", "B0/3 7 32"}},
        {"a dump cancels running status: data after it mean nothing",
         {{0x90, 0x24, 0x64, 0xF0, 0x01, 0xF7, 0x25, 0x64, 0x90, 0x25, 0x00}},
         {"90/3 36 100", "F0/3 1 0", "90/3 37 0"}},
        {"a stray end of dump is a one-byte system message", {{0xF7}, {0x90, 0x24, 0x64}}, {"F7/1 0 0", "90/3 36 100"}},
        {"two-byte messages, and running status for them",
         {{0xC3, 0x05, 0x06, 0xD0, 0x40}},
         {"C3/2 5 0", "C3/2 6 0", "D0/2 64 0"}},
        {"data bytes with no status before them are ignored", {{0x24, 0x64, 0x90, 0x24, 0x64}}, {"90/3 36 100"}},
    };
    for (const Case& c : cases)
    {
        MidiStreamParser parser;
        EXPECT_EQ(Parse(parser, c.pieces), c.expected) << c.what;
    }
}

// System common messages cancel running status: the data bytes after their
// own are no channel messages.
TEST(MidiStreamParser, SystemCommonMessagesEndRunningStatus)
{
    // Each row ends in data bytes that running status would take up: after F1 05, the bytes 25 64
    // would read "90/3 37 100" if the earlier 90 still held.
    const struct
    {
        std::vector<unsigned char> bytes;
        std::vector<std::string> expected;
    } cases[] = {
        {{0x90, 0x24, 0x64, 0xF1, 0x05, 0x25, 0x64}, {"90/3 36 100", "F1/2 5 0"}},
        {{0x90, 0x24, 0x64, 0xF2, 0x10, 0x20, 0x25, 0x64}, {"90/3 36 100", "F2/3 16 32"}},
        {{0xB0, 0x07, 0x10, 0xF3, 0x02, 0x07, 0x20, 0x07}, {"B0/3 7 16", "F3/2 2 0"}},
        {{0xB0, 0x07, 0x10, 0xF6, 0x07, 0x20}, {"B0/3 7 16", "F6/1 0 0"}},
    };
    for (const auto& c : cases)
    {
        MidiStreamParser parser;
        EXPECT_EQ(Parse(parser, {c.bytes}), c.expected);
    }
}

TEST(MidiStreamParser, ResetForgetsAnOpenDumpAndRunningStatus)
{
    MidiStreamParser parser;
    // The one message is the note on; the dump has no ending yet, so it is not reported.
    EXPECT_TRUE(Parse(parser, {{0x90, 0x24, 0x64, 0xF0, 0x01, 0x02}}).size() == 1);
    EXPECT_TRUE(parser.InSysEx());
    // If the dump stayed open, 25 64 would join it and the 80 after them would report it with
    // "open" before the note off.
    parser.Reset();
    EXPECT_FALSE(parser.InSysEx());
    // A port opened afresh: its first data bytes belong to nothing half seen.
    EXPECT_EQ(Parse(parser, {{0x25, 0x64}, {0x80, 0x24, 0x00}}), std::vector<std::string>{"80/3 36 0"});
}
