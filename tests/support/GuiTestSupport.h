// What the GUI tests share: a peer that shows a test the main window's
// controls, bounded waits that keep the event loop running, and the fixture
// every window test starts from.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <wx/button.h>
#include <wx/filename.h>
#include <wx/string.h>

#include "DialogTestSupport.h"
#include "ScopedEnv.h"
#include "ScratchFolder.h"
#include "ui/mainframe/keyloomFrame.h"

// The main window as a test sees it: its controls, read as a user reads them
// (the selected row, the status fields), and the few facts about the MIDI
// input that no control shows.
class FramePeer : public keyloomFrame
{
public:
    using keyloomFrame::keyloomFrame;

    using MainFrame::m_actionValue;
    using MainFrame::m_channelValue;
    using MainFrame::m_deleteButton;
    using MainFrame::m_editMenu;
    using MainFrame::m_entryPanel;
    using MainFrame::m_mainMenu;
    using MainFrame::m_mapGrid;
    using MainFrame::m_menuBar;
    using MainFrame::m_midiTimer;
    using MainFrame::m_modeBlankPanel;
    using MainFrame::m_directionPanel;
    using MainFrame::m_directionRadio;
    using MainFrame::m_modePanel;
    using MainFrame::m_modeRadio;
    using MainFrame::m_noteNameValue;
    using MainFrame::m_noteValue;
    using MainFrame::m_portChoice;
    using MainFrame::m_redoItem;
    using MainFrame::m_setActionButton;
    using MainFrame::m_statusBar;
    using MainFrame::m_undoItem;
    using MainFrame::m_viewMenu;
    using keyloomFrame::m_housekeepingAtMs;

    // The row the list shows selected; -1 with none, -2 with several.
    int32_t SelectedIndex() const;
    // The file the window names in its first status field.
    wxString FilePath() const { return StatusText(0); }
    wxString StatusText(int field) const { return m_statusBar->GetStatusText(field); }
    // Puts a map made by the test in place, as one step with unsaved changes.
    void SetMap(const MidiMap& map);
    // The same, as a load does before the list is refreshed: the caller refreshes.
    void AdoptMap(const MidiMap& map);

    // The MIDI input, which the window does not show.
    bool HasMidiInput() const { return m_midi->HasClient(); }
    bool MidiStarted() const { return m_midiStarted; }
    bool PortOpen() const { return m_midi->PortOpen(); }
    wxString OpenPortName() const { return m_midi->OpenPortName(); }
    size_t WaitingMessages() const { return m_midi->Events().Size(); }
    // A message as the MIDI thread would queue it, past the stream parser.
    void PushMidiEvent(const MidiEvent& event) { m_midi->Queue(event); }
    DecodedMessage LastMidiMessage() const { return m_intake.LastMessage(); }
    // The monitor's rows, kept whether or not its window is open.
    const MidiMonitor* MonitorModelForTest() const { return m_monitorModel.get(); }
    // Only the port polls stop; the timer still takes the messages.
    void StopPortPolling() { m_midi->SetPolling(false); }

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

// Sends the command of the menu item with this label, as the menu does; a
// label no menu has fails the test.
void ChooseMenu(FramePeer* frame, const wxString& label);

// The log file of this test process's windows.
wxString TestLogFile();

// The one fixture of the window tests. A guard fails the test on any dialog
// no expectation took; the main window is created and shown (at SetUp, or by
// OpenFrame for a test that prepares its environment first); at the end every
// window the test opened is destroyed, then the variables it set and the
// working folder (which the file dialogs move) are put back.
class FrameTest : public testing::Test
{
protected:
    explicit FrameTest(bool openAtSetUp = true);
    void SetUp() override;
    void TearDown() override;

    // A new main window, shown; the first one becomes m_frame.
    FramePeer* OpenFrame();
    // Destroys it now, before something the test owns goes away.
    void CloseFrame(FramePeer*& frame);
    // The window closed itself (Exit, the close box): nothing is left to destroy.
    void FrameGone(FramePeer*& frame);
    // Sets (or, with a null value, unsets) a variable for the rest of the test.
    void SetEnv(const std::string& name, const char* value);
    // For a test that drives a dialog shown for real on the screen.
    void LetDialogsRun(bool run = true) { m_guard.Stand(!run); }

    void ChooseMenu(const wxString& label) { ::ChooseMenu(m_frame, label); }
    // A button press as the button itself reports it.
    static void Press(wxButton* button);
    wxString Cell(int row, int col) const { return m_frame->m_mapGrid->GetCellValue(row, col); }

    FramePeer* m_frame = nullptr;

private:
    UnexpectedDialogGuard m_guard;
    ScratchFolder m_stateFolder;
    bool m_openAtSetUp;
    std::string m_startFolder;
    std::vector<FramePeer*> m_frames;
    std::vector<std::unique_ptr<ScopedEnv>> m_env;
};
