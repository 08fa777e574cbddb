/*
 * Turns lists of port names into devices, one per input, each with its matching output and a name
 * to show. ListMidiDevices pairs in three passes, from the strictest match to the loosest, and
 * takes each output it uses off a shared free list, so no output serves two inputs. The names
 * depend on which inputs are listed and in what order. The functions after it search such a list,
 * or build one from the inputs alone, to go from a port to its name and back.
 */
#include "midi/MidiDevices.h"

#include <algorithm>

#include <wx/translation.h>

#include <wx/tokenzr.h>
#include <wx/wxcrt.h>

#include "midi/PortList.h"

namespace
{
// ALSA's "client:port" address at the end of a port name.
bool EndsWithAddress(const wxString& name, wxString& rest)
{
    const size_t space = name.find_last_of(' ');
    if (space == wxString::npos)
        return false;
    // "pads:out 24:0" gives the tail "24:0" and the rest "pads:out". The colon needs a digit on
    // both sides, and a second colon fails the digit test below. `rest` is written on success
    // only.
    const wxString tail = name.substr(space + 1);
    const size_t colon = tail.find(':');
    if (colon == wxString::npos || colon == 0 || colon + 1 == tail.size())
        return false;
    for (size_t i = 0; i < tail.size(); ++i)
        if (i != colon && !wxIsdigit(tail[i]))
            return false;
    rest = name.substr(0, space);
    return true;
}

// A port name without the words that say which way it carries messages.
wxString WithoutDirection(const wxString& port)
{
    static const wxString words[] = {"in",        "out",        "input",   "output",   "capture", "playback",
                                     "(capture)", "(playback)", "midi_in", "midi_out", "midiin",  "midiout"};
    wxString kept;
    // Lower case and the split at separators make "Pads Out_2" and "pads in 2" both "pads 2". A
    // port called just "out" becomes empty, which still equals what is left of "in".
    wxStringTokenizer tokens(port.Lower(), " _-:", wxTOKEN_STRTOK);
    while (tokens.HasMoreTokens())
    {
        const wxString token = tokens.GetNextToken();
        bool direction = false;
        for (const wxString& word : words)
            direction = direction || token == word;
        if (!direction)
            kept += kept.empty() ? token : " " + token;
    }
    return kept;
}

bool IsDevicePort(const wxString& name)
{
    return !name.empty() && !IsPassThroughPort(name) && !IsOwnPort(name);
}
} // namespace

MidiPortName SplitPortName(const wxString& full)
{
    wxString name = full;
    wxString rest;
    // The address goes first: in a name without a client part, its colon would otherwise be taken
    // for the one that ends the client.
    if (EndsWithAddress(name, rest))
        name = rest;
    const size_t colon = name.find(':');
    if (colon == wxString::npos)
        return {name, wxString()};
    MidiPortName split{name.substr(0, colon), name.substr(colon + 1)};
    // The ALSA bridge of a JACK server names the ALSA client inside the port:
    // "a2j:APC MINI [20] (capture): APC MINI MIDI 1".
    const size_t bracket = split.port.find(" [");
    // The example becomes client "APC MINI" and port "APC MINI MIDI 1"; the 3 skips "): ". A
    // bridged name lacking either mark keeps "a2j" as its client.
    const size_t inner = split.port.find("): ");
    if (split.client == "a2j" && bracket != wxString::npos && inner != wxString::npos && bracket < inner)
        split = {split.port.substr(0, bracket), split.port.substr(inner + 3)};
    return split;
}

bool IsOwnPort(const wxString& name)
{
    // The split also unwraps bridged names, so the editor's own port counts as its own when seen
    // through "a2j" too.
    return SplitPortName(name).client == MIDI_CLIENT_NAME;
}

