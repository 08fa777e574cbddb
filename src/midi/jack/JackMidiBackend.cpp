#include "midi/jack/JackMidiBackend.h"

#include <jack/jack.h>
#include <jack/midiport.h>
#include <jack/ringbuffer.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

#include <wx/strconv.h>
#include <wx/thread.h>

#include "app/Logger.h"
#include "midi/MidiDevices.h"

namespace
{
// The device list knows the editor's own ports by this client name.
const char* const CLIENT_NAME = MIDI_CLIENT_NAME;

// Events longer than this are handed over in pieces; the stream parser
// reads pieces as one stream, so nothing is lost and nothing allocates on
// JACK's thread.
constexpr size_t DELIVERY_BYTES = 4096;

// What the window thread hands an output and the process thread has not yet
// written to its port: lights for a few hundred controls, a length before
// each message.
constexpr size_t OUTPUT_RING_BYTES = 8192;
using FrameLength = uint16_t;
// How long closing an output waits for what is queued to go out: a few
// periods of any usual JACK setting.
constexpr auto OUTPUT_DRAIN_LIMIT = std::chrono::milliseconds(200);

// Our ports: "in" / "out" for the first source or sink, "in 2" and on for
// the others.
std::string PortNameFor(const char* base, int32_t index)
{
    return index == 0 ? std::string(base) : std::string(base) + " " + std::to_string(index + 1);
}

// JACK's own notes (no server, a server gone) would fill the terminal on
// every machine without one; they go to the log file, where they help to
// trace a fault. What JACK's own threads report (a server gone mid-session)
// is rare and a real fault, so it goes to standard error as JACK would
// print it.
void LogNote(const char* text)
{
    const int savedErrno = errno;
    std::string trimmed = text ? text : "";
    while (!trimmed.empty() && (trimmed.back() == '\n' || trimmed.back() == ' '))
        trimmed.pop_back();
    if (!trimmed.empty())
    {
        if (!wxThread::IsMain())
            std::fprintf(stderr, "JACK: %s\n", trimmed.c_str());
        else
            Logger::DebugToFile(wxString::Format("JACK: %s", wxString(trimmed.c_str(), wxConvLibc)));
    }
    errno = savedErrno;
}

// While a service that is away is tried again: its notes were logged at the
// first try already.
void DropNote(const char*) {}

// The hooks are process-wide: they are set before each connection, quiet or
// not, and nothing else is kept.
void SetNotes(bool quiet)
{
    jack_set_error_function(quiet ? &DropNote : &LogNote);
    jack_set_info_function(quiet ? &DropNote : &LogNote);
}

std::vector<std::string> PortsOf(jack_client_t* client, unsigned long flags)
{
    std::vector<std::string> names;
    if (!client)
        return names;
    const char** ports = jack_get_ports(client, nullptr, JACK_DEFAULT_MIDI_TYPE, flags);
    if (ports)
    {
        for (size_t i = 0; ports[i]; ++i)
            names.emplace_back(ports[i]);
        jack_free(ports);
    }
    return names;
}
} // namespace

struct JackMidiBackend::Client
{
    explicit Client(JackMidiBackend* backend) : owner(backend) {}

    // The client is made at the first need, so a missing server costs one
    // try, and noted once.
    bool Connect(bool quiet = false)
    {
        if (jack)
            return true;
        SetNotes(quiet);
        jack = jack_client_open(CLIENT_NAME, JackNoStartServer, nullptr);
        SetNotes(false);
        if (!jack)
            return false;
        jack_set_process_callback(jack, &Client::Process, this);
        jack_on_shutdown(jack, &Client::Shutdown, this);
        // Ports coming and going are told, so nobody has to look every second.
        jack_set_port_registration_callback(
            jack, [](jack_port_id_t, int, void* self) { static_cast<Client*>(self)->NoticeChange(); }, this);
        // A client that goes (killed, or closed without unregistering its
        // ports first) takes its ports with it.
        jack_set_client_registration_callback(
            jack, [](const char*, int, void* self) { static_cast<Client*>(self)->NoticeChange(); }, this);
        jack_set_port_rename_callback(
            jack,
            [](jack_port_id_t, const char*, const char*, void* self) { static_cast<Client*>(self)->NoticeChange(); },
            this);
        jack_activate(jack);
        return true;
    }

