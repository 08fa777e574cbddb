// "Light mapped controls" over several devices through a fake output: each
// lit device in its own colours, a device that takes no more, devices that
// come and go, and everything dark before the outputs close.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "ScratchFolder.h"
#include "app/Logger.h"
#include "midi/ControllerLights.h"

namespace
{
// What each source's output took, as "90 24 7F" lines, and how many more it takes.
class FakeOutput : public LightsOutput
{
public:
    bool Send(int32_t source, const unsigned char* bytes, size_t size) override
    {
        if (const auto room = roomOf.find(source); room != roomOf.end())
        {
            if (room->second == 0)
                return false;
            --room->second;
        }
        std::string line;
        for (size_t i = 0; i < size; ++i)
        {
            char hex[4];
            std::snprintf(hex, sizeof hex, i ? " %02X" : "%02X", bytes[i]);
            line += hex;
        }
        taken[source].push_back(line);
        return true;
    }
    std::vector<std::string> Take(int32_t source) { return std::exchange(taken[source], {}); }
    std::map<int32_t, std::vector<std::string>> taken;
    std::map<int32_t, int> roomOf; // absent: any number; 0: none now
};

using Lines = std::vector<std::string>;

TEST(ControllerLights, EachDeviceShowsTheMapInItsColoursUntilItGoes)
{
    FakeOutput output;
    ControllerLights lights(output);
    MidiMap map;
    map.AddLearnedEntry(0, 36, PressRelease);
    map.AddLearnedEntry(0, 41, ChangeNote);
    map.AddLearnedEntry(0, 0, FaderValue);
    const int32_t cc = map.FindEntry(0, 41, ChangeNote);
    lights.ShowMap(map, -1);
    lights.SetDevices({{0, "APC MINI"}, {3, "nanoKONTROL2"}});
    EXPECT_EQ(lights.Send(0), 0u) << "off until the user turns it on";
    EXPECT_EQ(lights.DueInMs(0), -1);

    lights.SetOn(true);
    EXPECT_EQ(lights.DueInMs(10), 0);
    lights.Send(10);
    EXPECT_EQ(output.Take(0), (Lines{"90 24 01", "B0 29 01"}));
    EXPECT_EQ(output.Take(3), (Lines{"90 24 7F", "B0 29 7F"}));

    lights.ShowMap(map, cc);
    lights.Send(20);
    EXPECT_EQ(output.Take(0), (Lines{"B0 29 05"})) << "the selection yellow";
    EXPECT_EQ(lights.DueInMs(20), 230) << "its blink due at the next quarter second";
    lights.Send(250);
    EXPECT_EQ(output.Take(3), (Lines{"B0 29 00"}));
    EXPECT_EQ(output.Take(0), (Lines{"B0 29 00"}));

    // A device that appears is lit from the last map; one that went is sent
    // nothing more (its output went with it).
    lights.SetDevices({{3, "nanoKONTROL2"}, {5, "Launchpad"}});
    lights.Send(500);
    EXPECT_EQ(output.Take(5), (Lines{"90 24 3C", "B0 29 3F"}));
    EXPECT_EQ(output.Take(3), (Lines{"B0 29 7F"}));
    EXPECT_TRUE(output.Take(0).empty());

    // Turned off: what was lit goes dark, and nothing is due after.
    lights.SetOn(false);
    lights.Send(600);
    EXPECT_EQ(output.Take(3), (Lines{"90 24 00", "B0 29 00"}));
    EXPECT_EQ(output.Take(5), (Lines{"90 24 00", "B0 29 00"}));
    EXPECT_EQ(lights.DueInMs(600), -1);

    // On again, then a port chosen in place of the others (or Exit): all
    // dark at once, before the outputs close, whatever the bounds.
    lights.SetOn(true);
    lights.Send(700);
    output.Take(3);
    output.Take(5);
    lights.DarkenAll();
    EXPECT_EQ(output.Take(3), (Lines{"90 24 00", "B0 29 00"}));
    EXPECT_EQ(output.Take(5), (Lines{"90 24 00", "B0 29 00"}));
    EXPECT_TRUE(lights.Devices().empty());
}

TEST(ControllerLights, ADeviceThatTakesNoMoreDropsTheRestAndTheLogSaysSoOnce)
{
    ScratchFolder folder;
    Logger::EnableFile();
    Logger::SetLogFile(folder.File("keyloom.log"));
    FakeOutput output;
    ControllerLights lights(output);
    MidiMap map;
    for (int32_t note = 0; note < 8; ++note)
        map.AddLearnedEntry(0, note, PressRelease);
    lights.ShowMap(map, -1);
    lights.SetDevices({{1, "pads"}});
    lights.SetOn(true);
    output.roomOf[1] = 3;
    EXPECT_EQ(lights.Send(0), 3u) << "three taken, the rest dropped";
    EXPECT_EQ(lights.DueInMs(0), ControllerLights::REFUSAL_PAUSE_MS) << "the device is given time";
    EXPECT_EQ(lights.Send(50), 0u);
    output.roomOf[1] = 0;
    EXPECT_EQ(lights.Send(100), 0u) << "refused again";
    output.roomOf.erase(1);
    EXPECT_EQ(lights.Send(200), 5u) << "once it takes them, the dropped ones go";
    EXPECT_EQ(output.Take(1).size(), 8u);
    Logger::DisableFile();
    std::ifstream log(folder.File("keyloom.log"));
    int said = 0;
    for (std::string line; std::getline(log, line);)
        said += line.find("Lights: pads takes no more messages now; the rest is dropped") != std::string::npos;
    EXPECT_EQ(said, 1);
}
} // namespace
