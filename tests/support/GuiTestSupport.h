// Helpers shared by the GUI tests: a peer that exposes the main window's
// controls and state, and bounded waits that keep the event loop running.
#pragma once

#include <chrono>
#include <functional>

#include <wx/filename.h>
#include <wx/string.h>

#include "app/keyloomFrame.h"

class FramePeer : public keyloomFrame
{
public:
    using keyloomFrame::keyloomFrame;

    using MainFrame::m_actionValue;
    using MainFrame::m_channelValue;
    using MainFrame::m_deleteButton;
    using MainFrame::m_entryPanel;
    using MainFrame::m_mainMenu;
    using MainFrame::m_mapGrid;
    using MainFrame::m_menuBar;
    using MainFrame::m_midiTimer;
    using MainFrame::m_modeBlankPanel;
    using MainFrame::m_modePanel;
    using MainFrame::m_modeRadio;
    using MainFrame::m_noteNameValue;
    using MainFrame::m_noteValue;
    using MainFrame::m_portChoice;
    using MainFrame::m_setActionButton;
    using MainFrame::m_statusBar;
    using MainFrame::m_viewMenu;

    using keyloomFrame::m_buttonActions;
    using keyloomFrame::m_faderActions;
    using keyloomFrame::m_editor;
    using keyloomFrame::m_intake;
    using keyloomFrame::m_midiIn;
    using keyloomFrame::m_midiQueue;
    using keyloomFrame::m_overwriteConfirmed;
    using keyloomFrame::m_libraryNames;
    using keyloomFrame::m_pollingEnabled;
    using keyloomFrame::m_portChooser;
    using keyloomFrame::m_portsPending;
    using MainFrame::m_editMenu;
    using MainFrame::m_redoItem;
    using MainFrame::m_undoItem;

    int32_t SelectedIndex() const { return m_editor.Selection(); }
    wxString FilePath() const { return m_editor.FilePath(); }
    wxString StatusText(int field) const { return m_statusBar->GetStatusText(field); }
    // Puts a map made by the test in place, as one step with unsaved changes.
    void SetMap(const MidiMap& map)
    {
        m_editor.Adopt(map, m_editor.FilePath());
        RefreshList();
        ShowEditState();
    }

    int timerTicks = 0;

protected:
    void OnMidiTimer(wxTimerEvent& event) override
    {
        ++timerTicks;
        keyloomFrame::OnMidiTimer(event);
    }
};

// Runs the event loop until cond() holds or the time is up; returns cond().
bool WaitFor(const std::function<bool()>& cond, std::chrono::milliseconds timeout = std::chrono::seconds(5));

// Runs the event loop for about the given time.
void Pump(std::chrono::milliseconds duration = std::chrono::milliseconds(50));

// Sends the command of the "Main" or "View" menu item with this label, as the menu does;
// a label the menu does not have fails the test.
void ChooseMenu(FramePeer* frame, const wxString& label);

// Creates, shows and returns a fresh main window whose log goes to a file in
// the test's temp folder; DestroyFrame deletes it at once.
FramePeer* MakeFrame();
void DestroyFrame(FramePeer*& frame);

// A fresh temp folder for one test, removed by the destructor.
class TempDir
{
public:
    TempDir();
    ~TempDir();
    const wxString& Path() const { return m_path; }
    wxString File(const wxString& name) const { return m_path + wxFILE_SEP_PATH + name; }

private:
    wxString m_path;
};
