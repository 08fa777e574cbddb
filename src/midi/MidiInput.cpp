#include "midi/MidiInput.h"

#include <algorithm>

#include <wx/time.h>
#include <wx/translation.h>

#include "app/Logger.h"
#include "midi/MidiDecoding.h"
#include "midi/MidiDevices.h"

namespace
{
void ReceiveBytes(const unsigned char* bytes, size_t size, int32_t source, void* context)
{
    static_cast<MidiInput*>(context)->Receive(bytes, size, MidiClockNow(), source);
}
} // namespace

int64_t MidiInput::WallClockMs()
{
    return wxGetLocalTimeMillis().GetValue();
}

MidiInput::MidiInput(std::unique_ptr<MidiBackend> backend, RememberedPort remembered, Clock clock)
    : m_backend(std::move(backend)), m_remembered(std::move(remembered)), m_clock(std::move(clock)),
      m_lossLine(LOSS_LINE_MS, [this] { return m_clock(); })
{
    m_backend->SetReceiver(&ReceiveBytes, this);
    m_backend->SetChangeNotice(&MidiInput::OnChangeNotice, this);
}

MidiInput::~MidiInput()
{
    // A notice on its way finishes before Stop lets go of the client.
    m_backend->SetChangeNotice(nullptr, nullptr);
    Stop();
}

MidiInput::Shown MidiInput::Start()
{
    if (m_started)
        return {};
    StartClient();
    return m_activated ? ShowPorts() : Shown{};
}

// The configuration read and the library's probe of the services take
// long enough to be kept out of the way of the window's first paint.
void MidiInput::StartClient()
{
    if (m_started)
        return;
    m_started = true;
    m_chooser = PortChooser(m_remembered.Load());
    m_backend->CreateClient();
}

MidiInput::Shown MidiInput::Activated()
{
    m_activated = true;
    return m_started ? ShowPorts() : Shown{};
}

MidiInput::Shown MidiInput::ShowPorts()
{
    if (m_portsShown)
        return {};
    m_portsShown = true;
    return RefreshPorts();
}

void MidiInput::Stop()
{
    if (m_backend->HasClient())
    {
        CloseOutputs();
        ClosePort();
    }
    m_backend->DropClient();
    m_chooser.Closed();
    ForgetSources();
}

void MidiInput::ForgetSources()
{
    bool any = false;
    for (size_t source = 0; source < m_sourceNames.size(); ++source)
    {
        any = any || !m_sourceNames[source].empty() || !m_sinkOutputs[source].empty();
        m_sourceNames[source].clear();
        m_sinkOutputs[source].clear();
    }
    m_outputFailed.fill(false);
    if (any)
        ++m_sourcesGeneration;
}

// A client that the service shut down, or that never reached one, answers
// nothing however often it is asked: a refresh is the user's way to make a
// new one.
MidiInput::Shown MidiInput::Refresh()
{
    StartClient();
    m_portsShown = true;
    if (!m_backend->HasClient() || !m_serviceAnswered)
        m_serviceLost = true;
    return RefreshPorts();
}

MidiInput::Shown MidiInput::RefreshPorts()
{
    if (m_serviceLost)
        RenewClient();
    std::vector<wxString> names = ScanPorts();
    if (m_serviceLost && RenewClient())
        names = ScanPorts();
    // Only a client known dead is tried again at every poll.
    if (!m_clientDead)
        m_serviceLost = false;
    Shown shown;
    Apply(m_chooser.Refresh(names), shown);
    shown.portsChanged = true;
    return shown;
}

MidiInput::Shown MidiInput::Poll()
{
    // Before the first activation the ports have not been shown at all.
    if (!m_portsShown || !m_backend->HasClient())
        return {};
    // While the service is away, tries back off ("Refresh Midi" tries at once).
    if (m_serviceLost && !m_retry.Due(m_clock()))
        return {};
    bool renewed = m_serviceLost && RenewClient();
    // A service that did not answer is not asked every second (each try
    // leaves the libraries' notes in the log); "Refresh Midi" asks again.
    if (!renewed && !m_serviceAnswered && !m_clientDead)
        return {};
    std::vector<wxString> names = ScanPorts();
    if (!renewed && m_serviceLost && m_retry.Due(m_clock()) && RenewClient())
    {
        renewed = true;
        names = ScanPorts();
    }
    // A new client has nothing open: the chosen port opens again.
    Shown shown;
    Apply(renewed ? m_chooser.Refresh(names) : m_chooser.Update(names), shown);
    return shown;
}

