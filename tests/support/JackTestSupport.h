// The JACK side of the MIDI GUI tests: stand-in controllers (a JACK client
// with one virtual output port each), a JACK server of a test's own, and the
// steps a user takes with the port choice, shared by every test that learns
// from real MIDI through the run's JACK server (JACK_DEFAULT_SERVER).
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <RtMidi.h>
#include <wx/string.h>

class FramePeer;
class wxButton;

// The controller: a JACK client with one virtual MIDI output port.
class Controller
{
public:
    explicit Controller(const std::string& client)
    {
        try
        {
            m_out = std::make_unique<RtMidiOut>(RtMidi::UNIX_JACK, client);
            m_out->setErrorCallback(&Controller::OnError, this);
            m_out->openVirtualPort("out");
        }
        catch (const RtMidiError& error)
        {
            m_errors += error.getMessage();
        }
        m_portName = client + ":out";
    }

    bool Ok() const { return m_out && m_errors.empty(); }
    const std::string& Errors() const { return m_errors; }
    wxString PortName() const { return wxString::FromUTF8(m_portName); }

    void Send(std::vector<unsigned char> bytes) { m_out->sendMessage(&bytes); }

    // False when the port's buffer had no room (the library only warns).
    bool TrySend(std::vector<unsigned char> bytes)
    {
        m_refused = false;
        m_out->sendMessage(&bytes);
        return !m_refused;
    }

    // Two messages of one gesture, 10 ms apart as a quick finger makes them.
    void Gesture(std::vector<unsigned char> first, std::vector<unsigned char> second)
    {
        Send(std::move(first));
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        Send(std::move(second));
    }

private:
    static void OnError(RtMidiError::Type, const std::string& text, void* self)
    {
        auto* controller = static_cast<Controller*>(self);
        if (text.find("not enough space") != std::string::npos)
            controller->m_refused = true;
        else
            controller->m_errors += text;
    }

    std::unique_ptr<RtMidiOut> m_out;
    std::string m_errors;
    std::string m_portName;
    bool m_refused = false;
};

// A client name no other test process uses.
std::string UniqueClientName(const char* role);

// A JACK server of the test's own, for the tests that take it away.
class PrivateJackServer
{
public:
    PrivateJackServer();
    // A server that dies under its clients leaves their semaphores behind.
    ~PrivateJackServer();
    PrivateJackServer(const PrivateJackServer&) = delete;
    PrivateJackServer& operator=(const PrivateJackServer&) = delete;

    bool Running() const { return m_running; }
    const std::string& Name() const { return m_name; }
    void Stop();

private:
    std::string m_name;
    pid_t m_pid = -1;
    bool m_running = false;
};

// The window activated, as a window manager does when it gives it focus.
void Activate(FramePeer* frame);
// What a user does to pick an entry of the port choice.
void PickPort(FramePeer* frame, int index);
std::vector<wxString> ChoiceEntries(FramePeer* frame);
bool HasEntry(FramePeer* frame, int32_t channel, int32_t note, int32_t mode);
// A button press as the button itself reports it.
void PressButton(wxButton* button);
// A tap on channel 0, repeated until it is learned: JACK connects a freshly
// opened port a period or more later, longer on a busy machine, and what is
// sent before that is not delivered.
bool TapUntilLearned(FramePeer* frame, Controller& controller, unsigned char note);
