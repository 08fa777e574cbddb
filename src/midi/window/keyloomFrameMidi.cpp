// The main window's MIDI input: the RtMidi object, the port table and choice,
// and learning from incoming messages. The library calls MidiInputCallback on
// its own thread; that path only decodes into m_midiQueue. Everything else
// here runs on the GUI thread, and no RtMidiError leaves this file.
#include "app/window/keyloomFrame.h"

#include <sys/eventfd.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <iostream>

#include <RtMidi.h>
#include <alsa/asoundlib.h>
#include <jack/jack.h>
#include <wx/evtloop.h>
#include <wx/evtloopsrc.h>
#include <wx/strconv.h>
#include <wx/thread.h>
#include <wx/timer.h>

#include "app/Logger.h"
#include "midi/rtmidi/JackMidiInput.h"
#include "midi/MidiDecoding.h"
#include "midi/PairClassification.h"
#include "ui/MidiMonitorWindow.h"

namespace
{
const char* const CLIENT_NAME = "RtMidi Input Client";
const char* const INPUT_PORT_NAME = "RtMidi Input";
constexpr unsigned int LIBRARY_QUEUE_LIMIT = 100;

// The libraries' own notes (no sequencer device, no JACK server, and so on)
// would fill the terminal on every machine without a MIDI service. They go to
// the log file, where they help to trace a fault; the user is told about a
// missing service by one line of our own. The log serves the GUI thread only;
// what the libraries' own threads report (a server gone mid-session) is rare
// and a real fault, so it goes to standard error as the library would print it.
// Set while the libraries have already spoken about the present outage:
// every try to reach the service again says the same, so once is enough.
// GUI thread only.
bool g_quietLibraryNotes = false;

void LibraryNote(const char* library, const std::string& text)
{
    std::string trimmed = text;
    while (!trimmed.empty() && (trimmed.back() == '\n' || trimmed.back() == ' '))
        trimmed.pop_back();
    const size_t start = trimmed.find_first_not_of("\n ");
    if (start == std::string::npos)
        return;
    trimmed.erase(0, start);
    if (!wxThread::IsMain())
    {
        const std::string line = std::string(library) + ": " + trimmed + "\n";
        std::fputs(line.c_str(), stderr);
        return;
    }
    if (g_quietLibraryNotes)
        return;
    Logger::DebugToFile(wxString::Format("%s: %s", library, wxString(trimmed.c_str(), wxConvLibc)));
}

// ALSA reads errno after reporting (as in "return -errno"), so the hooks must
// leave it as they found it, whatever the log does.
void OnAlsaMessage(const char* file, int line, const char* function, int err, const char* format, ...)
{
    const int savedErrno = errno;
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    char where[256];
    std::snprintf(where, sizeof where, "%s:%d (%s) ", file ? file : "?", line, function ? function : "?");
    std::string note = std::string(where) + text;
    if (err != 0)
        note += std::string(": ") + snd_strerror(err);
    LibraryNote("ALSA", note);
    errno = savedErrno;
}

// JACK speaks from its own threads only when the connection to its server
// breaks (the server stopped): the input object is dead from then on.
std::atomic<bool> g_jackConnectionLost{false};

void OnJackMessage(const char* text)
{
    const int savedErrno = errno;
    if (!wxThread::IsMain())
        g_jackConnectionLost = true;
    LibraryNote("JACK", text ? text : "");
    errno = savedErrno;
}

// Both libraries offer a process-wide hook; it must be in place before the
// first client or sequencer is opened.
void InstallLibraryHooks()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    snd_lib_error_set_handler(&OnAlsaMessage);
    jack_set_error_function(&OnJackMessage);
    jack_set_info_function(&OnJackMessage);
}

