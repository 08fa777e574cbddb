// The main window's behaviour. It owns all state of the running editor: the
// editing layer (control map, selection, current file, undo history), the
// recovery copy, the action catalogue and the MIDI input. Its member
// functions live in this folder, one file per concern, as the comments below
// say: map state and undo (keyloomFrameMap.cpp), the list and the entry
// editor (keyloomFrameList.cpp), files (keyloomFrameFile.cpp), the sheet
// (keyloomFrameSheet.cpp), ports (keyloomFrameMidi.cpp), learning
// (keyloomFrameLearn.cpp), conflict marks (keyloomFrameConflicts.cpp),
// dialogs (keyloomFrameDialogs.cpp); start and end in keyloomFrame.cpp. The
// window's layout is MainFrame, beside it.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include <wx/arrstr.h>

#include "app/RateLimiter.h"
#include "app/StatusNotes.h"
#include "file/FilePaths.h"
#include "map/ActionSeries.h"
#include "map/MapEditor.h"
#include "map/MidiMap.h"
#include <wx/weakref.h>

#include "midi/DecodedMessage.h"
#include "midi/MidiInput.h"
#include "midi/MidiIntake.h"
#include "midi/MidiInputLights.h"
#include "ui/mainframe/MainFrame.h"
#include "ui/MapListRenderer.h"

class RecoveryKeeper;
struct SheetSource;
class RecoveryStore;
class wxDC;
class wxTimer;
class wxPrintDialogData;
class MidiMonitorWindow;
class MidiWakeUp;

class keyloomFrame : public MainFrame
{
public:
    explicit keyloomFrame(wxWindow* parent);
    ~keyloomFrame() override;

    // Map state (keyloomFrameMap.cpp)
    void NewMap();
    void SetFilePath(const wxString& path);
    void BuildActionCatalogue();
    // The map being edited: every change goes through the editing layer.
    const MidiMap& CurrentMap() const { return m_editor.Map(); }
    bool CanUndo() const { return m_editor.CanUndo(); }
    bool CanRedo() const { return m_editor.CanRedo(); }
    void Undo();
    void Redo();
    // Status fields, title, Undo/Redo items and conflict marks, as the
    // document now is.
    void ShowEditState();
    // The Edit menu's Undo and Redo, named for their steps.
    void ShowStepNames();
    // The one update after the editing layer changed: the rows that changed
    // (all of them with `wholeList`), the document's state, the selection.
    void ShowChanges(bool wholeList = false);
    // At start, once the window is shown: offers each copy left by an editor
    // that ended without saving, newest first. True when one was restored.
    bool OfferRecovery();
    // Status field 2, through the notes unit (m_notes) that keeps its text
    // and expiry: a note that stays until something else is said there, a
    // gesture's outcome that goes after a few seconds, or nothing.
    void ShowNote(const wxString& text);
    void ShowFeedback(const wxString& text);
    void ClearNote();
    // Calls done once, just after the list has been drawn for the first time.
    void NoteFirstListPaint(std::function<void()> done);
    // Status field 2 while the recovery copy cannot be written; empty clears
    // what it showed.
    void ShowRecoveryFailure(const wxString& text);
    // The recovery writer's failures into the log and the status bar.
    void ShowRecoveryState();

    // List and entry editor (keyloomFrameList.cpp)
    void RefreshList();
    void InsertListRow(int32_t index);
    void RefillListRow(int32_t index);
    void RemoveListRow(int32_t index);
    void SelectEntry(int32_t index);
    // The list's cursor follows the layer's selection; with none there is no
    // cursor, and the editor shows nothing.
    void ShowSelection();
    void ShowSelectedEntry();
    // What the editing layer answered, after the list and the status bar show it.
    LearnResult LearnEntry(int32_t channel, int32_t note, int32_t mode, bool upOnly = false);

    // Map files (keyloomFrameFile.cpp)
    // Loads the file into a new map; returns how many entries it holds (0 when it did not load).
    int32_t LoadMapFile(const wxString& path);
    // Load's whole work once it has a path: the map, status field, list, and a
    // box when the file held more entries than the map has room for.
    void OpenMapFile(const wxString& path);
    void SaveAs();
    void SaveToCurrentPath();
    // Saves under `confirmed`, with the map extension added where missing
    // (asking first if that replaces a file); true when the file was written.
    bool SaveMapTo(const wxString& confirmed);
    bool WriteMapFile(const wxString& path);

    // The overview sheet (keyloomFrameSheet.cpp)
    void PrintSheet();
    void ExportOverviewTo(const wxString& path);
    // What the sheet's heading says of the map's file: its name, unsaved
    // changes, a file the map holds only part of.
    SheetSource CurrentSheetSource() const;

