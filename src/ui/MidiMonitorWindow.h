// The MIDI monitor window: a modeless frame over the main window's
// MidiMonitor model, which outlives it, so closing and reopening the window
// keeps the rows; only the drawing stops. A virtual list reads the model
// cell by cell, so a flood costs text only for the rows on screen. The list
// follows the newest row only while it is scrolled to the bottom; scrolled
// up, it stays put and a note says how many rows came since.
#pragma once

#include <functional>

#include <wx/frame.h>

#include "midi/MidiMonitor.h"

class wxButton;
class wxCheckBox;
class wxListCtrl;
class wxStaticText;
class wxToggleButton;

class MidiMonitorWindow : public wxFrame
{
public:
    MidiMonitorWindow(wxWindow* parent, MidiMonitor& model);

    // The model has new rows: the list shows them.
    void ShowModel();
    const MidiMonitor& Model() const { return m_model; }

    // Protected in spirit: the GUI tests press these as a user would.
    wxListCtrl* m_list = nullptr;
    wxToggleButton* m_pauseButton = nullptr;
    wxButton* m_clearButton = nullptr;
    wxButton* m_copyButton = nullptr;
    wxCheckBox* m_hideClockCheck = nullptr;
    wxStaticText* m_newRowsText = nullptr; // "N new", while scrolled up
    wxButton* m_addButtonButton = nullptr;  // "Add as button"
    wxButton* m_addFaderButton = nullptr;   // "Add as fader"
    wxButton* m_addEncoderButton = nullptr; // "Add as encoder"

    // The main window adds the entry: the selected row and the kind asked for.
    std::function<void(const MonitorRow&, int32_t)> m_addEntry;

private:
    bool AtBottom() const;
    void ShowNewRows(uint64_t count);
    // The add buttons are for a selected note or control change only.
    void EnableAddButtons();
    void AddSelectedAs(int32_t kind);

    MidiMonitor& m_model;
    uint64_t m_shownRevision = 0;
    uint64_t m_shownAdded = 0;   // the model's Added() when last drawn
    uint64_t m_unseenRows = 0;   // came while scrolled up
};
