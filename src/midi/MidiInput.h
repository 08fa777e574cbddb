// The editor's MIDI input apart from the window: which port is shown and
// open, the start rule and the remembered port, whether the MIDI service
// answers, when to make a new client and how often to try, the hand-off of
// arriving bytes to the GUI thread with at most one wake-up pending, the
// flood's pacing and the loss line's rate. It talks
// to the MIDI library through a MidiBackend and to time through a clock of
// milliseconds, so every service scenario runs without a service, a display
// or a sleep. The window fills the port choice and the status bar from what
// it answers, and shows the notes it returns in the monitor.
//
// Everything runs on the GUI thread except Receive, which the backend calls
// on the library's thread.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <wx/string.h>

#include "app/RateLimiter.h"
#include "midi/MidiBackend.h"
#include "midi/MidiDevices.h"
#include "midi/MidiMonitor.h"
#include "midi/MidiQueue.h"
#include "midi/MidiStreamParser.h"
#include "midi/PortList.h"
#include "midi/RememberedPort.h"
#include "midi/ServiceRetry.h"

class MidiInput
{
public:
    using Clock = std::function<int64_t()>; // milliseconds, any origin
    static int64_t WallClockMs();

    // What a call leaves the window to show.
    struct Shown
    {
        bool portsChanged = false;          // refill the choice from Ports()
        bool selectionChanged = false;      // the choice's tooltip from Ports()
        bool portOpened = false;            // a port was opened alone: no pair spans two devices
        std::vector<uint8_t> sourcesOpened; // opened beside others: each device starts afresh
        std::vector<wxString> notes;        // logged already; one monitor row each
    };
    // The port choice as it should read.
    struct PortView
    {
        std::vector<wxString> items; // "No midi" alone when there is no port
        int32_t selection = 0;       // -1: none
        bool enabled = false;
        wxString tooltip; // the selected port's full name; empty: none
    };
    // After a batch of messages was taken.
    enum class NextBatch
    {
        OnWakeUp,  // the next message wakes the window
        Paced,     // a flood: take the rest after FLOOD_PACE_MS
        WakeAgain, // messages were left over (a nested loop): wake up for them now
    };

    static constexpr int64_t LOSS_LINE_MS = 1000;
    static constexpr size_t FLOOD_BATCH = 256; // a batch this long is a flood
    static constexpr int FLOOD_PACE_MS = 100;

    MidiInput(std::unique_ptr<MidiBackend> backend, RememberedPort remembered, Clock clock = &WallClockMs);
    ~MidiInput();
    MidiInput(const MidiInput&) = delete;
    MidiInput& operator=(const MidiInput&) = delete;

    // Reads the remembered port and makes the client. The ports are shown
    // at the first activation, whichever of the two comes first.
    Shown Start();
    // The window was activated: the first time, the ports are listed and
    // the start rule's port opened.
    Shown Activated();
    // "Refresh Midi": rescans at once, and tries to reach a service that
    // did not answer.
    Shown Refresh();
    // The periodic look at the ports; nothing before the ports were shown,
    // and while the service is away only as often as the back-off allows.
    Shown Poll();
    // The user picked entry `index` of the choice: opened and remembered.
    Shown Pick(int32_t index);
    // Lets go of the client: no delivery after this returns.
    void Stop();

    PortView Ports() const;
    const wxString& OpenPortName() const { return m_chooser.OpenName(); }
    bool PortOpen() const { return m_backend->PortOpen(); }
    bool AllInputs() const { return m_chooser.AllInputs(); }
    bool HasClient() const { return m_backend->HasClient(); }

    // Housekeeping's ports look: every POLL_TICKS ticks under the timer
    // rule; otherwise at every tick while the ports need looking at (a
    // client that tells of no change, or a service away); never when
    // polling is off (tests of "Refresh Midi" alone).
    bool PollDue(bool timerRule);
    void SetPolling(bool on) { m_polling = on; }
    static constexpr int POLL_TICKS = 10;
    static constexpr int64_t POLL_MS = 1000;
    // The client told of a change since the last call: look at the ports
    // now (Poll). False while polling is off.
    bool TakeChangeNotice();
    // How soon the next housekeeping tick has anything to do: a ports
    // look or the loss line of a burst; -1 when
    // nothing is due, so an idle editor keeps no timer for MIDI.
    int64_t HousekeepingDueInMs() const;

