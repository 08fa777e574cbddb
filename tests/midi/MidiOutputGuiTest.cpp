// The back end's MIDI output against the run's real JACK server: a stand-in
// controller with an input port (where a device takes its lights) receives
// what the editor's client sends, in order, and what is queued when the
// output closes still arrives; the end-to-end scripts' virtual controller
// writes down what it receives and echoes it back.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>


#include <atomic>
#include <filesystem>
#include <fstream>

#include <RtMidi.h>

#include "JackTestSupport.h"
#include "ScratchFolder.h"
#include "VirtualControllerProcess.h"
#include "midi/MidiDevices.h"
#include "midi/jack/JackMidiBackend.h"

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

// Until the file holds `count` lines, or a failure's timeout.
std::vector<std::string> WaitForLines(const std::string& path, size_t count)
{
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (ReceivedLines(path).size() < count && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(5ms);
    return ReceivedLines(path);
}

int32_t InputNumber(MidiBackend& backend, const std::string& name)
{
    const MidiPortScan scan = backend.Scan();
    for (size_t i = 0; i < scan.names.size(); ++i)
        if (scan.names[i] == name)
            return static_cast<int32_t>(i);
    return -1;
}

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
    JackMidiBackend backend;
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

// The scripts' controller with an input: each message it receives is one
// line of its file, and with --echo it comes back on its output, where the
// editor's input takes it as the bytes it sent.
TEST(MidiOutput, TheVirtualControllerWritesDownAndEchoesWhatItReceives)
{
    const std::string client = UniqueClientName("echo");
    ScratchFolder folder;
    const std::string received = folder.File("received.txt");
    VirtualControllerProcess pads(client, {"--received", received, "--echo"});
    ASSERT_TRUE(pads.Ready());

    struct Echoes
    {
        std::mutex mutex;
        std::vector<std::string> lines;
    } echoes;
    JackMidiBackend backend;
    backend.SetReceiver(
        [](const unsigned char* bytes, size_t size, int32_t source, void* context)
        {
            auto* into = static_cast<Echoes*>(context);
            std::string line = std::to_string(source) + ":";
            char hex[4];
            for (size_t i = 0; i < size; ++i)
            {
                std::snprintf(hex, sizeof hex, "%02X", bytes[i]);
                line += " " + std::string(hex);
            }
            std::lock_guard<std::mutex> lock(into->mutex);
            into->lines.push_back(line);
        },
        &echoes);
    ASSERT_TRUE(backend.CreateClient());
    std::string error;
    const int32_t input = InputNumber(backend, client + ":out");
    ASSERT_GE(input, 0);
    ASSERT_TRUE(backend.Open(input, 2, error)) << error;
    const int32_t output = OutputNumber(backend, client + ":in");
    ASSERT_GE(output, 0);
    ASSERT_TRUE(backend.OpenOutput(output, 2, error)) << error;

    const std::vector<std::vector<unsigned char>> lights = {{0x90, 0x24, 0x01}, {0xB0, 0x30, 0x7F}, {0x90, 0x25, 0x00}};
    for (const auto& light : lights)
        ASSERT_TRUE(backend.Send(2, light.data(), light.size()));
    EXPECT_EQ(WaitForLines(received, 3), (std::vector<std::string>{"90 24 01", "B0 30 7F", "90 25 00"}));
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    const auto echoed = [&]
    {
        std::lock_guard<std::mutex> lock(echoes.mutex);
        return echoes.lines;
    };
    while (echoed().size() < 3 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(5ms);
    EXPECT_EQ(echoed(), (std::vector<std::string>{"2: 90 24 01", "2: B0 30 7F", "2: 90 25 00"}));
    // The controller's own messages still go out beside the echo.
    ASSERT_TRUE(pads.Command("80 24 00"));
    while (echoed().size() < 4 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(5ms);
    EXPECT_EQ(echoed().size(), 4u);
    EXPECT_EQ(ReceivedLines(received).size(), 3u) << "what it sends is not what it receives";
    backend.DropClient();
}
