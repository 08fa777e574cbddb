// The lights' side of MidiInput: the output of the device open as a source,
// and which open sources may be lit (those whose device has an output of
// its own; MidiInput never pairs a pass-through port or the editor's own).
#pragma once

#include <vector>

#include "midi/ControllerLights.h"
#include "midi/MidiInput.h"

class MidiInputLights : public LightsOutput
{
public:
    explicit MidiInputLights(MidiInput& input) : m_input(input) {}
    bool Send(int32_t source, const unsigned char* bytes, size_t size) override
    {
        return m_input.SendToSource(source, bytes, size);
    }

private:
    MidiInput& m_input;
};

inline std::vector<LitDevice> LitDevicesOf(const MidiInput& input)
{
    std::vector<LitDevice> devices;
    for (const int32_t source : input.OpenSources())
        if (input.SourceHasOutput(source))
            devices.push_back({source, input.SourceDeviceName(source)});
    return devices;
}
