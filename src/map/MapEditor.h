// The editing layer: every change to the control map goes through MapEditor,
// which keeps the selection, the undo and redo history, the current file path
// and the saved point. Beside it, the decisions the main window shows without
// making them itself: entry validation and its message, the selection after a
// Delete, what the entry editor shows, finding the entry again after the
// actions dialog, the default port. GUI-free (wxBase strings only); the window
// calls these and updates its controls from what they return.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include <wx/arrstr.h>
#include <wx/string.h>

#include "file/FilePaths.h"
#include "map/MapChange.h"
#include "map/MidiMap.h"

// --- Decisions shown by the window ------------------------------------------

inline constexpr const char* VALIDATION_CAPTION = "ERROR";

// The message box text for values offered for learning: "" when they are
// valid, otherwise the first failing test's text (each ends with a space).
// The tests are unsigned, so negative values fail too.
wxString ValidationMessage(int32_t channel, int32_t note, int32_t mode);

// The entry the list selects after slot `deleted` was deleted and the map
// holds `countAfter` entries: the one that moved into its place, or the new
// last one, or -1 when none is left.
int32_t SelectionAfterDelete(int32_t deleted, int32_t countAfter);

// What the entry editor shows for the selected slot (or for none).
struct EntryEditorView
{
    wxString channel;
    wxString note;
    wxString noteName;
    wxString action;
    bool modePanelShown = true; // otherwise the blank panel is shown
    bool modeRadioEnabled = true;
    int modeRadioSelection = 0;
    bool changeModeShown = false; // the fourth choice, for a mode-3 entry only
    bool directionPanelShown = false; // an encoder's direction, instead of the mode box
    int directionSelection = 0;       // 0: up only (clockwise), 1: down only
    bool setActionEnabled = true;
    bool deleteEnabled = true;
    // The list draws its cursor only on a selected entry: with none there is
    // no row the keys would act on.
    bool cursorShown = true;
};
EntryEditorView ViewOfEntry(const MidiMap& map, int32_t selected);

// The slot that the actions dialog's choice goes to: the dialog showed a copy
// of `opened`, and learning may have moved or deleted it meanwhile. The
// selection still on an entry with the same key and kind wins (it covers a
// file's duplicate keys); otherwise the key is looked up again. -1 when the
// entry is gone or its kind changed.
int32_t FindOpenedEntry(const MidiMap& map, int32_t selected, const MidiMapEntry& opened);

// The names the actions dialog offers for an entry of `kind`: the button or
// the fader names, none for an encoder.
wxArrayString ActionsForKind(int32_t kind, const wxArrayString& buttonActions, const wxArrayString& faderActions);

// The kind of entry a catalogue name is for, as the dialog that offers every
// name gives one back: BUTTON or FADER, -1 for a name in neither list.
int32_t KindOfAction(const wxString& action, const wxArrayString& buttonActions, const wxArrayString& faderActions);

// The main window's title: "NAME.bvmidi – Keyloom" for a map with a file,
// "Keyloom" alone without one, with a leading "*" while there are unsaved
// changes, so that two editors can be told apart in the task bar.
wxString WindowTitle(const wxString& path, bool modified);


// --- The editing layer ------------------------------------------------------

enum class LearnOutcome
{
    Invalid,  // out of range: show ValidationMessage, nothing changed
    Selected, // the key existed; it is now selected (not a step)
    Added,    // a new entry, selected (one step)
    Full,     // all 500 slots in use: nothing changed
    WrongKind, // learning for an action: the gesture is of another kind (a fader for a button action)
};

struct LearnResult
{
    LearnOutcome outcome = LearnOutcome::Invalid;
    int32_t index = -1;   // the selected entry after Selected or Added
    wxString message;     // the validation text after Invalid
    bool actionGiven = false; // learning for an action: the entry has it now (a step, unless it had it already)
};

struct ModeChangeResult
{
    bool changed = false;
    wxString statusText; // why nothing changed, for the status bar; empty when there is nothing to say
};

