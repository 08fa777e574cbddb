// Learning from a real MIDI service: a JACK server (the test command starts
// one with the dummy driver and names it in JACK_DEFAULT_SERVER) and a
// virtual output port standing in for the controller. The main window lists
// the port, opens it and learns what the controller sends.
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <malloc.h>
#if defined(__SANITIZE_ADDRESS__)
// Part of the sanitizer runtime; GCC ships no header declaring it.
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <RtMidi.h>
#include <jack/jack.h>
#include <jack/midiport.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/menu.h>

#include "GuiTestSupport.h"
#include "JackTestSupport.h"
#include "app/Logger.h"
#include "midi/RememberedPort.h"
#include "ui/MidiMonitorWindow.h"

#include <wx/listctrl.h>
#include <wx/tglbtn.h>

namespace
{
using namespace std::chrono_literals;

// 100,000 messages of taps on channel 3, as fast as the port takes them: JACK
// carries a few hundred messages per 5 ms period and silently drops the rest,
// so the sender pauses briefly every hundred, and retries what the port's
// buffer refuses. `sent` turns true at the end.
std::thread StartFlood(Controller& controller, std::atomic<bool>& sent)
{
    return std::thread(
        [&controller, &sent]
        {
            for (int i = 0; i < 100000; ++i)
            {
                const unsigned char note = static_cast<unsigned char>(48 + (i / 2) % 8);
                const unsigned char status = i % 2 ? 0x83 : 0x93;
                const unsigned char velocity = i % 2 ? 0 : 100;
                while (!controller.TrySend({status, note, velocity}))
                    std::this_thread::sleep_for(200us);
                if (i % 100 == 99)
                    std::this_thread::sleep_for(1ms);
            }
            sent = true;
        });
}

// Bytes the program holds on the heap now (under AddressSanitizer its own
// count, since its quarantine keeps freed memory resident on purpose).
long LiveHeapKiB()
{
#if defined(__SANITIZE_ADDRESS__)
    return static_cast<long>(__sanitizer_get_current_allocated_bytes() / 1024);
#else
    const struct mallinfo2 info = mallinfo2();
    return static_cast<long>((info.uordblks + info.hblkhd) / 1024);
#endif
}

bool UnderAddressSanitizer()
{
#if defined(__SANITIZE_ADDRESS__)
    return true;
#else
    return false;
#endif
}

long ResidentKiB()
{
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

std::string ReadFile(const wxString& path)
{
    std::ifstream in(path.fn_str());
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class MidiLearning : public FrameTest
{
protected:
    MidiLearning() : FrameTest(false) {}

    void SetUp() override
    {
        const char* server = std::getenv("JACK_DEFAULT_SERVER");
        ASSERT_TRUE(server && *server) << "JACK_DEFAULT_SERVER is not set: these tests need a running JACK server "
                                          "with the dummy driver (the test command starts one)";
    }

    // Adds a controller; fails the test clearly when no JACK server answers.
    Controller& AddController()
    {
        m_controllers.push_back(std::make_unique<Controller>(UniqueClientName("controller")));
        Controller& controller = *m_controllers.back();
        EXPECT_TRUE(controller.Ok()) << "no virtual MIDI port on JACK server '" << std::getenv("JACK_DEFAULT_SERVER")
                                     << "' (is it running?): " << controller.Errors();
        return controller;
    }

    // The window as a user meets it: shown, then activated once.
    void StartEditor()
    {
        Activate(OpenFrame());
    }

    int IndexOfPort(const Controller& controller)
    {
        return m_frame->m_portChoice->FindString(controller.PortName(), true);
    }

    std::vector<std::unique_ptr<Controller>> m_controllers;
};

// The tests that choose their own MIDI service before the window opens.
class FrameOpenedByTheTest : public FrameTest
{
protected:
    FrameOpenedByTheTest() : FrameTest(false) {}
};
using MidiWithoutService = FrameOpenedByTheTest;
using MidiPortErrors = FrameOpenedByTheTest;
using MidiServiceRestart = FrameOpenedByTheTest;
} // namespace

TEST_F(MidiLearning, OnePortIsListedAndOpened)
{
    Controller& controller = AddController();
    ASSERT_TRUE(controller.Ok());
    StartEditor();

    EXPECT_EQ(ChoiceEntries(m_frame), std::vector<wxString>{controller.PortName()});
    EXPECT_TRUE(m_frame->m_portChoice->IsEnabled());
    EXPECT_EQ(m_frame->m_portChoice->GetSelection(), 0);
    EXPECT_TRUE(m_frame->PortOpen());

    // Open for real: a tap arrives and is learned.
    controller.Gesture({0x90, 36, 100}, {0x80, 36, 0});
    EXPECT_TRUE(WaitFor([&] { return HasEntry(m_frame, 0, 36, PressRelease); }));

    // A second activation does not rescan: a port added now is not listed.
    Controller& later = AddController();
    Activate(m_frame);
    EXPECT_EQ(IndexOfPort(later), wxNOT_FOUND);
}

TEST_F(MidiLearning, LearnsEveryKindOfGesture)
{
    Controller& controller = AddController();
    ASSERT_TRUE(controller.Ok());
    StartEditor();
    ASSERT_TRUE(m_frame->PortOpen());

    struct Case
    {
        const char* what;
        std::vector<unsigned char> first, second;
        int32_t channel, note, mode, kind;
        const char* action;
    };
    const Case cases[] = {
        {"quick tap", {0x90, 36, 100}, {0x80, 36, 0}, 0, 36, PressRelease, BUTTON, "BUTTON_DBO"},
        {"velocity 127 then 0", {0x91, 37, 127}, {0x91, 37, 0}, 1, 37, NoteValue, BUTTON, "BUTTON_DBO"},
        {"control change 127 then 0", {0xB2, 38, 127}, {0xB2, 38, 0}, 2, 38, ChangeNote, BUTTON, "BUTTON_DBO"},
        {"control change 64 then 65", {0xB3, 7, 64}, {0xB3, 7, 65}, 3, 7, FaderValue, FADER, "FADER_MASTER"},
    };
    int32_t count = 0;
    for (const Case& c : cases)
    {
        controller.Gesture(c.first, c.second);
        ASSERT_TRUE(WaitFor([&] { return HasEntry(m_frame, c.channel, c.note, c.mode); })) << c.what;
        const int32_t index = m_frame->CurrentMap().FindEntry(c.channel, c.note, c.mode);
        EXPECT_EQ(m_frame->CurrentMap().Count(), ++count) << c.what;
        EXPECT_EQ(m_frame->CurrentMap()[index].kind, c.kind) << c.what;
        EXPECT_EQ(m_frame->CurrentMap()[index].action, c.action) << c.what;
        EXPECT_EQ(m_frame->SelectedIndex(), index) << c.what;
        EXPECT_EQ(m_frame->m_mapGrid->GetNumberRows(), count) << c.what;
    }
}

TEST_F(MidiLearning, RepeatedGestureSelectsWithoutAdding)
{
    Controller& controller = AddController();
    ASSERT_TRUE(controller.Ok());
    StartEditor();

    controller.Gesture({0x90, 41, 100}, {0x80, 41, 0});
    ASSERT_TRUE(WaitFor([&] { return HasEntry(m_frame, 0, 41, PressRelease); }));
    controller.Gesture({0x90, 42, 100}, {0x80, 42, 0});
    ASSERT_TRUE(WaitFor([&] { return HasEntry(m_frame, 0, 42, PressRelease); }));
    EXPECT_EQ(m_frame->SelectedIndex(), m_frame->CurrentMap().FindEntry(0, 42, PressRelease));

    controller.Gesture({0x90, 41, 100}, {0x80, 41, 0});
    EXPECT_TRUE(WaitFor([&] { return m_frame->SelectedIndex() == m_frame->CurrentMap().FindEntry(0, 41, PressRelease); }));
    Pump(300ms);
    EXPECT_EQ(m_frame->CurrentMap().Count(), 2);
    EXPECT_EQ(m_frame->m_mapGrid->GetNumberRows(), 2);
}

// The controller is already playing when the user picks its port: every tap
// from the first one the port hears on is learned. The callback must be in
// place before the port opens; messages in between would go to a queue of the
// library's own that nothing reads.
TEST_F(MidiLearning, APortOpenedWhileTheControllerSendsLearnsFromItsFirstMessage)
{
    Controller& playing = AddController();
    Controller& other = AddController();
    ASSERT_TRUE(playing.Ok() && other.Ok());
    StartEditor();
    // Two controllers: all inputs open at start; the other one picked alone.
    PickPort(m_frame, IndexOfPort(other));
    const int index = IndexOfPort(playing);
    ASSERT_NE(index, wxNOT_FOUND);
    ASSERT_NE(m_frame->m_portChoice->GetSelection(), index) << "the other port is the one open";

    // Taps on distinct keys (channel, note), one every 10 ms, numbered.
    constexpr int TAPS = 400;
    const auto key = [](int tap) { return std::make_pair(tap / 128, tap % 128); };
    std::atomic<int> sent{0};
    std::atomic<int> stopAt{TAPS};
    std::thread sender(
        [&]
        {
            for (int tap = 0; tap < stopAt.load(); ++tap)
            {
                const auto [channel, note] = key(tap);
                playing.Send({static_cast<unsigned char>(0x90 | channel), static_cast<unsigned char>(note), 100});
                std::this_thread::sleep_for(5ms);
                playing.Send({static_cast<unsigned char>(0x80 | channel), static_cast<unsigned char>(note), 0});
                sent = tap + 1;
                std::this_thread::sleep_for(5ms);
            }
        });
    ASSERT_TRUE(WaitFor([&] { return sent.load() >= 10; }, 10s));
    PickPort(m_frame, index);
    const int sentWhenOpen = sent.load();
    stopAt = std::min(TAPS, sentWhenOpen + 40);
    sender.join();
    const int last = stopAt.load() - 1;
    ASSERT_TRUE(m_frame->PortOpen());
    ASSERT_TRUE(WaitFor([&] { return HasEntry(m_frame, key(last).first, key(last).second, PressRelease); }, 10s))
        << "the last tap was not learned";

    int first = -1;
    for (int tap = 0; tap <= last && first < 0; ++tap)
        if (HasEntry(m_frame, key(tap).first, key(tap).second, PressRelease))
            first = tap;
    // What was sent before the port was connected is not delivered; from the
    // first tap heard on, none is missing.
    EXPECT_LE(first, sentWhenOpen + 3) << "taps sent as the port opened were lost";
    for (int tap = first; tap <= last; ++tap)
        EXPECT_TRUE(HasEntry(m_frame, key(tap).first, key(tap).second, PressRelease)) << "tap " << tap;
    EXPECT_EQ(m_frame->CurrentMap().Count(), last - first + 1);
}

TEST_F(MidiLearning, UnprocessablePairIsLoggedAndLearnsNothing)
{
    Controller& controller = AddController();
    ASSERT_TRUE(controller.Ok());
    StartEditor();
    ScratchFolder dir;
    const wxString logFile = dir.File("keyloom.log");
    Logger::SetLogFile(logFile);
    // A pitch-bend fader's movement: one line for the whole of it.
    const std::string expected = "ERROR NOT PROCESSABLE MIDI MESSAGE 14-0-0-64";

    Logger::EnableConsole();
    testing::internal::CaptureStdout();
    controller.Gesture({0xE0, 0, 64}, {0xE0, 0, 72});
    const bool logged = WaitFor([&] { return ReadFile(logFile).find(expected) != std::string::npos; });
    Pump(200ms);
    const std::string console = testing::internal::GetCapturedStdout();
    Logger::DisableConsole();

    EXPECT_TRUE(logged);
    const std::string fileText = ReadFile(logFile);
    // "YYYY-MM-DD_hh:mm:ss " then the level and the text, once.
    EXPECT_EQ(fileText.find(expected), 20u) << fileText;
    EXPECT_EQ(fileText.size(), 20 + expected.size() + 1) << fileText;
    EXPECT_NE(console.find(expected), std::string::npos) << console;
    EXPECT_EQ(m_frame->CurrentMap().Count(), 0);
    EXPECT_EQ(m_frame->SelectedIndex(), -1);
}

// Two controllers: both are heard at start without touching the choice;
// picking one closes the other, and picking all opens both again.
TEST_F(MidiLearning, TwoPortsOpenTheSecondAndPickingReopens)
{
    Controller& first = AddController();
    Controller& second = AddController();
    ASSERT_TRUE(first.Ok() && second.Ok());
    StartEditor();

    const int firstIndex = IndexOfPort(first);
    ASSERT_NE(firstIndex, wxNOT_FOUND);
    ASSERT_NE(IndexOfPort(second), wxNOT_FOUND);
    EXPECT_EQ(m_frame->m_portChoice->GetCount(), 3u);
    EXPECT_EQ(m_frame->m_portChoice->GetSelection(), 0);
    EXPECT_EQ(m_frame->m_portChoice->GetStringSelection(), "All MIDI inputs");

    first.Gesture({0x90, 50, 100}, {0x80, 50, 0});
    second.Gesture({0x90, 51, 100}, {0x80, 51, 0});
    ASSERT_TRUE(WaitFor([&] { return HasEntry(m_frame, 0, 51, PressRelease); }));
    ASSERT_TRUE(WaitFor([&] { return HasEntry(m_frame, 0, 50, PressRelease); }));

    PickPort(m_frame, firstIndex);
    EXPECT_TRUE(m_frame->PortOpen());
    second.Gesture({0x90, 53, 100}, {0x80, 53, 0});
    first.Gesture({0x90, 52, 100}, {0x80, 52, 0});
    ASSERT_TRUE(WaitFor([&] { return HasEntry(m_frame, 0, 52, PressRelease); }));
    EXPECT_FALSE(HasEntry(m_frame, 0, 53, PressRelease)) << "the other port was closed";

    PickPort(m_frame, 0);
    second.Gesture({0x90, 54, 100}, {0x80, 54, 0});
    EXPECT_TRUE(WaitFor([&] { return HasEntry(m_frame, 0, 54, PressRelease); })) << "all inputs open again";
}

TEST_F(MidiLearning, RefreshAfterThePortDisappearedShowsNoMidi)
{
    AddController();
    ASSERT_TRUE(m_controllers.back()->Ok());
    StartEditor();
    ASSERT_EQ(m_frame->m_portChoice->GetCount(), 1u);
    ASSERT_TRUE(m_frame->PortOpen());
    // What "Refresh Midi" alone does: a poll would have closed the port already.
    m_frame->StopPortPolling();

    m_controllers.clear(); // the controller is unplugged
    Pump(100ms);
    ChooseMenu("Refresh Midi");

    EXPECT_EQ(ChoiceEntries(m_frame), std::vector<wxString>{"No midi"});
    EXPECT_FALSE(m_frame->m_portChoice->IsEnabled());
    EXPECT_EQ(m_frame->m_portChoice->GetSelection(), 0);
    // Nothing else could be picked, so the refresh leaves the old port alone.
    EXPECT_TRUE(m_frame->PortOpen());
}

TEST_F(MidiLearning, ControllerVanishingWhileOpenCrashesNothing)
{
    Controller& controller = AddController();
    ASSERT_TRUE(controller.Ok());
    StartEditor();
    controller.Send({0x90, 60, 100}); // gone mid-gesture
    Pump(100ms);
    m_controllers.clear();
    Pump(300ms);
    EXPECT_EQ(m_frame->CurrentMap().Count(), 0);

    ChooseMenu("Refresh Midi");
    EXPECT_EQ(ChoiceEntries(m_frame), std::vector<wxString>{"No midi"});

    // Plugged in again under another name: the next refresh lists and opens it.
    Controller& again = AddController();
    ASSERT_TRUE(again.Ok());
    ChooseMenu("Refresh Midi");
    EXPECT_EQ(ChoiceEntries(m_frame), std::vector<wxString>{again.PortName()});
    EXPECT_TRUE(m_frame->m_portChoice->IsEnabled());
    again.Gesture({0x90, 61, 100}, {0x80, 61, 0});
    EXPECT_TRUE(WaitFor([&] { return HasEntry(m_frame, 0, 61, PressRelease); }));
}

TEST_F(MidiLearning, FloodKeepsTheEditorResponsive)
{
    Controller& controller = AddController();
    ASSERT_TRUE(controller.Ok());
    StartEditor();
    ASSERT_TRUE(m_frame->PortOpen());

    // Warm up the paths the flood takes, so their first allocations are not
    // counted as growth.
    controller.Gesture({0x93, 48, 100}, {0x83, 48, 0});
    ASSERT_TRUE(WaitFor([&] { return HasEntry(m_frame, 3, 48, PressRelease); }));
    const long residentBefore = ResidentKiB();
    const long heapBefore = LiveHeapKiB();

    std::atomic<bool> sent{false};
    std::thread flood = StartFlood(controller, sent);
    // The timer empties the queue at every tick, and on a busy machine the
    // flood may arrive no faster than that. Holding the GUI thread now and
    // then lets it pile up, so the peak shows whether it reached the editor.
    size_t peakWaiting = 0;
    int polls = 0;
    const bool finished = WaitFor(
        [&]
        {
            if (++polls % 20 == 0)
                std::this_thread::sleep_for(250ms);
            peakWaiting = std::max(peakWaiting, m_frame->WaitingMessages());
            return sent.load();
        },
        120s);
    flood.join();
    ASSERT_TRUE(finished);
    ASSERT_TRUE(WaitFor([&] { return m_frame->WaitingMessages() == 0; }, 30s));
    Pump(300ms);

    EXPECT_GE(peakWaiting, MidiEventQueue::CAPACITY / 2) << "the flood reached the editor";
    EXPECT_LE(peakWaiting, MidiEventQueue::CAPACITY);
    EXPECT_LT(LiveHeapKiB() - heapBefore, 1024) << "memory stays flat";
    if (!UnderAddressSanitizer())
    {
        EXPECT_LT(ResidentKiB() - residentBefore, 4 * 1024) << "memory stays flat";
    }
    EXPECT_LE(m_frame->CurrentMap().Count(), 8 * 3) << "only the flooded keys were learned";

    controller.Gesture({0x99, 100, 100}, {0x89, 100, 0});
    EXPECT_TRUE(WaitFor([&] { return HasEntry(m_frame, 9, 100, PressRelease); }));
}

// Without any MIDI service the editor still works; only the choice says so.
TEST_F(MidiWithoutService, ChoiceShowsNoMidiDisabled)
{
    SetEnv("JACK_DEFAULT_SERVER", ("keyloom-absent-" + std::to_string(getpid())).c_str());
    SetEnv("JACK_NO_START_SERVER", "1");

    FramePeer* frame = OpenFrame();
    Activate(frame);
    EXPECT_EQ(ChoiceEntries(frame), std::vector<wxString>{"No midi"});
    EXPECT_FALSE(frame->m_portChoice->IsEnabled());
    EXPECT_EQ(frame->m_portChoice->GetSelection(), 0);
    EXPECT_FALSE(frame->PortOpen());
    ChooseMenu("Refresh Midi");
    EXPECT_EQ(ChoiceEntries(frame), std::vector<wxString>{"No midi"});

    // With no MIDI object at all every MIDI path still copes.
    frame->CloseMidiInput();
    ASSERT_FALSE(frame->HasMidiInput());
    ChooseMenu("Refresh Midi");
    EXPECT_EQ(ChoiceEntries(frame), std::vector<wxString>{"No midi"});
    PickPort(frame, 0);
    frame->PostMidiMessage({0x90, 36, 100});
    frame->PostMidiMessage({0x80, 36, 0});
    EXPECT_TRUE(WaitFor([&] { return HasEntry(frame, 0, 36, PressRelease); }));
}

// The MIDI service goes away under an open port (the server stops, as when a
// device is unplugged mid-session); picking the port again cannot open it.
// The library's error is logged, no port is left open, the editor runs on.
TEST_F(MidiPortErrors, PortThatCannotBeOpenedIsLoggedAndLeftClosed)
{
    PrivateJackServer server;
    ASSERT_TRUE(server.Running()) << "cannot start jackd with the dummy driver";
    // Once this server stops, the editor looks for a MIDI service to reconnect
    // to; the run's own server must not be the one it finds, or picking the
    // port would find no such port instead of failing to open it.
    SetEnv("JACK_DEFAULT_SERVER", server.Name().c_str());
    SetEnv("JACK_NO_START_SERVER", "1");
    std::unique_ptr<Controller> controller = std::make_unique<Controller>(UniqueClientName("doomed"));
    ASSERT_TRUE(controller->Ok()) << controller->Errors();
    FramePeer* frame = OpenFrame();
    Activate(frame);
    ScratchFolder dir;
    const wxString logFile = dir.File("keyloom.log");
    Logger::SetLogFile(logFile);
    ASSERT_EQ(ChoiceEntries(frame), std::vector<wxString>{controller->PortName()});
    ASSERT_TRUE(frame->PortOpen());

    server.Stop();
    Pump(300ms);
    PickPort(frame, 0);

    // Either the open itself fails (the library's error is logged and no port
    // is left open), or the once-a-second poll saw the port go first and the
    // pick is refused as gone; both say why in one line.
    const std::string log = ReadFile(logFile);
    const std::string prefix = "Cannot open MIDI port \"" + controller->PortName().ToStdString() + "\": ";
    const bool openFailed = log.find(" ERROR " + prefix + "no JACK port number ") != std::string::npos ||
                            log.find(" ERROR " + prefix + "JACK cannot connect ") != std::string::npos;
    const bool refusedAsGone = log.find(prefix + "it is gone") != std::string::npos;
    EXPECT_TRUE(openFailed || refusedAsGone) << log;
    if (openFailed)
    {
        EXPECT_FALSE(frame->PortOpen());
    }
    // The editor runs on: what reaches its queue is still learned.
    frame->PostMidiMessage({0x90, 36, 100});
    frame->PostMidiMessage({0x80, 36, 0});
    EXPECT_TRUE(WaitFor([&] { return HasEntry(frame, 0, 36, PressRelease); }));
    // Before the server the test owns goes.
    CloseFrame(frame);
    // Its server is gone: the library crashes closing the port of a dead
    // JACK client, so the controller is left as it is.
    (void)controller.release();
}

// The test's own JACK server restarts under the editor; the controller comes
// back on the new server and is learned from without restarting the editor.
TEST_F(MidiServiceRestart, ControllerIsLearnedAgainAfterTheServerRestarts)
{
    auto server = std::make_unique<PrivateJackServer>();
    ASSERT_TRUE(server->Running()) << "cannot start jackd with the dummy driver";
    SetEnv("JACK_DEFAULT_SERVER", server->Name().c_str());
    const std::string client = UniqueClientName("restart");
    auto controller = std::make_unique<Controller>(client);
    ASSERT_TRUE(controller->Ok()) << controller->Errors();
    FramePeer* frame = OpenFrame();
    Activate(frame);
    ASSERT_EQ(ChoiceEntries(frame), std::vector<wxString>{controller->PortName()});
    ASSERT_TRUE(frame->PortOpen());

    controller.reset();
    server.reset();
    Pump(1500ms);
    server = std::make_unique<PrivateJackServer>();
    ASSERT_TRUE(server->Running());
    controller = std::make_unique<Controller>(client);
    ASSERT_TRUE(controller->Ok()) << controller->Errors();

    // The polls find the service back and the port listed again.
    ASSERT_TRUE(WaitFor(
        [&]
        {
            return ChoiceEntries(frame) == std::vector<wxString>{controller->PortName()} &&
                   frame->OpenPortName() == controller->PortName();
        },
        15s))
        << "entries: " << (ChoiceEntries(frame).empty() ? "" : ChoiceEntries(frame)[0].utf8_string());
    controller->Gesture({0x90, 70, 100}, {0x80, 70, 0});
    EXPECT_TRUE(WaitFor([&] { return HasEntry(frame, 0, 70, PressRelease); }, 10s));
    // Before the server the test owns goes.
    CloseFrame(frame);
    controller.reset();
}

namespace
{
wxString OpenName(FramePeer* frame)
{
    return frame->OpenPortName();
}

// Two identical controllers as the ALSA bridge of a JACK server lists them:
// one client "a2j" with a port per device, the ALSA addresses in brackets.
// A tap goes out of the port asked for, note-on in one cycle, note-off in
// the next.
class TwinControllers
{
public:
    TwinControllers()
    {
        m_client = jack_client_open("a2j", jack_options_t(JackNoStartServer | JackUseExactName), nullptr);
        if (!m_client)
            return;
        const char* names[] = {"APC MINI [20] (capture): APC MINI MIDI 1", "APC MINI [28] (capture): APC MINI MIDI 1"};
        for (size_t i = 0; i < 2; ++i)
            m_ports[i] = jack_port_register(m_client, names[i], JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0);
        jack_set_process_callback(m_client, &TwinControllers::Process, this);
        m_ok = m_ports[0] && m_ports[1] && jack_activate(m_client) == 0;
    }
    ~TwinControllers()
    {
        if (m_client)
            jack_client_close(m_client);
    }
    TwinControllers(const TwinControllers&) = delete;
    TwinControllers& operator=(const TwinControllers&) = delete;

    bool Ok() const { return m_ok; }
    static wxString PortName(size_t device)
    {
        return device == 0 ? "a2j:APC MINI [20] (capture): APC MINI MIDI 1"
                           : "a2j:APC MINI [28] (capture): APC MINI MIDI 1";
    }
    void Tap(size_t device, unsigned char note)
    {
        m_note = note;
        m_step = 1 + static_cast<int>(device) * 2; // 1, 2: the first; 3, 4: the second
    }

private:
    static int Process(jack_nframes_t frames, void* self)
    {
        auto* twins = static_cast<TwinControllers*>(self);
        void* buffers[2];
        for (size_t i = 0; i < 2; ++i)
        {
            buffers[i] = jack_port_get_buffer(twins->m_ports[i], frames);
            jack_midi_clear_buffer(buffers[i]);
        }
        const int step = twins->m_step.load();
        if (step == 0)
            return 0;
        const unsigned char note = twins->m_note.load();
        const bool press = step % 2 == 1;
        const unsigned char message[] = {static_cast<unsigned char>(press ? 0x90 : 0x80), note,
                                         static_cast<unsigned char>(press ? 0x64 : 0x00)};
        jack_midi_event_write(buffers[(step - 1) / 2], 0, message, sizeof message);
        twins->m_step.store(press ? step + 1 : 0);
        return 0;
    }

    jack_client_t* m_client = nullptr;
    jack_port_t* m_ports[2] = {nullptr, nullptr};
    std::atomic<int> m_step{0};
    std::atomic<unsigned char> m_note{0};
    bool m_ok = false;
};
} // namespace

// Two identical controllers read "APC MINI" and "APC MINI #2" in the port
// choice; the second picked is remembered by that name and opened again at
// the next start, and learned from.
TEST_F(MidiLearning, IdenticalControllersAreToldApartAndTheSecondIsRemembered)
{
    TwinControllers twins;
    ASSERT_TRUE(twins.Ok()) << "no JACK client \"a2j\" on the test's server";
    StartEditor();
    std::vector<wxString> entries = ChoiceEntries(m_frame);
    ASSERT_EQ(entries, (std::vector<wxString>{"All MIDI inputs", "APC MINI", "APC MINI #2"}));
    PickPort(m_frame, 2);
    EXPECT_EQ(RememberedPort().Load(), "APC MINI #2");
    EXPECT_EQ(OpenName(m_frame), TwinControllers::PortName(1));
    EXPECT_EQ(m_frame->m_portChoice->GetToolTipText(), TwinControllers::PortName(1));

    CloseFrame(m_frame);
    StartEditor();
    RememberedPort().Save(wxString());
    EXPECT_EQ(m_frame->m_portChoice->GetStringSelection(), "APC MINI #2");
    EXPECT_EQ(OpenName(m_frame), TwinControllers::PortName(1));
    bool learned = false;
    for (int tap = 0; tap < 40 && !learned; ++tap)
    {
        twins.Tap(1, 44);
        learned = WaitFor([&] { return HasEntry(m_frame, 0, 44, PressRelease); }, 500ms);
    }
    EXPECT_TRUE(learned) << "a tap on the second is learned";
    twins.Tap(0, 45);
    Pump(300ms);
    EXPECT_FALSE(HasEntry(m_frame, 0, 45, PressRelease)) << "the first is not open";
}

// The monitor shows every message in order with what its pair did; Pause
// stops the list while learning goes on; the status bar says the same.
// Two controllers at once: the monitor names the device of each row, and a
// control both send is marked in the list and said in the status bar.
TEST_F(MidiLearning, TwoDevicesAreNamedAndTheirSharedControlIsMarked)
{
    Controller& pads = AddController();
    Controller& wing = AddController();
    ASSERT_TRUE(pads.Ok() && wing.Ok());
    StartEditor();
    ChooseMenu("MIDI monitor");
    MidiMonitorWindow* monitor = m_frame->MonitorWindow();
    ASSERT_NE(monitor, nullptr);
    ASSERT_TRUE(TapUntilLearned(m_frame, pads, 36));
    ASSERT_TRUE(TapUntilLearned(m_frame, wing, 37));
    const MidiMonitor& model = monitor->Model();
    const wxString padsName = pads.PortName().BeforeFirst(':');
    const wxString wingName = wing.PortName().BeforeFirst(':');
    bool padsRow = false;
    bool wingRow = false;
    for (size_t i = 0; i < model.Count(); ++i)
    {
        if (model.CellText(i, MidiMonitor::OUTCOME) == "learned BUTTON 0/36 press/release")
            padsRow = model.CellText(i, MidiMonitor::DEVICE) == padsName;
        if (model.CellText(i, MidiMonitor::OUTCOME) == "learned BUTTON 0/37 press/release")
            wingRow = model.CellText(i, MidiMonitor::DEVICE) == wingName;
    }
    EXPECT_TRUE(padsRow) << "the pads' tap names the pads";
    EXPECT_TRUE(wingRow) << "the wing's tap names the wing";
    EXPECT_NE(model.CopyText().Find("\t" + wingName + "\n"), wxNOT_FOUND) << "the copied text names it too";

    const int32_t row = m_frame->CurrentMap().FindEntry(0, 36, PressRelease);
    ASSERT_GE(row, 0);
    EXPECT_EQ(m_frame->m_mapGrid->GetRowLabelValue(row).Find(wxString::FromUTF8("\u26A0")), wxNOT_FOUND);
    const wxString shared = wxString::Format("0/36 is sent by %s and %s: give one of them another MIDI channel",
                                             padsName, wingName);
    // The order of the names is the order of the sources, which follows the
    // order the ports were opened in.
    const wxString sharedOther = wxString::Format(
        "0/36 is sent by %s and %s: give one of them another MIDI channel", wingName, padsName);
    wing.Gesture({0x90, 36, 100}, {0x80, 36, 0});
    // The mark can come with the press, the status bar's words with the
    // release that completes the tap: wait for both.
    const auto said = [&] {
        const wxString status = m_frame->m_statusBar->GetStatusText(2);
        return status.Contains(shared) || status.Contains(sharedOther);
    };
    ASSERT_TRUE(WaitFor([&] { return m_frame->m_mapGrid->GetRowLabelValue(row).Find(wxString::FromUTF8("\u26A0")) !=
                                     wxNOT_FOUND; }))
        << "the row of a control both devices send is marked";
    EXPECT_TRUE(WaitFor(said)) << m_frame->m_statusBar->GetStatusText(2);
    EXPECT_EQ(m_frame->CurrentMap().Count(), 2) << "the map stays as it is";
}

TEST_F(MidiLearning, MonitorShowsRowsInOrderAndPauseKeepsLearning)
{
    Controller& controller = AddController();
    ASSERT_TRUE(controller.Ok());
    StartEditor();
    ASSERT_TRUE(TapUntilLearned(m_frame, controller, 35)) << "the port delivers";
    ChooseMenu("MIDI monitor");
    ChooseMenu("MIDI monitor");
    MidiMonitorWindow* monitor = m_frame->MonitorWindow();
    ASSERT_NE(monitor, nullptr);
    int windows = 0;
    for (wxWindow* child : m_frame->GetChildren())
        windows += dynamic_cast<MidiMonitorWindow*>(child) != nullptr;
    EXPECT_EQ(windows, 1) << "one monitor at a time";
    // It kept what came before it was opened: the port's line and the taps.
    EXPECT_GE(monitor->m_list->GetItemCount(), 3);
    PressButton(monitor->m_clearButton);

    controller.Send({0xC0, 5});
    controller.Gesture({0x90, 36, 100}, {0x80, 36, 0});
    ASSERT_TRUE(WaitFor([&] { return monitor->Model().Count() >= 3; }));
    const MidiMonitor& model = monitor->Model();
    ASSERT_EQ(model.Count(), 3u);
    EXPECT_EQ(model.CellText(0, MidiMonitor::TYPE), "Program change");
    EXPECT_EQ(model.CellText(0, MidiMonitor::OUTCOME),
              "this control sends program changes, which a map cannot hold; set the controller to send notes or "
              "control changes");
    EXPECT_EQ(model.CellText(1, MidiMonitor::TYPE), "Note on");
    EXPECT_EQ(model.CellText(2, MidiMonitor::TYPE), "Note off");
    EXPECT_EQ(model.CellText(2, MidiMonitor::OUTCOME), "learned BUTTON 0/36 press/release");
    EXPECT_EQ(monitor->m_list->GetItemCount(), 3);
    EXPECT_EQ(monitor->m_list->GetItemText(2, MidiMonitor::OUTCOME), "learned BUTTON 0/36 press/release");
    EXPECT_EQ(m_frame->m_statusBar->GetStatusText(2), "learned BUTTON 0/36 press/release");

    controller.Gesture({0x90, 36, 100}, {0x80, 36, 0});
    ASSERT_TRUE(WaitFor([&] { return model.Count() >= 5; }));
    EXPECT_EQ(model.CellText(4, MidiMonitor::OUTCOME), "selected existing entry");

    monitor->m_pauseButton->SetValue(true);
    wxCommandEvent toggle(wxEVT_TOGGLEBUTTON, monitor->m_pauseButton->GetId());
    toggle.SetEventObject(monitor->m_pauseButton);
    toggle.SetInt(1);
    monitor->m_pauseButton->GetEventHandler()->ProcessEvent(toggle);
    EXPECT_TRUE(TapUntilLearned(m_frame, controller, 37));
    Pump(200ms);
    EXPECT_EQ(model.Count(), 5u) << "paused";
    // The gap is marked when the pause ends.
    monitor->m_pauseButton->SetValue(false);
    toggle.SetInt(0);
    monitor->m_pauseButton->GetEventHandler()->ProcessEvent(toggle);
    ASSERT_EQ(model.Count(), 6u);
    EXPECT_TRUE(model.CellText(5, MidiMonitor::OUTCOME).StartsWith("paused: "));
    EXPECT_TRUE(model.CellText(5, MidiMonitor::OUTCOME).EndsWith(" messages not shown"));

    PressButton(monitor->m_clearButton);
    EXPECT_EQ(model.Count(), 0u);
    EXPECT_EQ(monitor->m_list->GetItemCount(), 0);

    // Closed, it is gone; its rows are not: reopened, it shows them again.
    controller.Gesture({0x90, 36, 100}, {0x80, 36, 0});
    ASSERT_TRUE(WaitFor([&] { return model.Count() >= 2; }));
    monitor->Close(true);
    EXPECT_TRUE(WaitFor([&] { return m_frame->MonitorWindow() == nullptr; }));
    controller.Gesture({0x90, 36, 100}, {0x80, 36, 0});
    Pump(300ms);
    ChooseMenu("MIDI monitor");
    monitor = m_frame->MonitorWindow();
    ASSERT_NE(monitor, nullptr);
    EXPECT_TRUE(WaitFor([&] { return monitor->m_list->GetItemCount() >= 4; }))
        << "the rows from before and while it was closed";
    EXPECT_EQ(monitor->m_list->GetItemText(3, MidiMonitor::OUTCOME), "selected existing entry");
}

// Ports follow the hardware without "Refresh Midi": a controller plugged in
// later is opened; a user's pick is kept when another appears; the picked
// port shown as gone while away and reopened when back.
TEST_F(MidiLearning, PortsFollowTheHardware)
{
    StartEditor();
    EXPECT_EQ(ChoiceEntries(m_frame), std::vector<wxString>{"No midi"});
    // The service tells of new ports: an idle editor keeps no timer for them.
    ASSERT_TRUE(WaitFor([&] { return !m_frame->m_midiTimer.IsRunning(); }, 3s));
    const int ticks = m_frame->timerTicks;

    const std::string name = UniqueClientName("hotplug");
    m_controllers.push_back(std::make_unique<Controller>(name));
    Controller* controller = m_controllers.back().get();
    ASSERT_TRUE(controller->Ok());
    ASSERT_TRUE(WaitFor([&] { return OpenName(m_frame) == controller->PortName(); }, 10s));
    EXPECT_EQ(m_frame->timerTicks, ticks) << "seen through the service's notice";
    EXPECT_TRUE(TapUntilLearned(m_frame, *controller, 40));

    // The user picks it; a new port does not take its place.
    PickPort(m_frame, IndexOfPort(*controller));
    Controller& later = AddController();
    ASSERT_TRUE(WaitFor([&] { return IndexOfPort(later) != wxNOT_FOUND; }, 10s));
    Pump(1500ms);
    EXPECT_EQ(OpenName(m_frame), controller->PortName());
    EXPECT_EQ(m_frame->m_portChoice->GetStringSelection(), controller->PortName());

    // Unplugged: shown as gone; plugged in again: reopened and learned from,
    // with one line in the monitor.
    ChooseMenu("MIDI monitor");
    ASSERT_NE(m_frame->MonitorWindow(), nullptr);
    m_controllers.erase(m_controllers.begin());
    ASSERT_TRUE(WaitFor(
        [&] { return m_frame->m_portChoice->GetStringSelection() == wxString::FromUTF8(name + ":out (gone)"); }, 10s));
    m_controllers.push_back(std::make_unique<Controller>(name));
    controller = m_controllers.back().get();
    ASSERT_TRUE(controller->Ok());
    ASSERT_TRUE(WaitFor([&] { return OpenName(m_frame) == controller->PortName(); }, 10s));
    EXPECT_EQ(m_frame->m_portChoice->GetStringSelection(), controller->PortName());
    EXPECT_TRUE(TapUntilLearned(m_frame, *controller, 41));
    const MidiMonitor& model = m_frame->MonitorWindow()->Model();
    std::vector<wxString> notes;
    for (size_t i = 0; i < model.Count(); ++i)
        if (model.Row(i).outcome == MonitorOutcome::Note)
            notes.push_back(model.CellText(i, MidiMonitor::OUTCOME));
    // The monitor keeps its rows from the start, the automatic open included.
    EXPECT_EQ(notes, (std::vector<wxString>{AutoOpenText(controller->PortName(), "", false, false, 1),
                                            PortGoneText(controller->PortName()),
                                            PortBackText(controller->PortName())}));
}

// A stand-in pass-through port (its name says "Through") present from the
// start: the controller that appears later is opened in its place, as the
// start rule would have.
TEST_F(MidiLearning, ControllerAppearingLaterReplacesTheStandIn)
{
    m_controllers.push_back(std::make_unique<Controller>(UniqueClientName("Through")));
    Controller& standIn = *m_controllers.back();
    ASSERT_TRUE(standIn.Ok()) << standIn.Errors();
    StartEditor();
    EXPECT_EQ(OpenName(m_frame), standIn.PortName());
    Controller& controller = AddController();
    ASSERT_TRUE(controller.Ok());
    ASSERT_TRUE(WaitFor([&] { return OpenName(m_frame) == controller.PortName(); }, 10s));
    EXPECT_TRUE(TapUntilLearned(m_frame, controller, 42));
}

// More than ten ports, a UTF-8 name, and a remembered port opened at start
// although it is not at the default index.
TEST_F(MidiLearning, EveryPortListedByNameAndTheRememberedOneOpened)
{
    for (int i = 0; i < 11; ++i)
        ASSERT_TRUE(AddController().Ok());
    m_controllers.push_back(std::make_unique<Controller>(UniqueClientName("Bühne-Pult")));
    Controller& utf8 = *m_controllers.back();
    ASSERT_TRUE(utf8.Ok()) << utf8.Errors();
    ASSERT_TRUE(RememberedPort().Save(utf8.PortName()));
    StartEditor();
    RememberedPort().Save(wxString());

    EXPECT_EQ(m_frame->m_portChoice->GetCount(), 13u) << "\"All MIDI inputs\" and the twelve ports";
    EXPECT_NE(IndexOfPort(utf8), wxNOT_FOUND) << "shown as UTF-8";
    EXPECT_EQ(m_frame->m_portChoice->GetStringSelection(), utf8.PortName());
    EXPECT_EQ(m_frame->m_portChoice->GetToolTipText(), utf8.PortName());
    EXPECT_EQ(OpenName(m_frame), utf8.PortName());
    EXPECT_TRUE(TapUntilLearned(m_frame, utf8, 43));

    // A user pick is written to the configuration.
    PickPort(m_frame, IndexOfPort(*m_controllers[3]));
    EXPECT_EQ(RememberedPort().Load(), m_controllers[3]->PortName());
    RememberedPort().Save(wxString());
}

// A port before the picked one quits: the pick keeps its name and the editor
// learns from that port, not from the one now at its old number.
TEST_F(MidiLearning, APortVanishingBeforeThePickKeepsThePick)
{
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(AddController().Ok());
    StartEditor();
    Controller& picked = *m_controllers[2];
    Controller& next = *m_controllers[3];
    PickPort(m_frame, IndexOfPort(picked));
    m_controllers.erase(m_controllers.begin());
    ASSERT_TRUE(WaitFor([&] { return m_frame->m_portChoice->GetCount() == 4u; }, 10s));
    EXPECT_EQ(m_frame->m_portChoice->GetStringSelection(), picked.PortName());
    EXPECT_EQ(OpenName(m_frame), picked.PortName());

    // "Refresh Midi" keeps the pick too, and reopens it by name.
    ChooseMenu("Refresh Midi");
    EXPECT_EQ(m_frame->m_portChoice->GetStringSelection(), picked.PortName());
    next.Gesture({0x90, 44, 100}, {0x80, 44, 0});
    EXPECT_TRUE(TapUntilLearned(m_frame, picked, 45));
    EXPECT_FALSE(HasEntry(m_frame, 0, 44, PressRelease));
}

// With the monitor open a flood leaves the editor answering, memory flat and
// the monitor at its bound.
TEST_F(MidiLearning, FloodWithTheMonitorOpen)
{
    Controller& controller = AddController();
    ASSERT_TRUE(controller.Ok());
    StartEditor();
    ChooseMenu("MIDI monitor");
    MidiMonitorWindow* monitor = m_frame->MonitorWindow();
    ASSERT_NE(monitor, nullptr);
    controller.Gesture({0x93, 48, 100}, {0x83, 48, 0});
    ASSERT_TRUE(WaitFor([&] { return HasEntry(m_frame, 3, 48, PressRelease); }));
    const long heapBefore = LiveHeapKiB();

    std::atomic<bool> sent{false};
    std::thread flood = StartFlood(controller, sent);
    const bool finished = WaitFor([&] { return sent.load(); }, 120s);
    flood.join();
    ASSERT_TRUE(finished);
    ASSERT_TRUE(WaitFor([&] { return m_frame->WaitingMessages() == 0; }, 30s));
    Pump(300ms);

    EXPECT_EQ(monitor->Model().Count(), MidiMonitor::CAPACITY);
    EXPECT_EQ(monitor->m_list->GetItemCount(), static_cast<int>(MidiMonitor::CAPACITY));
    EXPECT_LT(LiveHeapKiB() - heapBefore, 2048) << "memory stays flat";
    controller.Gesture({0x99, 100, 100}, {0x89, 100, 0});
    EXPECT_TRUE(WaitFor([&] { return HasEntry(m_frame, 9, 100, PressRelease); }));
    EXPECT_EQ(monitor->Model().CellText(MidiMonitor::CAPACITY - 1, MidiMonitor::OUTCOME),
              "learned BUTTON 9/100 press/release");
}