    // The MIDI thread: bytes as the library delivered them. Decoded into the
    // queue; the first message after the window took a batch wakes it.
    void Receive(const unsigned char* bytes, size_t size, int64_t timeNs, int32_t source = 0);
    // The name of the port open as `source` (the device of a monitor row);
    // empty when none is.
    wxString SourceName(uint8_t source) const;
    // The device open as `source`, as the monitor names it: its client's
    // name, two of a kind numbered in the order their ports are listed.
    wxString DeviceName(uint8_t source) const;
    // Every port open now, in source order.
    std::vector<wxString> OpenPorts() const;
    // The devices now listed: input ports paired with the output port of the same
    // device (ListMidiDevices over the scan's inputs and outputs), two of a kind numbered.
    const std::vector<MidiDevice>& Devices() const { return m_devices; }
    // The input sources open now (0 .. MAX_MIDI_SOURCES-1), in order.
    std::vector<int32_t> OpenSources() const;
    // Grows by one whenever a source opens or closes (a port chosen, plugged, gone,
    // the service lost or back): the lights re-read the sources when it moved.
    uint64_t SourcesGeneration() const { return m_sourcesGeneration; }
    // The device (numbered name) whose input is open as `source`; empty: none.
    wxString SourceDeviceName(int32_t source) const;
    // Whether that device has an output of its own (paired by name; never a
    // pass-through port, never the editor's own).
    bool SourceHasOutput(int32_t source) const;
    // Sends one whole message to the output of the device open as `source`,
    // opening that output on first use; false when it has none, the open failed
    // (logged once per device) or the device could not take it now.
    bool SendToSource(int32_t source, const unsigned char* bytes, size_t size);
    // Closes every output opened (after the lights have been turned off).
    void CloseOutputs();

    // One decoded message into the queue, as Receive does after parsing.
    void Queue(const MidiEvent& event);
    MidiEventQueue& Events() { return m_queue; }
    const MidiEventQueue& Events() const { return m_queue; }
    // How the window is woken (MIDI thread); none: it looks by its own timer.
    void SetWakeUp(void (*wake)(void*), void* context)
    {
        m_wake = wake;
        m_wakeContext = context;
    }
    // Whether a wake-up (true) or the pace timer (false) may take a batch
    // now; clears the pending wake-up so what arrives from now wakes again.
    bool BeginBatch(bool fromPaceTimer);
    // After a batch that found `waitingAtStart` messages.
    NextBatch EndBatch(size_t waitingAtStart);

    // Losses from a batch; the line for the log when one is due (once a
    // second at most, one per burst), empty otherwise.
    wxString LossLine(uint64_t dropped);
    // What the status bar's feedback field says after the gesture that made
    // `row`: the monitor's outcome, for a few seconds; while learning waits
    // for a gesture, followed by what it waits for (`pendingPrompt`), until
    // something else is said; nothing for a full map, which said so in its
    // own words already.
    struct Feedback
    {
        wxString text;
        bool expires = true;
    };
    static std::optional<Feedback> GestureFeedback(const MonitorRow& row, const wxString& pendingPrompt);

private:
    static void OnChangeNotice(void* self);
    // The MIDI thread: wakes the window unless a wake-up is pending already.
    void WakeOnce();
    bool PortsWantPolling() const;
    void StartClient();
    Shown ShowPorts();
    Shown RefreshPorts();
    std::vector<wxString> ScanPorts();
    bool RenewClient();
    void Apply(const PortChooser::Action& action, Shown& shown);
    bool OpenByName(const wxString& name, bool alone, Shown& shown);
    void ClosePort();
    void CloseSource(const wxString& name);
    const MidiDevice* SourceDevice(int32_t source) const;
    void CloseOutput(size_t sink);
    // The client is gone (shut down or renewed): its outputs went with it.
    void ForgetSources();

    std::unique_ptr<MidiBackend> m_backend;
    RememberedPort m_remembered;
    Clock m_clock;
    PortChooser m_chooser;
    ServiceRetry m_retry;
    std::vector<wxString> m_libraryNames;   // the names at their library numbers, last scan
    std::vector<wxString> m_libraryOutputs; // the output ports likewise
    std::vector<MidiDevice> m_devices;      // of the last scan
    bool m_started = false;
    bool m_activated = false;
    bool m_portsShown = false;
    bool m_polling = true;
    int m_ticksToPoll = 0;
    bool m_serviceAnswered = false; // at the last scan
    bool m_serviceLost = false;     // the client no longer answers: make a new one at the next look
    bool m_clientDead = false;      // the service shut it down
    bool m_noServiceLogged = false; // "No MIDI input service" is said once until a service answers

    // The hand-off to the GUI thread.
    MidiEventQueue m_queue;
    // One parser per source, so the bytes of two devices never make one
    // message; each the MIDI thread's only.
    std::array<MidiStreamParser, MAX_MIDI_SOURCES> m_parsers;
    std::array<std::atomic<bool>, MAX_MIDI_SOURCES> m_parserResetPending{}; // set when its port opens
    std::array<wxString, MAX_MIDI_SOURCES> m_sourceNames;                   // GUI thread
    // The output port open for each source's device (its sink has the
    // source's number); empty: none.
    std::array<wxString, MAX_MIDI_SINKS> m_sinkOutputs;
    std::array<bool, MAX_MIDI_SINKS> m_outputFailed{}; // tried once for the source's device
    std::vector<wxString> m_outputFailuresLogged;      // devices whose output failed, logged
    uint64_t m_sourcesGeneration = 0;
    std::atomic<bool> m_wakePending{false};
    std::atomic<bool> m_changeNoticed{false};
    void (*m_wake)(void*) = nullptr;
    void* m_wakeContext = nullptr;
    bool m_paced = false;

    uint64_t m_lostUntold = 0;
    RateLimiter m_lossLine;
};