// RtMidi's constructor reports problems by printing warnings to std::cerr
// before an error callback can exist. While it runs, standard error goes to
// an anonymous file whose text is then logged like the libraries' other
// notes. A file rather than a pipe: a long text can never block the writer.
class StderrToLog
{
public:
    StderrToLog()
    {
        std::cerr.flush();
        std::fflush(stderr);
        m_file = ::memfd_create("keyloom-midi-notes", MFD_CLOEXEC);
        if (m_file < 0)
            return;
        m_saved = ::dup(STDERR_FILENO);
        if (m_saved < 0 || ::dup2(m_file, STDERR_FILENO) < 0)
        {
            Restore();
            ::close(m_file);
            m_file = -1;
        }
    }
    ~StderrToLog()
    {
        if (m_file < 0)
            return;
        std::cerr.flush();
        std::fflush(stderr);
        Restore();
        std::string text;
        char buffer[1024];
        ssize_t n = 0;
        if (::lseek(m_file, 0, SEEK_SET) == 0)
            while ((n = ::read(m_file, buffer, sizeof buffer)) > 0)
                text.append(buffer, static_cast<size_t>(n));
        ::close(m_file);
        LibraryNote("RtMidi", text);
    }
    StderrToLog(const StderrToLog&) = delete;
    StderrToLog& operator=(const StderrToLog&) = delete;

private:
    void Restore()
    {
        if (m_saved < 0)
            return;
        ::dup2(m_saved, STDERR_FILENO);
        ::close(m_saved);
        m_saved = -1;
    }
    int m_file = -1;
    int m_saved = -1;
};

// Once an error callback is set the library stops printing and throwing and
// reports here instead. Warnings (such as a JACK server that is not running)
// are of no use to the user and go to the log file only; the port scan reads
// them to tell a missing service from a service without ports. Errors are
// kept for the operation that caused them to report.
void OnLibraryError(RtMidiError::Type type, const std::string& text, void* userData)
{
    // Only the GUI thread's calls into the library can fail this way; never
    // touch the shared text from anywhere else.
    if (!wxThread::IsMain() || userData == nullptr)
        return;
    auto* texts = static_cast<MidiLibraryTexts*>(userData);
    if (type == RtMidiError::WARNING || type == RtMidiError::DEBUG_WARNING)
    {
        LibraryNote("RtMidi", text);
        texts->warning = text;
        return;
    }
    texts->error = text;
}

RtMidiIn* TryCreate(RtMidi::Api api)
{
    StderrToLog quiet;
    try
    {
        return new KeyloomMidiIn(api, CLIENT_NAME, LIBRARY_QUEUE_LIMIT);
    }
    catch (const RtMidiError& error)
    {
        LibraryNote("RtMidi", error.getMessage());
        return nullptr;
    }
}

unsigned int PortCount(RtMidiIn& midiIn)
{
    try
    {
        return midiIn.getPortCount();
    }
    catch (const RtMidiError&)
    {
        return 0;
    }
}

} // namespace

// The library's default choice throws when its first back end has no service
// (no ALSA sequencer in containers), even if a later one would work. Then each
// compiled back end is tried in turn: the first that lists ports wins,
// otherwise the first that could be created. With none, the result is null
// and the window works without MIDI.
RtMidiIn* keyloomFrame::NewMidiInput()
{
    InstallLibraryHooks();
    // Whatever broke before belongs to an older object.
    g_jackConnectionLost = false;
    RtMidiIn* midiIn = TryCreate(RtMidi::UNSPECIFIED);
    if (!midiIn)
    {
        std::vector<RtMidi::Api> apis;
        RtMidi::getCompiledApi(apis);
        RtMidiIn* firstCreated = nullptr;
        for (const RtMidi::Api api : apis)
        {
            RtMidiIn* candidate = TryCreate(api);
            if (!candidate)
                continue;
            candidate->setErrorCallback(&OnLibraryError, &m_midiTexts);
            if (PortCount(*candidate) > 0)
            {
                delete firstCreated;
                firstCreated = nullptr;
                midiIn = candidate;
                break;
            }
            if (firstCreated)
                delete candidate;
            else
                firstCreated = candidate;
        }
        if (!midiIn)
            midiIn = firstCreated;
    }
    m_midiTexts = MidiLibraryTexts{};
    if (!midiIn)
        return nullptr;
    midiIn->setErrorCallback(&OnLibraryError, &m_midiTexts);
    // Once, before any port is opened: the library keeps both across closing
    // and opening ports, and a callback in place before the first open means
    // no message of a freshly opened port lands in the library's own queue,
    // which nothing reads. Setting it later would also race with the
    // library's input thread.
    try
    {
        midiIn->setCallback(&keyloomFrame::MidiInputCallback, this);
        midiIn->ignoreTypes(false, false, false);
    }
    catch (const RtMidiError& error)
    {
        m_midiTexts.error = error.getMessage();
    }
    if (!m_midiTexts.error.empty())
        Logger::Error(wxString::Format("Cannot receive MIDI: %s", wxString::FromUTF8(m_midiTexts.error)));
    m_midiTexts = MidiLibraryTexts{};
    return midiIn;
}