MidiInput::Shown MidiInput::Pick(int32_t index)
{
    Shown shown;
    if (index < 0 || static_cast<size_t>(index) >= m_chooser.Shown().size())
        return shown;
    const wxString name = m_chooser.Shown()[static_cast<size_t>(index)].name;
    Apply(m_chooser.Pick(index), shown);
    // Identical devices differ by the service's address only, which changes
    // with every plug-in: a twin is remembered by its numbered name.
    std::vector<wxString> listed;
    for (const wxString& port : m_libraryNames)
        if (!port.empty())
            listed.push_back(port);
    m_remembered.Save(name == ALL_INPUTS_TEXT ? name : RememberedNameOf(listed, name));
    shown.selectionChanged = true;
    return shown;
}

MidiInput::PortView MidiInput::Ports() const
{
    PortView view;
    const std::vector<ShownPort>& shown = m_chooser.Shown();
    if (shown.empty())
    {
        view.items.push_back(_("No midi"));
        return view;
    }
    view.enabled = true;
    // Identical devices read as their numbered names ("APC MINI #2"); the
    // tooltip gives the full port name.
    for (const ShownPort& port : shown)
    {
        const wxString twin = port.gone ? wxString() : TwinNameOf(m_devices, port.name);
        view.items.push_back(twin.empty() ? ShownPortText(port) : twin);
    }
    view.selection = m_chooser.Selection();
    // Two ports of one device often differ only at the end of the name.
    if (m_chooser.AllInputs())
    {
        view.tooltip = "All MIDI inputs:";
        const std::vector<wxString> open = OpenPorts();
        for (size_t i = 0; i < open.size(); ++i)
            view.tooltip += (i == 0 ? " " : ", ") + open[i];
        if (open.empty())
            view.tooltip += " none open";
    }
    else if (view.selection >= 0)
        view.tooltip = shown[static_cast<size_t>(view.selection)].name;
    return view;
}

bool MidiInput::PollDue(bool timerRule)
{
    if (!m_polling)
        return false;
    if (!timerRule)
        return PortsWantPolling();
    if (--m_ticksToPoll > 0)
        return false;
    m_ticksToPoll = POLL_TICKS;
    return true;
}

// A client that tells of its changes is looked at only when it does, as
// long as its service answers; a service away is tried on the back-off's
// schedule, and a library that tells nothing is looked at every second.
bool MidiInput::PortsWantPolling() const
{
    if (m_serviceLost || m_clientDead)
        return true;
    return m_serviceAnswered && !m_backend->NoticesChanges();
}

// The library's thread: the next wake-up looks at the ports.
void MidiInput::OnChangeNotice(void* self)
{
    auto* input = static_cast<MidiInput*>(self);
    input->m_changeNoticed.store(true, std::memory_order_release);
    input->WakeOnce();
}

bool MidiInput::TakeChangeNotice()
{
    return m_changeNoticed.exchange(false, std::memory_order_acq_rel) && m_polling;
}

int64_t MidiInput::HousekeepingDueInMs() const
{
    const int64_t now = m_clock();
    int64_t due = -1;
    const auto atMost = [&due](int64_t ms)
    {
        ms = std::max<int64_t>(ms, 0);
        if (due < 0 || ms < due)
            due = ms;
    };
    if (m_polling && m_portsShown && m_backend->HasClient() && PortsWantPolling())
        atMost(m_serviceLost && m_retry.InOutage() ? m_retry.NextTryMs() - now : POLL_MS);
    if (m_lostUntold > 0)
        atMost(m_lossLine.WaitMs());
    if (m_feedbackUntilMs >= 0)
        atMost(m_feedbackUntilMs - now);
    return due;
}

