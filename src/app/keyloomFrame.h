// The main window's behaviour. It owns all state of the running editor: the
// control map, the selection, the current file, the action catalogue and the
// MIDI input. Its member functions live in the folder of the concern they
// serve: map state in src/map, list and dialogs in src/ui, files in
// src/file, ports and learning in src/midi; start and end here in src/app.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <wx/arrstr.h>

#include "map/MidiMap.h"
#include "midi/DecodedMessage.h"
#include "midi/MidiQueue.h"
#include "ui/MainFrame.h"

class RtMidiIn;

struct MidiPortRecord
{
    wxString name;
    int32_t portNumber = -1;
};

class keyloomFrame : public MainFrame
{
public:
    static constexpr int32_t MAX_PORTS = 10;

    explicit keyloomFrame(wxWindow* parent);
    ~keyloomFrame() override;

    // Map state (src/map/keyloomFrameMap.cpp)
    void NewMap();
    void SetFilePath(const wxString& path);
    void BuildActionCatalogue();

    // List and entry editor (src/ui/keyloomFrameList.cpp)
    void RefreshList();
    void InsertListRow(int32_t index);
    void SelectEntry(int32_t index);
    void ShowSelectedEntry();
    bool ValidateEntry(int32_t channel, int32_t note, int32_t mode);
    void LearnEntry(int32_t channel, int32_t note, int32_t mode);

    // Map files (src/file/keyloomFrameFile.cpp)
    void LoadMapFile(const wxString& path);
    // Loads as "Load" does once a path is chosen (command line, drop).
    void OpenMapFile(const wxString& path);
    void SaveAs();
    void SaveToCurrentPath();
    void WriteMapFile();

    // MIDI ports and learning (src/midi/keyloomFrameMidi.cpp)
    void CreateMidiInput();
    void CloseMidiInput();
    void ScanPorts();
    void RefreshPorts();
    void OpenSelectedPort();
    static void MidiInputCallback(double timeStamp, std::vector<unsigned char>* message, void* userData);
    void PostMidiMessage(const std::vector<unsigned char>& message);
    void ProcessMidiMessage(const DecodedMessage& message);

    const wxArrayString& GetButtonActions() const { return m_buttonActions; }
    const wxArrayString& GetFaderActions() const { return m_faderActions; }

protected:
    void OnActivate(wxActivateEvent& event) override;
    void OnClose(wxCloseEvent& event) override;
    void OnNew(wxCommandEvent& event) override;
    void OnLoad(wxCommandEvent& event) override;
    void OnSaveAs(wxCommandEvent& event) override;
    void OnSave(wxCommandEvent& event) override;
    void OnRefreshMidi(wxCommandEvent& event) override;
    void OnSimulateKey(wxCommandEvent& event) override;
    void OnAbout(wxCommandEvent& event) override;
    void OnExit(wxCommandEvent& event) override;
    void OnPortSelected(wxCommandEvent& event) override;
    void OnGridCellClick(wxGridEvent& event) override;
    void OnGridSelectCell(wxGridEvent& event) override;
    void OnDeleteClicked(wxCommandEvent& event) override;
    void OnSetActionClicked(wxCommandEvent& event) override;
    void OnModeSelected(wxCommandEvent& event) override;
    void OnMidiTimer(wxTimerEvent& event) override;

    // Protected rather than private so the GUI tests can look at them through
    // a derived peer class; nothing else derives from this window.
    wxArrayString m_buttonActions;
    wxArrayString m_faderActions;
    bool m_portsPending = true;
    bool m_overwriteConfirmed = false;
    wxString m_filePath;
    std::array<MidiPortRecord, MAX_PORTS> m_ports{};
    MidiMap m_map;
    DecodedMessage m_lastMessage{};
    MidiQueue m_midiQueue;
    bool m_processingMidi = false; // a tick inside a box opened by the previous tick does nothing
    int32_t m_selectedIndex = -1;
    RtMidiIn* m_midiIn = nullptr;

    // MIDI port helpers (src/midi/keyloomFrameMidi.cpp)
    void ClosePortLogged();
    std::string m_midiErrorText; // errors the library reports through its callback, GUI thread only
    wxString m_openPortName;     // for the log line when closing the port fails

    // List and entry editor helpers (src/ui/keyloomFrameList.cpp)
    void FillListRow(int32_t index);
    void FitListToRow(int32_t index);
    void SelectFromGrid(wxGridEvent& event);
    // Dialog helpers (src/ui/keyloomFrameDialogs.cpp)
    void ApplyChosenAction(const MidiMapEntry& opened, int32_t chosen);
    // Set while the list is rebuilt or rows are removed: the grid may move
    // its cursor then, and that must not select an entry.
    bool m_updatingList = false;
};
