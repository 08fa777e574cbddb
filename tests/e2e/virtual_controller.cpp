// A stand-in controller for the end-to-end scripts: a JACK client with one
// MIDI output port (and an input port where asked) that lives exactly as
// long as this process, so a script decides when the port appears (start)
// and disappears (quit or end of input).
//
// Usage: keyloom_virtual_controller [--time-scale F] [--received FILE] [--echo] CLIENT_NAME
//        (port "CLIENT_NAME:out"; F scales the times of played traces, 1 by default)
// With --received or --echo the controller also has an input port,
// "CLIENT_NAME:in", where a device takes its lights:
//   --received FILE  each message it receives is appended to FILE at once,
//                    one line of upper-case hex bytes ("90 24 7F"), flushed
//                    per line, so a script can wait for a line to appear
//   --echo           everything received is sent straight back on "out", as
//                    a controller that echoes its lights does
// Commands on stdin, one a line:
//   90 24 64      hex bytes of one MIDI message, sent at once
//   sleep MS      waits MS milliseconds
//   t 80 24 00    sends the message and answers "ok NS": the steady clock's
//                 nanoseconds just before the send, for latency benchmarks
//   interleave N  N messages each of two controllers in turns, as fast as
//                 the port takes them: B1 15 v and B2 16 v, v = 1..100 over
//                 and over, so any two of one controller would learn a fader
//   play FILE [F] sends a controller trace (tests/fixtures/traces) with its
//                 own timing, each time scaled by F (or --time-scale): 0.5
//                 plays twice as fast, 0 sends it all at once; answers "ok"
//                 once the last message has gone
//   quit          closes the port and ends
// Prints "ready" once the port exists and "ok" after each command, so the
// script can wait for each step instead of guessing how long it takes.
#include <jack/jack.h>
#include <jack/midiport.h>
#include <jack/ringbuffer.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <fstream>
#include <iostream>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace
{
bool ParseBytes(const std::string& line, std::vector<unsigned char>& bytes)
{
    std::istringstream words(line);
    std::string word;
    while (words >> word)
    {
        std::size_t used = 0;
        unsigned long value = 0;
        try
        {
            value = std::stoul(word, &used, 16);
        }
        catch (const std::exception&)
        {
            return false;
        }
        if (used != word.size() || value > 0xFF)
            return false;
        bytes.push_back(static_cast<unsigned char>(value));
    }
    return !bytes.empty();
}

struct TraceLine
{
    long timeMs = 0;
    std::vector<unsigned char> bytes;
};

// A trace: one message a line, "<time_ms> <hex byte>...", with "#"
// comments and blank lines. A line of data bytes alone is a message under
// running status and is sent as it stands. False, with `why`, on the first
// line that is none of these or goes back in time.
bool LoadTrace(const std::string& path, std::vector<TraceLine>& trace, std::string& why)
{
    std::ifstream file(path);
    if (!file)
    {
        why = "cannot read " + path;
        return false;
    }
    std::string line;
    int number = 0;
    long last = 0;
    while (std::getline(file, line))
    {
        ++number;
        const std::size_t hash = line.find('#');
        if (hash != std::string::npos)
            line.erase(hash);
        std::istringstream words(line);
        std::string time;
        if (!(words >> time))
            continue;
        TraceLine entry;
        std::size_t used = 0;
        try
        {
            entry.timeMs = std::stol(time, &used, 10);
        }
        catch (const std::exception&)
        {
            used = 0;
        }
        std::string rest;
        std::getline(words, rest);
        if (used != time.size() || entry.timeMs < last || !ParseBytes(rest, entry.bytes))
        {
            why = path + ":" + std::to_string(number) + ": not a trace line";
            return false;
        }
        last = entry.timeMs;
        trace.push_back(std::move(entry));
    }
    return true;
}

bool ParseScale(const std::string& text, double& scale)
{
    std::size_t used = 0;
    try
    {
        scale = std::stod(text, &used);
    }
    catch (const std::exception&)
    {
        return false;
    }
    return used == text.size() && scale >= 0;
}

using MessageCallback = void (*)(const unsigned char* bytes, std::size_t size, void* context);

// The controller's JACK client: "out", and with an input "in", both under
// the one client name. What is sent waits in a ring for the process
// callback, as the MIDI library's own JACK output does; a message that
// finds the ring or the cycle's buffer full is dropped, as there.
class JackController
{
public:
    ~JackController()
    {
        if (m_client)
            jack_client_close(m_client);
        if (m_ring)
            jack_ringbuffer_free(m_ring);
    }

    bool Open(const char* name, MessageCallback onMessage, void* context, std::string& why)
    {
        m_onMessage = onMessage;
        m_context = context;
        jack_status_t status{};
        m_client = jack_client_open(name, jack_options_t(JackNoStartServer | JackUseExactName), &status);
        if (!m_client)
        {
            why = "cannot open JACK client \"" + std::string(name) + "\" (status " + std::to_string(status) + ")";
            return false;
        }
        m_ring = jack_ringbuffer_create(RING_BYTES);
        m_out = jack_port_register(m_client, "out", JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0);
        if (onMessage)
            m_in = jack_port_register(m_client, "in", JACK_DEFAULT_MIDI_TYPE, JackPortIsInput, 0);
        if (!m_ring || !m_out || (onMessage && !m_in))
        {
            why = "cannot register the ports";
            return false;
        }
        jack_set_process_callback(m_client, &JackController::Process, this);
        if (jack_activate(m_client) != 0)
        {
            why = "cannot activate the JACK client";
            return false;
        }
        return true;
    }

    void Send(const unsigned char* bytes, std::size_t size)
    {
        const auto length = static_cast<uint32_t>(size);
        if (jack_ringbuffer_write_space(m_ring) < sizeof length + size)
            return;
        m_frame.assign(reinterpret_cast<const unsigned char*>(&length),
                       reinterpret_cast<const unsigned char*>(&length) + sizeof length);
        m_frame.insert(m_frame.end(), bytes, bytes + size);
        jack_ringbuffer_write(m_ring, reinterpret_cast<const char*>(m_frame.data()), m_frame.size());
    }
    void Send(const std::vector<unsigned char>& bytes) { Send(bytes.data(), bytes.size()); }

    // Lets what is queued go out (for a second at most), then stops the
    // callbacks; the ports stay until the client is closed.
    void Stop()
    {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(1);
        while (jack_ringbuffer_read_space(m_ring) > 0 && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // One more cycle writes the last of it to the port's buffer.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        // Ports unregistered while the client is active are told to every
        // other client, as the MIDI library's closing a port does; closing
        // a deactivated client tells nobody.
        // The process callback reads each port once a cycle.
        if (jack_port_t* in = m_in.exchange(nullptr))
            jack_port_unregister(m_client, in);
        if (jack_port_t* out = m_out.exchange(nullptr))
            jack_port_unregister(m_client, out);
        jack_deactivate(m_client);
    }

private:
    static constexpr std::size_t RING_BYTES = 16384;

    static int Process(jack_nframes_t frames, void* arg)
    {
        auto* self = static_cast<JackController*>(arg);
        jack_port_t* outPort = self->m_out.load();
        jack_port_t* inPort = self->m_in.load();
        if (!outPort)
            return 0;
        void* out = jack_port_get_buffer(outPort, frames);
        jack_midi_clear_buffer(out);
        uint32_t length = 0;
        while (jack_ringbuffer_peek(self->m_ring, reinterpret_cast<char*>(&length), sizeof length) == sizeof length &&
               jack_ringbuffer_read_space(self->m_ring) >= sizeof length + length)
        {
            jack_ringbuffer_read_advance(self->m_ring, sizeof length);
            if (jack_midi_data_t* event = jack_midi_event_reserve(out, 0, length))
                jack_ringbuffer_read(self->m_ring, reinterpret_cast<char*>(event), length);
            else
                jack_ringbuffer_read_advance(self->m_ring, length);
        }
        if (!inPort)
            return 0;
        void* in = jack_port_get_buffer(inPort, frames);
        const uint32_t count = jack_midi_get_event_count(in);
        for (uint32_t i = 0; i < count; ++i)
        {
            jack_midi_event_t event;
            if (jack_midi_event_get(&event, in, i) == 0)
                self->m_onMessage(event.buffer, event.size, self->m_context);
        }
        return 0;
    }

    jack_client_t* m_client = nullptr;
    std::atomic<jack_port_t*> m_out{nullptr};
    std::atomic<jack_port_t*> m_in{nullptr};
    jack_ringbuffer_t* m_ring = nullptr;
    std::vector<unsigned char> m_frame;
    MessageCallback m_onMessage = nullptr;
    void* m_context = nullptr;
};

// What the input port receives, handed from JACK's thread to a thread of
// its own that writes the file and echoes, so JACK's cycle never waits for
// the disk.
class Receiver
{
public:
    Receiver(JackController& out, std::mutex& sending, std::FILE* file, bool echo)
        : m_out(out), m_sending(sending), m_file(file), m_echo(echo), m_thread([this] { Run(); })
    {
    }
    ~Receiver()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_done = true;
        }
        m_wake.notify_one();
        m_thread.join();
    }
    Receiver(const Receiver&) = delete;
    Receiver& operator=(const Receiver&) = delete;

    // JACK's thread; a test tool may take a lock there.
    static void OnMessage(const unsigned char* bytes, std::size_t size, void* self)
    {
        auto* receiver = static_cast<Receiver*>(self);
        {
            std::lock_guard<std::mutex> lock(receiver->m_mutex);
            receiver->m_messages.emplace_back(bytes, bytes + size);
        }
        receiver->m_wake.notify_one();
    }

private:
    void Run()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;)
        {
            m_wake.wait(lock, [this] { return m_done || !m_messages.empty(); });
            if (m_messages.empty())
                return;
            std::vector<unsigned char> message = std::move(m_messages.front());
            m_messages.pop_front();
            lock.unlock();
            if (m_file)
            {
                for (std::size_t i = 0; i < message.size(); ++i)
                    std::fprintf(m_file, i == 0 ? "%02X" : " %02X", message[i]);
                std::fputc('\n', m_file);
                std::fflush(m_file);
            }
            if (m_echo)
            {
                std::lock_guard<std::mutex> send(m_sending);
                m_out.Send(message);
            }
            lock.lock();
        }
    }

    JackController& m_out;
    std::mutex& m_sending;
    std::FILE* m_file;
    bool m_echo;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::vector<unsigned char>> m_messages;
    bool m_done = false;
    std::thread m_thread;
};
} // namespace

