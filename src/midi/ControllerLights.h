// "Light mapped controls" over every lit device: one FeedbackPlanner for
// each input source whose device has an output of its own, in that device's
// colours, fed the map's plan after every change, and a send of what is due
// that never waits: a device that takes no more drops the rest (it goes
// again later) and the log says so once. The output and the time are
// given, so a fake output and a number for the clock check every case.
// Runs on the GUI thread.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <wx/string.h>

#include "map/MidiMap.h"
#include "midi/FeedbackPlanner.h"

// Where the lights go: the output of the device open as `source`. False
// when it did not take the message now.
class LightsOutput
{
public:
    virtual ~LightsOutput() = default;
    virtual bool Send(int32_t source, const unsigned char* bytes, size_t size) = 0;
};

// An input source whose device has an output of its own, and the device's name.
struct LitDevice
{
    int32_t source = -1;
    wxString name;

    friend bool operator==(const LitDevice&, const LitDevice&) = default;
};

class ControllerLights
{
public:
    // A device that refused a message is sent nothing for this long.
    static constexpr int64_t REFUSAL_PAUSE_MS = 100;

    explicit ControllerLights(LightsOutput& output);
    ~ControllerLights();
    ControllerLights(const ControllerLights&) = delete;
    ControllerLights& operator=(const ControllerLights&) = delete;

    // The option: off plans nothing, so what was lit goes dark within the
    // bounds.
    void SetOn(bool on);
    bool On() const { return m_on; }
    // The map or the selection changed: every device is planned again.
    void ShowMap(const MidiMap& map, int32_t selected);
    // The devices that may be lit now. One no longer listed is forgotten
    // (its output went with it); a new one is planned from the last map.
    void SetDevices(const std::vector<LitDevice>& devices);
    const std::vector<LitDevice>& Devices() const { return m_listed; }

    // Sends what is due at `nowMs`; the number of messages sent.
    size_t Send(int64_t nowMs);
    // Milliseconds until Send has something to do; -1: nothing until a change.
    int64_t DueInMs(int64_t nowMs) const;

    // A message from `source` that is only the echo of what was sent to it.
    bool TakeEcho(int32_t source, uint8_t status, uint8_t number, uint8_t value, int64_t nowMs);

    // Everything lit goes dark at once, before the outputs close (a port
    // chosen in place of the others, Exit); the devices are forgotten.
    void DarkenAll();

private:
    struct Device;
    Device* Find(int32_t source);
    void SendAll(Device& device, const std::vector<FeedbackMessage>& messages, size_t& sent, int64_t nowMs, bool retry);

    LightsOutput& m_output;
    bool m_on = false;
    std::vector<PlannedLight> m_plan; // of the last map, whatever the option
    std::vector<LitDevice> m_listed;
    std::vector<std::unique_ptr<Device>> m_devices;
};
