// The main window's MIDI input: the RtMidi object, the port table and choice,
// and learning from incoming messages. The library calls MidiInputCallback on
// its own thread; that path only decodes into m_midiQueue. Everything else
// here runs on the GUI thread, and no RtMidiError leaves this file.
#include "app/keyloomFrame.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <iostream>

#include <RtMidi.h>
#include <alsa/asoundlib.h>
#include <jack/jack.h>
#include <wx/strconv.h>
#include <wx/thread.h>

#include "app/Logger.h"
#include "midi/MidiDecoding.h"
#include "midi/PairClassification.h"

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

void OnJackMessage(const char* text)
{
    const int savedErrno = errno;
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
        return new RtMidiIn(api, CLIENT_NAME, LIBRARY_QUEUE_LIMIT);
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

wxString PortNameText(const std::string& name)
{
    const wxString converted(name.c_str(), wxConvLibc);
    // A name the locale cannot represent still deserves a readable row.
    if (converted.empty() && !name.empty())
        return wxString::From8BitData(name.c_str());
    return converted;
}
} // namespace

// The library's default choice throws when its first back end has no service
// (no ALSA sequencer in containers), even if a later one would work. Then each
// compiled back end is tried in turn: the first that lists ports wins,
// otherwise the first that could be created. With none, m_midiIn stays null
// and the window works without MIDI.
void keyloomFrame::CreateMidiInput()
{
    InstallLibraryHooks();
    m_midiIn = TryCreate(RtMidi::UNSPECIFIED);
    if (!m_midiIn)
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
                m_midiIn = candidate;
                break;
            }
            if (firstCreated)
                delete candidate;
            else
                firstCreated = candidate;
        }
        if (!m_midiIn)
            m_midiIn = firstCreated;
    }
    m_midiTexts = MidiLibraryTexts{};
    if (!m_midiIn)
        return;
    m_midiIn->setErrorCallback(&OnLibraryError, &m_midiTexts);
    // Once, before any port is opened: the library keeps both across closing
    // and opening ports, and a callback in place before the first open means
    // no message of a freshly opened port lands in the library's own queue,
    // which nothing reads. Setting it later would also race with the
    // library's input thread.
    try
    {
        m_midiIn->setCallback(&keyloomFrame::MidiInputCallback, this);
        m_midiIn->ignoreTypes(false, false, false);
    }
    catch (const RtMidiError& error)
    {
        m_midiTexts.error = error.getMessage();
    }
    if (!m_midiTexts.error.empty())
        Logger::Error(wxString::Format("Cannot receive MIDI: %s", wxString(m_midiTexts.error.c_str(), wxConvLibc)));
    m_midiTexts = MidiLibraryTexts{};
}

void keyloomFrame::CloseMidiInput()
{
    if (!m_midiIn)
        return;
    ClosePortLogged();
    delete m_midiIn;
    m_midiIn = nullptr;
}

