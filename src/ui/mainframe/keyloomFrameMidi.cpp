// The main window's half of the MIDI input: the port choice filled from
// what MidiInput answers, the monitor's notes, and the GUI thread's wake-up
// that takes the messages as they arrive. What the ports and the service
// decide is MidiInput's; the MIDI service is behind the back end that
// src/midi/backends chooses.
#include "ui/mainframe/keyloomFrame.h"

#include <wx/timer.h>

#include <algorithm>

#include "app/Logger.h"
#include "app/RateLimiter.h"
#include "midi/MidiDecoding.h"
#include "midi/backends/MidiBackends.h"
#include "midi/window/MidiWakeUp.h"
#include "ui/MidiMonitorWindow.h"

namespace
{
MidiInput::Clock& MidiClockOfNewWindows()
{
    static MidiInput::Clock clock;
    return clock;
}
} // namespace

void keyloomFrame::UseMidiClock(MidiInput::Clock clock)
{
    MidiClockOfNewWindows() = std::move(clock);
}

RateLimiter::Clock keyloomFrame::MidiClockOfNewWindow()
{
    const MidiInput::Clock& clock = MidiClockOfNewWindows();
    return clock ? RateLimiter::Clock(clock) : RateLimiter::Clock(&SteadyClockMs);
}

void keyloomFrame::StartMidiProcessing()
{
    MidiInput::Clock clock = MidiClockOfNewWindows();
    m_midi = std::make_unique<MidiInput>(MakeMidiBackend(), RememberedPort(),
                                         clock ? clock : MidiInput::Clock(&MidiInput::WallClockMs));
    // Only the idle-CPU benchmark turns the once-a-second port look off.
    m_midi->SetPolling(!wxGetEnv("KEYLOOM_NO_PORT_POLLING", nullptr));
    // KEYLOOM_MIDI_TIMER_RULE brings back the 100 ms tick, for the latency
    // benchmark's comparison only.
    m_wakeUp = std::make_unique<MidiWakeUp>(
        *m_midi, [this] { return ProcessMidi(); }, wxGetEnv("KEYLOOM_MIDI_TIMER_RULE", nullptr));
    m_timerRule = !m_wakeUp->Working();
    if (m_timerRule && !wxGetEnv("KEYLOOM_MIDI_TIMER_RULE", nullptr))
        Logger::Warn("MIDI input: no wake-up from the MIDI thread, messages are taken every 100 ms");
    // KEYLOOM_LATENCY_PROBE names a file the benchmark reads learned rows' times from.
    if (wxString probe; wxGetEnv("KEYLOOM_LATENCY_PROBE", &probe) && !probe.empty())
        m_latencyProbe = std::fopen(probe.fn_str(), "a");
    // Without the timer rule the first tick starts the input of a window
    // never drawn; later ticks come only when something is due.
    if (m_timerRule)
        m_midiTimer.Start(TIMER_RULE_MS, wxTIMER_CONTINUOUS);
    else
        m_midiTimer.StartOnce(HOUSEKEEPING_MS);
}

// An idle editor keeps no timer for MIDI: the next tick is set for the
// earliest thing due (a ports look while the service is away or cannot tell
// of changes, the loss line, the feedback's expiry, a movement to settle)
// and for nothing else.
void keyloomFrame::ScheduleHousekeeping()
{
    if (m_timerRule || !m_midiStarted || !m_midi)
        return;
    int64_t due = m_midi->HousekeepingDueInMs();
    // The gesture's text in the status bar goes when its time is up.
    if (const int64_t note = m_notes.DueInMs(); note >= 0 && (due < 0 || note < due))
        due = note;
    // A movement that stopped undecided learns once its quiet gap is over.
    if (const int64_t settle = m_intake.SettleDueInMs(MidiClockNow()); settle >= 0 && (due < 0 || settle < due))
        due = settle;
    if (due < 0)
    {
        m_midiTimer.Stop();
        return;
    }
    const int64_t at = SteadyClockMs() + due;
    if (m_midiTimer.IsRunning() && m_housekeepingAtMs <= at)
        return;
    m_housekeepingAtMs = at;
    m_midiTimer.StartOnce(static_cast<int>(std::max<int64_t>(due, 1)));
}