class MapEditor
{
public:
    static constexpr size_t DEFAULT_HISTORY_LIMIT = 200;

    explicit MapEditor(size_t historyLimit = DEFAULT_HISTORY_LIMIT);
    ~MapEditor();
    MapEditor(const MapEditor&) = delete;
    MapEditor& operator=(const MapEditor&) = delete;

    const MidiMap& Map() const { return *m_current.map; }
    int32_t Selection() const { return m_current.selection; }
    const wxString& FilePath() const;

    // Selecting is not a step. A slot not in use is ignored, as a click on
    // no row would be.
    void Select(int32_t index);

    // Every operation that changes something reports it: to each listener at
    // once (in the order they subscribed), and to the window's next
    // TakeChanges, which sums what happened since the last one.
    using ChangeListener = std::function<void(const MapChange&)>;
    // The listener hears every change until the subscription it returns is
    // destroyed (or reset); a subscription that outlives the editor ends
    // harmlessly, so a listener cannot be left behind by a forgotten call.
    class Subscription;
    [[nodiscard]] Subscription Subscribe(ChangeListener listener);
    MapChange TakeChanges();

    // Every change below is one step when it changes something.
    // `upOnly` is a new encoder entry's direction (its first turn's).
    LearnResult Learn(int32_t channel, int32_t note, int32_t mode, bool upOnly = false);
    // Learning with the action chosen first: the gesture's entry is learned
    // with `action`, or the existing entry of that key and mode gets it, in
    // one step. `kind` is the action's (BUTTON or FADER); a gesture that would
    // make an entry of another kind changes nothing (WrongKind).
    LearnResult LearnForAction(int32_t channel, int32_t note, int32_t mode, int32_t kind, const wxString& action);
    // Deletes the selected entry; false when nothing is selected.
    bool Delete();
    // Gives the entry the dialog was opened on its new action (and a fader
    // its playback number). Returns the slot changed, or -1 when the entry is
    // gone or the action is the one it has already.
    int32_t SetAction(const MidiMapEntry& opened, const wxString& action);
    // The radio box's choice (0..2) for the selected button entry.
    ModeChangeResult ChangeMode(int32_t mode);
    // The direction of the selected encoder entry; false when it is no
    // encoder or has that direction already (no step).
    bool SetEncoderDirection(bool upOnly);
    // Empties the map and forgets the file path. An empty map without a path
    // is left alone (false).
    bool New();
    // A map read from `path` replaces map and path and becomes the saved
    // point. `inFile` entries were in the file and `dropped` of them found no
    // slot: then the map is not what the file holds and stays unsaved.
    // `stamp` is the file as it was read.
    void TakeLoaded(std::unique_ptr<MidiMap> loaded, const wxString& path, int32_t inFile, int32_t dropped,
                    const FileStamp& stamp = {});
    // Takes a map read elsewhere (a recovered copy) as unsaved changes to
    // `path`, with what the editor that kept it knew of that file.
    void Adopt(const MidiMap& map, const wxString& path, const FileKnowledge& known = {});

    // Tells the states of the document apart: each change makes a new one,
    // and undo and redo bring an earlier one back.
    uint64_t StateId() const { return m_current.id; }

    bool CanUndo() const { return !m_undo.empty(); }
    bool CanRedo() const { return !m_redo.empty(); }
    // The name of the step Undo would take back and of the one Redo would
    // make again, as the Edit menu shows them ("Learn 0/36", "Delete 2/64",
    // "Clear"); empty when there is none.
    wxString UndoName() const;
    wxString RedoName() const;
    bool Undo();
    bool Redo();

