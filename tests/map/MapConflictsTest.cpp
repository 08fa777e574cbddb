// The conflict finder as a table of small maps: which slots conflict with
// which, the same from the one-slot and the whole-map finder, and the texts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "map/MapConflicts.h"

namespace
{
// A plain aggregate, so the tables can write an entry as one braced row in the order channel,
// note, mode, kind, action.
struct E
{
    int32_t channel, note, mode, kind;
    const char* action;
};

// Fills the slots directly from 0 instead of learning, so a map can hold what learning would not
// produce, such as two entries with one key. The list must fit the map, as the index is not
// checked. Sorting comes last because the finders are tested on a map in key order.
MidiMap MapOf(const std::vector<E>& entries)
{
    MidiMap map;
    int32_t i = 0;
    for (const E& e : entries)
    {
        MidiMapEntry& slot = map[i++];
        slot.channel = e.channel;
        slot.note = e.note;
        slot.mode = e.mode;
        slot.kind = e.kind;
        slot.action = e.action;
        // The slot is written by hand, so it has to be marked as taken by hand too.
        slot.inUse = true;
    }
    map.SortMap();
    return map;
}

struct ConflictCase
{
    const char* name;
    // The order matters because texts are matched by slot after the sort: an entry listed out of
    // order would be compared with another entry's text.
    std::vector<E> entries;         // already in key order
    std::vector<std::string> texts; // per slot, "" for none
};

// Runs both finders on each map and holds them against each other and against the table, so
// neither can drift from the other unnoticed.
TEST(MapConflicts, TableOfMaps)
{
    // A control is a channel and a note together, so 0/38 and 1/38 do not clash while two modes of
    // 0/38 do. Texts name the other entry, not the slot's own: the press/release entry reads
    // "(note value)". Notes are padded to two digits, as in 2/01. In the duplicate key case both
    // texts are the same, so it does not matter which of the two equal keys the sort puts first.
    const ConflictCase cases[] = {
        {"distinct controls and actions",
         {{0, 36, PressRelease, BUTTON, "BUTTON_GO 1"}, {0, 37, PressRelease, BUTTON, "BUTTON_GO 2"}},
         {"", ""}},
        {"a velocity pad learned softly and hard",
         {{0, 38, NoteValue, BUTTON, "BUTTON_DBO"}, {0, 38, FaderValue, FADER, "FADER_MASTER"}},
         {"0/38 also has a FADER entry", "0/38 also has a BUTTON entry"}},
        {"two button modes of one control",
         {{0, 38, PressRelease, BUTTON, "BUTTON_GO 1"}, {0, 38, NoteValue, BUTTON, "BUTTON_GO 2"}},
         {"0/38 also has a BUTTON entry (note value)", "0/38 also has a BUTTON entry (press/release)"}},
        {"the same number on another channel is another control",
         {{0, 38, PressRelease, BUTTON, "BUTTON_GO 1"}, {1, 38, FaderValue, FADER, "FADER_PLAYBACK_1"}},
         {"", ""}},
        {"one action on three controls",
         {{0, 36, PressRelease, BUTTON, "BUTTON_GO 3"},
          {0, 40, PressRelease, BUTTON, "BUTTON_GO 3"},
          {2, 1, ChangeNote, BUTTON, "BUTTON_GO 3"},
          {3, 1, PressRelease, BUTTON, "BUTTON_GO 4"}},
         {"BUTTON_GO 3 is also on 0/40, 2/01", "BUTTON_GO 3 is also on 0/36, 2/01", "BUTTON_GO 3 is also on 0/36, 0/40",
          ""}},
        {"the learned placeholders are no conflict",
         {{0, 1, PressRelease, BUTTON, "BUTTON_DBO"},
          {0, 2, PressRelease, BUTTON, "BUTTON_DBO"},
          {0, 3, FaderValue, FADER, "FADER_MASTER"},
          {0, 4, FaderValue, FADER, "FADER_MASTER"}},
         {"", "", "", ""}},
        {"an action on one control twice is a control conflict only",
         {{0, 5, PressRelease, BUTTON, "BUTTON_GO 1"}, {0, 5, NoteValue, BUTTON, "BUTTON_GO 1"}},
         {"0/05 also has a BUTTON entry (note value)", "0/05 also has a BUTTON entry (press/release)"}},
        {"both kinds of conflict on one entry",
         {{0, 7, PressRelease, BUTTON, "BUTTON_GO 1"},
          {0, 7, FaderValue, FADER, "FADER_PLAYBACK_1"},
          {0, 9, PressRelease, BUTTON, "BUTTON_GO 1"}},
         {"0/07 also has a FADER entry; BUTTON_GO 1 is also on 0/09", "0/07 also has a BUTTON entry",
          "BUTTON_GO 1 is also on 0/07"}},
        {"one action on a control with two entries and on a third names each control once",
         {{0, 41, PressRelease, BUTTON, "BUTTON_GO 5"},
          {0, 41, ChangeNote, BUTTON, "BUTTON_GO 5"},
          {0, 50, PressRelease, BUTTON, "BUTTON_GO 5"}},
         {"0/41 also has a BUTTON entry (change note); BUTTON_GO 5 is also on 0/50",
          "0/41 also has a BUTTON entry (press/release); BUTTON_GO 5 is also on 0/50",
          "BUTTON_GO 5 is also on 0/41"}},
        {"learned encoders carry no action to conflict over",
         {{0, 16, EncoderValue, ENCODER, "BUTTON_DBO"}, {0, 17, EncoderValue, ENCODER, "BUTTON_DBO"}},
         {"", ""}},
        {"a file's duplicate key",
         {{0, 8, PressRelease, BUTTON, "BUTTON_GO 1"}, {0, 8, PressRelease, BUTTON, "BUTTON_GO 2"}},
         {"0/08 also has a BUTTON entry (press/release)", "0/08 also has a BUTTON entry (press/release)"}},
    };
    for (const ConflictCase& t : cases)
    {
        SCOPED_TRACE(t.name);
        const MidiMap map = MapOf(t.entries);
        const std::vector<EntryConflicts> all = FindAllConflicts(map);
        // Must stop the case on a mismatch, because both lists are indexed by slot below.
        ASSERT_EQ(all.size(), t.texts.size());
        for (int32_t i = 0; i < map.Count(); ++i)
        {
            SCOPED_TRACE(i);
            // The one-slot finder gets the same map and must give the same two lists as the
            // whole-map finder for this slot.
            const EntryConflicts one = FindConflicts(map, i);
            EXPECT_EQ(one.sameControl, all[i].sameControl);
            EXPECT_EQ(one.sameAction, all[i].sameAction);
            // An entry has a conflict exactly when the table gives it a text, so an empty text
            // also proves that nothing was found.
            EXPECT_EQ(one.Any(), !t.texts[i].empty());
            EXPECT_EQ(ConflictText(map, i, one).utf8_string(), t.texts[i]);
        }
    }
}

TEST(MapConflicts, FreeSlotHasNone)
{
    // One entry fills slot 0, so slot 1 is the first free one; -1 is the index used for no
    // selection. Both must be answered without a conflict.
    const MidiMap map = MapOf({{0, 1, PressRelease, BUTTON, "BUTTON_GO 1"}});
    EXPECT_FALSE(FindConflicts(map, 1).Any());
    EXPECT_FALSE(FindConflicts(map, -1).Any());
}
} // namespace