void keyloomFrame::ClosePortLogged()
{
    if (!m_midiIn)
        return;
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

void keyloomFrame::ScanPorts()
{
    for (MidiPortRecord& row : m_ports)
    {
        row.name = wxEmptyString;
        row.portNumber = -1;
    }
    bool serviceAnswered = false;
    if (m_midiIn)
    {
        m_midiTexts.warning.clear();
        // Ports beyond the tenth are not offered: the choice holds ten at most.
        const unsigned int found = PortCount(*m_midiIn);
        // A back end that cannot reach its service lists no port and warns.
        serviceAnswered = found > 0 || m_midiTexts.warning.empty();
        const unsigned int count = std::min<unsigned int>(found, MAX_PORTS);
        for (unsigned int i = 0; i < count; ++i)
        {
            std::string name;
            try
            {
                name = m_midiIn->getPortName(i);
            }
            catch (const RtMidiError&)
            {
                // A port that vanished since the count keeps its row; opening it
                // then reports the library's error.
            }
            m_ports[i].name = PortNameText(name);
            m_ports[i].portNumber = static_cast<int32_t>(i);
        }
    }
    m_midiTexts = MidiLibraryTexts{};

    // The one line a start without MIDI leaves on the terminal.
    if (serviceAnswered)
        m_noServiceLogged = false;
    else if (!m_noServiceLogged)
    {
        m_noServiceLogged = true;
        Logger::Warn("No MIDI input service (ALSA sequencer, JACK)");
    }
}

void keyloomFrame::RefreshPorts()
{
    ScanPorts();
    m_portChoice->Clear();
    if (m_ports[0].portNumber < 0)
    {
        // A port opened earlier stays open: nothing else could be picked.
        m_portChoice->Append("No midi");
        m_portChoice->Disable();
        m_portChoice->SetSelection(0);
    }
    else
    {
        m_portChoice->Enable();
        int32_t listed = 0;
        while (listed < MAX_PORTS && m_ports[listed].portNumber >= 0)
            m_portChoice->Append(m_ports[listed++].name);
        // Port 0 is usually the system's pass-through port, so with a choice
        // the second one is the likelier controller; a single port is opened.
        m_portChoice->SetSelection(listed >= 2 ? 1 : 0);
        OpenSelectedPort();
    }
    Layout();
}

void keyloomFrame::OpenSelectedPort()
{
    if (!m_midiIn)
        return;
    const int selection = m_portChoice->GetSelection();
    ClosePortLogged();
    if (selection < 0 || selection >= MAX_PORTS || m_ports[selection].portNumber < 0)
        return;

    const MidiPortRecord& row = m_ports[selection];
    m_midiTexts.error.clear();
    try
    {
        m_midiIn->openPort(static_cast<unsigned int>(row.portNumber), INPUT_PORT_NAME);
    }
    catch (const RtMidiError& error)
    {
        m_midiTexts.error = error.getMessage();
    }

    if (m_midiTexts.error.empty())
    {
        m_openPortName = row.name;
        return;
    }
    Logger::Error(wxString::Format("Cannot open MIDI port \"%s\": %s", row.name,
                                   wxString(m_midiTexts.error.c_str(), wxConvLibc)));
    m_midiTexts.error.clear();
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
    RefreshPorts();
    event.Skip();
}

void keyloomFrame::OnPortSelected(wxCommandEvent& event)
{
    OpenSelectedPort();
    event.Skip();
}

// Runs on the library's thread.
void keyloomFrame::MidiInputCallback(double /*timeStamp*/, std::vector<unsigned char>* message, void* userData)
{
    if (message && userData)
        static_cast<keyloomFrame*>(userData)->PostMidiMessage(*message);
}

// Runs on the library's thread: decoding and a push into a ring allocated
// with the window, so no lock, no allocation and no I/O here.
void keyloomFrame::PostMidiMessage(const std::vector<unsigned char>& message)
{
    DecodedMessage decoded;
    if (DecodeMidiMessage(message.data(), message.size(), decoded))
        m_midiQueue.Push(decoded);
}

void keyloomFrame::OnMidiTimer(wxTimerEvent& event)
{
    // A box opened by learning runs a nested event loop in which this timer
    // keeps ticking; those ticks must not process messages under it.
    if (!m_processingMidi)
    {
        m_processingMidi = true;
        // Only what waits now: a flooding controller must not keep one tick
        // busy for ever and starve the rest of the window.
        size_t waiting = m_midiQueue.Size();
        DecodedMessage message;
        while (waiting > 0 && m_midiQueue.Pop(message))
        {
            --waiting;
            ProcessMidiMessage(message);
        }
        m_processingMidi = false;
    }
    event.Skip();
}

void keyloomFrame::ProcessMidiMessage(const DecodedMessage& message)
{
    // A system message is not remembered either, so it cannot break a pair.
    if (!TakesPartInLearning(message))
        return;
    const PairResult result = ClassifyPair(m_lastMessage, message);
    // Remembered before acting, so a reset during a box that learning opens
    // is not undone when it returns.
    m_lastMessage = message;
    switch (result.action)
    {
    case PairAction::Learn:
        LearnEntry(message.channel, message.data1, result.mode);
        break;
    case PairAction::Log:
        Logger::Error(result.logText);
        break;
    case PairAction::Nothing:
        break;
    }
}
