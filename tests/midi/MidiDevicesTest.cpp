// The devices behind the service's port names, as ALSA, JACK and the ALSA
// bridge of a JACK server list them.
#include <gtest/gtest.h>

#include <vector>

#include "TestPrinting.h"
#include "midi/MidiDevices.h"

namespace
{
using Names = std::vector<wxString>;
using Devices = std::vector<MidiDevice>;

// Whole vectors are compared, so the order counts too: devices come in the order of their inputs.
// An input without a matching output still makes a device, while an output alone, such as
// "system:playback_1", makes none.
TEST(MidiDevices, PairsInputsWithOutputsAndNamesThem)
{
    struct Case
    {
        const char* what;
        Names inputs;
        Names outputs;
        // A device is written as its name, its input port and its output port; the last is empty
        // when no output was paired with it.
        Devices devices;
    } cases[] = {
        {"ALSA: one port both ways, under one name",
         {"Midi Through:Midi Through Port-0 14:0", "APC MINI:APC MINI MIDI 1 20:0"},
         {"Midi Through:Midi Through Port-0 14:0", "APC MINI:APC MINI MIDI 1 20:0"},
         {{"APC MINI", "APC MINI:APC MINI MIDI 1 20:0", "APC MINI:APC MINI MIDI 1 20:0"}}},
        {"ALSA: two of a kind numbered in their order, each with its own output",
         {"APC MINI:APC MINI MIDI 1 24:0", "nanoKONTROL2:nanoKONTROL2 MIDI 1 28:0", "APC MINI:APC MINI MIDI 1 20:0"},
         {"APC MINI:APC MINI MIDI 1 20:0", "APC MINI:APC MINI MIDI 1 24:0"},
         {{"APC MINI", "APC MINI:APC MINI MIDI 1 24:0", "APC MINI:APC MINI MIDI 1 24:0"},
          {"nanoKONTROL2", "nanoKONTROL2:nanoKONTROL2 MIDI 1 28:0", ""},
          {"APC MINI #2", "APC MINI:APC MINI MIDI 1 20:0", "APC MINI:APC MINI MIDI 1 20:0"}}},
        {"JACK: a client's ports each one way, paired by client and port name",
         {"pads:out", "wing:midi_out", "lonely:out"},
         {"wing:midi_in", "pads:in", "system:playback_1"},
         {{"pads", "pads:out", "pads:in"}, {"wing", "wing:midi_out", "wing:midi_in"}, {"lonely", "lonely:out", ""}}},
        {"JACK: a client with several ports names each, and pairs them by port name",
         {"box:A out", "box:B out"},
         {"box:B in", "box:A in"},
         {{"box: A out", "box:A out", "box:A in"}, {"box: B out", "box:B out", "box:B in"}}},
        {"a client with one input and one output of other names: its two ways",
         {"fader wing:Send"},
         {"fader wing:Receive"},
         {{"fader wing", "fader wing:Send", "fader wing:Receive"}}},
        {"the ALSA bridge of JACK: the ALSA client's name, not the bridge's",
         {"a2j:APC MINI [20] (capture): APC MINI MIDI 1", "a2j:Midi Through [14] (capture): Midi Through Port-0"},
         {"a2j:APC MINI [20] (playback): APC MINI MIDI 1", "a2j:Midi Through [14] (playback): Midi Through Port-0"},
         {{"APC MINI", "a2j:APC MINI [20] (capture): APC MINI MIDI 1",
           "a2j:APC MINI [20] (playback): APC MINI MIDI 1"}}},
        {"pass-through ports and the editor's own are no device, and never an output",
         {"Midi Through:Midi Through Port-0 14:0", "loop:Through", "Keyloom:in", "pads:out"},
         {"Keyloom:out", "pads:Through"},
         {{"pads", "pads:out", ""}}},
        {"a port that vanished since the count (empty) is none", {"", "pads:out"}, {""}, {{"pads", "pads:out", ""}}},
        {"no port at all", {}, {}, {}},
    };
    for (const Case& c : cases)
    {
        // The rows share one assertion, so a failure is told apart by this text.
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ListMidiDevices(c.inputs, c.outputs), c.devices);
    }
}

