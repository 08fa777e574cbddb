// What "Light mapped controls" sends for a map, a selection and the option,
// within its rate bounds, and which incoming messages are only its echo.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "midi/FeedbackPlanner.h"

namespace
{
using Messages = std::vector<FeedbackMessage>;

// A pad, a button sending control changes, a fader and an encoder.
std::unique_ptr<MidiMap> Desk(bool withPad = true)
{
    auto map = std::make_unique<MidiMap>();
    if (withPad)
        map->AddLearnedEntry(0, 36, PressRelease);
    map->AddLearnedEntry(1, 20, ChangeNote);
    map->AddLearnedEntry(0, 7, FaderValue);
    map->AddLearnedEntry(0, 16, EncoderValue);
    return map;
}

TEST(FeedbackPlanner, LightsTheMapsButtonsAndFollowsItsChanges)
{
    const std::unique_ptr<MidiMap> map = Desk();
    const std::unique_ptr<MidiMap> deleted = Desk(false);
    const int32_t pad = map->FindEntry(0, 36, PressRelease);
    ASSERT_EQ((*map)[map->FindEntry(0, 7, FaderValue)].kind, FADER);
    FeedbackPlanner planner;
    bool padDeleted = false;
    struct Step
    {
        const char* what;
        int32_t selected;
        bool on;
        bool changeMap; // Delete the pad before this step
        int64_t nowMs;
        Messages sent;
    } steps[] = {
        {"the option off: nothing", -1, false, false, 0, {}},
        {"on: each button lit on its own channel and number; no fader, no encoder",
         -1,
         true,
         false,
         100,
         {{0x90, 36, 0x7F}, {0xB1, 20, 0x7F}}},
        {"nothing changed: nothing sent", -1, true, false, 120, {}},
        {"the pad selected: it blinks, dark in the second quarter second", pad, true, false, 250, {{0x90, 36, 0}}},
        {"and lit again", pad, true, false, 500, {{0x90, 36, 0x7F}}},
        {"the pad deleted: dark, the other stays", -1, true, true, 600, {{0x90, 36, 0}}},
        {"the option off: everything it lit goes dark", -1, false, false, 700, {{0xB1, 20, 0}}},
        {"and nothing after", -1, false, false, 800, {}},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.what);
        padDeleted = padDeleted || step.changeMap;
        planner.SetMap(padDeleted ? *deleted : *map, step.selected, step.on);
        EXPECT_EQ(planner.Take(step.nowMs), step.sent);
    }
    EXPECT_FALSE(planner.Pending());
}

// A full map lights within a second; what the bounds hold back goes later.
TEST(FeedbackPlanner, OutputIsBoundedPerControlAndPerSecond)
{
    auto map = std::make_unique<MidiMap>();
    for (int32_t i = 0; i < MidiMap::SIZE; ++i)
        map->AddLearnedEntry(i / 128, i % 128, PressRelease);
    FeedbackPlanner planner;
    planner.SetMap(*map, -1, true);
    EXPECT_EQ(planner.Take(0).size(), static_cast<size_t>(MidiMap::SIZE)) << "a full map in one go";

    planner.SetMap(*map, -1, false);
    EXPECT_TRUE(planner.Take(5).empty()) << "a second's worth was sent already";
    EXPECT_TRUE(planner.Pending());
    EXPECT_EQ(planner.Take(1001).size(), static_cast<size_t>(MidiMap::SIZE)) << "the rest a second later";

    // One control toggled faster than 10 ms: its last state, once the time is up.
    auto one = std::make_unique<MidiMap>();
    one->AddLearnedEntry(0, 40, PressRelease);
    FeedbackPlanner quick;
    quick.SetMap(*one, -1, true);
    EXPECT_EQ(quick.Take(0), (Messages{{0x90, 40, 0x7F}}));
    quick.SetMap(*one, -1, false);
    EXPECT_TRUE(quick.Take(4).empty());
    quick.SetMap(*one, -1, true);
    quick.SetMap(*one, -1, false);
    EXPECT_EQ(quick.Take(10), (Messages{{0x90, 40, 0}}));
}

// Many devices send back what they are sent: that makes no gesture. A real
// press, or the same message later, does.
TEST(FeedbackPlanner, TellsItsOwnEchoFromAPress)
{
    const std::unique_ptr<MidiMap> map = Desk();
    FeedbackPlanner planner;
    planner.SetMap(*map, -1, true);
    planner.Take(1000);
    struct Case
    {
        const char* what;
        uint8_t status, number, value;
        int64_t nowMs;
        bool echo;
    } cases[] = {
        {"the note-on it sent, back at once", 0x90, 36, 0x7F, 1010, true},
        {"the control change it sent", 0xB1, 20, 0x7F, 1100, true},
        {"a press of another velocity", 0x90, 36, 0x64, 1010, false},
        {"the same message, later: a press", 0x90, 36, 0x7F, 1000 + FeedbackPlanner::ECHO_MS + 1, false},
        {"another control", 0x90, 37, 0x7F, 1010, false},
        {"a release of the lit pad", 0x80, 36, 0, 1010, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(planner.IsEcho(c.status, c.number, c.value, c.nowMs), c.echo) << c.what;

    planner.SetMap(*map, -1, false);
    planner.Take(3000);
    EXPECT_TRUE(planner.IsEcho(0x80, 36, 0, 3010)) << "a dark note may come back as a note-off";
    planner.Forget();
    EXPECT_FALSE(planner.IsEcho(0x80, 36, 0, 3010)) << "the port closed";
}
} // namespace
