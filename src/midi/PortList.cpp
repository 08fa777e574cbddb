#include "midi/PortList.h"

#include <algorithm>
#include <utility>

#include "midi/MidiDevices.h"

#include <wx/translation.h>

namespace
{
bool Listed(const std::vector<wxString>& names, const wxString& name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}
} // namespace

wxString PortNameFromLibrary(const std::string& bytes)
{
    const wxString name = wxString::FromUTF8(bytes.data(), bytes.size());
    // FromUTF8 answers malformed input with an empty string, so an empty result from non-empty
    // bytes is the sign of failure.
    if (name.empty() && !bytes.empty())
        return wxString::From8BitData(bytes.data(), bytes.size());
    return name;
}

int32_t FindPortNumber(const std::vector<wxString>& libraryNames, const wxString& name)
{
    const auto found = std::find(libraryNames.begin(), libraryNames.end(), name);
    if (found == libraryNames.end())
        return -1;
    return static_cast<int32_t>(found - libraryNames.begin());
}

int32_t StartPortIndex(const std::vector<wxString>& names, const wxString& remembered)
{
    // An empty name stands for none and must not be searched for, or it would match a port with an
    // empty name. A name that is not listed falls through to the rule by position: "B" against
    // {"T", "A"} gives 1.
    if (!remembered.empty())
    {
        const int32_t index = FindPortNumber(names, remembered);
        if (index >= 0)
            return index;
    }
    if (names.size() >= 2)
        return 1;
    return names.empty() ? -1 : 0;
}

wxString ShownPortText(const ShownPort& port)
{
    // "All MIDI inputs" is remembered in English and shown in the user's language.
    if (port.name == ALL_INPUTS_TEXT)
        return _("All MIDI inputs");
    return port.gone ? wxString::Format(_("%s (gone)"), port.name) : port.name;
}

namespace
{
wxString Text(bool translated, const char* english)
{
    return translated ? wxGetTranslation(english) : wxString(english);
}
} // namespace

PortListComparison ComparePortLists(const std::vector<ShownPort>& shown, const std::vector<wxString>& system)
{
    PortListComparison result;
    // Gone rows stay out of the order test below: shown {A, B gone} against system {A} counts as
    // the same, so polls change nothing while B is away.
    std::vector<wxString> present;
    std::vector<wxString> gone;
    for (const ShownPort& port : shown)
        (port.gone ? gone : present).push_back(port.name);
    for (const wxString& name : system)
    {
        if (Listed(gone, name))
            result.cameBack.push_back(name);
        else if (!Listed(present, name))
            result.appeared.push_back(name);
    }
    for (const wxString& name : present)
        if (!Listed(system, name))
            result.vanished.push_back(name);
    // Same names in another order still renumber the choice's entries.
    result.same = present == system && result.cameBack.empty();
    return result;
}

wxString PortGoneText(const wxString& name, bool translated)
{
    return wxString::Format(Text(translated, wxTRANSLATE("MIDI port \"%s\" is gone")), name);
}

wxString PortBackText(const wxString& name, bool translated)
{
    return wxString::Format(Text(translated, wxTRANSLATE("MIDI port \"%s\" is back and open again")), name);
}

bool IsPassThroughPort(const wxString& name)
{
    return name.Lower().Contains("through");
}

bool IsControllerPort(const wxString& name)
{
    return !name.empty() && !IsPassThroughPort(name) && !IsOwnPort(name);
}

wxString AllInputsOpenText(const wxString& name, bool translated)
{
    return wxString::Format(Text(translated, wxTRANSLATE("MIDI port \"%s\" opened: all MIDI inputs are open")), name);
}

wxString AutoOpenText(const wxString& name, const wxString& replaced, bool replacedGone, bool remembered, size_t listed,
                      bool translated)
{
    if (!replaced.empty() && replacedGone)
        return wxString::Format(
            Text(translated, wxTRANSLATE("MIDI port \"%s\" opened in place of \"%s\", which is gone")), name, replaced);
    if (!replaced.empty())
        return wxString::Format(
            Text(translated, wxTRANSLATE("MIDI port \"%s\" opened in place of the pass-through port \"%s\"")), name,
            replaced);
    if (remembered)
        return wxString::Format(
            Text(translated, wxTRANSLATE("MIDI port \"%s\" opened: the port picked in an earlier run")), name);
    if (listed >= 2)
        return wxString::Format(Text(translated, wxTRANSLATE("MIDI port \"%s\" opened: the second port listed (the "
                                                             "first is usually the pass-through port)")),
                                name);
    return wxString::Format(Text(translated, wxTRANSLATE("MIDI port \"%s\" opened: the only port")), name);
}