TEST(MidiDevices, SplitsNamesAndFindsADevicesName)
{
    // The first colon ends the client name. The colon in the address "20:0" must not be taken for
    // it, and the address is cut off the port name.
    EXPECT_EQ(SplitPortName("APC MINI:APC MINI MIDI 1 20:0").client, "APC MINI");
    EXPECT_EQ(SplitPortName("APC MINI:APC MINI MIDI 1 20:0").port, "APC MINI MIDI 1");
    EXPECT_EQ(SplitPortName("pads:out").port, "out");
    // Without a colon the whole name is the client.
    EXPECT_EQ(SplitPortName("Solo").client, "Solo");
    EXPECT_TRUE(IsOwnPort("Keyloom:in"));
    // The client name must match entirely; a client that merely begins with the editor's name is
    // someone else's port.
    EXPECT_FALSE(IsOwnPort("Keyloom Pads:out"));
    const Devices devices = ListMidiDevices({"pads:out", "pads-01:out"}, {});
    EXPECT_EQ(DeviceNameOf(devices, "pads-01:out"), "pads-01");
    // A port that is not among the devices is called by its own full name, so the caller gets a
    // text to show in either case.
    EXPECT_EQ(DeviceNameOf(devices, "gone:out"), "gone:out");
    // The first two names are joined by a comma and the last by "and".
    EXPECT_EQ(SharedControlText(2, 7, {"pads", "wing", "pads #2"}),
              "2/7 is sent by pads, wing and pads #2: give one of them another MIDI channel");
}

// Identical devices are shown and remembered by their numbered names, and a
// remembered name finds the port it stands for among the ports listed now.
TEST(MidiDevices, TwinsAreKnownByTheirNumbers)
{
    // The twins stand at positions 1 and 3 with another device between them: the number counts
    // devices of one name, not places in the list.
    const Names alsa = {"Midi Through:Midi Through Port-0 14:0", "APC MINI:APC MINI MIDI 1 20:0",
                        "nanoKONTROL2:nanoKONTROL2 MIDI 1 24:0", "APC MINI:APC MINI MIDI 1 28:0"};
    // Both entries carry the same client name once the bridge's prefix, the bracketed number and
    // the direction are taken off, which makes them twins.
    const Names a2j = {"a2j:APC MINI [20] (capture): APC MINI MIDI 1", "a2j:APC MINI [28] (capture): APC MINI MIDI 1"};
    struct Case
    {
        const char* what;
        Names listed;
        wxString port;
        // Empty when no other listed device has the same name.
        wxString twin;       // TwinNameOf
        // A twin is remembered by its numbered name, a port without one by its full port name.
        wxString remembered; // RememberedNameOf
    } cases[] = {
        {"the first of two", alsa, alsa[1], "APC MINI", "APC MINI"},
        {"the second, after another device", alsa, alsa[3], "APC MINI #2", "APC MINI #2"},
        {"a device of its own kind", alsa, alsa[2], "", alsa[2]},
        {"a pass-through port", alsa, alsa[0], "", alsa[0]},
        {"through the ALSA bridge of a JACK server", a2j, a2j[1], "APC MINI #2", "APC MINI #2"},
        {"two clients of one program on JACK are no twins",
         {"pads:out", "pads-01:out"},
         "pads-01:out",
         "",
         "pads-01:out"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(TwinNameOf(ListMidiDevices(c.listed, {}), c.port), c.twin);
        EXPECT_EQ(RememberedNameOf(c.listed, c.port), c.remembered);
        // The way back must give the very port the name was made from, otherwise a remembered twin
        // would reopen as its sibling.
        EXPECT_EQ(ResolveRememberedPort(c.listed, c.remembered), c.port) << "what is remembered finds it again";
    }
    // The second unplugged and the first kept: "#2" stands for nothing, the
    // first's name for the one left; a port's own name stays as it is.
    const Names one = {"Midi Through:Midi Through Port-0 14:0", "APC MINI:APC MINI MIDI 1 32:0"};
    // A name that finds no port comes back unchanged, not empty and not replaced by the remaining
    // twin.
    EXPECT_EQ(ResolveRememberedPort(one, "APC MINI #2"), "APC MINI #2");
    // The address has changed from 20:0 to 32:0, yet the name still finds the port because it
    // holds no address.
    EXPECT_EQ(ResolveRememberedPort(one, "APC MINI"), one[1]);
    EXPECT_EQ(ResolveRememberedPort(one, "gone:out"), "gone:out");
    EXPECT_EQ(ResolveRememberedPort(one, ""), "");
}
} // namespace
