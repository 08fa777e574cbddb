/*
 * Gives the MIDI GUI tests a JACK server they can take away, plus the steps that drive the
 * window's controls. The server is a child process: the constructor spawns it and polls until it
 * takes a client, Stop ends and reaps it, and the destructor clears what it left in shared memory.
 * The window helpers build the event a control would send and process it at once, so its handler
 * has run when they return. Learning from real MIDI depends on the event loop, so TapUntilLearned
 * alternates sending with waiting.
 */
#include "JackTestSupport.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>

#include <jack/jack.h>
#include <wx/button.h>

#include "GuiTestSupport.h"

// The process id separates test processes and the serial separates calls within one: the first
// call for "probe" in process 4242 gives "keyloom-probe-4242-1".
std::string UniqueClientName(const char* role)
{
    static int serial = 0;
    return std::string("keyloom-") + role + "-" + std::to_string(getpid()) + "-" + std::to_string(++serial);
}

namespace
{
// JACK keeps at most eight servers in its registry and frees a killed one's
// entry only for a server of the same name: one name per test binary (its
// build), so a run that was cut short leaves nothing the next cannot take.
// Whether the server takes a client within `within`: asked every 50 ms,
// never starting a server.
bool ServerAnswers(const std::string& server, std::chrono::milliseconds within)
{
    const auto deadline = std::chrono::steady_clock::now() + within;
    const std::string client = UniqueClientName("probe");
    for (;;)
    {
        jack_status_t status{};
        if (jack_client_t* probe = jack_client_open(client.c_str(), jack_options_t(JackNoStartServer | JackServerName),
                                                    &status, server.c_str()))
        {
            jack_client_close(probe);
            return true;
        }
        // Checked after the try, so even a zero wait asks the server once.
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

std::string PrivateServerName()
{
    std::error_code error;
    // If the link cannot be read the path is empty, and its hash still gives a valid name.
    const std::string binary = std::filesystem::read_symlink("/proc/self/exe", error).string();
    return "keyloom-gone-" + std::to_string(std::hash<std::string>{}(binary) % 1000000007u);
}
} // namespace

PrivateJackServer::PrivateJackServer() : m_name(PrivateServerName())
{
    setenv("JACK_NO_AUDIO_RESERVATION", "1", 1);
    // The dummy driver needs no sound hardware. A period is 1024 / 48000 s, about 21 ms.
    const char* argv[] = {"jackd", "--no-realtime", "-t", "10000", "-n",   m_name.c_str(), "-d", "dummy",
                          "-r",    "48000",         "-p", "1024",  nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    if (posix_spawnp(&m_pid, "jackd", &actions, nullptr, const_cast<char* const*>(argv), environ) != 0)
        m_pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    // A server that never answers keeps its pid, so Stop still ends it.
    m_running = m_pid > 0 && ServerAnswers(m_name, std::chrono::seconds(10));
}
PrivateJackServer::~PrivateJackServer()
{
    Stop();
    std::error_code error;
    // The underscores on both sides keep a name ending in 12 from matching the files of one ending
    // in 123.
    const std::string mark = "_" + m_name + "_";
    for (const auto& entry : std::filesystem::directory_iterator("/dev/shm", error))
        if (entry.path().filename().string().find(mark) != std::string::npos)
            std::filesystem::remove(entry.path(), error);
}

void PrivateJackServer::Stop()
{
    // Makes a second call harmless, and keeps -1 from kill, which would take it as every process
    // it may signal.
    if (m_pid <= 0)
        return;
    kill(m_pid, SIGTERM);
    waitpid(m_pid, nullptr, 0);
    m_pid = -1;
    m_running = false;
}

void Activate(FramePeer* frame)
{
    wxActivateEvent event(wxEVT_ACTIVATE, true, frame->GetId());
    event.SetEventObject(frame);
    frame->GetEventHandler()->ProcessEvent(event);
}

void PickPort(FramePeer* frame, int index)
{
    // SetSelection sends no event of its own, so the choice event is made by hand.
    frame->m_portChoice->SetSelection(index);
    wxCommandEvent event(wxEVT_CHOICE, frame->m_portChoice->GetId());
    event.SetEventObject(frame->m_portChoice);
    event.SetInt(index);
    frame->m_portChoice->GetEventHandler()->ProcessEvent(event);
}

std::vector<wxString> ChoiceEntries(FramePeer* frame)
{
    std::vector<wxString> entries;
    for (unsigned int i = 0; i < frame->m_portChoice->GetCount(); ++i)
        entries.push_back(frame->m_portChoice->GetString(i));
    return entries;
}

bool HasEntry(FramePeer* frame, int32_t channel, int32_t note, int32_t mode)
{
    return frame->CurrentMap().FindEntry(channel, note, mode) >= 0;
}

void PressButton(wxButton* button)
{
    wxCommandEvent press(wxEVT_BUTTON, button->GetId());
    press.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(press);
}

bool TapUntilLearned(FramePeer* frame, Controller& controller, unsigned char note)
{
    for (int attempt = 0; attempt < 20; ++attempt)
    {
        controller.Gesture({0x90, note, 100}, {0x80, note, 0});
        // WaitFor keeps the window's timer running while it waits. Twenty failed tries take about
        // 20 seconds.
        if (WaitFor([&] { return HasEntry(frame, 0, note, PressRelease); }, std::chrono::milliseconds(1000)))
            return true;
    }
    return false;
}
