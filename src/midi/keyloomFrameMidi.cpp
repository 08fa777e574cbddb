// The main window's MIDI input: the RtMidi object, the port table and choice,
// and learning from incoming messages. The library calls MidiInputCallback on
// its own thread; that path only decodes into m_midiQueue. Everything else
// here runs on the GUI thread, and no RtMidiError leaves this file.
#include "app/keyloomFrame.h"

#include <algorithm>

#include <RtMidi.h>
#include <wx/strconv.h>
#include <wx/thread.h>

#include "app/Logger.h"
#include "midi/MidiDecoding.h"
#include "midi/PairClassification.h"

namespace
{
const char* const CLIENT_NAME = "RtMidi Input Client";
const char* const INPUT_PORT_NAME = "RtMidi Input";
constexpr unsigned int LIBRARY_QUEUE_LIMIT = 100;

// Once an error callback is set the library stops printing and throwing and
// reports here instead. Warnings (such as the repeated callback registration
// on every reopening) are of no use to the user and are dropped; errors are
// kept for the operation that caused them to report.
void OnLibraryError(RtMidiError::Type type, const std::string& text, void* userData)
{
    if (type == RtMidiError::WARNING || type == RtMidiError::DEBUG_WARNING)
        return;
    // Only the GUI thread's calls into the library can fail this way; never
    // touch the shared text from anywhere else.
    if (!wxThread::IsMain() || userData == nullptr)
        return;
    *static_cast<std::string*>(userData) = text;
}

RtMidiIn* TryCreate(RtMidi::Api api)
{
    try
    {
        return new RtMidiIn(api, CLIENT_NAME, LIBRARY_QUEUE_LIMIT);
    }
    catch (const RtMidiError&)
    {
        return nullptr;
    }
}

unsigned int PortCount(RtMidiIn& midiIn)
{
    try
    {
        return midiIn.getPortCount();
    }
    catch (const RtMidiError&)
    {
        return 0;
    }
}

wxString PortNameText(const std::string& name)
{
    const wxString converted(name.c_str(), wxConvLibc);
    // A name the locale cannot represent still deserves a readable row.
    if (converted.empty() && !name.empty())
        return wxString::From8BitData(name.c_str());
    return converted;
}
} // namespace

// The library's default choice throws when its first back end has no service
// (no ALSA sequencer in containers), even if a later one would work. Then each
// compiled back end is tried in turn: the first that lists ports wins,
// otherwise the first that could be created. With none, m_midiIn stays null
// and the window works without MIDI.
void keyloomFrame::CreateMidiInput()
{
    m_midiIn = TryCreate(RtMidi::UNSPECIFIED);
    if (m_midiIn)
    {
        m_midiIn->setErrorCallback(&OnLibraryError, &m_midiErrorText);
        return;
    }

    std::vector<RtMidi::Api> apis;
    RtMidi::getCompiledApi(apis);
    RtMidiIn* firstCreated = nullptr;
    for (const RtMidi::Api api : apis)
    {
        RtMidiIn* candidate = TryCreate(api);
        if (!candidate)
            continue;
        candidate->setErrorCallback(&OnLibraryError, &m_midiErrorText);
        if (PortCount(*candidate) > 0)
        {
            delete firstCreated;
            m_midiIn = candidate;
            m_midiErrorText.clear();
            return;
        }
        if (firstCreated)
            delete candidate;
        else
            firstCreated = candidate;
    }
    m_midiIn = firstCreated;
    m_midiErrorText.clear();
}

void keyloomFrame::CloseMidiInput()
{
    if (!m_midiIn)
        return;
    ClosePortLogged();
    delete m_midiIn;
    m_midiIn = nullptr;
}

void keyloomFrame::ClosePortLogged()
{
    if (!m_midiIn)
        return;
    m_midiErrorText.clear();
    try
    {
        if (m_midiIn->isPortOpen())
            m_midiIn->closePort();
    }
    catch (const RtMidiError& error)
    {
        m_midiErrorText = error.getMessage();
    }
    if (!m_midiErrorText.empty())
        Logger::Error(wxString::Format("Cannot close MIDI port \"%s\": %s", m_openPortName,
                                       wxString(m_midiErrorText.c_str(), wxConvLibc)));
    m_midiErrorText.clear();
    m_openPortName.clear();
}

void keyloomFrame::ScanPorts()
{
    for (MidiPortRecord& row : m_ports)
    {
        row.name = wxEmptyString;
        row.portNumber = -1;
    }
    if (!m_midiIn)
        return;

    // Ports beyond the tenth are not offered: the choice holds ten at most.
    const unsigned int count = std::min<unsigned int>(PortCount(*m_midiIn), MAX_PORTS);
    for (unsigned int i = 0; i < count; ++i)
    {
        std::string name;
        try
        {
            name = m_midiIn->getPortName(i);
        }
        catch (const RtMidiError&)
        {
            // A port that vanished since the count keeps its row; opening it
            // then reports the library's error.
        }
        m_ports[i].name = PortNameText(name);
        m_ports[i].portNumber = static_cast<int32_t>(i);
    }
    m_midiErrorText.clear();
}

