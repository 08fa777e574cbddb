/*
 * Checks how two successive MIDI messages are judged: whether they teach the map an entry, are
 * logged as unprocessable, or do nothing. ClassifyPair gets both messages from its caller, so the
 * tables can state each pair in isolation. The stream test adds the caller's part, remembering the
 * last message and skipping those that take no part in learning. The last test checks the reason
 * that comes with a result.
 */
#include <gtest/gtest.h>

#include <vector>

#include "midi/MidiDecoding.h"
#include "midi/PairClassification.h"

namespace
{
// Splits a status byte into its two halves: 0x9F becomes type 9, channel 15. System messages are
// split the same way, so 0xF2 becomes type 15 with 2 in the channel field, and two messages of one
// system status look like they share a channel.
DecodedMessage Msg(int status, int data1, int data2)
{
    return DecodedMessage{status >> 4, status & 0x0F, data1, data2};
}

// One pair and its expected result. The mode counts only when the action is Learn; other rows
// carry 0 there, which is not compared.
struct PairCase
{
    const char* what;
    DecodedMessage previous;
    DecodedMessage current;
    PairAction action;
    int32_t mode;
};
} // namespace

TEST(PairClassification, WorkedPairs)
{
    // A default-constructed message means that nothing was taken before. It must be recognised as
    // such even when the next message is on channel 0 with number 0, which is why one row uses
    // exactly those values.
    const DecodedMessage none{};
    // A pair learns only when channel and number agree and the values differ. A note on and a note
    // off, in either order, give PressRelease. Two notes of one type give NoteValue for 127 and 0
    // but FaderValue for other values: 127 then 0 is NoteValue, 100 then 0 is FaderValue. Control
    // changes with 127 and 0 give ChangeNote instead of NoteValue.
    const std::vector<PairCase> cases = {
        {"note on then note off", Msg(0x90, 36, 100), Msg(0x80, 36, 0), PairAction::Learn, PressRelease},
        {"note off then note on", Msg(0x80, 36, 0), Msg(0x90, 36, 100), PairAction::Learn, PressRelease},
        {"velocity 127 then 0", Msg(0x90, 36, 127), Msg(0x90, 36, 0), PairAction::Learn, NoteValue},
        {"velocity 0 then 127", Msg(0x90, 36, 0), Msg(0x90, 36, 127), PairAction::Learn, NoteValue},
        {"note off values 127 then 0", Msg(0x80, 36, 127), Msg(0x80, 36, 0), PairAction::Learn, NoteValue},
        {"control change 127 then 0", Msg(0xB0, 36, 127), Msg(0xB0, 36, 0), PairAction::Learn, ChangeNote},
        {"control change 64 then 65", Msg(0xB0, 36, 64), Msg(0xB0, 36, 65), PairAction::Learn, FaderValue},
        {"velocity 100 then 0", Msg(0x90, 36, 100), Msg(0x90, 36, 0), PairAction::Learn, FaderValue},
        {"velocity 0 then 100", Msg(0x90, 36, 0), Msg(0x90, 36, 100), PairAction::Learn, FaderValue},
        {"note on then control change", Msg(0x90, 36, 127), Msg(0xB0, 36, 0), PairAction::Learn, ChangeNote},
        {"key pressure 127 then 0", Msg(0xA0, 36, 127), Msg(0xA0, 36, 0), PairAction::Log, 0},
        {"pitch bend 0 then 127", Msg(0xE0, 36, 0), Msg(0xE0, 36, 127), PairAction::Log, 0},
        // Only notes and control changes learn: the map cannot say "pitch bend".
        {"pitch bend 1 then 2", Msg(0xE0, 36, 1), Msg(0xE0, 36, 2), PairAction::Log, 0},
        {"7-bit pitch bend 64 then 72", Msg(0xE3, 0, 0x40), Msg(0xE3, 0, 0x48), PairAction::Log, 0},
        {"poly aftertouch on key 37", Msg(0xA4, 37, 16), Msg(0xA4, 37, 32), PairAction::Log, 0},
        {"note on then key pressure", Msg(0x90, 37, 100), Msg(0xA0, 37, 0), PairAction::Log, 0},
        {"pitch bend twice the same", Msg(0xE0, 0, 64), Msg(0xE0, 0, 64), PairAction::Nothing, 0},
        {"same message twice", Msg(0x90, 36, 100), Msg(0x90, 36, 100), PairAction::Nothing, 0},
        {"same value, other type", Msg(0x90, 36, 64), Msg(0xB0, 36, 64), PairAction::Nothing, 0},
        {"numbers differ", Msg(0x90, 36, 100), Msg(0x90, 37, 0), PairAction::Nothing, 0},
        {"channels differ", Msg(0x90, 36, 100), Msg(0x81, 36, 0), PairAction::Nothing, 0},
        {"nothing taken before", none, Msg(0x90, 36, 100), PairAction::Nothing, 0},
        {"nothing before, data that looks like a pair", none, Msg(0x80, 0, 127), PairAction::Nothing, 0},
        {"channel 15 keeps its channel", Msg(0x9F, 127, 100), Msg(0x8F, 127, 0), PairAction::Learn, PressRelease},
        // A device's identity reply: both decode to "channel 0, key 67", 127 then 0.
        {"two SysEx messages", Msg(0xF0, 67, 16), Msg(0xF0, 67, 32), PairAction::Nothing, 0},
        {"two SysEx messages, values 127 then 0", Msg(0xF0, 67, 127), Msg(0xF0, 67, 0), PairAction::Nothing, 0},
        {"two song positions", Msg(0xF2, 1, 10), Msg(0xF2, 1, 11), PairAction::Nothing, 0},
        {"two song positions, values 127 then 0", Msg(0xF2, 1, 127), Msg(0xF2, 1, 0), PairAction::Nothing, 0},
        {"SysEx after a note on of its key", Msg(0x90, 67, 100), Msg(0xF0, 67, 0), PairAction::Nothing, 0},
        {"note off after a SysEx of its key", Msg(0xF0, 67, 100), Msg(0x80, 67, 0), PairAction::Nothing, 0},
    };
    for (const PairCase& c : cases)
    {
        const PairResult result = ClassifyPair(c.previous, c.current);
        EXPECT_EQ(result.action, c.action) << c.what;
        if (c.action == PairAction::Learn)
        {
            EXPECT_EQ(result.mode, c.mode) << c.what;
        }
        // Only a Log result may carry text; its wording is checked in the next test.
        if (c.action != PairAction::Log)
        {
            EXPECT_TRUE(result.logText.empty()) << c.what;
        }
    }
}