std::vector<MidiDevice> ListMidiDevices(const std::vector<wxString>& inputs, const std::vector<wxString>& outputs)
{
    std::vector<MidiDevice> devices;
    std::vector<wxString> free;
    for (const wxString& output : outputs)
        if (IsDevicePort(output))
            free.push_back(output);
    // Erasing shifts the indexes behind it, so a loop over `free` has to stop once it has taken an
    // output.
    const auto take = [&free](size_t index)
    {
        const wxString name = free[index];
        free.erase(free.begin() + static_cast<std::ptrdiff_t>(index));
        return name;
    };

    std::vector<size_t> unpaired;
    for (const wxString& input : inputs)
    {
        if (!IsDevicePort(input))
            continue;
        MidiDevice device;
        device.input = input;
        // The whole name is compared, address included, so two controllers of a kind each get
        // their own output when both directions carry the same name.
        for (size_t i = 0; i < free.size(); ++i)
            if (free[i] == input)
            {
                device.output = take(i);
                break;
            }
        // The index of the device pushed next. Indexes stay good while `devices` grows; pointers
        // might not.
        if (device.output.empty())
            unpaired.push_back(devices.size());
        devices.push_back(device);
    }
    // Ports of one client that differ only by their direction, in order:
    // the second "pads:out" pairs with the second "pads:in".
    for (size_t index : unpaired)
    {
        const MidiPortName in = SplitPortName(devices[index].input);
        for (size_t i = 0; i < free.size(); ++i)
        {
            const MidiPortName out = SplitPortName(free[i]);
            if (out.client == in.client && WithoutDirection(out.port) == WithoutDirection(in.port))
            {
                devices[index].output = take(i);
                break;
            }
        }
    }
    // A client with one input and one output left: they are its two ways.
    for (size_t index : unpaired)
    {
        if (!devices[index].output.empty())
            continue;
        const wxString client = SplitPortName(devices[index].input).client;
        size_t inputsOfClient = 0;
        // Inputs that found an output in the pass before no longer count. With two inputs and one
        // output left, neither gets it, as nothing tells which one it belongs to.
        for (size_t other : unpaired)
            inputsOfClient += devices[other].output.empty() && SplitPortName(devices[other].input).client == client;
        size_t outputsOfClient = 0;
        size_t found = 0;
        for (size_t i = 0; i < free.size(); ++i)
            if (SplitPortName(free[i]).client == client)
            {
                ++outputsOfClient;
                found = i;
            }
        if (inputsOfClient == 1 && outputsOfClient == 1)
            devices[index].output = take(found);
    }

    // The client's name says which controller it is; a client with several
    // inputs names each by its port too.
    for (MidiDevice& device : devices)
    {
        const MidiPortName in = SplitPortName(device.input);
        size_t ofClient = 0;
        for (const MidiDevice& other : devices)
            ofClient += SplitPortName(other.input).client == in.client;
        // Two of a kind have the same client name; they differ by address only.
        size_t sameName = 0;
        for (const MidiDevice& other : devices)
        {
            // Counts only the twins listed earlier: the first keeps the plain name, the second
            // becomes "APC MINI #2".
            if (&other == &device)
                break;
            sameName += SplitPortName(other.input).client == in.client && SplitPortName(other.input).port == in.port;
        }
        size_t samePortsPerClient = 0;
        for (const MidiDevice& other : devices)
            samePortsPerClient +=
                SplitPortName(other.input).client == in.client && SplitPortName(other.input).port == in.port;
        // Two twins with one port each give 2 > 2, so the client's name is enough. One client with
        // two different ports gives 2 > 1, and the port is added.
        const bool severalPorts = ofClient > samePortsPerClient;
        device.name = severalPorts && !in.port.empty() ? in.client + ": " + in.port : in.client;
        if (sameName > 0)
            device.name += wxString::Format(" #%zu", sameName + 1);
    }
    return devices;
}

wxString DeviceNameOf(const std::vector<MidiDevice>& devices, const wxString& input)
{
    for (const MidiDevice& device : devices)
        if (device.input == input)
            return device.name;
    return input;
}

wxString TwinNameOf(const std::vector<MidiDevice>& devices, const wxString& input)
{
    const auto found = std::find_if(devices.begin(), devices.end(),
                                    [&input](const MidiDevice& device) { return device.input == input; });
    if (found == devices.end())
        return {};
    const MidiPortName mine = SplitPortName(found->input);
    for (const MidiDevice& other : devices)
    {
        const MidiPortName theirs = SplitPortName(other.input);
        // Compares places in the list, since a device would otherwise be its own twin. The first
        // of two gets its name without a number.
        if (&other != &*found && theirs.client == mine.client && theirs.port == mine.port)
            return found->name;
    }
    return {};
}

wxString RememberedNameOf(const std::vector<wxString>& listed, const wxString& input)
{
    // Outputs play no part in the names, so an empty list will do. Only twins are remembered by
    // device name; any other input keeps its full port name.
    const wxString twin = TwinNameOf(ListMidiDevices(listed, {}), input);
    return twin.empty() ? input : twin;
}

wxString ResolveRememberedPort(const std::vector<wxString>& listed, const wxString& remembered)
{
    // A port listed under exactly this name wins over a device name that reads the same.
    if (remembered.empty() || std::find(listed.begin(), listed.end(), remembered) != listed.end())
        return remembered;
    // A twin's numbered name; the first of two, remembered while the other
    // is unplugged, is the one left.
    for (const MidiDevice& device : ListMidiDevices(listed, {}))
        if (device.name == remembered)
            return device.input;
    // Nothing matched: the name comes back unchanged, so a result is no proof that the port is
    // listed.
    return remembered;
}

wxString SharedControlText(int32_t channel, int32_t number, const std::vector<wxString>& devices)
{
    // Two devices is the common case; more are listed before the last one.
    wxString first;
    // Written as `i + 1 < size` because `size - 1` would wrap around for an empty list. Devices A,
    // B and C give "A, B" here and "C" as the last.
    for (size_t i = 0; i + 1 < devices.size(); ++i)
        first += (i == 0 ? "" : ", ") + devices[i];
    const wxString last = devices.empty() ? wxString() : devices.back();
    return wxString::Format(_("%d/%d is sent by %s and %s: give one of them another MIDI channel"), channel, number,
                            first, last);
}