    // MIDI ports and learning (keyloomFrameMidi.cpp)
    // The clock that windows made from now on keep MIDI time by (the
    // feedback's expiry, the ports look, the loss line); nullptr: the
    // wall clock. Tests set a fake one rather than wait real seconds.
    static void UseMidiClock(MidiInput::Clock clock);
    // Likewise the clock of the recovery writer's retries (milliseconds;
    // nullptr: the steady clock), and the word that a test moved it: returns
    // once a retry it made due is carried out.
    static void UseRecoveryClock(std::function<int64_t()> clock);
    void RecoveryClockMoved();
    // Lets go of the MIDI client: nothing is delivered after it.
    void CloseMidiInput();
    // Bytes as the MIDI library hands them over (the MIDI thread).
    void PostMidiMessage(const std::vector<unsigned char>& message);
    // Takes the waiting messages: learning, status bar, monitor rows (in
    // keyloomFrameLearn.cpp). False when a batch is under way already (a box
    // it opened runs a nested loop).
    bool ProcessMidi();
    // The MIDI monitor window, opened from "View", one at a time.
    void ShowMidiMonitor();
    MidiMonitorWindow* MonitorWindow() const { return m_monitorWindow.get(); }

    const wxArrayString& GetButtonActions() const { return m_buttonActions; }
    const wxArrayString& GetFaderActions() const { return m_faderActions; }

protected:
    void OnActivate(wxActivateEvent& event) override;
    void OnClose(wxCloseEvent& event) override;
    void OnNew(wxCommandEvent& event) override;
    void OnLoad(wxCommandEvent& event) override;
    void OnSaveAs(wxCommandEvent& event) override;
    void OnSave(wxCommandEvent& event) override;
    void OnPrint(wxCommandEvent& event) override;
    void OnExportOverview(wxCommandEvent& event) override;
    void OnRefreshMidi(wxCommandEvent& event) override;
    void OnSimulateKey(wxCommandEvent& event) override;
    void OnAbout(wxCommandEvent& event) override;
    void OnExit(wxCommandEvent& event) override;
    void OnPortSelected(wxCommandEvent& event) override;
    void OnMidiMonitor(wxCommandEvent& event) override;
    void OnLightMappedControls(wxCommandEvent& event) override;
    void OnGridCellClick(wxGridEvent& event) override;
    void OnGridSelectCell(wxGridEvent& event) override;
    void OnDeleteClicked(wxCommandEvent& event) override;
    void OnSetActionClicked(wxCommandEvent& event) override;
    void OnModeSelected(wxCommandEvent& event) override;
    void OnDirectionSelected(wxCommandEvent& event) override;
    void OnMidiTimer(wxTimerEvent& event) override;
    void OnUndo(wxCommandEvent& event) override;
    void OnRedo(wxCommandEvent& event) override;
    void OnGridKey(wxKeyEvent& event) override;
    void OnLearnForAction(wxCommandEvent& event) override;
    void OnLearnSeries(wxCommandEvent& event) override;
    void OnGridMotion(wxMouseEvent& event) override;
    void OnCharHook(wxKeyEvent& event) override;

    // Protected rather than private so the GUI tests can look at them through
    // a derived peer class; nothing else derives from this window.
    wxArrayString m_buttonActions;
    wxArrayString m_faderActions;
    MapEditor m_editor;
    std::unique_ptr<RecoveryStore> m_recovery;
    // Subscribed to the editing layer; goes before the store it writes to.
    std::unique_ptr<RecoveryKeeper> m_recoveryKeeper;
    // The ports, the service and the hand-off from the MIDI thread.
    std::unique_ptr<MidiInput> m_midi;
    MidiIntake m_intake;           // pairs, learning and the monitor's rows, as messages arrive
    bool m_processingMidi = false; // a batch inside a box opened by the previous batch does nothing
    bool m_midiStarted = false;    // after the list's first drawing, or the first housekeeping tick

    // MIDI port helpers (keyloomFrameMidi.cpp)
    // Starts the MIDI input once the window is on the screen.
    void StartMidiInput();
    void ShowWindowIcon();
    // The port choice, the monitor's notes and the intake after a port opened.
    void ShowMidi(const MidiInput::Shown& shown);
    void ShowGestureFeedback(const MonitorRow& row);
    LearnResult LearnAndRecord(int32_t channel, int32_t note, int32_t mode, MonitorRow& row);
    std::vector<MonitorRow> m_monitorBatch;      // one batch's rows, reused
    std::unique_ptr<MidiMonitor> m_monitorModel; // outlives the monitor window
    wxWeakRef<MidiMonitorWindow> m_monitorWindow;
    void AddMonitorRows(std::span<const MonitorRow> rows);

