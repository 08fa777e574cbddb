// The MIDI monitor window: a modeless frame over the GUI-free MidiMonitor
// model. The main window hands it one batch of rows per timer tick; a virtual
// list reads the model cell by cell, so a flood costs text only for the rows
// on screen. It exists only while it is open, so with it closed nothing is
// kept per message.
#pragma once

#include <span>

#include <wx/frame.h>

#include "midi/MidiMonitor.h"

class wxButton;
class wxListCtrl;
class wxToggleButton;

class MidiMonitorWindow : public wxFrame
{
public:
    explicit MidiMonitorWindow(wxWindow* parent);

    // One tick's rows, oldest first; the list scrolls to the newest.
    void AddBatch(std::span<const MonitorRow> rows);
    const MidiMonitor& Model() const { return m_model; }

    // Protected in spirit: the GUI tests press these as a user would.
    wxListCtrl* m_list = nullptr;
    wxToggleButton* m_pauseButton = nullptr;
    wxButton* m_clearButton = nullptr;
    wxButton* m_copyButton = nullptr;

private:
    void ShowModel();

    MidiMonitor m_model;
    uint64_t m_shownRevision = 0;
};
