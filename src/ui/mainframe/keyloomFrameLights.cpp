// The main window's half of "Light mapped controls": the View menu's check
// item, remembered between runs, and the hand-off to ControllerLights of
// every change of the map, the selection and the open ports. What each
// device shows, how fast and which incoming message is an echo is the
// core's; the window only sends what it is told when it is told.
#include "ui/mainframe/keyloomFrame.h"

#include <wx/timer.h>

#include <algorithm>
#include <utility>

#include "app/Logger.h"

namespace
{
// A timer of its own: the frame's timer events all go to the MIDI housekeeping.
class LightsTimer : public wxTimer
{
public:
    explicit LightsTimer(std::function<void()> fire) : m_fire(std::move(fire)) {}
    void Notify() override { m_fire(); }

private:
    std::function<void()> m_fire;
};
} // namespace

void keyloomFrame::StartLights()
{
    m_lightsClock = MidiClockOfNewWindow();
    m_lightsOutput = std::make_unique<MidiInputLights>(*m_midi);
    m_lights = std::make_unique<ControllerLights>(*m_lightsOutput);
    m_lightsTimer = std::make_unique<LightsTimer>([this] { ShowLights(); });
    m_lights->ShowMap(m_editor.Map(), m_editor.Selection());
    const bool on = RememberedPort().LoadLights();
    m_lightsItem->Check(on);
    m_lights->SetOn(on);
    m_lightsSubscription = m_editor.Subscribe(
        [this](const MapChange& change)
        {
            if (change.rows == MapChange::Rows::None && !change.selection)
                return;
            m_lights->ShowMap(m_editor.Map(), m_editor.Selection());
            ShowLights();
        });
    // A device sending back what it was just sent learns nothing from it.
    m_intake.SetEchoFilter(
        [this](uint8_t source, const DecodedMessage& message)
        {
            return m_lights->TakeEcho(source, static_cast<uint8_t>((message.type << 4) | message.channel),
                                      static_cast<uint8_t>(message.data1), static_cast<uint8_t>(message.data2),
                                      m_lightsClock());
        });
}

void keyloomFrame::ShowLights()
{
    if (!m_lights || !m_midi)
        return;
    if (m_midi->SourcesGeneration() != m_lightsGeneration)
    {
        m_lightsGeneration = m_midi->SourcesGeneration();
        m_lights->SetDevices(LitDevicesOf(*m_midi));
    }
    const int64_t now = m_lightsClock();
    m_lights->Send(now);
    if (const int64_t due = m_lights->DueInMs(now); due >= 0)
        m_lightsTimer->StartOnce(static_cast<int>(std::max<int64_t>(due, 1)));
    else
        m_lightsTimer->Stop();
}

void keyloomFrame::DarkenLights()
{
    if (!m_lights)
        return;
    m_lights->DarkenAll();
    // Read again after the port change: the devices left are lit afresh.
    m_lightsGeneration = UINT64_MAX;
    m_lightsTimer->Stop();
}

void keyloomFrame::OnLightMappedControls(wxCommandEvent& event)
{
    const bool on = event.IsChecked();
    Logger::Info(on ? "Light mapped controls: on" : "Light mapped controls: off");
    m_lights->SetOn(on);
    RememberedPort().SaveLights(on);
    ShowLights();
    event.Skip();
}
