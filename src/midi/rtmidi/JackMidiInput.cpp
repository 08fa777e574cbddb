#include "midi/rtmidi/JackMidiInput.h"

#include <jack/jack.h>
#include <jack/midiport.h>
#include <jack/ringbuffer.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

namespace
{
std::atomic<bool> g_jackShutdown{false};
std::atomic<void (*)(void*)> g_changeNotice{nullptr};
std::atomic<void*> g_changeContext{nullptr};

// JACK's notification thread: a port came, went or was renamed, or the
// server shut the client down.
void NoticeChange()
{
    if (void (*notice)(void*) = g_changeNotice.load(std::memory_order_acquire))
        notice(g_changeContext.load(std::memory_order_acquire));
}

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

class JackMidiInput : public MidiInApi
{
public:
    JackMidiInput(const std::string& clientName, unsigned int queueSizeLimit) : MidiInApi(queueSizeLimit)
    {
        initialize(clientName);
    }

    ~JackMidiInput() override
    {
        if (m_client)
            jack_client_close(m_client); // unregisters the ports and stops the thread
        for (jack_ringbuffer_t* ring : m_rings)
            if (ring)
                jack_ringbuffer_free(ring);
    }

    RtMidi::Api getCurrentApi() override { return RtMidi::UNIX_JACK; }

    void openPort(unsigned int portNumber, const std::string& portName) override
    {
        OpenSource(portNumber, 0, portName);
    }

    // One input port of our own per source, each connected to one device's
    // port, so every event is known by the device that sent it.
    void OpenSource(unsigned int portNumber, int32_t source, const std::string& portName)
    {
        if (source < 0 || source >= MAX_MIDI_SOURCES || !Connect())
            return;
        const std::string from = getPortName(portNumber);
        if (from.empty())
        {
            error(RtMidiError::INVALID_PARAMETER,
                  "JackMidiInput::openPort: no port number " + std::to_string(portNumber));
            return;
        }
        std::atomic<jack_port_t*>& slot = m_ports[static_cast<size_t>(source)];
        if (!slot.load())
        {
            jack_port_t* port =
                jack_port_register(m_client, portName.c_str(), JACK_DEFAULT_MIDI_TYPE, JackPortIsInput, 0);
            if (!port)
            {
                error(RtMidiError::DRIVER_ERROR, "JackMidiInput::openPort: JACK error creating port");
                return;
            }
            slot = port;
        }
        if (jack_connect(m_client, from.c_str(), jack_port_name(slot.load())) != 0)
        {
            error(RtMidiError::DRIVER_ERROR, "JackMidiInput::openPort: cannot connect \"" + from + "\"");
            CloseSource(source);
            return;
        }
        connected_ = true;
    }

    void CloseSource(int32_t source)
    {
        if (source < 0 || source >= MAX_MIDI_SOURCES)
            return;
        if (jack_port_t* port = m_ports[static_cast<size_t>(source)].exchange(nullptr); port && m_client)
        {
            // The process thread may still hold it for this cycle: it reads
            // the pointer once per cycle, and unregistering waits for none.
            jack_port_unregister(m_client, port);
        }
        connected_ = false;
        for (const auto& port : m_ports)
            connected_ = connected_ || port.load() != nullptr;
    }

    // One output port of our own per sink, connected to one device's input.
    // The window thread writes into the sink's ring, the process thread moves
    // it to the port, so sending never waits for JACK.
    void OpenSink(unsigned int portNumber, int32_t sink, const std::string& portName)
    {
        if (sink < 0 || sink >= MAX_MIDI_SINKS || !Connect())
            return;
        const std::string to = OutputPortName(portNumber);
        if (to.empty())
        {
            error(RtMidiError::INVALID_PARAMETER,
                  "JackMidiInput::openOutput: no port number " + std::to_string(portNumber));
            return;
        }
        const auto index = static_cast<size_t>(sink);
        // A ring lives as long as the client: the process thread may still be
        // reading one in the cycle its port is taken away.
        if (!m_rings[index])
        {
            m_rings[index] = jack_ringbuffer_create(OUTPUT_RING_BYTES);
            if (!m_rings[index])
            {
                error(RtMidiError::MEMORY_ERROR, "JackMidiInput::openOutput: no memory for the queue");
                return;
            }
        }
        std::atomic<jack_port_t*>& slot = m_outPorts[index];
        if (!slot.load())
        {
            jack_port_t* port =
                jack_port_register(m_client, portName.c_str(), JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0);
            if (!port)
            {
                error(RtMidiError::DRIVER_ERROR, "JackMidiInput::openOutput: JACK error creating port");
                return;
            }
            slot = port;
        }
        if (jack_connect(m_client, jack_port_name(slot.load()), to.c_str()) != 0)
        {
            error(RtMidiError::DRIVER_ERROR, "JackMidiInput::openOutput: cannot connect \"" + to + "\"");
            CloseSink(sink, false);
            return;
        }
    }

