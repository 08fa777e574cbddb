// The MIDI library as the editor's MIDI input sees it: a client of the
// system's MIDI service that lists input ports, opens one at a time by the
// library's number and hands what arrives to a receiver. MidiInput makes
// every decision (which port, when to try again, when a client is beyond
// saving) and talks to the library only through this; the library's own
// implementation lives in src/midi/rtmidi, and the core tests put a fake in
// its place to play a service that comes, goes and fails.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Where a client hands the bytes it received from the port open as
// `source`. Runs on the library's own thread: it may not allocate, lock or
// do I/O.
using MidiBytesReceiver = void (*)(const unsigned char* bytes, size_t size, int32_t source, void* context);

// How many input ports may be open at once ("All MIDI inputs"), each as its
// own source 0 .. MAX_MIDI_SOURCES - 1.
inline constexpr int32_t MAX_MIDI_SOURCES = 16;
// Where a client tells, on one of the library's threads, that ports came,
// went or were renamed, or that the service shut it down. Same limits as
// the receiver.
using MidiChangeNotice = void (*)(void* context);

// How many output ports may be open at once (one per lit device), each as
// its own sink 0 .. MAX_MIDI_SINKS - 1.
inline constexpr int32_t MAX_MIDI_SINKS = MAX_MIDI_SOURCES;

// One look at the service's ports.
struct MidiPortScan
{
    // Every input port at its library number, as the library spells it
    // (UTF-8, mostly); empty where a port vanished between the count and the
    // name.
    std::vector<std::string> names;
    // Every output port (where a controller takes messages: its lights) at
    // its library number, spelt the same way.
    std::vector<std::string> outputs;
    // The service answered; a client that cannot reach one lists no port.
    bool answered = false;
};

class MidiBackend
{
public:
    virtual ~MidiBackend() = default;

    // Set once, before the first client: every client delivers there.
    virtual void SetReceiver(MidiBytesReceiver receiver, void* context) = 0;
    // Set once, before the first client. A library that cannot tell of
    // changes never calls it, and NoticesChanges() says so.
    virtual void SetChangeNotice(MidiChangeNotice notice, void* context)
    {
        (void)notice;
        (void)context;
    }
    // The present client tells of every port change and of its shut-down
    // through the notice: its ports need no periodic look.
    virtual bool NoticesChanges() const { return false; }

    // Makes the first client; false when no service library could make one
    // (the editor then works without MIDI).
    virtual bool CreateClient() = 0;
    // Makes a new client and, when it reaches a service, lets go of the
    // present one (with its port) and keeps the new one; otherwise the
    // present one stays and the answer is false. `quietNotes`: the
    // libraries' notes about the outage were logged already. `closeError`:
    // the library's words when closing the present client's port failed.
    virtual bool RenewClient(bool quietNotes, std::string& closeError) = 0;
    // Lets go of the client and its port; nothing is delivered after it.
    virtual void DropClient() = 0;
    virtual bool HasClient() const = 0;

    virtual MidiPortScan Scan() = 0;
    // Opens the port at library number `number` as `source`, whose bytes
    // reach the receiver with that number; on failure `error` holds the
    // library's words and no port is left half open. Other sources stay.
    virtual bool Open(int32_t number, int32_t source, std::string& error) = 0;
    // Closes the port open as `source`, if any; false with the library's
    // words in `error` when that failed.
    virtual bool Close(int32_t source, std::string& error) = 0;
    // Any port open.
    virtual bool PortOpen() const = 0;

    // Opens the output port at library number `number` (of Scan().outputs)
    // as `sink`; on failure `error` holds the library's words. A library
    // without output says so in `error`.
    virtual bool OpenOutput(int32_t number, int32_t sink, std::string& error)
    {
        (void)number;
        (void)sink;
        error = "this MIDI library sends nothing";
        return false;
    }
    // Closes the output open as `sink`, if any, after what was handed to it
    // has gone out; false with the library's words in `error` when that
    // failed.
    virtual bool CloseOutput(int32_t sink, std::string& error)
    {
        (void)sink;
        (void)error;
        return true;
    }
    // Hands one whole message to the output open as `sink`, from the window
    // thread, without waiting for the port; false when it was not taken (no
    // such output, or the device cannot take more now): the caller drops it.
    virtual bool Send(int32_t sink, const unsigned char* bytes, size_t size)
    {
        (void)sink;
        (void)bytes;
        (void)size;
        return false;
    }

    // The service shut the client down (a JACK server stopped): it never
    // delivers again, and only a new client reaches the service once it is
    // back. Stays true until the client is renewed.
    virtual bool ClientShutDown() = 0;
};
