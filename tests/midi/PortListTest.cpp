/*
 * Checks which MIDI input ports are shown, selected and opened as controllers come and go, working
 * on lists of names without hardware. The first tests take single functions: comparing two lists,
 * choosing the port at start, wording the log line, finding and decoding names. The last one runs
 * scripted steps through a PortChooser. The chooser answers each step with an Action; the test
 * compares it and the shown list with the script, then reports back through Closed and Opened as
 * the window would, so the steps of a scenario build on one another.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

#include "TestPrinting.h"
#include "midi/PortList.h"

namespace
{
using Names = std::vector<wxString>;

// A shown list from texts: "Ctl (gone)" stands for a gone entry.
std::vector<ShownPort> Shown(const Names& texts)
{
    std::vector<ShownPort> shown;
    for (const wxString& text : texts)
    {
        wxString name;
        // EndsWith fills name with the text before the suffix when it matches, so "Ctl (gone)"
        // becomes {"Ctl", true}; any other text is kept whole with false.
        if (text.EndsWith(" (gone)", &name))
            shown.push_back({name, true});
        else
            shown.push_back({text, false});
    }
    return shown;
}

Names Texts(const PortChooser& chooser)
{
    Names texts;
    for (const ShownPort& port : chooser.Shown())
        texts.push_back(ShownPortText(port));
    return texts;
}

// Names count from 1 while indexes start at 0: in Ports(12), "Ctl11" stands at index 10.
Names Ports(int count)
{
    Names names;
    for (int i = 1; i <= count; ++i)
        names.push_back(wxString::Format("Ctl%d", i));
    return names;
}
} // namespace

TEST(PortList, ComparesTheSystemsNamesWithTheShownList)
{
    struct Case
    {
        const char* what;
        Names shown;
        Names system;
        // Holds, in order, whether nothing changed, the names that appeared, those that vanished
        // and those that came back. A gone entry still missing is no change, and one listed again
        // goes under came back, not appeared. A new order alone gives false with three empty
        // lists, so the flag cannot be worked out from the lists.
        PortListComparison expected;
    } cases[] = {
        {"the same list", {"Through", "Ctl"}, {"Through", "Ctl"}, {true, {}, {}, {}}},
        {"both empty", {}, {}, {true, {}, {}, {}}},
        {"appeared", {"Through"}, {"Through", "Ctl"}, {false, {"Ctl"}, {}, {}}},
        {"appeared first", {"Ctl"}, {"Through", "Ctl"}, {false, {"Through"}, {}, {}}},
        {"vanished", {"Through", "Ctl"}, {"Through"}, {false, {}, {"Ctl"}, {}}},
        {"all vanished", {"Through", "Ctl"}, {}, {false, {}, {"Through", "Ctl"}, {}}},
        {"came back", {"Through", "Ctl (gone)"}, {"Through", "Ctl"}, {false, {}, {}, {"Ctl"}}},
        {"still gone", {"Through", "Ctl (gone)"}, {"Through"}, {true, {}, {}, {}}},
        {"renamed", {"Through", "Ctl 20:0"}, {"Through", "Ctl 24:0"}, {false, {"Ctl 24:0"}, {"Ctl 20:0"}, {}}},
        {"same names, new order", {"A", "B"}, {"B", "A"}, {false, {}, {}, {}}},
        {"one of each", {"A", "B (gone)", "C"}, {"B", "C", "D"}, {false, {"D"}, {"A"}, {"B"}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ComparePortLists(Shown(c.shown), c.system), c.expected) << c.what;
}

TEST(PortList, StartRule)
{
    struct Case
    {
        Names names;
        wxString remembered;
        // An index into names, or -1 for an empty list. A remembered port wins if it is listed;
        // otherwise the second port is taken, or the first if there is no second. So a remembered
        // "Gone" gives 1 for two names and 0 for one.
        int32_t expected;
    } cases[] = {
        {{}, "", -1},
        {{"Ctl"}, "", 0},
        {{"Through", "Ctl"}, "", 1},
        {Ports(12), "", 1},
        {Ports(12), "Ctl11", 10}, // remembered, far from the default
        {Ports(12), "Ctl1", 0},
        {{"Through", "Ctl"}, "Gone", 1},
        {{"Ctl"}, "Gone", 0},
        {{}, "Gone", -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StartPortIndex(c.names, c.remembered), c.expected) << c.names.size() << " " << c.remembered;
}

TEST(PortList, AutomaticOpensSayWhy)
{
    // The arguments after the port's name are the port it replaces, whether that one is gone,
    // whether the port was remembered from an earlier run, and how many are listed. Here nothing
    // is replaced or remembered, so its place in the list is the reason given.
    EXPECT_EQ(AutoOpenText("Bravo", "", false, false, 3),
              "MIDI port \"Bravo\" opened: the second port listed (the first is usually the pass-through port)");
    EXPECT_EQ(AutoOpenText("Pad", "", false, false, 1), "MIDI port \"Pad\" opened: the only port");
    EXPECT_EQ(AutoOpenText("Pad", "", false, true, 5), "MIDI port \"Pad\" opened: the port picked in an earlier run");
    // A replaced port gets one of two wordings by the third argument: gone here, a pass-through
    // port left for a better one in the next check.
    EXPECT_EQ(AutoOpenText("Charlie", "Bravo", true, false, 2),
              "MIDI port \"Charlie\" opened in place of \"Bravo\", which is gone");
    EXPECT_EQ(AutoOpenText("Pad", "Midi Through", false, false, 2),
              "MIDI port \"Pad\" opened in place of the pass-through port \"Midi Through\"");
    EXPECT_TRUE(IsPassThroughPort("Midi Through:Midi Through Port-0 14:0"));
    // The word is matched in any place and regardless of case.
    EXPECT_TRUE(IsPassThroughPort("a2j:THROUGH [1] (capture)"));
    EXPECT_FALSE(IsPassThroughPort("Pad:Pad MIDI 1 20:0"));
}

TEST(PortList, OpenedByNameAndDecodedAsUtf8)
{
    // One of twelve quit: "Ctl3" is now number 1, "Ctl4" number 2.
    Names now = Ports(12);
    // Moves each later name down by one, so a number kept from the earlier list would now stand
    // for another port.
    now.erase(now.begin());
    EXPECT_EQ(FindPortNumber(now, "Ctl3"), 1);
    EXPECT_EQ(FindPortNumber(now, "Ctl12"), 10);
    // The whole name must match: "Ctl10", "Ctl11" and "Ctl12" are still listed and begin with
    // "Ctl1", yet the answer is -1.
    EXPECT_EQ(FindPortNumber(now, "Ctl1"), -1);
    EXPECT_EQ(FindPortNumber({}, "Ctl1"), -1);

    // The test runs in the "C" locale, where the old locale conversion lost
    // every non-ASCII name.
    EXPECT_EQ(PortNameFromLibrary("B\xC3\xBChne-Pult"), wxString(L"B\u00FChne-Pult"));
    EXPECT_EQ(PortNameFromLibrary("Pult:Pult MIDI 1 24:0"), "Pult:Pult MIDI 1 24:0");
    // The byte 0xFC cannot occur in UTF-8, so decoding as UTF-8 fails and the bytes are read as
    // Latin-1, where 0xFC is U+00FC.
    EXPECT_EQ(PortNameFromLibrary(std::string("B\xFChne")), wxString(L"B\u00FChne")) << "Latin-1 bytes stay readable";
    EXPECT_EQ(PortNameFromLibrary(""), "");
}

// A changing list as the window sees it: each step is a poll (or a refresh,
// or a pick), the window carries out what the chooser answers.
TEST(PortList, ChooserFollowsTheHardware)
{
    // POLL and REFRESH both bring a list of names, but with the list unchanged a poll opens
    // nothing, while a refresh opens the pick again. OPEN_FAILS brings no list; after it the
    // selected port is shown as gone.
    enum Step
    {
        POLL,
        REFRESH,
        PICK,
        OPEN_FAILS, // the window found no port of the name to open
    };
    struct Case
    {
        Step step;
        Names system;  // for POLL and REFRESH
        // Counts entries of the shown list, with the "all inputs" line as 0 when it is there: 3 is
        // "Pad" in all({Through, Ctl, Pad}), while 1 is "Ctl" in {Through, Ctl}.
        int32_t index; // for PICK
        Names shown;
        // Also an index into the shown list, -1 when that is empty. It follows the port, not the
        // place: with "Through" picked at 1, a list that now starts with "New" moves it to 2.
        int32_t selection;
        // False does not mean that the open port stays: changing from "Through" to "Ctl" expects
        // false with "Ctl" in open. True is expected when a poll finds the one chosen port gone,
        // or when one open port gives way to all inputs or the reverse.
        bool close;
        // Holds one name at most. With all inputs the ports come in openMore, which has no field
        // here and is checked through AllOpen after the step.
        wxString open;
        // Empty where there is nothing to tell, as when a poll leaves the open ports as they are
        // or a pick of one port works.
        Names log;
    };
    Names Through12 = Ports(12);
    // Puts "Ctl11" at index 11 here, and at 12 in the shown list, where the "all inputs" line
    // comes first.
    Through12.insert(Through12.begin(), "Through");
    // The one line of each port the editor opens on its own.
    const auto only = [](const wxString& name) { return AutoOpenText(name, "", false, false, 1); };
    const auto second = [](const wxString& name) { return AutoOpenText(name, "", false, false, 2); };
    const auto forGone = [](const wxString& name, const wxString& gone)
    { return AutoOpenText(name, gone, true, false, 0); };
    const auto forThrough = [](const wxString& name, const wxString& through)
    { return AutoOpenText(name, through, false, false, 0); };
    const wxString gone = "MIDI port \"Ctl\" is gone";
    // With two controllers listed the choice offers all of them first.
    const auto all = [](Names names)
    {
        names.insert(names.begin(), ALL_INPUTS_TEXT);
        return names;
    };
    const auto allOpen = [](const Names& names)
    {
        // One line per name given. Callers leave out pass-through ports, which all inputs does not
        // open: for {Through, Ctl, Pad} they pass {Ctl, Pad}.
        Names lines;
        for (const wxString& name : names)
            lines.push_back(AllInputsOpenText(name));
        return lines;
    };
    const wxString back = "MIDI port \"Ctl\" is back and open again";
    struct Scenario
    {
        const char* what;
        // The choice of an earlier run: empty for none, a port's name, or ALL_INPUTS_TEXT, with
        // which even a single controller is opened as all inputs rather than on its own.
        wxString remembered;
        // Run in order on one chooser, so a result rests on the steps before it: "Ctl" seen for
        // the first time gets the wording for a new port, but after its loss the same poll is
        // logged as back and open again.
        std::vector<Case> steps;
    } scenarios[] = {
        {"hot-plug with no port at start",
         "",
         {
             {POLL, {}, 0, {}, -1, false, "", {}},
             {POLL, {"Ctl"}, 0, {"Ctl"}, 0, false, "Ctl", {only("Ctl")}},
             {POLL, {"Ctl"}, 0, {"Ctl"}, 0, false, "", {}},
         }},
        {"a pass-through port at start gives way to the controller",
         "",
         {
             {POLL, {"Through"}, 0, {"Through"}, 0, false, "Through", {only("Through")}},
             {POLL, {"Through", "Ctl"}, 0, {"Through", "Ctl"}, 1, false, "Ctl", {forThrough("Ctl", "Through")}},
             // A second controller: both are listened to, the first opened again among all.
             {POLL, {"Through", "Ctl", "Other"}, 0, all({"Through", "Ctl", "Other"}), 0, true, "",
              allOpen({"Ctl", "Other"})},
         }},
        {"ALSA's pass-through port gives way too, wherever the controller is listed",
         "",
         {
             {POLL, {"Midi Through:Midi Through Port-0 14:0"}, 0, {"Midi Through:Midi Through Port-0 14:0"}, 0, false,
              "Midi Through:Midi Through Port-0 14:0", {only("Midi Through:Midi Through Port-0 14:0")}},
             {POLL,
              {"Midi Through:Midi Through Port-0 14:0", "Pad:Pad MIDI 1 20:0"},
              0,
              {"Midi Through:Midi Through Port-0 14:0", "Pad:Pad MIDI 1 20:0"},
              1,
              false,
              "Pad:Pad MIDI 1 20:0",
              {forThrough("Pad:Pad MIDI 1 20:0", "Midi Through:Midi Through Port-0 14:0")}},
         }},
        {"all inputs: each controller opened or closed as it comes, goes or comes back, one line each",
         "",
         {
             {POLL, {"Alpha", "Bravo", "Charlie"}, 0, all({"Alpha", "Bravo", "Charlie"}), 0, false, "",
              allOpen({"Alpha", "Bravo", "Charlie"})},
             {POLL, {"Bravo", "Charlie"}, 0, all({"Bravo", "Charlie"}), 0, false, "", {"MIDI port \"Alpha\" is gone"}},
             {POLL, {"Bravo", "Charlie", "Delta"}, 0, all({"Bravo", "Charlie", "Delta"}), 0, false, "",
              allOpen({"Delta"})},
             // "Refresh Midi" opens all again, without a word.
             {REFRESH, {"Delta", "Bravo", "Charlie"}, 0, all({"Delta", "Bravo", "Charlie"}), 0, true, "", {}},
             {POLL, {"Delta"}, 0, all({"Delta"}), 0, false, "",
              {"MIDI port \"Bravo\" is gone", "MIDI port \"Charlie\" is gone"}},
             {POLL, {"Midi Through", "Delta", "Alpha"}, 0, all({"Midi Through", "Delta", "Alpha"}), 0, false, "",
              {"MIDI port \"Alpha\" is back and open again"}},
             {POLL, {}, 0, {}, -1, false, "", {"MIDI port \"Delta\" is gone", "MIDI port \"Alpha\" is gone"}},
         }},
        {"one controller, then a second: the first stays open, among all",
         "",
         {
             {POLL, {"Through", "Ctl"}, 0, {"Through", "Ctl"}, 1, false, "Ctl", {second("Ctl")}},
             {POLL, {"Through", "Ctl", "Pad"}, 0, all({"Through", "Ctl", "Pad"}), 0, true, "",
              allOpen({"Ctl", "Pad"})},
             {POLL, {"Through", "Ctl"}, 0, all({"Through", "Ctl"}), 0, false, "", {"MIDI port \"Pad\" is gone"}},
         }},
        {"the remembered choice of all inputs, with one controller",
         ALL_INPUTS_TEXT,
         {
             {POLL, {"Through", "Ctl"}, 0, all({"Through", "Ctl"}), 0, false, "", allOpen({"Ctl"})},
             {PICK, {}, 2, all({"Through", "Ctl"}), 2, true, "Ctl", {}},
             {PICK, {}, 0, all({"Through", "Ctl"}), 0, true, "", allOpen({"Ctl"})},
         }},
        {"the open port vanishes and comes back before any pick",
         "",
         {
             {POLL, {"Through", "Ctl"}, 0, {"Through", "Ctl"}, 1, false, "Ctl", {second("Ctl")}},
             {POLL, {"Through"}, 0, {"Through"}, 0, true, "Through", {gone, forGone("Through", "Ctl")}},
             {POLL, {"Through", "Ctl"}, 0, {"Through", "Ctl"}, 1, false, "Ctl", {back}},
             {POLL, {}, 0, {}, -1, true, "", {gone}},
         }},
        {"a pass-through port never gives way to another pass-through port",
         "",
         {
             {POLL, {"Through"}, 0, {"Through"}, 0, false, "Through", {only("Through")}},
             {POLL, {"Through", "Other Through"}, 0, {"Through", "Other Through"}, 0, false, "", {}},
         }},
        {"a picked port with no port left at all: the choice reads \"No midi\", not the pick as gone",
         "",
         {
             {POLL, {"Through", "Ctl"}, 0, {"Through", "Ctl"}, 1, false, "Ctl", {second("Ctl")}},
             {PICK, {}, 1, {"Through", "Ctl"}, 1, false, "Ctl", {}},
             {POLL, {}, 0, {}, -1, true, "", {gone}},
             {POLL, {"Ctl"}, 0, {"Ctl"}, 0, false, "Ctl", {back}},
         }},
        {"the remembered port is opened wherever it is listed",
         "Ctl11",
         {
             {POLL, {"Through"}, 0, {"Through"}, 0, false, "Through", {only("Through")}},
             {POLL, Through12, 0, all(Through12), 12, false, "Ctl11", {forThrough("Ctl11", "Through")}},
         }},
        {"the remembered port at start",
         "Ctl3",
         {
             {POLL, Ports(4), 0, all(Ports(4)), 3, false, "Ctl3", {AutoOpenText("Ctl3", "", false, true, 4)}},
         }},
        {"a pick is never left for a new port",
         "",
         {
             {POLL, {"Through", "Ctl"}, 0, {"Through", "Ctl"}, 1, false, "Ctl", {second("Ctl")}},
             {PICK, {}, 0, {"Through", "Ctl"}, 0, false, "Through", {}},
             {POLL, {"Through", "Ctl", "New"}, 0, all({"Through", "Ctl", "New"}), 1, false, "", {}},
             {POLL, {"New", "Through", "Ctl"}, 0, all({"New", "Through", "Ctl"}), 2, false, "", {}},
         }},
        {"the picked port vanishes, is shown as gone, and is reopened when back",
         "",
         {
             {POLL, {"Through", "Ctl", "Pad"}, 0, all({"Through", "Ctl", "Pad"}), 0, false, "",
              allOpen({"Ctl", "Pad"})},
             {PICK, {}, 3, all({"Through", "Ctl", "Pad"}), 3, true, "Pad", {}},
             {POLL,
              {"Through", "Ctl"},
              0,
              {"Through", "Ctl", "Pad (gone)"},
              2,
              true,
              "",
              {"MIDI port \"Pad\" is gone"}},
             {POLL, {"Through", "Ctl"}, 0, {"Through", "Ctl", "Pad (gone)"}, 2, false, "", {}},
             {POLL,
              {"Pad", "Through", "Ctl"},
              0,
              all({"Pad", "Through", "Ctl"}),
              1,
              false,
              "Pad",
              {"MIDI port \"Pad\" is back and open again"}},
         }},
        {"a port vanishing before the picked one changes nothing open",
         "",
         {
             {POLL, Ports(12), 0, all(Ports(12)), 0, false, "", allOpen(Ports(12))},
             {PICK, {}, 4, all(Ports(12)), 4, true, "Ctl4", {}},
             {POLL,
              {"Ctl2", "Ctl3", "Ctl4", "Ctl5", "Ctl6", "Ctl7", "Ctl8", "Ctl9", "Ctl10", "Ctl11", "Ctl12"},
              0,
              all({"Ctl2", "Ctl3", "Ctl4", "Ctl5", "Ctl6", "Ctl7", "Ctl8", "Ctl9", "Ctl10", "Ctl11", "Ctl12"}),
              3,
              false,
              "",
              {}},
         }},
        {"refresh keeps the pick and opens it again",
         "",
         {
             {REFRESH, {"Through", "Ctl", "Pad"}, 0, all({"Through", "Ctl", "Pad"}), 0, false, "",
              allOpen({"Ctl", "Pad"})},
             {PICK, {}, 3, all({"Through", "Ctl", "Pad"}), 3, true, "Pad", {}},
             {REFRESH, {"Through", "Ctl", "Pad"}, 0, all({"Through", "Ctl", "Pad"}), 3, false, "Pad", {}},
             {REFRESH, {"Pad", "Ctl"}, 0, all({"Pad", "Ctl"}), 1, false, "Pad", {}},
         }},
        {"refresh with no port leaves the open one alone and shows no midi",
         "",
         {
             {REFRESH, {"Ctl"}, 0, {"Ctl"}, 0, false, "Ctl", {only("Ctl")}},
             {REFRESH, {}, 0, {}, -1, false, "", {gone}},
             {POLL, {"Ctl"}, 0, {"Ctl"}, 0, false, "Ctl", {back}},
         }},
        {"picking a port that quit without a refresh",
         "",
         {
             {POLL, Ports(3), 0, all(Ports(3)), 0, false, "", allOpen(Ports(3))},
             {PICK, {}, 3, all(Ports(3)), 3, true, "Ctl3", {}},
             {OPEN_FAILS,
              {},
              0,
              all({"Ctl1", "Ctl2", "Ctl3 (gone)"}),
              3,
              false,
              "",
              {"Cannot open MIDI port \"Ctl3\": it is gone"}},
             {PICK,
              {},
              3,
              all({"Ctl1", "Ctl2", "Ctl3 (gone)"}),
              3,
              true,
              "",
              {"Cannot open MIDI port \"Ctl3\": it is gone"}},
             {POLL, {"Ctl1", "Ctl2"}, 0, all({"Ctl1", "Ctl2", "Ctl3 (gone)"}), 3, false, "", {}},
         }},
    };

    for (const Scenario& scenario : scenarios)
    {
        PortChooser chooser(scenario.remembered);
        for (size_t i = 0; i < scenario.steps.size(); ++i)
        {
            const Case& c = scenario.steps[i];
            PortChooser::Action action;
            switch (c.step)
            {
            case POLL:
                action = chooser.Update(c.system);
                break;
            case REFRESH:
                action = chooser.Refresh(c.system);
                break;
            case PICK:
                action = chooser.Pick(c.index);
                break;
            case OPEN_FAILS:
                // Reports the selected port as the one not found. The selection must be 0 or more
                // here, since -1 cast to size_t would index far past the end; the scenario that
                // uses this step has 3 selected, "Ctl3".
                action = chooser.OpenMissing(chooser.Shown()[static_cast<size_t>(chooser.Selection())].name);
                break;
            }
            const std::string where = std::string(scenario.what) + ", step " + std::to_string(i + 1);
            // Compared before Closed and Opened are called, so this is what the chooser settled on
            // before hearing that the window had acted.
            EXPECT_EQ(Texts(chooser), c.shown) << where;
            EXPECT_EQ(chooser.Selection(), c.selection) << where;
            EXPECT_EQ(action.close, c.close) << where;
            EXPECT_EQ(action.open, c.open) << where;
            EXPECT_EQ(action.log, c.log) << where;
            // The window closes and opens what it was told to, and succeeds.
            if (action.close)
                chooser.Closed();
            if (!action.open.empty())
                chooser.Opened(action.open);
            // When "Other" joins "Through" and "Ctl", close is true and open is empty, so both
            // controllers have to be reported from here for the count below to reach 2.
            for (const wxString& name : action.openMore)
                chooser.Opened(name);
            // Picks are left out because their system list is empty: picking all inputs with "Ctl"
            // listed opens one port, but counting the controllers in {} would give 0.
            if (chooser.AllInputs() && (c.step == POLL || c.step == REFRESH))
            {
                // Pass-through ports do not count: {Midi Through, Delta, Alpha} must give 2.
                EXPECT_EQ(chooser.AllOpen().size(),
                          static_cast<size_t>(std::count_if(c.system.begin(), c.system.end(), IsControllerPort)))
                    << where << ": every controller open, nothing else";
            }
        }
    }
}
