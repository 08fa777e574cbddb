// Scaffolding: replaced by port management and learning.
#include "app/keyloomFrame.h"

#include <RtMidi.h>

void keyloomFrame::CreateMidiInput() {}
void keyloomFrame::CloseMidiInput()
{
    if (m_midiIn)
    {
        if (m_midiIn->isPortOpen())
            m_midiIn->closePort();
        delete m_midiIn;
        m_midiIn = nullptr;
    }
}
void keyloomFrame::ScanPorts() {}
void keyloomFrame::RefreshPorts() {}
void keyloomFrame::OpenSelectedPort() {}
void keyloomFrame::MidiInputCallback(double, std::vector<unsigned char>*, void*) {}
void keyloomFrame::PostMidiMessage(const std::vector<unsigned char>&) {}
void keyloomFrame::ProcessMidiMessage(const DecodedMessage&) {}
void keyloomFrame::OnActivate(wxActivateEvent& event)
{
    m_portsPending = false;
    event.Skip();
}
void keyloomFrame::OnRefreshMidi(wxCommandEvent& event) { event.Skip(); }
void keyloomFrame::OnPortSelected(wxCommandEvent& event) { event.Skip(); }
void keyloomFrame::OnMidiTimer(wxTimerEvent& event) { event.Skip(); }
