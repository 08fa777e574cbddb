// The editor's own JACK MIDI client behind the core's MidiBackend, apart
// from any MIDI library. A JACK event is handed over as the bytes it holds
// (the window's stream parser cuts them into messages as the MIDI standard
// reads them), so a system exclusive dump cut short never makes the editor
// deaf, as a library that gathers a dump until its F7 did. Each source is an
// input port of ours ("in", "in 2", ...) connected to one device's port, and
// each sink an output port ("out", "out 2", ...) fed from a lock-free queue
// that the process callback empties, so sending never waits for JACK.
//
// All state is in the object: a client (the connection, its ports and
// queues) that the server's shut-down leaves dead, never closed, since
// closing a client whose server has gone crashes; a new one is made when the
// service is back. JACK's own notes go to the log file, not the terminal.
#pragma once

#include <atomic>
#include <memory>
#include <string>

#include "midi/MidiBackend.h"

class JackMidiBackend : public MidiBackend
{
public:
    JackMidiBackend();
    ~JackMidiBackend() override;
    JackMidiBackend(const JackMidiBackend&) = delete;
    JackMidiBackend& operator=(const JackMidiBackend&) = delete;

    void SetReceiver(MidiBytesReceiver receiver, void* context) override;
    void SetChangeNotice(MidiChangeNotice notice, void* context) override;
    // JACK tells of every port that comes, goes or is renamed.
    bool NoticesChanges() const override;
    bool CreateClient() override;
    bool RenewClient(bool quietNotes, std::string& closeError) override;
    void DropClient() override;
    bool HasClient() const override { return m_client != nullptr; }
    MidiPortScan Scan() override;
    bool Open(int32_t number, int32_t source, std::string& error) override;
    bool Close(int32_t source, std::string& error) override;
    bool PortOpen() const override;
    bool OpenOutput(int32_t number, int32_t sink, std::string& error) override;
    bool CloseOutput(int32_t sink, std::string& error) override;
    bool Send(int32_t sink, const unsigned char* bytes, size_t size) override;
    bool ClientShutDown() override;

    // One connection to the server; defined in the source.
    struct Client;

private:
    // Lets go of a client; a dead one is only detached.
    void Release(std::unique_ptr<Client> client, bool dead);

    std::unique_ptr<Client> m_client;
    bool m_dead = false; // its server shut it down

    // Read on JACK's threads, set on the GUI thread.
    std::atomic<MidiBytesReceiver> m_receiver{nullptr};
    std::atomic<void*> m_receiverContext{nullptr};
    std::atomic<MidiChangeNotice> m_notice{nullptr};
    std::atomic<void*> m_noticeContext{nullptr};
};