void keyloomFrame::CreateMidiInput()
{
    m_midiIn = NewMidiInput();
}

// The service behind the input object went away (a JACK server restarted):
// that object never answers again, so a new one is made the way the first
// was. The old one stays until a new one reaches a service, so the window
// always has one to ask; the next poll or refresh tries again meanwhile.
bool keyloomFrame::RenewMidiInput()
{
    g_quietLibraryNotes = !m_serviceRetry.NotesWanted();
    RtMidiIn* candidate = NewMidiInput();
    bool answers = false;
    if (candidate)
    {
        m_midiTexts.warning.clear();
        answers = PortCount(*candidate) > 0 || m_midiTexts.warning.empty();
        m_midiTexts = MidiLibraryTexts{};
    }
    g_quietLibraryNotes = false;
    if (!answers)
    {
        delete candidate;
        m_serviceRetry.Failed(wxGetLocalTimeMillis().GetValue());
        return false;
    }
    m_serviceRetry.Succeeded();
    CloseMidiInput();
    m_portChooser.Closed();
    m_midiIn = candidate;
    m_inputDead = false;
    m_serviceLost = false;
    m_noServiceLogged = false;
    Logger::Warn("MIDI input reconnected to the MIDI service");
    return true;
}

void keyloomFrame::CloseMidiInput()
{
    if (!m_midiIn)
        return;
    if (m_inputDead)
    {
        // The library crashes closing a port whose JACK server has gone, and
        // deleting closes it: the dead object is left alone, its callback
        // taken back (no thread of a dead client calls it any more).
        try
        {
            m_midiIn->cancelCallback();
        }
        catch (const RtMidiError&)
        {
        }
        m_midiIn = nullptr;
        m_openPortName.clear();
        return;
    }
    ClosePortLogged();
    delete m_midiIn;
    m_midiIn = nullptr;
}

void keyloomFrame::ClosePortLogged()
{
    if (!m_midiIn || m_inputDead)
    {
        m_openPortName.clear();
        return;
    }
    m_midiTexts.error.clear();
    try
    {
        if (m_midiIn->isPortOpen())
            m_midiIn->closePort();
    }
    catch (const RtMidiError& error)
    {
        m_midiTexts.error = error.getMessage();
    }
    if (!m_midiTexts.error.empty())
        Logger::Error(wxString::Format("Cannot close MIDI port \"%s\": %s", m_openPortName,
                                       wxString(m_midiTexts.error.c_str(), wxConvLibc)));
    m_midiTexts.error.clear();
    m_openPortName.clear();
}

std::vector<wxString> keyloomFrame::ScanPorts()
{
    std::vector<wxString> names;
    m_libraryNames.clear();
    bool serviceAnswered = false;
    if (m_midiIn)
    {
        m_midiTexts.warning.clear();
        const unsigned int found = PortCount(*m_midiIn);
        // A back end that cannot reach its service lists no port and warns.
        serviceAnswered = found > 0 || m_midiTexts.warning.empty();
        for (unsigned int i = 0; i < found; ++i)
        {
            std::string name;
            try
            {
                name = m_midiIn->getPortName(i);
            }
            catch (const RtMidiError&)
            {
            }
            // Kept at its number even when empty (it vanished since the
            // count), so a name's index is the library's port number.
            m_libraryNames.push_back(PortNameFromLibrary(name));
            if (!name.empty())
                names.push_back(m_libraryNames.back());
        }
        // A service that stops answering needs a new input object to be reached again.
        if (g_jackConnectionLost.exchange(false) | TakeJackShutdown())
            m_inputDead = true;
        // A service that was never there is not asked again at every poll:
        // only "Refresh Midi" does that.
        if (m_inputDead)
            m_serviceLost = true;
    }
    m_midiTexts = MidiLibraryTexts{};
    m_serviceAnswered = serviceAnswered;

    // The one line a start without MIDI leaves on the terminal.
    if (serviceAnswered)
        m_noServiceLogged = false;
    else if (!m_noServiceLogged)
    {
        m_noServiceLogged = true;
        Logger::Warn("No MIDI input service (ALSA sequencer, JACK)");
    }
    return names;
}