    // What is queued goes out first, for a bounded time: the lights a device
    // was last sent are the ones it keeps.
    void CloseSink(int32_t sink, bool drain = true)
    {
        if (sink < 0 || sink >= MAX_MIDI_SINKS)
            return;
        const auto index = static_cast<size_t>(sink);
        if (drain && m_rings[index] && m_outPorts[index].load())
        {
            const auto until = std::chrono::steady_clock::now() + OUTPUT_DRAIN_LIMIT;
            while (jack_ringbuffer_read_space(m_rings[index]) > 0 && std::chrono::steady_clock::now() < until)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        if (jack_port_t* port = m_outPorts[index].exchange(nullptr); port && m_client)
            jack_port_unregister(m_client, port);
    }

    bool SendToSink(int32_t sink, const unsigned char* bytes, size_t size)
    {
        if (sink < 0 || sink >= MAX_MIDI_SINKS || size == 0 || size > UINT16_MAX)
            return false;
        const auto index = static_cast<size_t>(sink);
        jack_ringbuffer_t* ring = m_rings[index];
        if (!ring || !m_outPorts[index].load())
            return false;
        if (jack_ringbuffer_write_space(ring) < sizeof(FrameLength) + size)
            return false;
        // One write, so the process thread never sees a length without its bytes.
        m_frame.resize(sizeof(FrameLength) + size);
        const auto length = static_cast<FrameLength>(size);
        std::memcpy(m_frame.data(), &length, sizeof length);
        std::memcpy(m_frame.data() + sizeof length, bytes, size);
        jack_ringbuffer_write(ring, reinterpret_cast<const char*>(m_frame.data()), m_frame.size());
        return true;
    }

    // Every port that takes MIDI in, as the scan's outputs.
    std::vector<std::string> OutputNames()
    {
        std::vector<std::string> names;
        if (!Connect())
            return names;
        const char** ports = jack_get_ports(m_client, nullptr, JACK_DEFAULT_MIDI_TYPE, JackPortIsInput);
        if (ports)
        {
            for (unsigned int i = 0; ports[i]; ++i)
                names.emplace_back(ports[i]);
            jack_free(ports);
        }
        return names;
    }

    void SetSourceReceiver(MidiBytesReceiver receiver, void* context)
    {
        m_receiverContext = context;
        m_receiver = receiver;
    }

    void openVirtualPort(const std::string&) override
    {
        error(RtMidiError::WARNING, "JackMidiInput: no virtual ports");
    }

    void closePort() override
    {
        for (int32_t source = 0; source < MAX_MIDI_SOURCES; ++source)
            CloseSource(source);
    }

    void setClientName(const std::string&) override {}
    void setPortName(const std::string&) override {}

    unsigned int getPortCount() override
    {
        if (!Connect())
            return 0;
        const char** ports = jack_get_ports(m_client, nullptr, JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput);
        unsigned int count = 0;
        if (ports)
        {
            while (ports[count])
                ++count;
            jack_free(ports);
        }
        return count;
    }

    std::string getPortName(unsigned int portNumber) override
    {
        if (!Connect())
            return {};
        const char** ports = jack_get_ports(m_client, nullptr, JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput);
        std::string name;
        if (ports)
        {
            for (unsigned int i = 0; ports[i]; ++i)
                if (i == portNumber)
                {
                    name = ports[i];
                    break;
                }
            jack_free(ports);
        }
        if (name.empty())
            error(RtMidiError::WARNING, "JackMidiInput::getPortName: no port number " + std::to_string(portNumber));
        return name;
    }

protected:
    void initialize(const std::string& clientName) override { m_clientName = clientName; }

private:
    std::string OutputPortName(unsigned int portNumber)
    {
        const std::vector<std::string> names = OutputNames();
        return portNumber < names.size() ? names[portNumber] : std::string();
    }

    // The client is made at the first need, as the library's own input does,
    // so a missing server is one warning at the first question.
    bool Connect()
    {
        if (m_client)
            return true;
        m_client = jack_client_open(m_clientName.c_str(), JackNoStartServer, nullptr);
        if (!m_client)
        {
            error(RtMidiError::WARNING, "JackMidiInput: JACK server not running?");
            return false;
        }
        jack_set_process_callback(m_client, &JackMidiInput::Process, this);
        jack_on_shutdown(m_client, &JackMidiInput::Shutdown, this);
        // Ports coming and going are told, so nobody has to look every second.
        jack_set_port_registration_callback(
            m_client, [](jack_port_id_t, int, void*) { NoticeChange(); }, nullptr);
        jack_set_port_rename_callback(
            m_client, [](jack_port_id_t, const char*, const char*, void*) { NoticeChange(); }, nullptr);
        jack_activate(m_client);
        return true;
    }

    static void Shutdown(void*)
    {
        g_jackShutdown = true;
        NoticeChange();
    }

    // JACK's real-time thread: read the events, hand their bytes over.
    static int Process(jack_nframes_t frames, void* arg)
    {
        auto* self = static_cast<JackMidiInput*>(arg);
        self->WriteOutputs(frames);
        const MidiBytesReceiver receiver = self->m_receiver.load();
        void* context = self->m_receiverContext.load();
        if (!receiver)
            return 0;
        for (int32_t source = 0; source < MAX_MIDI_SOURCES; ++source)
        {
            jack_port_t* port = self->m_ports[static_cast<size_t>(source)].load();
            if (!port)
                continue;
            void* buffer = jack_port_get_buffer(port, frames);
            const uint32_t count = jack_midi_get_event_count(buffer);
            for (uint32_t i = 0; i < count; ++i)
            {
                jack_midi_event_t event;
                if (jack_midi_event_get(&event, buffer, i) != 0)
                    continue;
                // Events longer than a piece are handed over in pieces; the
                // stream parser reads them as one stream.
                for (size_t done = 0; done < event.size; done += DELIVERY_BYTES)
                {
                    const size_t piece = std::min(DELIVERY_BYTES, event.size - done);
                    receiver(event.buffer + done, piece, source, context);
                }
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
        for (size_t index = 0; index < m_outPorts.size(); ++index)
        {
            jack_ringbuffer_t* ring = m_rings[index];
            if (!ring)
                continue;
            jack_port_t* port = m_outPorts[index].load();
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

    std::string m_clientName;
    jack_client_t* m_client = nullptr;
    std::array<std::atomic<jack_port_t*>, MAX_MIDI_SINKS> m_outPorts{};
    std::array<jack_ringbuffer_t*, MAX_MIDI_SINKS> m_rings{};
    std::vector<unsigned char> m_frame; // the window thread's, reused
    std::array<std::atomic<jack_port_t*>, MAX_MIDI_SOURCES> m_ports{};
    std::atomic<MidiBytesReceiver> m_receiver{nullptr};
    std::atomic<void*> m_receiverContext{nullptr};
};
} // namespace

KeyloomMidiIn::KeyloomMidiIn(RtMidi::Api api, const std::string& clientName, unsigned int queueSizeLimit)
    : RtMidiIn(api, clientName, queueSizeLimit)
{
    if (getCurrentApi() != RtMidi::UNIX_JACK)
        return;
    // Nothing is open yet, so the library's JACK input goes without a trace.
    delete rtapi_;
    rtapi_ = new JackMidiInput(clientName, queueSizeLimit);
    m_ownJack = true;
}

void KeyloomMidiIn::OpenSource(unsigned int portNumber, int32_t source, const std::string& portName)
{
    static_cast<JackMidiInput*>(rtapi_)->OpenSource(portNumber, source, portName);
}

void KeyloomMidiIn::CloseSource(int32_t source)
{
    static_cast<JackMidiInput*>(rtapi_)->CloseSource(source);
}

void KeyloomMidiIn::OpenSink(unsigned int portNumber, int32_t sink, const std::string& portName)
{
    static_cast<JackMidiInput*>(rtapi_)->OpenSink(portNumber, sink, portName);
}

void KeyloomMidiIn::CloseSink(int32_t sink)
{
    static_cast<JackMidiInput*>(rtapi_)->CloseSink(sink);
}

bool KeyloomMidiIn::SendToSink(int32_t sink, const unsigned char* bytes, size_t size)
{
    return static_cast<JackMidiInput*>(rtapi_)->SendToSink(sink, bytes, size);
}

std::vector<std::string> KeyloomMidiIn::OutputNames()
{
    return static_cast<JackMidiInput*>(rtapi_)->OutputNames();
}

void KeyloomMidiIn::SetSourceReceiver(MidiBytesReceiver receiver, void* context)
{
    static_cast<JackMidiInput*>(rtapi_)->SetSourceReceiver(receiver, context);
}

bool TakeJackShutdown()
{
    return g_jackShutdown.exchange(false);
}

void SetJackChangeNotice(void (*notice)(void*), void* context)
{
    g_changeNotice.store(nullptr, std::memory_order_release);
    g_changeContext.store(context, std::memory_order_release);
    g_changeNotice.store(notice, std::memory_order_release);
}
