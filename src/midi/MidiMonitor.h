// The MIDI monitor's model: one row per message of the open port with what
// learning made of it, the last CAPACITY rows kept, newest last. The window
// feeds it one batch per timer tick and a virtual list reads it cell by cell,
// so a flood costs one ring copy per message and text only for the rows on
// screen. GUI-free: wxString from wxBase, the map for learned entries.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include <wx/string.h>

#include "map/EntryText.h"
#include "map/ActionSeries.h"
#include "map/MapEditor.h"
#include "map/MidiMap.h"
#include "midi/GestureRecogniser.h"
#include "midi/MidiEvent.h"
#include "midi/PairClassification.h"

// What the editor did with the pair a message closed.
enum class MonitorOutcome : uint8_t
{
    None,             // the message closes no pair: too short, or a system message
    NoGesture,        // "no gesture"
    Learned,          // "learned BUTTON 0/36 press/release"
    SelectedExisting, // "selected existing entry"
    NotProcessable,   // "not processable (logged)"
    MapFull,          // "not learned: map full"
    Dropped,          // "dropped: queue full": the row stands for `dropped` lost messages
    Note,             // a line of the editor's own, such as a port coming back
    NeverLearned,     // "program change: never learned": a message too short to pair
    Paused,           // "paused: N messages not shown"
    InMovement,       // "same movement": a control whose movement was learned or told of already
};

struct MonitorRow
{
    int64_t timeMs = 0; // since the port was opened
    uint32_t size = 0;  // bytes of the message; 0 for rows that are no message
    uint8_t status = 0;
    uint8_t data1 = 0;
    uint8_t data2 = 0;
    bool unterminated = false; // a system exclusive message cut off by a status byte
    MonitorOutcome outcome = MonitorOutcome::None;
    PairReason reason = PairReason::None; // why, for NoGesture, Learned and NotProcessable
    DecodedMessage previous{};            // the message the pair was made with
    int32_t kind = BUTTON;       // of a learned entry
    int32_t mode = PressRelease; // of a learned entry
    RelativeCode code = RelativeCode::None; // of a learned encoder
    bool upOnly = false;         // of a learned encoder: its first turn went up
    int32_t fineNumber = -1;     // of a 14-bit fader: its fine part's CC
    uint64_t dropped = 0;        // of a Dropped row, and the messages a Paused row stands for
    wxString text;               // of a Note row
    // The device that sent the message ("APC MINI #2"), from InternDeviceName:
    // rows are copied by the thousand in a flood, a pointer costs nothing.
    const wxString* device = nullptr;
    // After a Learned or SelectedExisting outcome: the action given with the
    // action chosen first (", BUTTON_GO 3") and the conflicts learning made
    // ("; 0/38 also has a FADER entry").
    wxString detail;
};

// "Note on", "Control change", ... "System"; types below 8 (no status byte)
// have no name.
wxString MessageTypeName(uint8_t status);


// "learned BUTTON 0/36 press/release", "learned FADER 0/07 fader value".
wxString LearnedText(int32_t kind, int32_t channel, int32_t note, int32_t mode);

// The row of a message, timed from the moment its port was opened.
MonitorRow MonitorRowFor(const MidiEvent& event, int64_t portOpenedNs);
MonitorRow DroppedRow(uint64_t count);
MonitorRow NoteRow(const wxString& text);
MonitorRow PausedRow(uint64_t notShown);

// What a pair's outcome reads in the monitor, the status bar and the row's
// "Outcome" column: "learned FADER 9/38 fader value (values 100 and 0, ...)",
// "no gesture (same value as before)", "program change: never learned".
wxString OutcomeText(const MonitorRow& row);

// The outcome of a classified pair and why; a Learn pair's outcome is
// settled by RecordLearning.
void RecordPair(MonitorRow& row, const PairResult& pair);
// The same for a movement's message, with what the recogniser found.
void RecordGesture(MonitorRow& row, const Gesture& gesture);

// Settles a Learn pair from what the editing layer answered.
void RecordLearning(MonitorRow& row, const MidiMap& map, const LearnResult& result, int32_t mode);
// The same for a gesture learned for the pending actions: the action given
// and the conflicts it made, or why nothing was given.
void RecordPendingLearning(MonitorRow& row, const MidiMap& map, const PendingLearnResult& learned);
// The conflicts of the entry at `index` as a row's detail: "; 0/38 also has
// a FADER entry", or empty.
wxString ConflictDetail(const MidiMap& map, int32_t index);
// The same from the map as LearnEntry left it: `indexBefore` is FindEntry
// before learning, `indexAfter` after it.
void RecordLearning(MonitorRow& row, const MidiMap& map, int32_t indexBefore, int32_t indexAfter, int32_t mode);

class MidiMonitor
{
public:
    static constexpr size_t CAPACITY = 2000;

    enum Column
    {
        TIME,
        TYPE,
        CHANNEL,
        DATA1,
        DATA2,
        OUTCOME,
        DEVICE,
        COLUMN_COUNT,
    };
    static wxString ColumnTitle(int column);

    // One batch of rows, oldest first; the oldest rows give way beyond
    // CAPACITY. While paused rows are only counted; the count becomes one
    // "paused: N messages not shown" row when the pause ends. Clock and
    // active sensing (48 and 3 a second) are left out while hidden, so the
    // rows kept are the ones a technician reads.
    void AddBatch(std::span<const MonitorRow> rows);
    void Clear();
    void SetPaused(bool paused);
    bool IsPaused() const { return m_paused; }
    void SetHideClock(bool hide) { m_hideClock = hide; }
    bool HidesClock() const { return m_hideClock; }
    // Rows ever kept: the row `Count() - 1` is number `Added() - 1`, so a
    // view can tell how far the oldest rows moved under it.
    uint64_t Added() const { return m_added; }

    size_t Count() const { return m_count; }
    // Row 0 is the oldest kept.
    const MonitorRow& Row(size_t index) const { return m_rows[(m_first + index) % CAPACITY]; }
    wxString CellText(size_t index, int column) const;
    // Changes whenever the rows do, so a view refreshes only then.
    uint64_t Revision() const { return m_revision; }

    // The kept rows as tab-separated lines under a title line, for "Copy".
    wxString CopyText() const;

private:
    std::vector<MonitorRow> m_rows; // CAPACITY rows once the first comes
    size_t m_first = 0;
    size_t m_count = 0;
    uint64_t m_revision = 0;
    uint64_t m_added = 0;
    uint64_t m_notShown = 0; // while paused
    bool m_paused = false;
    bool m_hideClock = true;
};

// The entry a monitor row offers to add as `kind` (BUTTON, FADER or ENCODER),
// for controls the automatic rules cannot learn: a button is press/release
// for a note and change note for a control change; a fader has the fader
// value and an encoder the encoder value. False for a row that is no note
// and no control change.
bool EntryKeyOfRow(const MonitorRow& row, int32_t kind, int32_t& channel, int32_t& note, int32_t& mode);

// Timing clock and active sensing, which the monitor hides unless asked.
bool IsClockRow(const MonitorRow& row);

// The one lasting copy of a device name, for MonitorRow::device (GUI
// thread); device names are few, so the copies are never let go.
const wxString* InternDeviceName(const wxString& name);

// The text of one column of a row.
wxString MonitorCellText(const MonitorRow& row, int column);