void keyloomFrame::RefreshPorts()
{
    if (m_serviceLost)
        RenewMidiInput();
    std::vector<wxString> names = ScanPorts();
    if (m_serviceLost && RenewMidiInput())
        names = ScanPorts();
    // Only an input object known dead is tried again at every poll.
    if (!m_inputDead)
        m_serviceLost = false;
    ApplyPortAction(m_portChooser.Refresh(names));
    FillPortChoice();
}

void keyloomFrame::PollPorts()
{
    // Before the first activation the ports have not been shown at all.
    if (m_portsPending || !m_midiIn)
        return;
    // While the service is away, tries back off ("Refresh Midi" tries at once).
    if (m_serviceLost && !m_serviceRetry.Due(wxGetLocalTimeMillis().GetValue()))
        return;
    bool renewed = m_serviceLost && RenewMidiInput();
    // A service that did not answer is not asked every second (each try
    // leaves the libraries' notes in the log); "Refresh Midi" asks again.
    if (!renewed && !m_serviceAnswered && !m_inputDead)
        return;
    std::vector<wxString> names = ScanPorts();
    if (!renewed && m_serviceLost && m_serviceRetry.Due(wxGetLocalTimeMillis().GetValue()) && RenewMidiInput())
    {
        renewed = true;
        names = ScanPorts();
    }
    // A new input object has nothing open: the chosen port opens again.
    ApplyPortAction(renewed ? m_portChooser.Refresh(names) : m_portChooser.Update(names));
}

void keyloomFrame::FillPortChoice()
{
    const std::vector<ShownPort>& shown = m_portChooser.Shown();
    m_portChoice->Clear();
    if (shown.empty())
    {
        m_portChoice->Append("No midi");
        m_portChoice->Disable();
        m_portChoice->SetSelection(0);
        m_portChoice->UnsetToolTip();
    }
    else
    {
        m_portChoice->Enable();
        for (const ShownPort& port : shown)
            m_portChoice->Append(ShownPortText(port));
        const int32_t selection = m_portChooser.Selection();
        m_portChoice->SetSelection(selection >= 0 ? selection : wxNOT_FOUND);
        // Two ports of one device often differ only at the end of the name.
        if (selection >= 0)
            m_portChoice->SetToolTip(shown[static_cast<size_t>(selection)].name);
        else
            m_portChoice->UnsetToolTip();
    }
    Layout();
}

void keyloomFrame::ApplyPortAction(const PortChooser::Action& action)
{
    if (action.listChanged)
        FillPortChoice();
    if (action.close)
    {
        ClosePortLogged();
        m_portChooser.Closed();
    }
    for (const wxString& line : action.log)
    {
        Logger::Warn(line);
        const MonitorRow row = NoteRow(line);
        AddMonitorRows(std::span<const MonitorRow>(&row, 1));
    }
    if (!action.open.empty())
        OpenPortByName(action.open);
}

bool keyloomFrame::TryOpenPort(int32_t number, std::string& error)
{
    m_midiTexts.error.clear();
    try
    {
        m_midiIn->openPort(static_cast<unsigned int>(number), INPUT_PORT_NAME);
    }
    catch (const RtMidiError& thrown)
    {
        m_midiTexts.error = thrown.getMessage();
    }
    error = m_midiTexts.error;
    m_midiTexts.error.clear();
    if (error.empty())
        return true;
    // A port the library half opened would look open but deliver nothing.
    try
    {
        if (m_midiIn->isPortOpen())
            m_midiIn->closePort();
    }
    catch (const RtMidiError&)
    {
    }
    m_midiTexts.error.clear();
    return false;
}