// The service behind the client went away (a JACK server restarted): that
// client never answers again, so a new one is made the way the first was.
// The old one stays until a new one reaches a service, so there is always
// one to ask; the next poll or refresh tries again meanwhile.
bool MidiInput::RenewClient()
{
    std::string closeError;
    if (!m_backend->RenewClient(!m_retry.NotesWanted(), closeError))
    {
        m_retry.Failed(m_clock());
        return false;
    }
    if (!closeError.empty())
        Logger::Error(wxString::Format("Cannot close MIDI port \"%s\": %s", m_chooser.OpenName(),
                                       wxString::FromUTF8(closeError)));
    m_retry.Succeeded();
    m_chooser.Closed();
    ForgetSources();
    // A device whose output failed may take it from the new client.
    m_outputFailuresLogged.clear();
    m_clientDead = false;
    m_serviceLost = false;
    m_noServiceLogged = false;
    Logger::Warn("MIDI input reconnected to the MIDI service");
    return true;
}

std::vector<wxString> MidiInput::ScanPorts()
{
    std::vector<wxString> names;
    m_libraryNames.clear();
    m_libraryOutputs.clear();
    bool answered = false;
    if (m_backend->HasClient())
    {
        const MidiPortScan scan = m_backend->Scan();
        answered = scan.answered;
        // Kept at its number even when empty (it vanished since the count),
        // so a name's index is the library's port number.
        for (const std::string& name : scan.names)
        {
            m_libraryNames.push_back(PortNameFromLibrary(name));
            // The editor's own outputs (the lights) are listed by the
            // service too; they are never a port to choose.
            if (!name.empty() && !IsOwnPort(m_libraryNames.back()))
                names.push_back(m_libraryNames.back());
        }
        std::vector<wxString> outputs;
        for (const std::string& name : scan.outputs)
        {
            m_libraryOutputs.push_back(PortNameFromLibrary(name));
            if (!name.empty())
                outputs.push_back(m_libraryOutputs.back());
        }
        m_devices = ListMidiDevices(names, outputs);
        if (m_backend->ClientShutDown())
        {
            // Its outputs send nothing any more; the lights must know.
            if (!m_clientDead)
                for (size_t sink = 0; sink < m_sinkOutputs.size(); ++sink)
                    CloseOutput(sink);
            m_clientDead = true;
        }
        // A service that was never there is not asked again at every poll:
        // only "Refresh Midi" does that.
        if (m_clientDead)
            m_serviceLost = true;
    }
    if (!m_backend->HasClient())
        m_devices.clear();
    m_serviceAnswered = answered;
    // The one line a start without MIDI leaves on the terminal.
    if (answered)
        m_noServiceLogged = false;
    else if (!m_noServiceLogged)
    {
        m_noServiceLogged = true;
        Logger::Warn("No MIDI input service (ALSA sequencer, JACK)");
    }
    return names;
}

void MidiInput::Apply(const PortChooser::Action& action, Shown& shown)
{
    if (action.listChanged)
        shown.portsChanged = true;
    if (action.close)
    {
        ClosePort();
        m_chooser.Closed();
    }
    for (const wxString& name : action.closeSome)
        CloseSource(name);
    for (const wxString& line : action.log)
        Logger::Warn(line);
    shown.notes.insert(shown.notes.end(), action.notes.begin(), action.notes.end());
    if (!action.open.empty())
        OpenByName(action.open, true, shown);
    for (const wxString& name : action.openMore)
        OpenByName(name, false, shown);
}

void MidiInput::ClosePort()
{
    for (size_t source = 0; source < m_sourceNames.size(); ++source)
        if (!m_sourceNames[source].empty())
            CloseSource(m_sourceNames[source]);
    // A port the backend holds under no name (a failed open) goes too.
    std::string error;
    m_backend->Close(0, error);
}

void MidiInput::CloseSource(const wxString& name)
{
    for (size_t source = 0; source < m_sourceNames.size(); ++source)
    {
        if (m_sourceNames[source] != name)
            continue;
        CloseOutput(source);
        m_outputFailed[source] = false;
        std::string error;
        if (!m_backend->Close(static_cast<int32_t>(source), error))
            Logger::Error(wxString::Format("Cannot close MIDI port \"%s\": %s", name, wxString::FromUTF8(error)));
        m_sourceNames[source].clear();
        ++m_sourcesGeneration;
    }
}

void MidiInput::CloseOutput(size_t sink)
{
    if (sink >= m_sinkOutputs.size() || m_sinkOutputs[sink].empty())
        return;
    std::string error;
    if (!m_backend->CloseOutput(static_cast<int32_t>(sink), error))
        Logger::Error(
            wxString::Format("Cannot close MIDI output \"%s\": %s", m_sinkOutputs[sink], wxString::FromUTF8(error)));
    m_sinkOutputs[sink].clear();
}