TEST(PairClassification, UnprocessablePairNamesTheLaterMessage)
{
    // The text ends with type, channel, number and value of the second message in decimal: 0xE3,
    // 0, 0x48 gives 14-3-0-72, while the first message's 0x40 (64) does not appear.
    EXPECT_EQ(ClassifyPair(Msg(0xE3, 0, 0x40), Msg(0xE3, 0, 0x48)).logText, "NOT PROCESSABLE MIDI MESSAGE 14-3-0-72");
    EXPECT_EQ(ClassifyPair(Msg(0xA0, 36, 127), Msg(0xA0, 36, 0)).logText, "NOT PROCESSABLE MIDI MESSAGE 10-0-36-0");
    EXPECT_EQ(ClassifyPair(Msg(0xE5, 7, 0), Msg(0xE5, 7, 127)).logText, "NOT PROCESSABLE MIDI MESSAGE 14-5-7-127");
}

// Each message is compared only with the one taken just before it.
TEST(PairClassification, StreamPairsOnlyNeighbours)
{
    // Replays a stream the way the caller of ClassifyPair has to and returns the learned modes in
    // order. An empty result means that no pair in the stream learned anything.
    const auto learned = [](const std::vector<DecodedMessage>& stream)
    {
        std::vector<int32_t> modes;
        // The first message of a stream is compared with this empty one, so it can never learn by
        // itself.
        DecodedMessage previous{};
        for (const DecodedMessage& message : stream)
        {
            // As the window does: a system message is not even remembered.
            if (!TakesPartInLearning(message))
                continue;
            const PairResult result = ClassifyPair(previous, message);
            if (result.action == PairAction::Learn)
                modes.push_back(result.mode);
            // Replaced after every message that takes part, even one that has just completed a
            // pair. A message can therefore serve twice: on, off, on, off gives three pairs, not
            // two.
            previous = message;
        }
        return modes;
    };
    // A, B, A, B on different numbers never pairs.
    EXPECT_TRUE(learned({Msg(0x90, 36, 100), Msg(0x90, 37, 100), Msg(0x80, 36, 0), Msg(0x80, 37, 0)}).empty());
    // An unrelated message in between is remembered and pairs with the next.
    EXPECT_EQ(learned({Msg(0x90, 36, 100), Msg(0x90, 37, 100), Msg(0x80, 37, 0)}), std::vector<int32_t>{PressRelease});
    // Two taps of one key: on/off, off/on, on/off all pair up.
    EXPECT_EQ(learned({Msg(0x90, 36, 100), Msg(0x80, 36, 0), Msg(0x90, 36, 100), Msg(0x80, 36, 0)}),
              (std::vector<int32_t>{PressRelease, PressRelease, PressRelease}));
    // System messages in between neither learn nor break the tap.
    EXPECT_EQ(learned({Msg(0x90, 36, 100), Msg(0xF0, 36, 0), Msg(0xF2, 36, 127), Msg(0x80, 36, 0)}),
              std::vector<int32_t>{PressRelease});
    // The identity reply of a device at connect time learns nothing.
    EXPECT_TRUE(learned({Msg(0xF0, 67, 127), Msg(0xF0, 67, 0), Msg(0xF2, 1, 127), Msg(0xF2, 1, 0)}).empty());
}