wxString PortMissingText(const wxString& name, bool translated)
{
    return wxString::Format(Text(translated, wxTRANSLATE("Cannot open MIDI port \"%s\": it is gone")), name);
}

int32_t PortChooser::IndexOf(const wxString& name) const
{
    for (size_t i = 0; i < m_shown.size(); ++i)
        if (m_shown[i].name == name)
            return static_cast<int32_t>(i);
    return -1;
}

PortChooser::Action PortChooser::Update(const std::vector<wxString>& system)
{
    // An open port is left alone while the names are the same.
    if (ComparePortLists(m_shown, system).same)
        return {};
    return Apply(system, false);
}

PortChooser::Action PortChooser::Refresh(const std::vector<wxString>& system)
{
    return Apply(system, true);
}

// Until the user picks, two controllers mean both are listened to, unless
// the port remembered from an earlier run is listed: that choice holds.
bool PortChooser::WantsAll(const std::vector<wxString>& system) const
{
    if (m_userPicked)
        return m_all;
    if (m_remembered == ALL_INPUTS_TEXT || m_all)
        return true;
    const wxString remembered = ResolveRememberedPort(system, m_remembered);
    if (!remembered.empty() && Listed(system, remembered))
        return false;
    return std::count_if(system.begin(), system.end(), IsControllerPort) >= 2;
}

PortChooser::Action PortChooser::ApplyAll(const std::vector<wxString>& system, bool reopen)
{
    Action action;
    // With no port at all the choice says "No midi", whatever it was.
    std::vector<ShownPort> shown;
    if (!system.empty())
        shown.push_back({ALL_INPUTS_TEXT, false});
    for (const wxString& name : system)
        shown.push_back({name, false});
    const int32_t selection = system.empty() ? -1 : 0;
    action.listChanged = shown != m_shown || m_selection != selection;
    m_shown = std::move(shown);
    m_selection = selection;

    if (!m_all)
    {
        // From one port to all of them: each opens as one of all.
        m_all = true;
        action.close = !m_openName.empty();
        m_openName.clear();
        m_lostName.clear();
        m_allOpen.clear();
        m_allLost.clear();
    }
    for (const wxString& name : std::vector<wxString>(m_allOpen))
        if (!Listed(system, name))
        {
            action.log.push_back(PortGoneText(name));
            action.notes.push_back(PortGoneText(name, true));
            action.closeSome.push_back(name);
            m_allOpen.erase(std::find(m_allOpen.begin(), m_allOpen.end(), name));
            m_allLost.push_back(name);
        }
    // "Refresh Midi" opens again what is open, without a word.
    std::vector<wxString> silent;
    if (reopen && !m_allOpen.empty())
    {
        action.close = true;
        action.closeSome.clear();
        silent = std::exchange(m_allOpen, {});
    }
    for (const wxString& name : system)
    {
        if (!IsControllerPort(name) || Listed(m_allOpen, name) || Listed(action.openMore, name))
            continue;
        action.openMore.push_back(name);
        const auto lost = std::find(m_allLost.begin(), m_allLost.end(), name);
        if (Listed(silent, name))
            continue;
        if (lost != m_allLost.end())
        {
            action.log.push_back(PortBackText(name));
            action.notes.push_back(PortBackText(name, true));
            m_allLost.erase(lost);
        }
        else
        {
            action.log.push_back(AllInputsOpenText(name));
            action.notes.push_back(AllInputsOpenText(name, true));
        }
    }
    return action;
}