    // Wake-ups from the MIDI thread (a wake-up descriptor the main loop watches); the
    // 100 ms tick only with KEYLOOM_MIDI_TIMER_RULE, for the benchmark.
    void StartMidiProcessing();
    void StopMidiProcessing();
    std::unique_ptr<MidiWakeUp> m_wakeUp;
    bool m_timerRule = false;
    std::FILE* m_latencyProbe = nullptr; // the latency benchmark's marks, when asked for
    static constexpr int TIMER_RULE_MS = 100;
    static constexpr int HOUSEKEEPING_MS = 1000;
    void ScheduleHousekeeping();
    int64_t m_housekeepingAtMs = 0; // when the running one-shot tick fires

    // The controllers' lights, "Light mapped controls" (keyloomFrameLights.cpp).
    // The core decides what each device shows and when; the window tells it
    // of every change and sends what it says is due.
    void StartLights();
    // After the ports or the map changed, and when the lights' timer fires:
    // the lit devices again if the sources moved, then what is due now.
    void ShowLights();
    // Everything lit dark at once, before outputs close (a port picked, Exit).
    void DarkenLights();
    std::unique_ptr<MidiInputLights> m_lightsOutput; // goes after the lights that send through it
    std::unique_ptr<ControllerLights> m_lights;
    MapEditor::Subscription m_lightsSubscription; // ends before the lights it feeds
    std::unique_ptr<wxTimer> m_lightsTimer;
    RateLimiter::Clock m_lightsClock;
    uint64_t m_lightsGeneration = UINT64_MAX; // the sources the lit devices were read from

    // List and entry editor helpers (keyloomFrameList.cpp)
    void FillListRow(int32_t index);
    // The theme's list colours into the list, again when the theme changes.
    void UseThemeListColours();
    // Column widths: what the texts need, and the action column filling the rest.
    int ColumnContentWidth(int col) const;
    void AutoSizeListColumn(int col);
    void FitActionColumn();
    void FitToWorkArea();
    // wxGrid::AutoSizeColumn adds this margin to the widest cell of a column.
    static constexpr int AUTOSIZE_COLUMN_MARGIN = 10;
    void FitListToRow(int32_t index);
    int CellBestWidth(wxDC& dc, int32_t row, int col);
    // The columns whose widest cell is in `row`: measured again when that
    // row changes or goes.
    std::vector<int> ColumnsWidestAt(int32_t row);
    void ReportMapFull(int32_t channel, int32_t note, int32_t mode);
    // The MIDI clock given to new windows, or the steady clock.
    static RateLimiter::Clock MidiClockOfNewWindow();
    RateLimiter m_mapFullLog{1000, MidiClockOfNewWindow()}; // refusals of a full map are logged once a second at most
    StatusNotes m_notes{MidiClockOfNewWindow()};
    void SelectFromGrid(wxGridEvent& event);
    // Forgets the half-seen MIDI pair and the waiting messages: after New or
    // a load they belong to the map that is gone.
    void ForgetMidiPairing();
    // Creates the recovery store of this editor and its failure timer.
    void StartRecovery();
    wxString m_pendingNote;          // what became of a replaced map: shown until the list is rebuilt
    wxString m_recoveryFailureShown; // what status field 2 says about a failing copy
    // The questions before a save replaces `target`; false when the user said No.
    // The list, editor and status after the map was replaced as a whole
    // (New, load, undo, redo).
    void ShowWholeMap();
    // Learning with the action chosen first (keyloomFrameLearn.cpp)
    PendingLearning m_pendingLearning;
    wxString m_lastGivenAction; // the next action-first dialog proposes the first free one after it
    int32_t m_lastGivenKind = BUTTON;
    bool ChooseActionFirst(const wxString& title, wxString& action, int32_t& kind);
    LearnResult LearnForPendingAction(int32_t channel, int32_t note, int32_t mode, MonitorRow& row);
    // "Add as button/fader/encoder" in the monitor: the entry for the row's
    // channel and number, or the existing one selected.
    void AddFromMonitor(const MonitorRow& row, int32_t kind);
    // "; 0/38 also has a FADER entry" for slot `index`, empty without conflicts.
    // Conflict signs and tooltips in the list (keyloomFrameConflicts.cpp)
    void ShowConflictMarks();
    std::vector<wxString> m_conflictTexts; // per list row, empty for none
    // Dialog helpers (keyloomFrameDialogs.cpp)
    void ApplyChosenAction(const MidiMapEntry& opened, const wxString& action);
    // The print dialog's choices (printer, paper, file), kept for the next "Print…".
    std::unique_ptr<wxPrintDialogData> m_printData;
    // Set while the list is rebuilt or rows are removed: the grid may move
    // its cursor then, and that must not select an entry.
    bool m_updatingList = false;
    bool m_cursorShown = true; // the list draws its cursor only on a selected entry
    wxSize m_entryPanelSize;    // the entry editor's size when the window was last laid out
    ListColours m_listColours;
    MapListRenderer* m_listRenderer = nullptr; // owned by the grid
    int m_actionContentWidth = 0;              // the action column's width for its texts alone
};