// Why a pair did what it did, which the monitor puts into words.
TEST(PairClassification, Reasons)
{
    // A reason is not a sign that nothing was learned. The velocity pad rows have the same shape
    // as "velocity 100 then 0" in WorkedPairs, which learns a FaderValue, yet they carry a reason,
    // while a plain tap or a control change from 60 to 61 carries None.
    struct Case
    {
        const char* what;
        DecodedMessage previous;
        DecodedMessage current;
        PairReason reason;
    } cases[] = {
        {"nothing before", DecodedMessage{}, Msg(0x90, 36, 100), PairReason::NothingBefore},
        {"14-bit fader: CC 7 after CC 39", Msg(0xB0, 39, 10), Msg(0xB0, 7, 60), PairReason::OtherControl},
        {"other channel", Msg(0x91, 36, 100), Msg(0x80, 36, 0), PairReason::OtherControl},
        {"same value", Msg(0xB0, 7, 60), Msg(0xB0, 7, 60), PairReason::SameValue},
        {"velocity pad 100 then 0", Msg(0x99, 38, 100), Msg(0x99, 38, 0), PairReason::VelocityPad},
        {"velocity pad 0 then 90", Msg(0x99, 38, 0), Msg(0x99, 38, 90), PairReason::VelocityPad},
        {"a fader", Msg(0xB0, 7, 60), Msg(0xB0, 7, 61), PairReason::None},
        {"a tap", Msg(0x90, 36, 100), Msg(0x80, 36, 0), PairReason::None},
        {"pitch bend", Msg(0xE3, 0, 0x40), Msg(0xE3, 0, 0x48), PairReason::NoControl},
    };
    for (const Case& c : cases)
    {
        const PairResult result = ClassifyPair(c.previous, c.current);
        EXPECT_EQ(result.reason, c.reason) << c.what;
        // The result also hands back the earlier message unchanged, including the empty one of the
        // first row.
        EXPECT_EQ(result.previous, c.previous) << c.what;
    }
}
