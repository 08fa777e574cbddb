// The editor's own JACK MIDI input, in place of the MIDI library's. The
// library's JACK input gathers a system exclusive message until an F7 and
// hands nothing over before it, so one dump cut short (a controller
// unplugged mid-dump) made the editor deaf to every later key until a stray
// F7 came by, and the state outlived closing and reopening ports. This input
// hands every JACK event over as the bytes it holds; the window's stream
// parser cuts them into messages as the MIDI standard reads them.
//
// It plugs in behind RtMidiIn's own interface (a MidiInApi, the library's
// extension point for back ends), so ports are listed, opened, closed and
// reported exactly as for the library's other inputs.
#pragma once

#include <RtMidi.h>

#include <string>
#include <vector>

#include "midi/MidiBackend.h"

// An RtMidiIn whose JACK back end is ours; any other back end the library
// chose stays the library's. Constructed like RtMidiIn; may throw the same.
class KeyloomMidiIn : public RtMidiIn
{
public:
    KeyloomMidiIn(RtMidi::Api api, const std::string& clientName, unsigned int queueSizeLimit);

    // The JACK back end is ours: it holds a port of its own for each source
    // and hands bytes over with the source's number, to the receiver only.
    bool OwnJack() const { return m_ownJack; }
    // Only when OwnJack(); errors come through the library's error callback.
    void OpenSource(unsigned int portNumber, int32_t source, const std::string& portName);
    void CloseSource(int32_t source);
    void SetSourceReceiver(MidiBytesReceiver receiver, void* context);
    // Outputs, only when OwnJack(): a port of our own per sink, connected to
    // the port at `portNumber` of OutputNames().
    void OpenSink(unsigned int portNumber, int32_t sink, const std::string& portName);
    // After what was queued has gone out (bounded).
    void CloseSink(int32_t sink);
    // Queues one message without waiting; false when the queue is full.
    bool SendToSink(int32_t sink, const unsigned char* bytes, size_t size);
    std::vector<std::string> OutputNames();

private:
    bool m_ownJack = false;
};

// Set from JACK's own thread when the server shuts the client down: the
// input never delivers again and must be replaced.
bool TakeJackShutdown();

// Where every JACK input tells, on JACK's notification thread, that ports
// changed or the server shut it down; null: nowhere.
void SetJackChangeNotice(void (*notice)(void*), void* context);