void keyloomFrame::StopMidiProcessing()
{
    m_midiTimer.Stop();
    m_wakeUp.reset();
    if (m_latencyProbe)
        std::fclose(m_latencyProbe);
    m_latencyProbe = nullptr;
}

// The library's probe of the MIDI services and the configuration read wait
// until the window is on the screen.
void keyloomFrame::StartMidiInput()
{
    if (m_midiStarted)
        return;
    m_midiStarted = true;
    ShowMidi(m_midi->Start());
}

void keyloomFrame::CloseMidiInput()
{
    // The lights go dark while their outputs are still open.
    DarkenLights();
    m_midi->CloseOutputs();
    m_midi->Stop();
}

void keyloomFrame::ShowMidi(const MidiInput::Shown& shown)
{
    if (shown.portsChanged)
    {
        const MidiInput::PortView view = m_midi->Ports();
        m_portChoice->Clear();
        for (const wxString& item : view.items)
            m_portChoice->Append(item);
        m_portChoice->Enable(view.enabled);
        m_portChoice->SetSelection(view.selection >= 0 ? view.selection : wxNOT_FOUND);
        Layout();
    }
    if (shown.portsChanged || shown.selectionChanged)
    {
        if (const wxString tip = m_midi->Ports().tooltip; !tip.empty())
            m_portChoice->SetToolTip(tip);
        else
            m_portChoice->UnsetToolTip();
    }
    for (const wxString& line : shown.notes)
    {
        const MonitorRow row = NoteRow(line);
        AddMonitorRows(std::span<const MonitorRow>(&row, 1));
    }
    // Times count from the opening.
    if (shown.portOpened)
        m_intake.PortOpened(MidiClockNow());
    for (const uint8_t source : shown.sourcesOpened)
        m_intake.SourceOpened(source, MidiClockNow());
    // The monitor names the device of each row.
    for (int32_t source = 0; source < MAX_MIDI_SOURCES; ++source)
        m_intake.SetDeviceName(static_cast<uint8_t>(source), m_midi->DeviceName(static_cast<uint8_t>(source)));
    ShowLights();
    ScheduleHousekeeping();
}

void keyloomFrame::OnActivate(wxActivateEvent& event)
{
    ShowMidi(m_midi->Activated());
    event.Skip();
}

void keyloomFrame::OnRefreshMidi(wxCommandEvent& event)
{
    ShowMidi(m_midi->Refresh());
    event.Skip();
}

void keyloomFrame::OnPortSelected(wxCommandEvent& event)
{
    // What this port choice closes goes dark first.
    DarkenLights();
    ShowMidi(m_midi->Pick(m_portChoice->GetSelection()));
    event.Skip();
}

void keyloomFrame::OnMidiMonitor(wxCommandEvent& event)
{
    ShowMidiMonitor();
    event.Skip();
}

void keyloomFrame::ShowMidiMonitor()
{
    if (MidiMonitorWindow* monitor = m_monitorWindow.get())
    {
        monitor->Raise();
        return;
    }
    m_monitorWindow = new MidiMonitorWindow(this, *m_monitorModel);
    m_monitorWindow->m_addEntry = [this](const MonitorRow& row, int32_t kind) { AddFromMonitor(row, kind); };
    m_monitorWindow->Show();
}

void keyloomFrame::PostMidiMessage(const std::vector<unsigned char>& message)
{
    m_midi->Receive(message.data(), message.size(), MidiClockNow());
}

// The port look, the status bar's expiry and the loss line of a burst's
// end, when one is due (with the timer rule, messages too, every 100 ms).
void keyloomFrame::OnMidiTimer(wxTimerEvent& event)
{
    StartMidiInput(); // a window never drawn still starts it
    if (!m_processingMidi)
    {
        // The timer rule takes the messages at every tick; otherwise a tick
        // may be due for a movement that settles now.
        if (m_timerRule || m_intake.SettleDueInMs(MidiClockNow()) == 0)
            ProcessMidi();
        m_processingMidi = true;
        if (const wxString line = m_midi->LossLine(0); !line.empty())
            Logger::Warn(line);
        if (m_midi->PollDue(m_timerRule))
            ShowMidi(m_midi->Poll());
        if (m_notes.Expire())
            m_statusBar->SetStatusText(wxEmptyString, 2);
        m_processingMidi = false;
    }
    ScheduleHousekeeping();
    event.Skip();
}