    // Unregisters every port and stops JACK's threads for this client.
    void Close()
    {
        if (jack)
            jack_client_close(jack);
        jack = nullptr;
        for (jack_ringbuffer_t*& ring : rings)
        {
            if (ring)
                jack_ringbuffer_free(ring);
            ring = nullptr;
        }
    }

    // JACK's notification thread.
    void NoticeChange()
    {
        JackMidiBackend* backend = owner.load(std::memory_order_acquire);
        if (!backend)
            return;
        if (MidiChangeNotice notice = backend->m_notice.load(std::memory_order_acquire))
            notice(backend->m_noticeContext.load(std::memory_order_acquire));
    }

    static void Shutdown(void* self)
    {
        auto* client = static_cast<Client*>(self);
        client->shutDown.store(true, std::memory_order_release);
        client->NoticeChange();
    }

    // JACK's real-time thread: the queues to their ports, then what came in
    // to the receiver.
    static int Process(jack_nframes_t frames, void* self)
    {
        auto* client = static_cast<Client*>(self);
        client->WriteOutputs(frames);
        client->cycles.fetch_add(1, std::memory_order_release);
        JackMidiBackend* backend = client->owner.load(std::memory_order_acquire);
        if (!backend)
            return 0;
        const MidiBytesReceiver receiver = backend->m_receiver.load(std::memory_order_acquire);
        void* context = backend->m_receiverContext.load(std::memory_order_acquire);
        if (!receiver)
            return 0;
        for (int32_t source = 0; source < MAX_MIDI_SOURCES; ++source)
        {
            // Read once a cycle: a port being closed is unregistered only
            // after the pointer is taken back, and that waits for no cycle.
            jack_port_t* port = client->inputs[static_cast<size_t>(source)].load(std::memory_order_acquire);
            if (!port)
                continue;
            void* buffer = jack_port_get_buffer(port, frames);
            const uint32_t count = jack_midi_get_event_count(buffer);
            for (uint32_t i = 0; i < count; ++i)
            {
                jack_midi_event_t event;
                if (jack_midi_event_get(&event, buffer, i) != 0)
                    continue;
                for (size_t done = 0; done < event.size; done += DELIVERY_BYTES)
                    receiver(event.buffer + done, std::min(DELIVERY_BYTES, event.size - done), source, context);
            }
        }
        return 0;
    }

    // JACK's real-time thread: each sink's queue to its port, as much as the
    // port's buffer takes this cycle; the rest waits for the next. A sink
    // without a port has its queue emptied, so nothing stale goes out when
    // it opens again.
    void WriteOutputs(jack_nframes_t frames)
    {
        for (size_t index = 0; index < outputs.size(); ++index)
        {
            jack_ringbuffer_t* ring = rings[index];
            if (!ring)
                continue;
            jack_port_t* port = outputs[index].load(std::memory_order_acquire);
            if (!port)
            {
                jack_ringbuffer_read_advance(ring, jack_ringbuffer_read_space(ring));
                continue;
            }
            void* buffer = jack_port_get_buffer(port, frames);
            jack_midi_clear_buffer(buffer);
            FrameLength length = 0;
            while (jack_ringbuffer_peek(ring, reinterpret_cast<char*>(&length), sizeof length) == sizeof length)
            {
                if (jack_ringbuffer_read_space(ring) < sizeof length + length)
                    break;
                jack_midi_data_t* event = jack_midi_event_reserve(buffer, 0, length);
                if (!event)
                    break;
                jack_ringbuffer_read_advance(ring, sizeof length);
                jack_ringbuffer_read(ring, reinterpret_cast<char*>(event), length);
            }
        }
    }

    std::atomic<JackMidiBackend*> owner;
    jack_client_t* jack = nullptr;
    std::atomic<bool> shutDown{false};
    std::array<std::atomic<jack_port_t*>, MAX_MIDI_SOURCES> inputs{};
    std::array<std::atomic<jack_port_t*>, MAX_MIDI_SINKS> outputs{};
    // A ring lives as long as the client: the process thread may still be
    // reading one in the cycle its port is taken away.
    std::array<jack_ringbuffer_t*, MAX_MIDI_SINKS> rings{};
    std::atomic<uint64_t> cycles{0};  // process cycles run, so a port outlives its last
    std::vector<unsigned char> frame; // the window thread's, reused
};

JackMidiBackend::JackMidiBackend() = default;

