// The MIDI library (RtMidi, over the ALSA sequencer or JACK) behind the
// editor's MidiBackend. Everything that includes the libraries' headers is
// here: their message hooks (notes to the log file, not the terminal), the
// choice among the compiled back ends, the editor's own JACK input, and the
// conversion of the library's errors into plain texts. No RtMidiError leaves
// this file's functions.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "midi/MidiBackend.h"

class RtMidiIn;
class RtMidiOut;
class KeyloomMidiIn;

class RtMidiBackend : public MidiBackend
{
public:
    RtMidiBackend() = default;
    ~RtMidiBackend() override;
    RtMidiBackend(const RtMidiBackend&) = delete;
    RtMidiBackend& operator=(const RtMidiBackend&) = delete;

    void SetReceiver(MidiBytesReceiver receiver, void* context) override;
    void SetChangeNotice(MidiChangeNotice notice, void* context) override;
    // Only the editor's own JACK input tells of changes; the library's
    // ALSA input does not.
    bool NoticesChanges() const override;
    bool CreateClient() override;
    bool RenewClient(bool quietNotes, std::string& closeError) override;
    void DropClient() override;
    bool HasClient() const override { return m_client != nullptr; }
    MidiPortScan Scan() override;
    bool Open(int32_t number, int32_t source, std::string& error) override;
    bool Close(int32_t source, std::string& error) override;
    bool PortOpen() const override;
    // The editor's own JACK input sends through ports of its own; the
    // library's other back ends through an RtMidiOut per sink.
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
    };

private:
    RtMidiIn* NewClient();
    // Closes and deletes a client; a dead one only loses its callback.
    void Release(RtMidiIn* client, bool dead, std::string& closeError);
    // Closes the client's open port; the library's complaint, or empty.
    std::string ClosePortOf(RtMidiIn* client);
    static void OnMessage(double timeStamp, std::vector<unsigned char>* message, void* userData);
    static void OnExtraMessage(double timeStamp, std::vector<unsigned char>* message, void* userData);
    static void OnSourceBytes(const unsigned char* bytes, size_t size, int32_t source, void* context);
    // The client, when its JACK input is the editor's own (several ports).
    KeyloomMidiIn* OwnJack() const;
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
    std::array<bool, MAX_MIDI_SINKS> m_ownOutputs{}; // open in the own JACK input
    RtMidiOut* m_outputLister = nullptr;             // lists the library's output ports

    RtMidiIn* m_client = nullptr;
    bool m_dead = false; // its service shut it down: never close or delete it
    Texts m_texts;
    MidiBytesReceiver m_receiver = nullptr;
    void* m_context = nullptr;
};
