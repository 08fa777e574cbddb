// The ALSA sequencer through the MIDI library (RtMidi) behind the editor's
// MidiBackend. Everything that includes the library's and ALSA's headers is
// here: their message hooks (notes to the log file, not the terminal) and
// the conversion of the library's errors into plain texts. No RtMidiError
// leaves this file's functions. JACK has a back end of its own
// (src/midi/jack); src/midi/backends chooses between them.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "midi/MidiBackend.h"

class RtMidiIn;
class RtMidiOut;

class RtMidiBackend : public MidiBackend
{
public:
    RtMidiBackend() = default;
    ~RtMidiBackend() override;
    RtMidiBackend(const RtMidiBackend&) = delete;
    RtMidiBackend& operator=(const RtMidiBackend&) = delete;

    void SetReceiver(MidiBytesReceiver receiver, void* context) override;
    // The library's ALSA input tells of no change: its ports are polled.
    bool CreateClient() override;
    bool RenewClient(bool quietNotes, std::string& closeError) override;
    void DropClient() override;
    bool HasClient() const override { return m_client != nullptr; }
    MidiPortScan Scan() override;
    bool Open(int32_t number, int32_t source, std::string& error) override;
    bool Close(int32_t source, std::string& error) override;
    bool PortOpen() const override;
    // An RtMidiOut per sink, each a client of the sequencer.
    bool OpenOutput(int32_t number, int32_t sink, std::string& error) override;
    bool CloseOutput(int32_t sink, std::string& error) override;
    bool Send(int32_t sink, const unsigned char* bytes, size_t size) override;
    bool ClientShutDown() override;

    // What the library last reported through its error callback during a
    // call from the GUI thread.
    struct Texts
    {
        std::string error;
        std::string warning;
        bool quiet = false; // the notes of this outage were logged already
    };

private:
    RtMidiIn* NewClient(bool quiet);
    // Closes and deletes a client; a dead one only loses its callback.
    void Release(RtMidiIn* client, bool dead, std::string& closeError);
    // Closes the client's open port; the library's complaint, or empty.
    std::string ClosePortOf(RtMidiIn* client);
    static void OnMessage(double timeStamp, std::vector<unsigned char>* message, void* userData);
    static void OnExtraMessage(double timeStamp, std::vector<unsigned char>* message, void* userData);
    static std::string PortNameFor(int32_t source);
    void ReleaseExtras(bool dead);
    static std::string OutputPortNameFor(int32_t sink);
    // The library's outputs of the present client; a dead service's are
    // only forgotten.
    void ReleaseOutputs(bool dead);
    RtMidiOut* OutputLister();

    // A port beside the first where the library's input holds one port only.
    struct Extra
    {
        RtMidiIn* client = nullptr;
        RtMidiBackend* self = nullptr;
        int32_t source = 0;
    };
    std::array<Extra, MAX_MIDI_SOURCES> m_extras{};

    std::array<RtMidiOut*, MAX_MIDI_SINKS> m_outputs{};
    RtMidiOut* m_outputLister = nullptr; // lists the library's output ports

    RtMidiIn* m_client = nullptr;
    bool m_dead = false; // its service shut it down: never close or delete it
    Texts m_texts;
    MidiBytesReceiver m_receiver = nullptr;
    void* m_context = nullptr;
};
