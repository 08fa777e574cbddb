// What "Light mapped controls" sends to one device for a map, a selection,
// conflicts and the option, in its colours, within its rate bounds, and
// which incoming messages are only its echo.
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
    EXPECT_EQ(planner.DueInMs(900), -1) << "nothing left: no timer";
}

// Known families show mapped, selected and conflicting buttons in colours;
// the rest full value. Names as the MIDI service lists the devices.
TEST(FeedbackPlanner, DeviceFamiliesShowEachLookInTheirColours)
{
    struct Case
    {
        const char* name;
        LightFamily family;
        uint8_t mapped, selected, conflict;
    } cases[] = {
        {"APC MINI", LightFamily::ApcMini, 1, 5, 3},
        {"APC MINI #2", LightFamily::ApcMini, 1, 5, 3},
        {"APC mini mk2", LightFamily::FullValue, 0x7F, 0x7F, 0x7F},
        {"Launchpad", LightFamily::Launchpad, 0x3C, 0x3F, 0x0F},
        {"Launchpad S", LightFamily::Launchpad, 0x3C, 0x3F, 0x0F},
        {"Launchpad Mini #2", LightFamily::Launchpad, 0x3C, 0x3F, 0x0F},
        {"Launchpad X", LightFamily::FullValue, 0x7F, 0x7F, 0x7F},
        {"Launchpad Mini MK3", LightFamily::FullValue, 0x7F, 0x7F, 0x7F},
        {"nanoKONTROL2", LightFamily::FullValue, 0x7F, 0x7F, 0x7F},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const LightFamily family = LightFamilyOf(c.name);
        EXPECT_EQ(family, c.family);
        EXPECT_EQ(LightValue(family, ControlLook::Mapped), c.mapped);
        EXPECT_EQ(LightValue(family, ControlLook::Selected), c.selected);
        EXPECT_EQ(LightValue(family, ControlLook::Conflict), c.conflict);
        EXPECT_EQ(LightValue(family, ControlLook::Dark), 0);
    }

    // On an APC mini: a pad mapped twice (press/release and note value) is
    // red, one given an action another pad has too is red, the selected one
    // yellow while the others stay green.
    MidiMap map;
    map.AddLearnedEntry(0, 0, PressRelease);
    map.AddLearnedEntry(0, 1, PressRelease);
    map.AddLearnedEntry(0, 1, NoteValue);
    const int32_t go = map.AddLearnedEntry(0, 2, PressRelease);
    const int32_t go2 = map.AddLearnedEntry(0, 3, PressRelease);
    map[go].action = "BUTTON_GO";
    map[go2].action = "BUTTON_GO";
    const int32_t selected = map.AddLearnedEntry(0, 4, PressRelease);
    FeedbackPlanner planner;
    planner.SetPlan(PlanLights(map, selected), LightFamily::ApcMini);
    EXPECT_EQ(planner.Take(0), (Messages{{0x90, 0, 1}, {0x90, 1, 3}, {0x90, 2, 3}, {0x90, 3, 3}, {0x90, 4, 5}}));
    EXPECT_EQ(planner.Take(250), (Messages{{0x90, 4, 0}})) << "the selected pad blinks";
}

