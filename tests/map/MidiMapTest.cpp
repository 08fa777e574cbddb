#include <gtest/gtest.h>

#include <random>
#include <tuple>
#include <vector>

#include "map/MidiMap.h"

namespace
{
using Key = std::tuple<int32_t, int32_t, int32_t>; // channel, note, mode

std::vector<Key> Keys(const MidiMap& map)
{
    std::vector<Key> keys;
    for (int32_t i = 0; i < map.Count(); ++i)
        keys.emplace_back(map[i].channel, map[i].note, map[i].mode);
    return keys;
}
} // namespace

TEST(MidiMap, EmptyTable)
{
    MidiMap map;
    EXPECT_EQ(map.Count(), 0);
    EXPECT_EQ(map.FindEntry(0, 0, 0), -1);
    EXPECT_EQ(map.FirstFreeSlot(), 0);
    map.SortMap();
    EXPECT_EQ(map.Count(), 0);
    EXPECT_EQ(map[0].action, "BUTTON_DBO");
}

TEST(MidiMap, LearnedEntriesSortByChannelThenNoteThenMode)
{
    MidiMap map;
    EXPECT_EQ(map.AddLearnedEntry(0, 60, 0), 0);
    EXPECT_EQ(map.AddLearnedEntry(0, 59, 0), 0); // goes before (0,60,0)
    EXPECT_EQ(map.AddLearnedEntry(1, 0, 0), 2);  // channel decides before note
    EXPECT_EQ(map.AddLearnedEntry(0, 127, 1), 2);
    EXPECT_EQ(map.AddLearnedEntry(0, 60, 1), 2); // same key, mode 1 after mode 0
    EXPECT_EQ(Keys(map), (std::vector<Key>{{0, 59, 0}, {0, 60, 0}, {0, 60, 1}, {0, 127, 1}, {1, 0, 0}}));
    EXPECT_EQ(map.FindEntry(0, 60, 1), 2);
    EXPECT_EQ(map.FindEntry(0, 60, 2), -1);
    EXPECT_EQ(map.FirstFreeSlot(), 5);
}

// Entries set slot by slot (as a file's reader may leave them) are not yet in
// order: learning into such a table still leaves it sorted and whole.
TEST(MidiMap, LearningIntoATableNotYetSortedSortsIt)
{
    MidiMap map;
    map[0].inUse = true;
    map[0].channel = 3;
    map[2].inUse = true;
    map[2].channel = 1;
    EXPECT_EQ(map.AddLearnedEntry(2, 5, 0), 1);
    EXPECT_EQ(Keys(map), (std::vector<Key>{{1, 0, 0}, {2, 5, 0}, {3, 0, 0}}));
    EXPECT_EQ(map.FirstFreeSlot(), 3);
}

TEST(MidiMap, FaderAndButtonEntries)
{
    MidiMap map;
    for (int32_t mode : {0, 1, 2, 3, 4, 5})
    {
        const int32_t i = map.AddLearnedEntry(2, 10, mode);
        ASSERT_GE(i, 0);
        const MidiMapEntry& e = map[i];
        EXPECT_EQ(e.kind, mode == FaderValue ? FADER : mode == EncoderValue ? ENCODER : BUTTON) << mode;
        EXPECT_EQ(e.action, mode == FaderValue ? "FADER_MASTER" : "BUTTON_DBO") << mode;
        EXPECT_EQ(e.playbackNumber, 0);
        EXPECT_FALSE(e.upOnly);
        EXPECT_TRUE(e.inUse);
    }
}

TEST(MidiMap, FindEntryStopsAtAGreaterChannel)
{
    MidiMap map;
    map.AddLearnedEntry(5, 1, 0);
    // Slot 1 breaks the invariant on purpose: a walk that did not stop at
    // slot 0 would find it.
    map[1].inUse = true;
    map[1].channel = 0;
    EXPECT_EQ(map.FindEntry(0, 0, 0), -1);
}

TEST(MidiMap, FullTableRefusesAnAddition)
{
    MidiMap map;
    for (int32_t i = 0; i < MidiMap::SIZE; ++i)
        ASSERT_GE(map.AddLearnedEntry(i / 128, i % 128, 0), 0);
    EXPECT_EQ(map.FirstFreeSlot(), -1);
    EXPECT_EQ(map.AddLearnedEntry(15, 0, 0), -1);
    EXPECT_EQ(map.Count(), MidiMap::SIZE);
    EXPECT_EQ(map.FindEntry(15, 0, 0), -1);
}

TEST(MidiMap, SortMovesFreeSlotsBehindAndKeepsWholeEntries)
{
    MidiMap map;
    map[3].inUse = true;
    map[3].channel = 1;
    map[3].action = "BUTTON_GO 3";
    map[3].kind = FADER;
    map[7].inUse = true;
    map[7].channel = -2; // out-of-range values from a file sort first
    map[7].upOnly = true;
    map.SortMap();
    ASSERT_EQ(map.Count(), 2);
    EXPECT_EQ(map[0].channel, -2);
    EXPECT_TRUE(map[0].upOnly);
    EXPECT_EQ(map[1].action, "BUTTON_GO 3");
    EXPECT_EQ(map[1].kind, FADER);
    EXPECT_FALSE(map[2].inUse);
    EXPECT_EQ(map[2].action, "BUTTON_DBO");
}

TEST(MidiMap, ResetMapFreesEverySlot)
{
    MidiMap map;
    map.AddLearnedEntry(0, 1, 4);
    map.ResetMap();
    EXPECT_EQ(map.Count(), 0);
    EXPECT_EQ(map[0].kind, BUTTON);
    EXPECT_EQ(map[0].action, "BUTTON_DBO");
}

// A file may hold one key several times; the list shows them in file order,
// and learning or deleting (each a re-sort) must not shuffle them.
TEST(MidiMap, EqualKeysKeepTheirOrderThroughRepeatedSorts)
{
    MidiMap map;
    const auto put = [&map](int32_t slot, int32_t channel, const char* action)
    {
        map[slot].inUse = true;
        map[slot].channel = channel;
        map[slot].note = 9;
        map[slot].action = action;
    };
    // Free slots between them, and a smaller key behind them, so that a sort
    // that swaps the smallest forward moves the first duplicate behind others.
    put(0, 2, "first");
    put(1, 2, "second");
    put(3, 2, "third");
    put(5, 1, "smaller");
    put(6, 2, "fourth");

    const std::vector<wxString> expected = {"smaller", "first", "second", "third", "fourth"};
    const auto actions = [&map]
    {
        std::vector<wxString> seen;
        for (int32_t i = 0; i < map.Count(); ++i)
            seen.push_back(map[i].action);
        return seen;
    };
    map.SortMap();
    EXPECT_EQ(actions(), expected);
    for (int round = 0; round < 3; ++round)
    {
        map.SortMap();
        EXPECT_EQ(actions(), expected) << "round " << round;
    }
    // A learned key before them and a deleted one among them are re-sorts too.
    ASSERT_EQ(map.AddLearnedEntry(0, 0, 0), 0);
    map[0].action = "learned";
    map[1].Reset(); // "smaller"
    ASSERT_EQ(map.Count(), 1);
    map.SortMap();
    EXPECT_EQ(actions(), (std::vector<wxString>{"learned", "first", "second", "third", "fourth"}));
}