PortChooser::Action PortChooser::Apply(const std::vector<wxString>& system, bool reopen)
{
    if (WantsAll(system))
        return ApplyAll(system, reopen);
    Action action;
    // A twin is remembered by its numbered name: the port it stands for now.
    const wxString remembered = ResolveRememberedPort(system, m_remembered);

    wxString target = m_picked;
    const bool openListed = !m_openName.empty() && Listed(system, m_openName);
    if (!m_userPicked)
    {
        // A working controller is never left for another one: only a port
        // that went away or a pass-through port gives way to the start rule.
        if (openListed && !IsPassThroughPort(m_openName))
            target = m_openName;
        else
        {
            const int32_t index = StartPortIndex(system, remembered);
            target = index >= 0 ? system[static_cast<size_t>(index)] : wxString();
            if (openListed && IsPassThroughPort(target))
                target = m_openName;
        }
    }
    const bool targetListed = !target.empty() && Listed(system, target);

    std::vector<ShownPort> shown;
    if (std::count_if(system.begin(), system.end(), IsControllerPort) >= 2)
        shown.push_back({ALL_INPUTS_TEXT, false});
    for (const wxString& name : system)
        shown.push_back({name, false});
    // With no port at all the choice says "No midi"; otherwise a pick that went
    // away stays in view, so the user sees why nothing is learned.
    if (m_userPicked && !targetListed && !system.empty())
        shown.push_back({target, true});
    action.listChanged = shown != m_shown;
    m_shown = std::move(shown);
    const int32_t selection = system.empty() ? -1 : IndexOf(target);
    action.listChanged = action.listChanged || selection != m_selection;
    m_selection = selection;

    if (!m_openName.empty() && !Listed(system, m_openName))
    {
        action.log.push_back(PortGoneText(m_openName));
        action.notes.push_back(PortGoneText(m_openName, true));
        m_lostName = m_openName;
        m_openName.clear();
        // "Refresh Midi" with no port at all leaves the old one alone, as it
        // always has; it is reopened all the same once it is back.
        action.close = !(reopen && system.empty());
    }
    if (targetListed && (reopen || target != m_openName))
    {
        action.open = target;
        if (target == m_lostName)
        {
            action.log.push_back(PortBackText(target));
            action.notes.push_back(PortBackText(target, true));
        }
        else if (!m_userPicked && target != m_openName)
        {
            // Opened on the editor's own account: the user learns which port and why.
            const wxString replaced = !m_openName.empty() ? m_openName : m_lostName;
            action.log.push_back(
                AutoOpenText(target, replaced, m_openName.empty(), target == remembered, system.size()));
            action.notes.push_back(
                AutoOpenText(target, replaced, m_openName.empty(), target == remembered, system.size(), true));
        }
        m_openName.clear();
    }
    return action;
}

PortChooser::Action PortChooser::Pick(int32_t index)
{
    Action action;
    if (index < 0 || static_cast<size_t>(index) >= m_shown.size())
        return action;
    m_userPicked = true;
    const bool wasAll = m_all;
    if (m_shown[static_cast<size_t>(index)].name == ALL_INPUTS_TEXT && index == 0)
    {
        if (wasAll)
            return action; // picked again: nothing changes
        std::vector<wxString> system;
        for (const ShownPort& port : m_shown)
            if (!port.gone && port.name != ALL_INPUTS_TEXT)
                system.push_back(port.name);
        m_picked = ALL_INPUTS_TEXT;
        action = ApplyAll(system, false);
        action.close = true;
        return action;
    }
    if (wasAll)
    {
        // From all to one: the others close, and "All MIDI inputs" stays
        // offered while two controllers are listed.
        m_all = false;
        m_allOpen.clear();
        m_allLost.clear();
        action.close = true;
    }
    m_picked = m_shown[static_cast<size_t>(index)].name;
    m_lostName.clear();
    m_selection = index;
    m_openName.clear();
    if (m_shown[static_cast<size_t>(index)].gone)
    {
        // Whatever was open is closed, as picking always did; nothing opens.
        action.close = true;
        action.log.push_back(PortMissingText(m_picked));
        action.notes.push_back(PortMissingText(m_picked, true));
        return action;
    }
    action.open = m_picked;
    return action;
}

void PortChooser::Opened(const wxString& name)
{
    if (m_all)
    {
        if (!Listed(m_allOpen, name))
            m_allOpen.push_back(name);
        m_allLost.erase(std::remove(m_allLost.begin(), m_allLost.end(), name), m_allLost.end());
        return;
    }
    m_openName = name;
    if (name == m_lostName)
        m_lostName.clear();
}

PortChooser::Action PortChooser::OpenMissing(const wxString& name)
{
    Action action;
    action.log.push_back(PortMissingText(name));
    action.notes.push_back(PortMissingText(name, true));
    if (m_all)
        return action; // the next look finds it gone, or opens it
    m_openName.clear();
    const int32_t index = IndexOf(name);
    if (index >= 0 && !m_shown[static_cast<size_t>(index)].gone)
    {
        m_shown[static_cast<size_t>(index)].gone = true;
        action.listChanged = true;
    }
    return action;
}
