/*
 * Keeps one planner per listed device and moves its messages to the output. Changes of map, option
 * or device list only set what each planner wants; nothing goes out until Send is called, and
 * DueInMs tells the caller when that is worthwhile. The last plan is kept apart from the devices,
 * so a new device or a switch back on needs no new map.
 */
#include "midi/ControllerLights.h"

#include <algorithm>
#include <array>

#include "app/Logger.h"

struct ControllerLights::Device
{
    LitDevice listed;
    LightFamily family = LightFamily::FullValue;
    FeedbackPlanner planner;
    bool refusalLogged = false; // "takes no more" is said once per device
    int64_t pausedUntilMs = 0;  // after a refusal the device is given time
};

ControllerLights::ControllerLights(LightsOutput& output) : m_output(output) {}

// Defined here, where Device is complete, because destroying the unique_ptr elements needs the
// full type.
ControllerLights::~ControllerLights() = default;

void ControllerLights::SetOn(bool on)
{
    if (on == m_on)
        return;
    m_on = on;
    for (const std::unique_ptr<Device>& device : m_devices)
        device->planner.SetPlan(m_on ? m_plan : std::vector<PlannedLight>{}, device->family);
}

void ControllerLights::ShowMap(const MidiMap& map, int32_t selected)
{
    // Planned even while off, so SetOn(true) has the current map at hand.
    m_plan = PlanLights(map, selected);
    if (!m_on)
        return;
    for (const std::unique_ptr<Device>& device : m_devices)
        device->planner.SetPlan(m_plan, device->family);
}

void ControllerLights::SetDevices(const std::vector<LitDevice>& devices)
{
    if (devices == m_listed)
        return;
    m_listed = devices;
    // Compares source and name, so a source reopened under another name loses its old planner and
    // colours. This must come before the loop below, whose Find looks at the source alone and
    // would keep the old device.
    std::erase_if(m_devices, [&devices](const std::unique_ptr<Device>& device)
                  { return std::find(devices.begin(), devices.end(), device->listed) == devices.end(); });
    for (const LitDevice& listed : devices)
    {
        if (Find(listed.source))
            continue;
        auto device = std::make_unique<Device>();
        device->listed = listed;
        device->family = LightFamilyOf(listed.name);
        if (m_on)
            device->planner.SetPlan(m_plan, device->family);
        m_devices.push_back(std::move(device));
    }
}

ControllerLights::Device* ControllerLights::Find(int32_t source)
{
    for (const std::unique_ptr<Device>& device : m_devices)
        if (device->listed.source == source)
            return device.get();
    return nullptr;
}

void ControllerLights::SendAll(Device& device, const std::vector<FeedbackMessage>& messages, size_t& sent,
                               int64_t nowMs, bool retry)
{
    for (size_t i = 0; i < messages.size(); ++i)
    {
        const FeedbackMessage& message = messages[i];
        const std::array<unsigned char, 3> bytes{message.status, message.number, message.value};
        if (m_output.Send(device.listed.source, bytes.data(), bytes.size()))
        {
            ++sent;
            continue;
        }
        // The device takes no more now: the rest is dropped, and what the
        // map still wants goes again later.
        if (!device.refusalLogged)
        {
            device.refusalLogged = true;
            Logger::Warn(
                wxString::Format("Lights: %s takes no more messages now; the rest is dropped", device.listed.name));
        }
        device.pausedUntilMs = nowMs + REFUSAL_PAUSE_MS;
        // Take has already marked the whole batch as shown, so the refused message and those after
        // it are handed back. Of five messages refused at i = 2, the last three go again.
        if (retry)
            for (size_t j = i; j < messages.size(); ++j)
                device.planner.Unsent(messages[j]);
        return;
    }
}

size_t ControllerLights::Send(int64_t nowMs)
{
    size_t sent = 0;
    // A paused device is not asked at all, since Take would count messages as sent and spend its
    // rate allowance.
    for (const std::unique_ptr<Device>& device : m_devices)
        if (nowMs >= device->pausedUntilMs)
            SendAll(*device, device->planner.Take(nowMs), sent, nowMs, true);
    return sent;
}

int64_t ControllerLights::DueInMs(int64_t nowMs) const
{
    int64_t due = -1;
    for (const std::unique_ptr<Device>& device : m_devices)
        if (int64_t in = device->planner.DueInMs(nowMs); in >= 0)
        {
            in = std::max(in, device->pausedUntilMs - nowMs);
            // A planner due at once on a device paused for 60 ms more counts as 60; the earliest
            // device wins.
            due = due < 0 ? in : std::min(due, in);
        }
    return due;
}

bool ControllerLights::TakeEcho(int32_t source, uint8_t status, uint8_t number, uint8_t value, int64_t nowMs)
{
    Device* device = Find(source);
    return device && device->planner.TakeEcho(status, number, value, nowMs);
}

void ControllerLights::DarkenAll()
{
    for (const std::unique_ptr<Device>& device : m_devices)
    {
        size_t sent = 0;
        const std::vector<FeedbackMessage> dark = device->planner.DarkenNow();
        SendAll(*device, dark, sent, 0, false);
        if (!dark.empty())
            Logger::Info(wxString::Format("Lights: %zu of %zu controls of %s turned dark", sent, dark.size(),
                                          device->listed.name));
    }
    // No retry above, as the planners end here. Clearing the list too lets SetDevices accept the
    // same devices again.
    m_devices.clear();
    m_listed.clear();
}