    // A save names the document (Save as) without making a step, and marks
    // the saved point once the file is written.
    void SetFilePath(const wxString& path);
    // `stamp` is the file as written.
    void MarkSaved(const FileStamp& stamp = {});
    // The map differs from what was last loaded or saved (entries, their
    // order and the file they belong to), whichever route led back or away.
    // An empty map that belongs to no file has nothing to lose.
    bool IsModified() const;
    // The recovery copy is kept exactly while this holds.
    bool WantsRecoveryCopy() const { return IsModified() && m_current.map->Count() > 0; }
    // The last load left entries of the file out (more than the map holds):
    // the file's count, or 0. Saving onto that file would shorten it.
    int32_t ShortenedFrom() const { return m_known.shortenedFrom; }
    const wxString& ShortenedPath() const { return m_known.shortenedPath; }
    // What a save onto the file must know (the above, and the file's stamp
    // at the last load or save). New and undo leave it: it is about the file,
    // and the save plan uses it only for the file it is of.
    const FileKnowledge& Known() const { return m_known; }

    // Off: no step is recorded and the history is emptied (for measuring
    // what the history costs, and for callers that want none).
    void SetHistoryEnabled(bool enabled);
    bool HistoryEnabled() const { return m_historyEnabled; }
    size_t HistoryLimit() const { return m_limit; }

private:
    LearnResult AddLearned(int32_t channel, int32_t note, int32_t mode, bool upOnly = false);
    // A step on one entry, named with its key as the list shows it ("Delete 2/64").
    static wxString StepOn(const char* what, const MidiMapEntry& entry);
    void Report(MapChange change);
    // A map with unsaved changes that a replacement is about to take away.
    MapChange Replacing() const;
    // One state of the document. The path is shared by the states of one
    // document (from one New or Load to the next), so "Save as" renames all
    // of them and an undo does not bring back a name the user left.
    // The map is held by pointer: wxString has no move, so moving a map by
    // value would copy every action name, and undo and redo would each cost
    // two copies instead of none.
    struct State
    {
        std::unique_ptr<MidiMap> map;
        int32_t selection = -1;
        std::shared_ptr<wxString> path;
        uint64_t id = 0;
        wxString step; // the name of the step that made this state
    };

    // The state before a change goes to the history (the step's one copy),
    // and the redo steps go.
    void RecordStep(const wxString& name);
    // Like RecordStep, but the caller replaces the whole map, so the old one
    // is moved into the history rather than copied.
    void RecordReplacement(std::unique_ptr<MidiMap> next, int32_t selection, std::shared_ptr<wxString> path,
                           const wxString& name);
    void Push(std::deque<State>& stack, State&& state);

    size_t m_limit;
    bool m_historyEnabled = true;
    State m_current;
    uint64_t m_nextId = 1;
    uint64_t m_savedId = 0;
    // What the file held at the last load or save, to compare by content;
    // null when that is not in memory (a load that left entries out).
    std::unique_ptr<MidiMap> m_savedMap;
    wxString m_savedPath;
    FileKnowledge m_known;
    std::deque<State> m_undo;
    std::deque<State> m_redo;
    // Shared with the subscriptions, which end their own listener.
    std::shared_ptr<std::vector<ChangeListener>> m_listeners = std::make_shared<std::vector<ChangeListener>>();
    MapChange m_unseen;
};

class MapEditor::Subscription
{
public:
    Subscription() = default;
    ~Subscription() { Reset(); }
    Subscription(Subscription&& other) noexcept
        : m_listeners(std::move(other.m_listeners)), m_index(other.m_index)
    {
        other.m_listeners.reset();
    }
    Subscription& operator=(Subscription&& other) noexcept
    {
        if (this != &other)
        {
            Reset();
            m_listeners = std::move(other.m_listeners);
            m_index = other.m_index;
            other.m_listeners.reset();
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;

    // The listener hears nothing more.
    void Reset()
    {
        if (const std::shared_ptr<std::vector<ChangeListener>> listeners = m_listeners.lock())
            (*listeners)[m_index] = nullptr;
        m_listeners.reset();
    }

private:
    friend class MapEditor;
    Subscription(const std::shared_ptr<std::vector<ChangeListener>>& listeners, size_t index)
        : m_listeners(listeners), m_index(index)
    {
    }
    std::weak_ptr<std::vector<ChangeListener>> m_listeners;
    size_t m_index = 0;
};