// A full map lights within a second, evenly; what the bounds hold back goes
// later, and a control toggled faster than 10 ms sends its last state.
TEST(FeedbackPlanner, OutputIsBoundedPerControlAndPerSecond)
{
    auto map = std::make_unique<MidiMap>();
    for (int32_t i = 0; i < MidiMap::SIZE; ++i)
        map->AddLearnedEntry(i / 128, i % 128, PressRelease);
    FeedbackPlanner planner;
    planner.SetMap(*map, -1, true);
    size_t sent = 0;
    int64_t lastMs = -1;
    std::vector<int64_t> times;
    for (int64_t now = 0; now <= 2000 && planner.Pending(); now += 10)
    {
        const size_t taken = planner.Take(now).size();
        EXPECT_LE(taken, static_cast<size_t>(FeedbackPlanner::BURST)) << "at " << now;
        times.insert(times.end(), taken, now);
        sent += taken;
        if (taken > 0)
            lastMs = now;
    }
    EXPECT_EQ(sent, static_cast<size_t>(MidiMap::SIZE));
    EXPECT_LT(lastMs, 1000) << "a full map is lit within a second";
    for (size_t i = FeedbackPlanner::PER_SECOND; i < times.size(); ++i)
        EXPECT_GE(times[i] - times[i - FeedbackPlanner::PER_SECOND], 1000) << "no more than PER_SECOND a second";

    // Turned off right after: the tokens are spent, so the dark goes paced.
    planner.SetMap(*map, -1, false);
    EXPECT_LE(planner.Take(lastMs + 1).size(), 1u);
    EXPECT_GT(planner.DueInMs(lastMs + 1), 0);
    EXPECT_TRUE(planner.Pending());

    auto one = std::make_unique<MidiMap>();
    one->AddLearnedEntry(0, 40, PressRelease);
    FeedbackPlanner quick;
    quick.SetMap(*one, -1, true);
    EXPECT_EQ(quick.Take(0), (Messages{{0x90, 40, 0x7F}}));
    quick.SetMap(*one, -1, false);
    EXPECT_TRUE(quick.Take(4).empty());
    EXPECT_EQ(quick.DueInMs(4), 6) << "due once its 10 ms are up";
    quick.SetMap(*one, -1, true);
    quick.SetMap(*one, -1, false);
    EXPECT_EQ(quick.Take(10), (Messages{{0x90, 40, 0}}));

    // What the device did not take goes again; closing sends what is lit dark at once.
    quick.SetMap(*one, -1, true);
    const Messages lit = quick.Take(30);
    ASSERT_EQ(lit.size(), 1u);
    quick.Unsent(lit[0]);
    EXPECT_EQ(quick.Take(40), lit);
    quick.Unsent(lit[0]);
    EXPECT_EQ(quick.DarkenNow(), (Messages{{0x90, 40, 0}})) << "the device may show it: dark to be sure";
    EXPECT_FALSE(quick.Pending());
}

// Many devices send back what they are sent, in the order sent: that makes
// no gesture, however late it comes within a second. A real press, the same
// message too late, or a second one like it, does; so does a press between
// the echoes of a blinking pad.
TEST(FeedbackPlanner, TellsItsOwnEchoFromAPress)
{
    const std::unique_ptr<MidiMap> map = Desk();
    FeedbackPlanner planner;
    planner.SetMap(*map, -1, true);
    ASSERT_EQ(planner.Take(1000), (Messages{{0x90, 36, 0x7F}, {0xB1, 20, 0x7F}}));
    struct Case
    {
        const char* what;
        uint8_t status, number, value;
        int64_t nowMs;
        bool echo;
    } cases[] = {
        {"a press of another velocity", 0x90, 36, 0x64, 1010, false},
        {"another control", 0x90, 37, 0x7F, 1010, false},
        {"a release of the lit pad", 0x80, 36, 0, 1010, false},
        {"the note-on it sent, back", 0x90, 36, 0x7F, 1400, true},
        {"the same again: a press", 0x90, 36, 0x7F, 1410, false},
        {"the control change it sent, too late: a press", 0xB1, 20, 0x7F, 1000 + FeedbackPlanner::ECHO_MS + 1, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(planner.TakeEcho(c.status, c.number, c.value, c.nowMs), c.echo) << c.what;

    // A blinking pad: its echoes come back late, one after the other, and
    // the user's press and release between them still count.
    const int32_t pad = map->FindEntry(0, 36, PressRelease);
    planner.SetMap(*map, pad, true);
    EXPECT_EQ(planner.Take(3000), (Messages{})) << "lit already, in its lit quarter";
    EXPECT_EQ(planner.Take(3250), (Messages{{0x90, 36, 0}}));
    EXPECT_FALSE(planner.TakeEcho(0x90, 36, 0x7F, 3260)) << "a press: the echo due is the dark one";
    EXPECT_TRUE(planner.TakeEcho(0x80, 36, 0x40, 3400)) << "a dark note may come back as a note-off";
    EXPECT_EQ(planner.Take(3500), (Messages{{0x90, 36, 0x7F}}));
    EXPECT_FALSE(planner.TakeEcho(0x90, 36, 0x00, 3510)) << "the release: the echo due is the lit one";
    EXPECT_TRUE(planner.TakeEcho(0x90, 36, 0x7F, 3700));
    EXPECT_FALSE(planner.TakeEcho(0x90, 36, 0x7F, 3710)) << "sent once, echoed once";

    planner.SetMap(*map, -1, false);
    planner.Take(4000);
    planner.Forget();
    EXPECT_FALSE(planner.TakeEcho(0x90, 36, 0, 4010)) << "the port closed";
}
} // namespace