// The number is looked up now, in the library's current list: numbers shift
// whenever a port before this one comes or goes.
bool keyloomFrame::OpenPortByName(const wxString& name)
{
    if (!m_midiIn)
        return false;
    ClosePortLogged();
    ScanPorts();
    int32_t number = FindPortNumber(m_libraryNames, name);
    if (number < 0)
    {
        ApplyPortAction(m_portChooser.OpenMissing(name));
        return false;
    }
    std::string error;
    bool opened = TryOpenPort(number, error);
    if (!opened && RenewMidiInput())
    {
        // The service had gone and is back: once more with a new object.
        ScanPorts();
        number = FindPortNumber(m_libraryNames, name);
        std::string again;
        opened = number >= 0 && TryOpenPort(number, again);
    }
    if (!opened)
    {
        // The next poll makes a new input object once the service is back.
        m_serviceLost = true;
        Logger::Error(wxString::Format("Cannot open MIDI port \"%s\": %s", name, wxString::FromUTF8(error)));
        return false;
    }
    m_openPortName = name;
    m_portChooser.Opened(name);
    // A pair never spans two devices, and times count from the opening.
    // Whatever the parser half read belongs to the port before: the MIDI
    // thread starts afresh at its next delivery.
    m_parserResetPending = true;
    m_midiQueue.Discard();
    m_intake.PortOpened(MidiClockNow());
    return true;
}

void keyloomFrame::OnActivate(wxActivateEvent& event)
{
    if (m_portsPending)
    {
        m_portsPending = false;
        RefreshPorts();
    }
    event.Skip();
}

void keyloomFrame::OnRefreshMidi(wxCommandEvent& event)
{
    // Without an input object or a service that answers, a refresh is the
    // user's way to try again.
    if (!m_midiIn || !m_serviceAnswered)
        m_serviceLost = true;
    RefreshPorts();
    event.Skip();
}

