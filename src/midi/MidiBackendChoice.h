// Which MIDI service the editor talks to, among the back ends the build
// has (the ALSA sequencer first, then JACK): the first whose client lists a
// port when the editor starts, otherwise the first that could make a client
// at all, so a machine with no sequencer (containers) and no JACK server yet
// still gets the JACK client that finds the server once it is there. With
// none the editor works without MIDI. The choice is made at the first client
// and kept; a back end that could not make one is asked again when the
// client is renewed ("Refresh Midi", the service back).
#pragma once

#include <memory>
#include <vector>

#include "midi/MidiBackend.h"

class MidiBackendChoice : public MidiBackend
{
public:
    // In the order they are preferred.
    explicit MidiBackendChoice(std::vector<std::unique_ptr<MidiBackend>> candidates);

    void SetReceiver(MidiBytesReceiver receiver, void* context) override;
    void SetChangeNotice(MidiChangeNotice notice, void* context) override;
    bool NoticesChanges() const override { return m_chosen && m_chosen->NoticesChanges(); }
    bool CreateClient() override;
    bool RenewClient(bool quietNotes, std::string& closeError) override;
    void DropClient() override;
    bool HasClient() const override { return m_chosen && m_chosen->HasClient(); }
    MidiPortScan Scan() override { return m_chosen ? m_chosen->Scan() : MidiPortScan{}; }
    bool Open(int32_t number, int32_t source, std::string& error) override;
    bool Close(int32_t source, std::string& error) override;
    bool PortOpen() const override { return m_chosen && m_chosen->PortOpen(); }
    bool OpenOutput(int32_t number, int32_t sink, std::string& error) override;
    bool CloseOutput(int32_t sink, std::string& error) override;
    bool Send(int32_t sink, const unsigned char* bytes, size_t size) override;
    bool ClientShutDown() override { return m_chosen && m_chosen->ClientShutDown(); }

    // The back end chosen, or null.
    const MidiBackend* Chosen() const { return m_chosen; }

private:
    std::vector<std::unique_ptr<MidiBackend>> m_candidates;
    MidiBackend* m_chosen = nullptr;
};
