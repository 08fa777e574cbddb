// The controllers behind the MIDI service's port names: each input port a
// device, paired with the output port of the same device (where the editor
// would send its lights), named so that two of a kind are told apart. Plain
// rules over names, apart from the library: ALSA lists a port both ways
// under one name ("APC MINI:APC MINI MIDI 1 20:0"), JACK lists a client's
// ports each one way ("pads:out", "pads:in"). Pass-through ports and the
// editor's own ports are no device.
#pragma once

#include <cstdint>
#include <vector>

#include <wx/string.h>

// The editor's own client at the MIDI service; its ports are never a device.
inline constexpr const char* MIDI_CLIENT_NAME = "Keyloom";

struct MidiDevice
{
    wxString name;   // "APC MINI"; the second of that name "APC MINI #2"
    wxString input;  // the input port, as the library lists it
    wxString output; // the same device's output port; empty: none

    friend bool operator==(const MidiDevice&, const MidiDevice&) = default;
};

// A port name's client and port, the ALSA address ("20:0") left off: the
// address changes with every plug-in, the names do not.
struct MidiPortName
{
    wxString client;
    wxString port;
};
MidiPortName SplitPortName(const wxString& full);

// A port of the editor's own client.
bool IsOwnPort(const wxString& name);

// Every input port that is a device, in the order listed, each with the
// output port of the same device: the same full name (ALSA), else the same
// client and port name once the direction words are left off ("out", "in",
// "capture", "playback"), else the one output of a client with one input.
// Devices of the same name are numbered in the order their ports appear.
std::vector<MidiDevice> ListMidiDevices(const std::vector<wxString>& inputs, const std::vector<wxString>& outputs);

// What the list's tooltip and the status bar say of a control that two or
// more devices send: "0/48 is sent by APC MINI and nanoKONTROL2: give one of
// them another MIDI channel".
wxString SharedControlText(int32_t channel, int32_t number, const std::vector<wxString>& devices);

// The device name of an input port in `devices`; the port's own name when
// it is none of them.
wxString DeviceNameOf(const std::vector<MidiDevice>& devices, const wxString& input);

// Identical devices (the same client and port name, told apart by the
// service's address only) are known by their numbered names: "APC MINI",
// "APC MINI #2", in the order their ports are listed. The name a twin's
// input port is shown and remembered under; empty for a port that has no
// twin, which is known by its own name.
wxString TwinNameOf(const std::vector<MidiDevice>& devices, const wxString& input);
// What to remember for the input port `input` among the ports `listed`:
// a twin's numbered name, otherwise the port's own name.
wxString RememberedNameOf(const std::vector<wxString>& listed, const wxString& input);
// The listed input port a remembered name stands for: the port of that name,
// else the device of that numbered name, else the name as it is (not listed).
wxString ResolveRememberedPort(const std::vector<wxString>& listed, const wxString& remembered);