int main(int argc, char** argv)
{
    double defaultScale = 1.0;
    std::string receivedPath;
    bool echo = false;
    bool usage = argc < 2;
    for (int i = 1; i + 1 < argc && !usage; ++i)
    {
        const std::string option = argv[i];
        if (option == "--time-scale" && i + 2 < argc)
            usage = !ParseScale(argv[++i], defaultScale);
        else if (option == "--received" && i + 2 < argc)
            receivedPath = argv[++i];
        else if (option == "--echo")
            echo = true;
        else
            usage = true;
    }
    if (usage || argv[argc - 1][0] == '-')
    {
        std::cerr << "usage: " << argv[0] << " [--time-scale F] [--received FILE] [--echo] CLIENT_NAME\n";
        return 2;
    }
    const char* clientName = argv[argc - 1];
    std::FILE* received = nullptr;
    if (!receivedPath.empty() && !(received = std::fopen(receivedPath.c_str(), "a")))
    {
        std::cerr << "cannot write " << receivedPath << '\n';
        return 1;
    }
    // The echo and the commands both send.
    std::mutex sending;
    auto port = std::make_unique<JackController>();
    std::unique_ptr<Receiver> receiver;
    if (received || echo)
        receiver = std::make_unique<Receiver>(*port, sending, received, echo);
    std::string why;
    if (!port->Open(clientName, receiver ? &Receiver::OnMessage : nullptr, receiver.get(), why))
    {
        std::cerr << "no virtual port: " << why << '\n';
        return 1;
    }
    JackController* out = port.get();
    std::cout << "ready" << std::endl;

    std::string line;
    while (std::getline(std::cin, line))
    {
        if (line.empty())
            continue;
        if (line == "quit")
            break;
        if (line.rfind("sleep ", 0) == 0)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(std::stoi(line.substr(6))));
        }
        else if (line.rfind("interleave ", 0) == 0)
        {
            const int count = std::stoi(line.substr(11));
            std::lock_guard<std::mutex> lock(sending);
            for (int i = 0; i < count; ++i)
            {
                const unsigned char value = static_cast<unsigned char>(i % 100 + 1);
                const unsigned char a[] = {0xB1, 0x15, value};
                const unsigned char b[] = {0xB2, 0x16, value};
                out->Send(a, sizeof a);
                out->Send(b, sizeof b);
            }
        }
        else if (line.rfind("play ", 0) == 0)
        {
            std::istringstream words(line.substr(5));
            std::string path, scaleText, extra;
            words >> path >> scaleText >> extra;
            double scale = defaultScale;
            std::vector<TraceLine> trace;
            std::string why;
            if (path.empty() || !extra.empty() || (!scaleText.empty() && !ParseScale(scaleText, scale)))
            {
                std::cerr << "not a command: " << line << '\n';
                return 2;
            }
            if (!LoadTrace(path, trace, why))
            {
                std::cerr << why << '\n';
                return 2;
            }
            // Each message at its own time from the start, not after the one
            // before, so the send times do not add up to a drift.
            const auto start = std::chrono::steady_clock::now();
            for (TraceLine& message : trace)
            {
                std::this_thread::sleep_until(start +
                                              std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                                  std::chrono::duration<double, std::milli>(message.timeMs * scale)));
                std::lock_guard<std::mutex> lock(sending);
                out->Send(message.bytes);
            }
        }
        else
        {
            const bool stamped = line.rfind("t ", 0) == 0;
            if (stamped)
                line = line.substr(2);
            std::vector<unsigned char> bytes;
            if (!ParseBytes(line, bytes))
            {
                std::cerr << "not a command: " << line << '\n';
                return 2;
            }
            std::unique_lock<std::mutex> lock(sending);
            const auto sentAt = std::chrono::steady_clock::now().time_since_epoch();
            out->Send(bytes);
            lock.unlock();
            if (stamped)
            {
                std::cout << "ok " << std::chrono::duration_cast<std::chrono::nanoseconds>(sentAt).count() << std::endl;
                continue;
            }
        }
        std::cout << "ok" << std::endl;
    }
    // What was sent goes out before the ports go; nothing is received
    // after that, and the receiver's thread finishes what came before.
    out->Stop();
    receiver.reset();
    if (received)
        std::fclose(received);
    port.reset();
    return 0;
}
