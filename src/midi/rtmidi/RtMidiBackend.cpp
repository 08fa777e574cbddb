#include "midi/rtmidi/RtMidiBackend.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <iostream>
#include <utility>

#include <RtMidi.h>
#include <alsa/asoundlib.h>
#include <wx/strconv.h>
#include <wx/thread.h>

#include "app/Logger.h"
#include "midi/MidiDevices.h"

namespace
{
// The device list knows the editor's own ports by this client name.
const char* const CLIENT_NAME = MIDI_CLIENT_NAME;
const char* const INPUT_PORT_NAME = "in";
const char* const OUTPUT_PORT_NAME = "out";
constexpr unsigned int LIBRARY_QUEUE_LIMIT = 100;

// The libraries' own notes (no sequencer device, and so on) would fill the
// terminal on every machine without a MIDI service. They go to the log file,
// where they help to trace a fault; the user is told about a missing service
// by one line of our own. The log serves the GUI thread only; what the
// libraries' own threads report is rare and a real fault, so it goes to
// standard error as the library would print it. `quiet`: the libraries have
// already spoken about the present outage, and every try to reach the
// service again says the same, so once is enough.
void LibraryNote(const char* library, const std::string& text, bool quiet = false)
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
    if (quiet)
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

void DropAlsaMessage(const char*, int, const char*, int, const char*, ...) {}

// ALSA's hook is process-wide; it is set before each client is made, quiet
// while an outage is tried again, so nothing else is kept.
void SetAlsaNotes(bool quiet)
{
    snd_lib_error_set_handler(quiet ? &DropAlsaMessage : &OnAlsaMessage);
}

// RtMidi's constructor reports problems by printing warnings to std::cerr
// before an error callback can exist. While it runs, standard error goes to
// an anonymous file whose text is then logged like the libraries' other
// notes. A file rather than a pipe: a long text can never block the writer.
class StderrToLog
{
public:
    explicit StderrToLog(bool quiet = false) : m_quiet(quiet)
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
        LibraryNote("RtMidi", text, m_quiet);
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
    bool m_quiet;
};

// Once an error callback is set the library stops printing and throwing and
// reports here instead. Warnings (such as a sequencer that cannot be reached)
// are of no use to the user and go to the log file only; the port scan reads
// them to tell a missing service from a service without ports. Errors are
// kept for the operation that caused them to report.
void OnLibraryError(RtMidiError::Type type, const std::string& text, void* userData)
{
    // Only the GUI thread's calls into the library can fail this way; never
    // touch the shared text from anywhere else.
    if (!wxThread::IsMain() || userData == nullptr)
        return;
    auto* texts = static_cast<RtMidiBackend::Texts*>(userData);
    if (type == RtMidiError::WARNING || type == RtMidiError::DEBUG_WARNING)
    {
        LibraryNote("RtMidi", text, texts->quiet);
        texts->warning = text;
        return;
    }
    texts->error = text;
}

// The library's ALSA input; null when the sequencer cannot be opened.
RtMidiIn* TryCreate(bool quiet)
{
    StderrToLog toLog(quiet);
    try
    {
        return new RtMidiIn(RtMidi::LINUX_ALSA, CLIENT_NAME, LIBRARY_QUEUE_LIMIT);
    }
    catch (const RtMidiError& error)
    {
        LibraryNote("RtMidi", error.getMessage(), quiet);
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

RtMidiBackend::~RtMidiBackend()
{
    DropClient();
}

void RtMidiBackend::SetReceiver(MidiBytesReceiver receiver, void* context)
{
    m_receiver = receiver;
    m_context = context;
}

// Runs on the library's thread.
void RtMidiBackend::OnMessage(double /*timeStamp*/, std::vector<unsigned char>* message, void* userData)
{
    auto* self = static_cast<RtMidiBackend*>(userData);
    if (message && self && self->m_receiver)
        self->m_receiver(message->data(), message->size(), 0, self->m_context);
}

// The library's thread, for a port open beside the first (ALSA: a client each).
void RtMidiBackend::OnExtraMessage(double /*timeStamp*/, std::vector<unsigned char>* message, void* userData)
{
    auto* extra = static_cast<Extra*>(userData);
    if (message && extra && extra->self->m_receiver)
        extra->self->m_receiver(message->data(), message->size(), extra->source, extra->self->m_context);
}

// Our ports: "in" for the first source, "in 2" and on for the others.
std::string RtMidiBackend::PortNameFor(int32_t source)
{
    return source == 0 ? std::string(INPUT_PORT_NAME) : std::string(INPUT_PORT_NAME) + " " + std::to_string(source + 1);
}

std::string RtMidiBackend::OutputPortNameFor(int32_t sink)
{
    return sink == 0 ? std::string(OUTPUT_PORT_NAME) : std::string(OUTPUT_PORT_NAME) + " " + std::to_string(sink + 1);
}

void RtMidiBackend::ReleaseOutputs(bool dead)
{
    for (RtMidiOut*& output : m_outputs)
    {
        if (output && !dead)
            delete output;
        output = nullptr;
    }
    if (m_outputLister && !dead)
        delete m_outputLister;
    m_outputLister = nullptr;
}

RtMidiOut* RtMidiBackend::OutputLister()
{
    if (!m_outputLister && m_client)
    {
        StderrToLog toLog;
        try
        {
            m_outputLister = new RtMidiOut(RtMidi::LINUX_ALSA, CLIENT_NAME);
            m_outputLister->setErrorCallback(&OnLibraryError, &m_texts);
        }
        catch (const RtMidiError& error)
        {
            LibraryNote("RtMidi", error.getMessage());
        }
    }
    return m_outputLister;
}

void RtMidiBackend::ReleaseExtras(bool dead)
{
    ReleaseOutputs(dead);
    for (Extra& extra : m_extras)
    {
        if (!extra.client)
            continue;
        std::string ignored;
        Release(extra.client, dead, ignored);
        extra.client = nullptr;
    }
}

// The sequencer is opened once per client; without one (in containers, as
// on a machine with JACK alone) the result is null and another back end, or
// none, serves the editor.
RtMidiIn* RtMidiBackend::NewClient(bool quiet)
{
    SetAlsaNotes(quiet);
    m_texts = Texts{};
    m_texts.quiet = quiet;
    RtMidiIn* midiIn = TryCreate(quiet);
    SetAlsaNotes(false);
    if (!midiIn)
        return nullptr;
    midiIn->setErrorCallback(&OnLibraryError, &m_texts);
    // Once, before any port is opened: the library keeps both across closing
    // and opening ports, and a callback in place before the first open means
    // no message of a freshly opened port lands in the library's own queue,
    // which nothing reads. Setting it later would also race with the
    // library's input thread.
    try
    {
        midiIn->setCallback(&RtMidiBackend::OnMessage, this);
        midiIn->ignoreTypes(false, false, false);
    }
    catch (const RtMidiError& error)
    {
        m_texts.error = error.getMessage();
    }
    if (!m_texts.error.empty())
        Logger::Error(wxString::Format("Cannot receive MIDI: %s", wxString::FromUTF8(m_texts.error)));
    m_texts = Texts{};
    return midiIn;
}

bool RtMidiBackend::CreateClient()
{
    if (!m_client)
    {
        m_client = NewClient(false);
        m_dead = false;
    }
    return m_client != nullptr;
}

bool RtMidiBackend::RenewClient(bool quietNotes, std::string& closeError)
{
    const bool dead = ClientShutDown();
    RtMidiIn* candidate = NewClient(quietNotes);
    bool answers = false;
    if (candidate)
    {
        m_texts.warning.clear();
        m_texts.quiet = quietNotes;
        answers = PortCount(*candidate) > 0 || m_texts.warning.empty();
        m_texts = Texts{};
    }
    if (!answers)
    {
        delete candidate;
        if (dead)
            m_dead = true;
        return false;
    }
    ReleaseExtras(dead);
    Release(m_client, dead, closeError);
    m_client = candidate;
    m_dead = false;
    return true;
}

void RtMidiBackend::DropClient()
{
    std::string ignored;
    const bool dead = ClientShutDown();
    ReleaseExtras(dead);
    Release(m_client, dead, ignored);
    m_client = nullptr;
    m_dead = false;
}

void RtMidiBackend::Release(RtMidiIn* client, bool dead, std::string& closeError)
{
    if (!client)
        return;
    if (dead)
    {
        // A client whose service has gone is not closed (closing reaches for
        // the service): it is left alone, its callback taken back.
        try
        {
            client->cancelCallback();
        }
        catch (const RtMidiError&)
        {
        }
        return;
    }
    closeError = ClosePortOf(client);
    delete client;
}

std::string RtMidiBackend::ClosePortOf(RtMidiIn* client)
{
    // The library reports some failures through its error callback instead
    // of throwing: both end up in m_texts.error.
    m_texts.error.clear();
    try
    {
        if (client->isPortOpen())
            client->closePort();
    }
    catch (const RtMidiError& thrown)
    {
        m_texts.error = thrown.getMessage();
    }
    return std::exchange(m_texts.error, std::string());
}

MidiPortScan RtMidiBackend::Scan()
{
    MidiPortScan scan;
    if (!m_client)
        return scan;
    m_texts.warning.clear();
    const unsigned int found = PortCount(*m_client);
    // A back end that cannot reach its service lists no port and warns.
    scan.answered = found > 0 || m_texts.warning.empty();
    for (unsigned int i = 0; i < found; ++i)
    {
        std::string name;
        try
        {
            name = m_client->getPortName(i);
        }
        catch (const RtMidiError&)
        {
        }
        scan.names.push_back(name);
    }
    if (RtMidiOut* lister = OutputLister())
    {
        unsigned int outputs = 0;
        try
        {
            outputs = lister->getPortCount();
        }
        catch (const RtMidiError&)
        {
        }
        for (unsigned int i = 0; i < outputs; ++i)
        {
            std::string name;
            try
            {
                name = lister->getPortName(i);
            }
            catch (const RtMidiError&)
            {
            }
            scan.outputs.push_back(name);
        }
    }
    m_texts = Texts{};
    return scan;
}

bool RtMidiBackend::Open(int32_t number, int32_t source, std::string& error)
{
    if (!m_client || source < 0 || source >= MAX_MIDI_SOURCES)
        return false;
    m_texts.error.clear();
    // The library's inputs hold one port each: a port beside the first has
    // a client of its own, on the same service.
    RtMidiIn* client = m_client;
    if (source > 0)
    {
        Extra& extra = m_extras[static_cast<size_t>(source)];
        if (!extra.client)
        {
            extra.client = TryCreate(false);
            if (!extra.client)
            {
                error = "no MIDI client for another port";
                return false;
            }
            extra.self = this;
            extra.source = source;
            extra.client->setErrorCallback(&OnLibraryError, &m_texts);
            try
            {
                extra.client->setCallback(&RtMidiBackend::OnExtraMessage, &extra);
                extra.client->ignoreTypes(false, false, false);
            }
            catch (const RtMidiError& thrown)
            {
                m_texts.error = thrown.getMessage();
            }
        }
        client = extra.client;
    }
    try
    {
        if (m_texts.error.empty())
            client->openPort(static_cast<unsigned int>(number), PortNameFor(source));
    }
    catch (const RtMidiError& thrown)
    {
        m_texts.error = thrown.getMessage();
    }
    error = m_texts.error;
    m_texts.error.clear();
    if (error.empty())
        return true;
    // A port the library half opened would look open but deliver nothing.
    try
    {
        if (client->isPortOpen())
            client->closePort();
    }
    catch (const RtMidiError&)
    {
    }
    m_texts.error.clear();
    return false;
}

bool RtMidiBackend::Close(int32_t source, std::string& error)
{
    if (!m_client || ClientShutDown() || source < 0 || source >= MAX_MIDI_SOURCES)
        return true;
    if (source == 0)
    {
        error = ClosePortOf(m_client);
        return error.empty();
    }
    Extra& extra = m_extras[static_cast<size_t>(source)];
    if (!extra.client)
        return true;
    Release(extra.client, false, error);
    extra.client = nullptr;
    return error.empty();
}

bool RtMidiBackend::OpenOutput(int32_t number, int32_t sink, std::string& error)
{
    if (!m_client || ClientShutDown() || sink < 0 || sink >= MAX_MIDI_SINKS || number < 0)
    {
        error = "no MIDI client";
        return false;
    }
    const auto index = static_cast<size_t>(sink);
    m_texts.error.clear();
    if (m_outputs[index])
    {
        CloseOutput(sink, error);
        error.clear();
    }
    RtMidiOut* output = nullptr;
    {
        StderrToLog toLog;
        try
        {
            output = new RtMidiOut(RtMidi::LINUX_ALSA, CLIENT_NAME);
            output->setErrorCallback(&OnLibraryError, &m_texts);
            output->openPort(static_cast<unsigned int>(number), OutputPortNameFor(sink));
        }
        catch (const RtMidiError& thrown)
        {
            m_texts.error = thrown.getMessage();
        }
    }
    error = std::exchange(m_texts.error, std::string());
    if (!error.empty() || !output)
    {
        if (error.empty())
            error = "no MIDI client for an output";
        delete output;
        return false;
    }
    m_outputs[index] = output;
    return true;
}

bool RtMidiBackend::CloseOutput(int32_t sink, std::string& error)
{
    if (sink < 0 || sink >= MAX_MIDI_SINKS)
        return true;
    const auto index = static_cast<size_t>(sink);
    if (!m_client || ClientShutDown())
    {
        // A dead service's ports are left alone, as its inputs are.
        m_outputs[index] = nullptr;
        return true;
    }
    RtMidiOut* output = std::exchange(m_outputs[index], nullptr);
    if (!output)
        return true;
    m_texts.error.clear();
    try
    {
        output->closePort();
    }
    catch (const RtMidiError& thrown)
    {
        m_texts.error = thrown.getMessage();
    }
    delete output;
    error = std::exchange(m_texts.error, std::string());
    return error.empty();
}

bool RtMidiBackend::Send(int32_t sink, const unsigned char* bytes, size_t size)
{
    if (sink < 0 || sink >= MAX_MIDI_SINKS || !bytes || size == 0 || !m_client || m_dead)
        return false;
    RtMidiOut* output = m_outputs[static_cast<size_t>(sink)];
    if (!output)
        return false;
    // The sequencer takes an event without waiting for the device; a full
    // queue is the library's error, reported here.
    m_texts.error.clear();
    try
    {
        output->sendMessage(bytes, size);
    }
    catch (const RtMidiError& thrown)
    {
        m_texts.error = thrown.getMessage();
    }
    return std::exchange(m_texts.error, std::string()).empty();
}

bool RtMidiBackend::PortOpen() const
{
    if (!m_client)
        return false;
    if (m_client->isPortOpen())
        return true;
    for (const Extra& extra : m_extras)
        if (extra.client && extra.client->isPortOpen())
            return true;
    return false;
}

// The sequencer never shuts a client down as a JACK server does.
bool RtMidiBackend::ClientShutDown()
{
    return m_dead;
}