void keyloomFrame::OnPortSelected(wxCommandEvent& event)
{
    const int selection = m_portChoice->GetSelection();
    if (!m_portChooser.Shown().empty() && selection >= 0)
    {
        const wxString name = m_portChooser.Shown()[static_cast<size_t>(selection)].name;
        ApplyPortAction(m_portChooser.Pick(selection));
        m_rememberedPort.Save(name);
        m_portChoice->SetToolTip(name);
    }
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

// Runs on the library's thread.
void keyloomFrame::MidiInputCallback(double /*timeStamp*/, std::vector<unsigned char>* message, void* userData)
{
    if (message && userData)
        static_cast<keyloomFrame*>(userData)->PostMidiMessage(*message);
}

// Runs on the library's thread: decoding and a push into a ring allocated
// with the window, so no lock, no allocation and no I/O here beyond the one
// eventfd write of a wake-up.
void keyloomFrame::PostMidiMessage(const std::vector<unsigned char>& message)
{
    if (m_parserResetPending.exchange(false, std::memory_order_acquire))
        m_midiParser.Reset();
    m_midiParser.Feed(message.data(), message.size(), MidiClockNow(),
                      [this](const MidiEvent& event) { QueueMidiEvent(event); });
}

void keyloomFrame::QueueMidiEvent(const MidiEvent& event)
{
    m_midiQueue.Push(event);
    WakeGuiThread();
}

// At most one wake-up is ever pending: the GUI thread clears the flag before
// it takes the waiting messages, so whatever arrives after that wakes it again.
void keyloomFrame::WakeGuiThread()
{
    if (m_timerRule || m_wakeFd < 0 || m_wakePending.exchange(true, std::memory_order_acq_rel))
        return;
    const uint64_t one = 1;
    // A full counter or an interrupted write still leaves the fd readable.
    [[maybe_unused]] const ssize_t written = ::write(m_wakeFd, &one, sizeof one);
}

namespace
{
// The GUI thread's end of the wake-up: the main loop watches the eventfd, in
// nested loops (a box opened by learning) as well.
class MidiWakeHandler : public wxEventLoopSourceHandler
{
public:
    MidiWakeHandler(int fd, std::function<void()> wake) : m_fd(fd), m_wake(std::move(wake)) {}
    void OnReadWaiting() override
    {
        uint64_t count = 0;
        [[maybe_unused]] const ssize_t got = ::read(m_fd, &count, sizeof count);
        m_wake();
    }
    void OnWriteWaiting() override {}
    void OnExceptionWaiting() override {}

private:
    int m_fd;
    std::function<void()> m_wake;
};

class CallbackTimer : public wxTimer
{
public:
    explicit CallbackTimer(std::function<void()> callback) : m_callback(std::move(callback)) {}
    void Notify() override { m_callback(); }

private:
    std::function<void()> m_callback;
};
} // namespace

void keyloomFrame::StartMidiProcessing()
{
    // KEYLOOM_MIDI_TIMER_RULE brings back the 100 ms tick, for the latency
    // benchmark's comparison only.
    m_timerRule = wxGetEnv("KEYLOOM_MIDI_TIMER_RULE", nullptr);
    // KEYLOOM_LATENCY_PROBE names a file the benchmark reads learned rows' times from.
    if (wxString probe; wxGetEnv("KEYLOOM_LATENCY_PROBE", &probe) && !probe.empty())
        m_latencyProbe = std::fopen(probe.fn_str(), "a");
    m_floodPaceTimer = std::make_unique<CallbackTimer>(
        [this]
        {
            m_floodPaced = false;
            m_wakePending.store(false, std::memory_order_release);
            ProcessMidi();
        });
    if (!m_timerRule)
    {
        m_wakeFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
        if (m_wakeFd >= 0)
        {
            m_wakeHandler = std::make_unique<MidiWakeHandler>(m_wakeFd,
                                                              [this]
                                                              {
                                                                  // Paced after a flood: the pace timer takes the next batch.
                                                                  if (m_floodPaced)
                                                                      return;
                                                                  m_wakePending.store(false, std::memory_order_release);
                                                                  ProcessMidi();
                                                              });
            m_wakeSource.reset(wxEventLoopBase::AddSourceForFD(m_wakeFd, m_wakeHandler.get(), wxEVENT_SOURCE_INPUT));
        }
        if (!m_wakeSource)
        {
            // No way to be woken: the tick it is, and the log says so.
            Logger::Warn("MIDI input: no wake-up from the MIDI thread, messages are taken every 100 ms");
            m_timerRule = true;
        }
    }
    m_ticksToPoll = 0;
    m_midiTimer.Start(m_timerRule ? TIMER_RULE_MS : HOUSEKEEPING_MS, wxTIMER_CONTINUOUS);
}

void keyloomFrame::StopMidiProcessing()
{
    m_midiTimer.Stop();
    if (m_floodPaceTimer)
        m_floodPaceTimer->Stop();
    m_wakeSource.reset();
    m_wakeHandler.reset();
    if (m_wakeFd >= 0)
        ::close(m_wakeFd);
    m_wakeFd = -1;
    if (m_latencyProbe)
        std::fclose(m_latencyProbe);
    m_latencyProbe = nullptr;
}

void keyloomFrame::LearnAndRecord(int32_t channel, int32_t note, int32_t mode, MonitorRow& row)
{
    if (m_pendingLearning.Active())
    {
        LearnForPendingAction(channel, note, mode, row);
        return;
    }
    const int32_t before = CurrentMap().FindEntry(channel, note, mode);
    LearnEntry(channel, note, mode);
    const int32_t after = CurrentMap().FindEntry(channel, note, mode);
    RecordLearning(row, CurrentMap(), before, after, mode);
    if (row.outcome == MonitorOutcome::Learned)
        row.detail = ConflictDetail(after);
}

// Field 2 says for a few seconds what the last gesture did, in the monitor's words.
void keyloomFrame::ShowGestureFeedback(const MonitorRow& row)
{
    // A full map has said so already, in the words the user knows it by.
    if (row.outcome == MonitorOutcome::MapFull)
        return;
    // While learning waits for the next action it says which, until done.
    if (m_pendingLearning.Active())
    {
        ShowNote(MonitorCellText(row, MidiMonitor::OUTCOME) + wxString::FromUTF8(" \u2013 ") +
                 m_pendingLearning.Prompt());
        return;
    }
    m_statusBar->SetStatusText(MonitorCellText(row, MidiMonitor::OUTCOME), 2);
    m_feedbackUntilMs = wxGetLocalTimeMillis() + FEEDBACK_MS;
}

// The rows are kept whether or not the monitor is open; only an open one draws.
void keyloomFrame::AddMonitorRows(std::span<const MonitorRow> rows)
{
    m_monitorModel->AddBatch(rows);
    if (MidiMonitorWindow* monitor = m_monitorWindow.get())
        monitor->ShowModel();
}

// What the 100 ms tick did with messages, now done as soon as they arrive:
// learning, the status bar, the monitor's rows, the loss line.
void keyloomFrame::ProcessMidi()
{
    // A box opened by learning runs a nested event loop in which wake-ups
    // and ticks go on; those must not process messages under it. The call
    // that opened the box looks again once it returns.
    if (m_processingMidi)
        return;
    m_processingMidi = true;
    const int64_t wokenNs = m_latencyProbe ? MidiClockNow() : 0;
    m_monitorBatch.clear();
    const size_t waiting = m_midiQueue.Size();
    const MidiIntake::TickResult result = m_intake.Tick(
        m_midiQueue,
        [this](int32_t channel, int32_t note, int32_t mode, MonitorRow& row)
        { LearnAndRecord(channel, note, mode, row); },
        [](const wxString& text) { Logger::Error(text); }, &m_monitorBatch);
    if (result.closedPair)
        ShowGestureFeedback(m_intake.LastPair());
    if (!m_monitorBatch.empty())
        AddMonitorRows(m_monitorBatch);
    if (m_latencyProbe && result.closedPair)
    {
        // The latency benchmark's marks: the new rows drawn, and when, and
        // when this thread took up the messages (the rest is delivery).
        m_mapGrid->Update();
        const long long now = static_cast<long long>(MidiClockNow());
        for (const MonitorRow& row : m_monitorBatch)
            if (row.outcome == MonitorOutcome::Learned)
                std::fprintf(m_latencyProbe, "%d %d %lld %lld\n", row.status & 0x0F, row.data1, now,
                             static_cast<long long>(wokenNs));
        std::fflush(m_latencyProbe);
    }
    LogDroppedMessages(result.dropped);
    m_processingMidi = false;

    if (m_timerRule || m_midiQueue.Size() == 0)
        return;
    if (waiting >= FLOOD_BATCH)
    {
        // A flood: the next batch after a tick's time, as the timer took
        // them, so the window still draws and answers in between.
        m_floodPaced = true;
        m_wakePending.store(true, std::memory_order_release);
        m_floodPaceTimer->StartOnce(TIMER_RULE_MS);
        return;
    }
    // Left over from a nested loop: wake up again for it.
    if (!m_floodPaced && !m_wakePending.exchange(true, std::memory_order_acq_rel) && m_wakeFd >= 0)
    {
        const uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = ::write(m_wakeFd, &one, sizeof one);
    }
}

// Losses are told even with the monitor closed, in one line per burst at
// most once a second, however long the flood.
void keyloomFrame::LogDroppedMessages(uint64_t dropped)
{
    m_droppedUnlogged += dropped;
    if (m_droppedUnlogged == 0)
        return;
    const wxLongLong now = wxGetLocalTimeMillis();
    if (m_dropLoggedAtMs >= 0 && now - m_dropLoggedAtMs < 1000)
        return;
    m_dropLoggedAtMs = now;
    Logger::Warn(wxString::Format(m_droppedUnlogged == 1 ? "MIDI input: %llu message dropped, queue full"
                                                         : "MIDI input: %llu messages dropped, queue full",
                                  static_cast<unsigned long long>(m_droppedUnlogged)));
    m_droppedUnlogged = 0;
}

// The port look, the status bar's expiry and the loss line of a burst's
// end: once a second (with the timer rule, messages too, every 100 ms).
void keyloomFrame::OnMidiTimer(wxTimerEvent& event)
{
    if (!m_processingMidi)
    {
        if (m_timerRule)
            ProcessMidi();
        m_processingMidi = true;
        LogDroppedMessages(0);
        if (m_pollingEnabled && --m_ticksToPoll <= 0)
        {
            m_ticksToPoll = m_timerRule ? POLL_TICKS : 1;
            PollPorts();
        }
        if (m_feedbackUntilMs != 0 && wxGetLocalTimeMillis() >= m_feedbackUntilMs)
        {
            m_feedbackUntilMs = 0;
            m_statusBar->SetStatusText(wxEmptyString, 2);
        }
        m_processingMidi = false;
    }
    event.Skip();
}
