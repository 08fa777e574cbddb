// The back end's MIDI output against the run's real JACK server: a stand-in
// controller with an input port (where a device takes its lights) receives
// what the editor's client sends, in order, and what is queued when the
// output closes still arrives.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <RtMidi.h>

#include "JackTestSupport.h"
#include "midi/MidiDevices.h"
#include "midi/rtmidi/RtMidiBackend.h"

namespace
{
using namespace std::chrono_literals;

// A controller's input port: every message it takes, as "90 24 7F".
class Listener
{
public:
    explicit Listener(const std::string& client) : m_portName(client + ":in")
    {
        try
        {
            m_in = std::make_unique<RtMidiIn>(RtMidi::UNIX_JACK, client);
            m_in->setCallback(&Listener::OnMessage, this);
            m_in->openVirtualPort("in");
        }
        catch (const RtMidiError& error)
        {
            m_errors = error.getMessage();
        }
    }
    bool Ok() const { return m_in && m_errors.empty(); }
    const std::string& PortName() const { return m_portName; }
    std::vector<std::string> Received()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_received;
    }
    // Waits until `count` messages came, or a failure's timeout.
    std::vector<std::string> WaitFor(size_t count)
    {
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        while (Received().size() < count && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(5ms);
        return Received();
    }

private:
    static void OnMessage(double, std::vector<unsigned char>* message, void* self)
    {
        auto* listener = static_cast<Listener*>(self);
        char hex[4];
        std::string line;
        for (unsigned char byte : *message)
        {
            std::snprintf(hex, sizeof hex, "%02X", byte);
            line += (line.empty() ? "" : " ") + std::string(hex);
        }
        std::lock_guard<std::mutex> lock(listener->m_mutex);
        listener->m_received.push_back(line);
    }

    std::unique_ptr<RtMidiIn> m_in;
    std::string m_portName;
    std::string m_errors;
    std::mutex m_mutex;
    std::vector<std::string> m_received;
};

int32_t OutputNumber(MidiBackend& backend, const std::string& name)
{
    const MidiPortScan scan = backend.Scan();
    for (size_t i = 0; i < scan.outputs.size(); ++i)
        if (scan.outputs[i] == name)
            return static_cast<int32_t>(i);
    return -1;
}

std::vector<unsigned char> NoteOn(int note, int velocity)
{
    return {0x90, static_cast<unsigned char>(note), static_cast<unsigned char>(velocity)};
}

std::string NoteOnText(int note, int velocity)
{
    char text[16];
    std::snprintf(text, sizeof text, "90 %02X %02X", note, velocity);
    return text;
}
} // namespace

TEST(MidiOutput, WhatIsSentReachesTheControllerAndWhatIsQueuedOutlivesTheClose)
{
    Listener pads(UniqueClientName("lights"));
    ASSERT_TRUE(pads.Ok());
    RtMidiBackend backend;
    backend.SetReceiver([](const unsigned char*, size_t, int32_t, void*) {}, nullptr);
    ASSERT_TRUE(backend.CreateClient());
    const int32_t number = OutputNumber(backend, pads.PortName());
    ASSERT_GE(number, 0) << "the controller's input is listed among the outputs";

    const std::vector<unsigned char> first = NoteOn(0x24, 0x7F);
    EXPECT_FALSE(backend.Send(3, first.data(), first.size())) << "no output open as that sink";
    std::string error;
    ASSERT_TRUE(backend.OpenOutput(number, 3, error)) << error;
    const MidiPortScan scan = backend.Scan();
    EXPECT_NE(std::find(scan.names.begin(), scan.names.end(), std::string(MIDI_CLIENT_NAME) + ":out 4"),
              scan.names.end())
        << "the output port is named like the inputs";
    // Sent before JACK has finished connecting: they wait in the queue.
    ASSERT_TRUE(backend.Send(3, first.data(), first.size()));
    const std::vector<unsigned char> off = NoteOn(0x25, 0x00);
    ASSERT_TRUE(backend.Send(3, off.data(), off.size()));
    EXPECT_EQ(pads.WaitFor(2), (std::vector<std::string>{"90 24 7F", "90 25 00"}));

    // A map's worth of lights, then the output closed at once.
    std::vector<std::string> expected = pads.Received();
    for (int note = 0; note < 100; ++note)
    {
        const std::vector<unsigned char> lit = NoteOn(note, 1 + note % 5);
        ASSERT_TRUE(backend.Send(3, lit.data(), lit.size())) << note;
        expected.push_back(NoteOnText(note, 1 + note % 5));
    }
    ASSERT_TRUE(backend.CloseOutput(3, error)) << error;
    EXPECT_EQ(pads.WaitFor(expected.size()), expected);
    EXPECT_FALSE(backend.Send(3, first.data(), first.size())) << "closed";
    EXPECT_EQ(OutputNumber(backend, std::string(MIDI_CLIENT_NAME) + ":out 4"), -1);
    backend.DropClient();
}