void keyloomFrame::RefreshPorts()
{
    ScanPorts();
    m_portChoice->Clear();
    if (m_ports[0].portNumber < 0)
    {
        // A port opened earlier stays open: nothing else could be picked.
        m_portChoice->Append("No midi");
        m_portChoice->Disable();
        m_portChoice->SetSelection(0);
    }
    else
    {
        m_portChoice->Enable();
        int32_t listed = 0;
        while (listed < MAX_PORTS && m_ports[listed].portNumber >= 0)
            m_portChoice->Append(m_ports[listed++].name);
        // Port 0 is usually the system's pass-through port, so with a choice
        // the second one is the likelier controller; a single port is opened.
        m_portChoice->SetSelection(listed >= 2 ? 1 : 0);
        OpenSelectedPort();
    }
    Layout();
}

void keyloomFrame::OpenSelectedPort()
{
    if (!m_midiIn)
        return;
    const int selection = m_portChoice->GetSelection();
    ClosePortLogged();
    if (selection < 0 || selection >= MAX_PORTS || m_ports[selection].portNumber < 0)
        return;

    const MidiPortRecord& row = m_ports[selection];
    m_midiErrorText.clear();
    try
    {
        m_midiIn->openPort(static_cast<unsigned int>(row.portNumber), INPUT_PORT_NAME);
        if (m_midiErrorText.empty())
        {
            m_midiIn->setCallback(&keyloomFrame::MidiInputCallback, this);
            m_midiIn->ignoreTypes(false, false, false);
        }
    }
    catch (const RtMidiError& error)
    {
        m_midiErrorText = error.getMessage();
    }

    if (m_midiErrorText.empty())
    {
        m_openPortName = row.name;
        return;
    }
    Logger::Error(
        wxString::Format("Cannot open MIDI port \"%s\": %s", row.name, wxString(m_midiErrorText.c_str(), wxConvLibc)));
    m_midiErrorText.clear();
    // A port the library half opened would look open but deliver nothing.
    try
    {
        if (m_midiIn->isPortOpen())
            m_midiIn->closePort();
    }
    catch (const RtMidiError&)
    {
    }
    m_midiErrorText.clear();
}

void keyloomFrame::OnActivate(wxActivateEvent& event)
{
    if (m_portsPending)
    {
        m_portsPending = false;
        RefreshPorts();
    }
    event.Skip();
}

void keyloomFrame::OnRefreshMidi(wxCommandEvent& event)
{
    RefreshPorts();
    event.Skip();
}

void keyloomFrame::OnPortSelected(wxCommandEvent& event)
{
    OpenSelectedPort();
    event.Skip();
}

// Runs on the library's thread.
void keyloomFrame::MidiInputCallback(double /*timeStamp*/, std::vector<unsigned char>* message, void* userData)
{
    if (message && userData)
        static_cast<keyloomFrame*>(userData)->PostMidiMessage(*message);
}

// Runs on the library's thread: decoding and a push into a ring allocated
// with the window, so no lock, no allocation and no I/O here.
void keyloomFrame::PostMidiMessage(const std::vector<unsigned char>& message)
{
    DecodedMessage decoded;
    if (DecodeMidiMessage(message.data(), message.size(), decoded))
        m_midiQueue.Push(decoded);
}

void keyloomFrame::OnMidiTimer(wxTimerEvent& event)
{
    // A box opened by learning runs a nested event loop in which this timer
    // keeps ticking; those ticks must not process messages under it.
    if (!m_processingMidi)
    {
        m_processingMidi = true;
        // Only what waits now: a flooding controller must not keep one tick
        // busy for ever and starve the rest of the window.
        size_t waiting = m_midiQueue.Size();
        DecodedMessage message;
        while (waiting > 0 && m_midiQueue.Pop(message))
        {
            --waiting;
            ProcessMidiMessage(message);
        }
        m_processingMidi = false;
    }
    event.Skip();
}

void keyloomFrame::ProcessMidiMessage(const DecodedMessage& message)
{
    // A system message is not remembered either, so it cannot break a pair.
    if (!TakesPartInLearning(message))
        return;
    const PairResult result = ClassifyPair(m_lastMessage, message);
    // Remembered before acting, so a reset during a box that learning opens
    // is not undone when it returns.
    m_lastMessage = message;
    switch (result.action)
    {
    case PairAction::Learn:
        LearnEntry(message.channel, message.data1, result.mode);
        break;
    case PairAction::Log:
        Logger::Error(result.logText);
        break;
    case PairAction::Nothing:
        break;
    }
}