void MidiInput::CloseOutputs()
{
    for (size_t sink = 0; sink < m_sinkOutputs.size(); ++sink)
        CloseOutput(sink);
}

std::vector<int32_t> MidiInput::OpenSources() const
{
    std::vector<int32_t> sources;
    for (size_t source = 0; source < m_sourceNames.size(); ++source)
        if (!m_sourceNames[source].empty())
            sources.push_back(static_cast<int32_t>(source));
    return sources;
}

const MidiDevice* MidiInput::SourceDevice(int32_t source) const
{
    if (source < 0 || source >= MAX_MIDI_SOURCES)
        return nullptr;
    const wxString& port = m_sourceNames[static_cast<size_t>(source)];
    if (port.empty())
        return nullptr;
    for (const MidiDevice& device : m_devices)
        if (device.input == port)
            return &device;
    return nullptr;
}

wxString MidiInput::SourceDeviceName(int32_t source) const
{
    const MidiDevice* device = SourceDevice(source);
    return device ? device->name : wxString();
}

bool MidiInput::SourceHasOutput(int32_t source) const
{
    const MidiDevice* device = SourceDevice(source);
    return device && !device->output.empty();
}

// The output is opened at the first message, so a device is never given a
// port of ours before there is something to show on it.
bool MidiInput::SendToSource(int32_t source, const unsigned char* bytes, size_t size)
{
    const MidiDevice* device = SourceDevice(source);
    if (!device || device->output.empty() || m_clientDead || !m_backend->HasClient())
        return false;
    const auto sink = static_cast<size_t>(source);
    if (m_sinkOutputs[sink] != device->output)
    {
        CloseOutput(sink);
        // One failed try while the input stays open: a map's worth of
        // lights would otherwise try again for every control. Plugging the
        // device in again tries afresh.
        if (m_outputFailed[sink])
            return false;
        const int32_t number = FindPortNumber(m_libraryOutputs, device->output);
        std::string error = "no such port";
        if (number < 0 || !m_backend->OpenOutput(number, source, error))
        {
            m_outputFailed[sink] = true;
            if (std::find(m_outputFailuresLogged.begin(), m_outputFailuresLogged.end(), device->name) ==
                m_outputFailuresLogged.end())
            {
                m_outputFailuresLogged.push_back(device->name);
                Logger::Error(wxString::Format("Cannot open MIDI output \"%s\" of %s: %s", device->output, device->name,
                                               wxString::FromUTF8(error)));
            }
            return false;
        }
        m_sinkOutputs[sink] = device->output;
    }
    return m_backend->Send(source, bytes, size);
}

wxString MidiInput::SourceName(uint8_t source) const
{
    return source < m_sourceNames.size() ? m_sourceNames[source] : wxString();
}

wxString MidiInput::DeviceName(uint8_t source) const
{
    const wxString port = SourceName(source);
    if (port.empty())
        return port;
    return DeviceNameOf(m_devices, port);
}

std::vector<wxString> MidiInput::OpenPorts() const
{
    std::vector<wxString> names;
    for (const wxString& name : m_sourceNames)
        if (!name.empty())
            names.push_back(name);
    return names;
}