JackMidiBackend::~JackMidiBackend()
{
    DropClient();
}

void JackMidiBackend::SetReceiver(MidiBytesReceiver receiver, void* context)
{
    m_receiver.store(nullptr, std::memory_order_release);
    m_receiverContext.store(context, std::memory_order_release);
    m_receiver.store(receiver, std::memory_order_release);
}

void JackMidiBackend::SetChangeNotice(MidiChangeNotice notice, void* context)
{
    m_notice.store(nullptr, std::memory_order_release);
    m_noticeContext.store(context, std::memory_order_release);
    m_notice.store(notice, std::memory_order_release);
}

bool JackMidiBackend::NoticesChanges() const
{
    return m_client && !m_dead;
}

bool JackMidiBackend::CreateClient()
{
    if (!m_client)
    {
        m_client = std::make_unique<Client>(this);
        m_client->Connect();
        m_dead = false;
    }
    return true;
}

bool JackMidiBackend::RenewClient(bool quietNotes, std::string& closeError)
{
    (void)closeError; // unregistering ports reports nothing
    // The present client's shut-down is read before it is let go.
    const bool dead = ClientShutDown();
    auto candidate = std::make_unique<Client>(this);
    if (!candidate->Connect(quietNotes))
    {
        if (dead)
            m_dead = true;
        return false;
    }
    Release(std::move(m_client), dead);
    m_client = std::move(candidate);
    m_dead = false;
    return true;
}

void JackMidiBackend::DropClient()
{
    const bool dead = ClientShutDown();
    Release(std::move(m_client), dead);
    m_dead = false;
}

void JackMidiBackend::Release(std::unique_ptr<Client> client, bool dead)
{
    if (!client)
        return;
    client->owner.store(nullptr, std::memory_order_release);
    if (dead)
    {
        // Closing a client whose server has gone crashes in JACK's library:
        // the dead client is left as it is, detached from this back end (no
        // thread of a dead client runs any more).
        (void)client.release();
        return;
    }
    client->Close();
}

MidiPortScan JackMidiBackend::Scan()
{
    MidiPortScan scan;
    if (!m_client || !m_client->Connect())
        return scan;
    // Our own ports are listed too: the device list knows them by name.
    scan.names = PortsOf(m_client->jack, JackPortIsOutput);
    scan.outputs = PortsOf(m_client->jack, JackPortIsInput);
    scan.answered = true;
    return scan;
}

// One input port of our own per source, each connected to one device's
// port, so every event is known by the device that sent it.
bool JackMidiBackend::Open(int32_t number, int32_t source, std::string& error)
{
    if (!m_client || source < 0 || source >= MAX_MIDI_SOURCES || number < 0)
        return false;
    if (!m_client->Connect())
    {
        error = "JACK server not running";
        return false;
    }
    const std::vector<std::string> ports = PortsOf(m_client->jack, JackPortIsOutput);
    if (static_cast<size_t>(number) >= ports.size())
    {
        error = "no JACK port number " + std::to_string(number);
        return false;
    }
    const std::string& from = ports[static_cast<size_t>(number)];
    std::atomic<jack_port_t*>& slot = m_client->inputs[static_cast<size_t>(source)];
    if (!slot.load())
    {
        jack_port_t* port = jack_port_register(m_client->jack, PortNameFor("in", source).c_str(),
                                               JACK_DEFAULT_MIDI_TYPE, JackPortIsInput, 0);
        if (!port)
        {
            error = "JACK cannot make a port";
            return false;
        }
        slot.store(port, std::memory_order_release);
    }
    if (jack_connect(m_client->jack, from.c_str(), jack_port_name(slot.load())) != 0)
    {
        error = "JACK cannot connect \"" + from + "\"";
        std::string ignored;
        Close(source, ignored);
        return false;
    }
    return true;
}

bool JackMidiBackend::Close(int32_t source, std::string& error)
{
    (void)error;
    if (!m_client || ClientShutDown() || source < 0 || source >= MAX_MIDI_SOURCES)
        return true;
    if (jack_port_t* port = m_client->inputs[static_cast<size_t>(source)].exchange(nullptr); port && m_client->jack)
        jack_port_unregister(m_client->jack, port);
    return true;
}

bool JackMidiBackend::PortOpen() const
{
    if (!m_client)
        return false;
    for (const auto& port : m_client->inputs)
        if (port.load())
            return true;
    return false;
}

