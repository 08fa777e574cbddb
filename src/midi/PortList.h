// Which MIDI input port the editor shows and opens, as plain rules over port
// names, apart from the library and the choice control. The window polls the
// library's names about once a second and on "Refresh Midi", hands them to a
// PortChooser, and carries out what it answers: refill the choice, close the
// open port, open one by name, write the log lines. Ports are always named,
// never numbered: the library's numbers shift whenever a port before them
// comes or goes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <wx/string.h>

// A port name as ALSA and JACK give it (UTF-8), whatever the process locale.
// Bytes that are not UTF-8 are read as Latin-1, so the row is still readable.
wxString PortNameFromLibrary(const std::string& bytes);

// The library's current number of the port called `name`, or -1 when no port
// has that name any more. The first of equal names wins.
int32_t FindPortNumber(const std::vector<wxString>& libraryNames, const wxString& name);

// The start rule: the remembered port if it is listed; otherwise index 1 when
// there are two or more ports (the first is usually the system's
// pass-through port), index 0 for one; -1 for none.
int32_t StartPortIndex(const std::vector<wxString>& names, const wxString& remembered);

// The system's pass-through port (ALSA's "Midi Through"), or any port whose
// name says "Through": it carries no controller of its own, so a controller
// that appears may take its place before the user has picked a port.
bool IsPassThroughPort(const wxString& name);

// The choice's first entry whenever two controllers are listed (or it is
// chosen): every input port open at once, except pass-through ports and
// the editor's own. Remembered under the same words.
inline constexpr const char* ALL_INPUTS_TEXT = "All MIDI inputs";
// A port "All MIDI inputs" opens: neither pass-through nor the editor's own.
bool IsControllerPort(const wxString& name);
wxString AllInputsOpenText(const wxString& name, bool translated = false);

struct ShownPort
{
    wxString name;
    bool gone = false; // kept in the choice after its port went away

    friend bool operator==(const ShownPort&, const ShownPort&) = default;
};

// How the choice reads an entry: the name, and " (gone)" after a gone one.
wxString ShownPortText(const ShownPort& port);

// How the system's names differ from the shown list. A renamed port is one
// vanished and one appeared: ports are known by name only.
struct PortListComparison
{
    bool same = true;               // nothing to change: same names in the same order
    std::vector<wxString> appeared; // listed now, not shown
    std::vector<wxString> vanished; // shown as present, listed no more
    std::vector<wxString> cameBack; // shown as gone, listed again

    friend bool operator==(const PortListComparison&, const PortListComparison&) = default;
};
PortListComparison ComparePortLists(const std::vector<ShownPort>& shown, const std::vector<wxString>& system);

// A port's lines are English for the log; `translated` gives the same line
// in the user's language, for the window.
wxString PortGoneText(const wxString& name, bool translated = false);
wxString PortBackText(const wxString& name, bool translated = false);
wxString PortMissingText(const wxString& name, bool translated = false);
// The line of a port the editor opened on its own (not a pick, not a
// refresh of the port already open): `replaced` is the port open before,
// empty at start; `replacedGone` tells a gone port from a pass-through one.
wxString AutoOpenText(const wxString& name, const wxString& replaced, bool replacedGone, bool remembered, size_t listed,
                      bool translated = false);

class PortChooser
{
public:
    // What the window does next, in this order.
    struct Action
    {
        bool listChanged = false;  // refill the choice from Shown() and Selection()
        bool close = false;        // close the open port
        wxString open;             // then open this port by name (closing first); empty: none
        // With all inputs open: ports to close, then ports to open beside
        // the others, one log line each.
        std::vector<wxString> closeSome;
        std::vector<wxString> openMore;
        std::vector<wxString> log;   // one line each, for the log
        std::vector<wxString> notes; // the same lines in the user's language, for the monitor
    };

    explicit PortChooser(const wxString& remembered = wxString()) : m_remembered(remembered) {}

    // A poll: nothing at all while the names are the same. Until the user has
    // picked a port the editor moves only when the open port has gone, or
    // when it is a pass-through port and the start rule now names another;
    // after a pick the pick stays, shown as gone while its port is away and
    // reopened when it is back.
    Action Update(const std::vector<wxString>& system);
    // "Refresh Midi": the list is rebuilt and the selected port opened again
    // even when it is the one open; the user's pick is kept while listed.
    Action Refresh(const std::vector<wxString>& system);
    // The user picks entry `index` of the choice: from now on the choice never
    // moves away from it on its own.
    Action Pick(int32_t index);

    // What became of the window's attempt to open `name`.
    void Opened(const wxString& name);
    // The name is not in the library's list: shown as gone, with one line.
    Action OpenMissing(const wxString& name);
    // Everything open was closed; all inputs' ports open again when listed.
    void Closed()
    {
        m_openName.clear();
        m_allLost.insert(m_allLost.end(), m_allOpen.begin(), m_allOpen.end());
        m_allOpen.clear();
    }

    const std::vector<ShownPort>& Shown() const { return m_shown; }
    int32_t Selection() const { return m_selection; } // -1: "No midi"
    bool UserPicked() const { return m_userPicked; }
    const wxString& OpenName() const { return m_openName; }
    // "All MIDI inputs" is the choice, and the ports it has open.
    bool AllInputs() const { return m_all; }
    const std::vector<wxString>& AllOpen() const { return m_allOpen; }

private:
    Action Apply(const std::vector<wxString>& system, bool reopen);
    bool WantsAll(const std::vector<wxString>& system) const;
    Action ApplyAll(const std::vector<wxString>& system, bool reopen);
    int32_t IndexOf(const wxString& name) const;

    std::vector<ShownPort> m_shown;
    int32_t m_selection = -1;
    wxString m_remembered;
    wxString m_picked;   // the user's pick in this run
    wxString m_openName; // the port open now
    wxString m_lostName; // the open port that went away, until it is back or another opens
    bool m_userPicked = false;
    bool m_all = false;               // "All MIDI inputs" is the choice
    std::vector<wxString> m_allOpen;  // the ports it has open
    std::vector<wxString> m_allLost;  // those it had open that went away
};