// The number is looked up now, in the library's current list: numbers shift
// whenever a port before this one comes or goes.
bool MidiInput::OpenByName(const wxString& name, bool alone, Shown& shown)
{
    if (!m_backend->HasClient())
        return false;
    if (alone)
        ClosePort();
    int32_t source = 0;
    while (source < MAX_MIDI_SOURCES && !m_sourceNames[static_cast<size_t>(source)].empty())
        ++source;
    if (source == MAX_MIDI_SOURCES)
    {
        Logger::Error(
            wxString::Format("Cannot open MIDI port \"%s\": %d ports are open already", name, MAX_MIDI_SOURCES));
        return false;
    }
    ScanPorts();
    int32_t number = FindPortNumber(m_libraryNames, name);
    if (number < 0)
    {
        Apply(m_chooser.OpenMissing(name), shown);
        shown.portsChanged = true;
        return false;
    }
    std::string error;
    bool opened = m_backend->Open(number, source, error);
    if (!opened && alone && RenewClient())
    {
        // The service had gone and is back: once more with a new client.
        ScanPorts();
        number = FindPortNumber(m_libraryNames, name);
        std::string again;
        opened = number >= 0 && m_backend->Open(number, source, again);
    }
    if (!opened)
    {
        // The next poll makes a new client once the service is back.
        m_serviceLost = true;
        Logger::Error(wxString::Format("Cannot open MIDI port \"%s\": %s", name, wxString::FromUTF8(error)));
        return false;
    }
    m_chooser.Opened(name);
    m_sourceNames[static_cast<size_t>(source)] = name;
    ++m_sourcesGeneration;
    // A pair never spans two devices. Whatever the parser half read belongs
    // to the port before: the MIDI thread starts afresh at its next delivery.
    m_parserResetPending[static_cast<size_t>(source)].store(true, std::memory_order_release);
    if (alone)
    {
        m_queue.Discard();
        shown.portOpened = true;
    }
    else
        shown.sourcesOpened.push_back(static_cast<uint8_t>(source));
    return true;
}

void MidiInput::Receive(const unsigned char* bytes, size_t size, int64_t timeNs, int32_t source)
{
    if (source < 0 || source >= MAX_MIDI_SOURCES)
        return;
    const auto index = static_cast<size_t>(source);
    if (m_parserResetPending[index].exchange(false, std::memory_order_acquire))
        m_parsers[index].Reset();
    m_parsers[index].Feed(bytes, size, timeNs,
                          [this, source](MidiEvent event)
                          {
                              event.source = static_cast<uint8_t>(source);
                              Queue(event);
                          });
}

// At most one wake-up is ever pending: the GUI thread clears the flag before
// it takes the waiting messages, so whatever arrives after that wakes it again.
void MidiInput::Queue(const MidiEvent& event)
{
    m_queue.Push(event);
    WakeOnce();
}

void MidiInput::WakeOnce()
{
    if (m_wake && !m_wakePending.exchange(true, std::memory_order_acq_rel))
        m_wake(m_wakeContext);
}

bool MidiInput::BeginBatch(bool fromPaceTimer)
{
    if (fromPaceTimer)
        m_paced = false;
    else if (m_paced)
        return false; // the pace timer takes the next batch
    m_wakePending.store(false, std::memory_order_release);
    return true;
}

MidiInput::NextBatch MidiInput::EndBatch(size_t waitingAtStart)
{
    if (!m_wake || m_queue.Size() == 0)
        return NextBatch::OnWakeUp;
    if (waitingAtStart >= FLOOD_BATCH)
    {
        // A flood: the next batch after a tick's time, as the timer took
        // them, so the window still draws and answers in between. Until
        // then no message wakes it.
        m_paced = true;
        m_wakePending.store(true, std::memory_order_release);
        return NextBatch::Paced;
    }
    if (!m_paced && !m_wakePending.exchange(true, std::memory_order_acq_rel))
        return NextBatch::WakeAgain;
    return NextBatch::OnWakeUp;
}

// Losses are told even with the monitor closed, in one line per burst at
// most once a second, however long the flood.
wxString MidiInput::LossLine(uint64_t dropped)
{
    m_lostUntold += dropped;
    if (m_lostUntold == 0)
        return {};
    if (!m_lossLine.Allow())
        return {};
    const wxString line = wxString::Format(m_lostUntold == 1 ? "MIDI input: %llu message dropped, queue full"
                                                             : "MIDI input: %llu messages dropped, queue full",
                                           static_cast<unsigned long long>(m_lostUntold));
    m_lostUntold = 0;
    return line;
}

std::optional<MidiInput::Feedback> MidiInput::GestureFeedback(const MonitorRow& row, const wxString& pendingPrompt)
{
    if (row.outcome == MonitorOutcome::MapFull)
        return std::nullopt;
    const wxString outcome = MonitorCellText(row, MidiMonitor::OUTCOME);
    if (!pendingPrompt.empty())
        return Feedback{outcome + wxString::FromUTF8(" \u2013 ") + pendingPrompt, false};
    return Feedback{outcome, true};
}

bool MidiInput::FeedbackExpired()
{
    if (m_feedbackUntilMs < 0 || m_clock() < m_feedbackUntilMs)
        return false;
    m_feedbackUntilMs = -1;
    return true;
}