// One output port of our own per sink, connected to one device's input.
bool JackMidiBackend::OpenOutput(int32_t number, int32_t sink, std::string& error)
{
    if (!m_client || ClientShutDown() || sink < 0 || sink >= MAX_MIDI_SINKS || number < 0)
    {
        error = "no MIDI client";
        return false;
    }
    if (!m_client->Connect())
    {
        error = "JACK server not running";
        return false;
    }
    const std::vector<std::string> ports = PortsOf(m_client->jack, JackPortIsInput);
    if (static_cast<size_t>(number) >= ports.size())
    {
        error = "no JACK port number " + std::to_string(number);
        return false;
    }
    const std::string& to = ports[static_cast<size_t>(number)];
    const auto index = static_cast<size_t>(sink);
    if (!m_client->rings[index] && !(m_client->rings[index] = jack_ringbuffer_create(OUTPUT_RING_BYTES)))
    {
        error = "no memory for the output's queue";
        return false;
    }
    std::atomic<jack_port_t*>& slot = m_client->outputs[index];
    if (!slot.load())
    {
        jack_port_t* port = jack_port_register(m_client->jack, PortNameFor("out", sink).c_str(), JACK_DEFAULT_MIDI_TYPE,
                                               JackPortIsOutput, 0);
        if (!port)
        {
            error = "JACK cannot make a port";
            return false;
        }
        slot.store(port, std::memory_order_release);
    }
    if (jack_connect(m_client->jack, jack_port_name(slot.load()), to.c_str()) != 0)
    {
        error = "JACK cannot connect \"" + to + "\"";
        if (jack_port_t* port = slot.exchange(nullptr))
            jack_port_unregister(m_client->jack, port);
        return false;
    }
    return true;
}

// What is queued goes out first, for a bounded time: the lights a device
// was last sent are the ones it keeps.
bool JackMidiBackend::CloseOutput(int32_t sink, std::string& error)
{
    (void)error;
    if (!m_client || ClientShutDown() || sink < 0 || sink >= MAX_MIDI_SINKS)
        return true;
    const auto index = static_cast<size_t>(sink);
    jack_ringbuffer_t* ring = m_client->rings[index];
    if (ring && m_client->outputs[index].load())
    {
        const auto until = std::chrono::steady_clock::now() + OUTPUT_DRAIN_LIMIT;
        while (jack_ringbuffer_read_space(ring) > 0 && std::chrono::steady_clock::now() < until &&
               !m_client->shutDown.load())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // The queue is empty once the process callback has read it into the
        // port's buffer, in the middle of its cycle: the port lives until
        // that cycle is over, or the device never gets the last messages
        // (the lights turned dark at Exit).
        const uint64_t cycle = m_client->cycles.load(std::memory_order_acquire);
        while (m_client->cycles.load(std::memory_order_acquire) < cycle + 2 &&
               std::chrono::steady_clock::now() < until && !m_client->shutDown.load())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (jack_port_t* port = m_client->outputs[index].exchange(nullptr); port && m_client->jack)
        jack_port_unregister(m_client->jack, port);
    return true;
}

bool JackMidiBackend::Send(int32_t sink, const unsigned char* bytes, size_t size)
{
    if (!m_client || m_dead || sink < 0 || sink >= MAX_MIDI_SINKS || !bytes || size == 0 || size > UINT16_MAX)
        return false;
    const auto index = static_cast<size_t>(sink);
    jack_ringbuffer_t* ring = m_client->rings[index];
    if (!ring || !m_client->outputs[index].load())
        return false;
    if (jack_ringbuffer_write_space(ring) < sizeof(FrameLength) + size)
        return false;
    // One write, so the process thread never sees a length without its bytes.
    std::vector<unsigned char>& frame = m_client->frame;
    frame.resize(sizeof(FrameLength) + size);
    const auto length = static_cast<FrameLength>(size);
    std::memcpy(frame.data(), &length, sizeof length);
    std::memcpy(frame.data() + sizeof length, bytes, size);
    jack_ringbuffer_write(ring, reinterpret_cast<const char*>(frame.data()), frame.size());
    return true;
}

// A server that stops answering needs a new client to be reached again.
bool JackMidiBackend::ClientShutDown()
{
    if (m_client && m_client->shutDown.exchange(false, std::memory_order_acq_rel))
        m_dead = true;
    return m_dead;
}
