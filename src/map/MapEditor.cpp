/*
 * Holds the map being edited and carries out each change to it as a named step that can be undone.
 * An edit first checks its input, then calls RecordStep while the map is still unchanged, then
 * alters the map in place, and last calls Report, which tells the listeners and gathers the change
 * for TakeChanges. New, load and restore swap the whole state through RecordReplacement instead.
 * Each state has its own id, which IsModified compares with that of the saved one. The free
 * functions at the top work out what the window shows from a map and a selection and change
 * nothing.
 */
#include "map/MapEditor.h"

#include <wx/translation.h>

#include <utility>

#include "map/EntryText.h"
#include "map/NumberText.h"

namespace
{
// An edit of the map's rows: the document changed with them.
MapChange RowsEdited(MapChange::Rows rows, int32_t row, bool selection)
{
    MapChange change;
    change.rows = rows;
    change.row = row;
    change.selection = selection;
    change.document = true;
    return change;
}
} // namespace

// --- Decisions shown by the window ------------------------------------------

wxString ValidationMessage(int32_t channel, int32_t note, int32_t mode)
{
    // InMidiRange takes channel and note together; a 0 for the other one tests each alone, so the
    // message names the value that is wrong. The channel is reported first when both are.
    if (!InMidiRange(channel, 0))
        return _("Error midi channel must be between 0-15 ");
    if (!InMidiRange(0, note))
        return _("Error midi note must be between 0-127 ");
    // The cast makes a negative mode a huge number, so one comparison rejects both ends: -1
    // becomes 4294967295.
    if (static_cast<uint32_t>(mode) > 5u)
        return _("Error data error ");
    return wxEmptyString;
}

int32_t SelectionAfterDelete(int32_t deleted, int32_t countAfter)
{
    if (countAfter <= 0)
        return -1;
    // The entry that moved up into the gap is selected, or the new last one when the last was
    // deleted: with 4 left, deleting slot 2 selects 2 and deleting slot 4 selects 3.
    return deleted < countAfter ? deleted : countAfter - 1;
}

EntryEditorView ViewOfEntry(const MidiMap& map, int32_t selected)
{
    EntryEditorView view;
    if (!map.HoldsEntry(selected))
    {
        // Nothing is selected: the editor looks as it did at start, and
        // nothing in it can be used.
        view.noteName = _("Note_name");
        view.modeRadioEnabled = false;
        view.setActionEnabled = false;
        view.deleteEnabled = false;
        view.cursorShown = false;
        return view;
    }
    const MidiMapEntry& entry = map[selected];
    view.channel = wxString::Format("%d", static_cast<int>(entry.channel));
    view.note = wxString::Format("%d", static_cast<int>(entry.note));
    view.noteName = NoteName(entry.note);
    view.action = entry.action;
    view.modePanelShown = entry.kind == BUTTON;
    if (view.modePanelShown)
    {
        // Mode 3 comes only from files and cannot be chosen: the fourth
        // choice appears (greyed, with the rest) only to show it.
        const bool choosable = entry.mode >= PressRelease && entry.mode <= ChangeNote;
        view.modeRadioEnabled = choosable;
        view.changeModeShown = entry.mode == ChangeMode;
        // A mode that is neither choosable nor ChangeMode shows the first choice, so the radio box
        // is never given an index it does not have.
        view.modeRadioSelection = choosable || view.changeModeShown ? entry.mode : 0;
    }
    view.directionPanelShown = entry.kind == ENCODER;
    view.directionSelection = entry.upOnly ? 0 : 1;
    view.setActionEnabled = entry.kind != ENCODER;
    return view;
}

// Finds again the entry an editor was opened on, which may have moved or gone since. Action and
// playback number are not compared, so an entry whose action changed meanwhile is still found. The
// selected slot wins if it matches; -1 means the entry is gone.
int32_t FindOpenedEntry(const MidiMap& map, int32_t selected, const MidiMapEntry& opened)
{
    const auto sameEntry = [&opened](const MidiMapEntry& e)
    {
        return e.inUse && e.channel == opened.channel && e.note == opened.note && e.mode == opened.mode &&
               e.kind == opened.kind;
    };
    if (map.HoldsEntry(selected) && sameEntry(map[selected]))
        return selected;
    const int32_t index = map.FindEntry(opened.channel, opened.note, opened.mode);
    return index >= 0 && sameEntry(map[index]) ? index : -1;
}

wxArrayString ActionsForKind(int32_t kind, const wxArrayString& buttonActions, const wxArrayString& faderActions)
{
    if (kind == BUTTON)
        return buttonActions;
    if (kind == FADER)
        return faderActions;
    return {};
}

// The button list is searched first, so a name in both lists counts as a button's.
int32_t KindOfAction(const wxString& action, const wxArrayString& buttonActions, const wxArrayString& faderActions)
{
    if (action.empty())
        return -1;
    if (buttonActions.Index(action) != wxNOT_FOUND)
        return BUTTON;
    if (faderActions.Index(action) != wxNOT_FOUND)
        return FADER;
    return -1;
}

// "/shows/a.txt" with changes gives "*a.txt – Keyloom"; without a path only the star and the
// program name remain.
wxString WindowTitle(const wxString& path, bool modified)
{
    wxString title = modified ? "*" : "";
    if (!path.empty())
        title += path.AfterLast('/') + wxString::FromUTF8(" \u2013 ");
    return title + "Keyloom";
}

// --- The editing layer ------------------------------------------------------

MapEditor::MapEditor(size_t historyLimit) : m_limit(historyLimit > 0 ? historyLimit : 1)
{
    m_current.map = std::make_unique<MidiMap>();
    m_current.path = std::make_shared<wxString>();
    m_savedMap = std::make_unique<MidiMap>();
}

MapEditor::~MapEditor() = default;

const wxString& MapEditor::FilePath() const
{
    return *m_current.path;
}

// Selecting is not a history step. A free slot, or the one already selected, is ignored and nobody
// is told.
void MapEditor::Select(int32_t index)
{
    if (m_current.map->HoldsEntry(index) && m_current.selection != index)
    {
        m_current.selection = index;
        MapChange change;
        change.selection = true;
        Report(change);
    }
}

MapEditor::Subscription MapEditor::Subscribe(ChangeListener listener)
{
    m_listeners->push_back(std::move(listener));
    // The subscription knows its listener by index, so listeners must keep their places in the
    // list.
    return Subscription(m_listeners, m_listeners->size() - 1);
}

MapChange MapEditor::TakeChanges()
{
    return std::exchange(m_unseen, MapChange());
}

void MapEditor::Report(MapChange change)
{
    // By index: a listener may subscribe another one while it is told.
    for (size_t i = 0; i < m_listeners->size(); ++i)
        if (const ChangeListener listener = (*m_listeners)[i])
            listener(change);
    m_unseen.Merge(change);
}

// Must be called before RecordReplacement, which moves the current state away, and before m_known
// is altered: it copies the outgoing map, its path and what was known of its file.
MapChange MapEditor::Replacing() const
{
    MapChange change;
    change.rows = MapChange::Rows::Whole;
    change.selection = true;
    change.document = true;
    if (WantsRecoveryCopy())
    {
        change.replacedUnsaved = std::make_shared<MidiMap>(*m_current.map);
        change.replacedPath = *m_current.path;
        change.replacedKnown = m_known;
    }
    return change;
}

void MapEditor::Push(std::deque<State>& stack, State&& state)
{
    // The oldest states fall off the front, so the most recent steps stay undoable.
    stack.push_back(std::move(state));
    while (stack.size() > m_limit)
        stack.pop_front();
}

wxString MapEditor::StepOn(const char* what, const MidiMapEntry& entry)
{
    // `what` is a text marked with wxTRANSLATE; it is looked up here, when the step is made, and
    // keeps that wording in the history.
    return wxString::Format(wxGetTranslation(what), KeyText(entry.channel, entry.note));
}

// Must run before the map is touched, since the copy stored here is what Undo brings back. The map
// is copied but the path is shared, so a later SetFilePath reaches the stored state too. Any new
// step empties the redo stack.
void MapEditor::RecordStep(const wxString& name)
{
    if (m_historyEnabled)
    {
        Push(m_undo, State{std::make_unique<MidiMap>(*m_current.map), m_current.selection, m_current.path, m_current.id,
                           m_current.step});
        m_redo.clear();
    }
    // The id advances even with the history off, because IsModified relies on it. Ids are not
    // reused, so an edit made after an undo cannot pass for the saved state.
    m_current.id = m_nextId++;
    m_current.step = name;
}

void MapEditor::RecordReplacement(std::unique_ptr<MidiMap> next, int32_t selection, std::shared_ptr<wxString> path,
                                  const wxString& name)
{
    if (m_historyEnabled)
    {
        // The whole state moves into the history without copying the map, so each field of
        // m_current has to be filled again below.
        Push(m_undo, std::move(m_current));
        m_redo.clear();
    }
    m_current.map = std::move(next);
    m_current.selection = selection;
    m_current.path = std::move(path);
    m_current.id = m_nextId++;
    m_current.step = name;
}

LearnResult MapEditor::Learn(int32_t channel, int32_t note, int32_t mode, bool upOnly)
{
    LearnResult result;
    result.message = ValidationMessage(channel, note, mode);
    if (!result.message.empty())
        return result;
    result.index = m_current.map->FindEntry(channel, note, mode);
    // A gesture that has an entry only selects it: no step is recorded, and `upOnly` does not
    // alter an existing encoder.
    if (result.index >= 0)
    {
        m_current.selection = result.index;
        result.outcome = LearnOutcome::Selected;
        MapChange change;
        change.selection = true;
        Report(change);
        return result;
    }
    // AddLearned does not report, so that each caller can finish the entry first and tell the
    // listeners once.
    const LearnResult added = AddLearned(channel, note, mode, upOnly);
    if (added.outcome == LearnOutcome::Added)
        Report(RowsEdited(MapChange::Rows::Inserted, added.index, true));
    return added;
}

// A new entry for a gesture with no entry yet: one step, selected.
LearnResult MapEditor::AddLearned(int32_t channel, int32_t note, int32_t mode, bool upOnly)
{
    LearnResult result;
    // Tested before RecordStep, so a full map does not leave an undo step that changes nothing.
    if (m_current.map->FirstFreeSlot() < 0)
    {
        result.outcome = LearnOutcome::Full;
        return result;
    }
    // This entry only supplies channel and note for the step's name; the real one is made by
    // AddLearnedEntry.
    MidiMapEntry learned;
    learned.channel = channel;
    learned.note = note;
    RecordStep(StepOn(wxTRANSLATE("Learn %s"), learned));
    result.index = m_current.map->AddLearnedEntry(channel, note, mode);
    if ((*m_current.map)[result.index].kind == ENCODER)
        (*m_current.map)[result.index].upOnly = upOnly;
    m_current.selection = result.index;
    result.outcome = LearnOutcome::Added;
    return result;
}

LearnResult MapEditor::LearnForAction(int32_t channel, int32_t note, int32_t mode, int32_t kind, const wxString& action)
{
    LearnResult result;
    result.message = ValidationMessage(channel, note, mode);
    if (!result.message.empty())
        return result;
    result.index = m_current.map->FindEntry(channel, note, mode);
    // An existing entry's kind counts before the kind the mode would give a new one, so a button's
    // action cannot land on a fader's entry.
    const int32_t gestureKind = result.index >= 0 ? (*m_current.map)[result.index].kind : LearnedKind(mode);
    if (gestureKind != kind || action.empty())
    {
        result.index = -1;
        result.outcome = LearnOutcome::WrongKind;
        return result;
    }
    // A fader's playback number is worked out from its action, so the two are set together. An
    // existing entry of another kind keeps the number it has; a new one gets 0.
    const int32_t playbackNumber = kind == FADER ? PlaybackNumberFromAction(action) : 0;
    if (result.index >= 0)
    {
        MidiMapEntry& entry = (*m_current.map)[result.index];
        const int32_t newPlayback = kind == FADER ? playbackNumber : entry.playbackNumber;
        MapChange change;
        change.selection = true;
        // Giving the action the entry already has records no step, yet still counts as given, so a
        // series can move on.
        if (entry.action != action || entry.playbackNumber != newPlayback)
        {
            RecordStep(StepOn(wxTRANSLATE("Set action %s"), entry));
            MidiMapEntry& changed = (*m_current.map)[result.index];
            changed.action = action;
            changed.playbackNumber = newPlayback;
            change.rows = MapChange::Rows::Changed;
            change.row = result.index;
            change.document = true;
        }
        m_current.selection = result.index;
        result.outcome = LearnOutcome::Selected;
        result.actionGiven = true;
        Report(change);
        return result;
    }
    // Action and number are filled in after AddLearned has recorded its step, so one undo removes
    // the entry together with its action.
    result = AddLearned(channel, note, mode);
    if (result.outcome == LearnOutcome::Added)
    {
        (*m_current.map)[result.index].action = action;
        (*m_current.map)[result.index].playbackNumber = playbackNumber;
        result.actionGiven = true;
        Report(RowsEdited(MapChange::Rows::Inserted, result.index, true));
    }
    return result;
}

bool MapEditor::Delete()
{
    const int32_t index = m_current.selection;
    if (index < 0 || index >= m_current.map->Count())
        return false;
    // The step is named before Reset, while the slot still holds its channel and note.
    RecordStep(StepOn(wxTRANSLATE("Delete %s"), (*m_current.map)[index]));
    (*m_current.map)[index].Reset();
    m_current.map->SortMap();
    // Uses the count after the entry has gone, as SelectionAfterDelete expects.
    m_current.selection = SelectionAfterDelete(index, m_current.map->Count());
    Report(RowsEdited(MapChange::Rows::Removed, index, true));
    return true;
}

// Works on the entry the editor was opened on, which need not be the selected one, and leaves the
// selection alone. Returns the changed slot, or -1 when nothing changed: entry gone, empty action,
// or the same values as before.
int32_t MapEditor::SetAction(const MidiMapEntry& opened, const wxString& action)
{
    const int32_t index = FindOpenedEntry(*m_current.map, m_current.selection, opened);
    if (index < 0 || action.empty())
        return -1;
    const MidiMapEntry& entry = (*m_current.map)[index];
    const int32_t playbackNumber = entry.kind == FADER ? PlaybackNumberFromAction(action) : entry.playbackNumber;
    if (entry.action == action && entry.playbackNumber == playbackNumber)
        return -1;
    RecordStep(StepOn(wxTRANSLATE("Set action %s"), entry));
    (*m_current.map)[index].action = action;
    (*m_current.map)[index].playbackNumber = playbackNumber;
    Report(RowsEdited(MapChange::Rows::Changed, index, false));
    return index;
}

ModeChangeResult MapEditor::ChangeMode(int32_t mode)
{
    ModeChangeResult result;
    const int32_t index = m_current.selection;
    if (index < 0 || index >= m_current.map->Count() || mode < PressRelease || mode > ChangeNote)
        return result;
    const MidiMapEntry& entry = (*m_current.map)[index];
    // The radio box is disabled for other kinds and for mode 3.
    if (entry.kind != BUTTON || entry.mode < PressRelease || entry.mode > ChangeNote || entry.mode == mode)
        return result;
    // Copied because `entry` refers to a slot, and after SortMap that slot may hold another entry.
    // FindEntry needs both values then to select the moved one.
    const int32_t channel = entry.channel;
    const int32_t note = entry.note;
    // Channel, note and mode together are what FindEntry looks up, so a second entry with all
    // three equal could not be told from the first. The change is refused with a text and no step.
    if (m_current.map->FindEntry(channel, note, mode) >= 0)
    {
        result.statusText =
            wxString::Format(_("Mode not changed: channel %d, note %d already has an entry with that mode"),
                             static_cast<int>(channel), static_cast<int>(note));
        return result;
    }
    RecordStep(StepOn(wxTRANSLATE("Change mode %s"), entry));
    (*m_current.map)[index].mode = mode;
    m_current.map->SortMap();
    m_current.selection = m_current.map->FindEntry(channel, note, mode);
    result.changed = true;
    // The map is sorted by mode too, so the entry may have moved.
    Report(RowsEdited(MapChange::Rows::Whole, -1, true));
    return result;
}

bool MapEditor::SetEncoderDirection(bool upOnly)
{
    const int32_t index = m_current.selection;
    if (!m_current.map->HoldsEntry(index))
        return false;
    const MidiMapEntry& entry = (*m_current.map)[index];
    if (entry.kind != ENCODER || entry.upOnly == upOnly)
        return false;
    RecordStep(StepOn(wxTRANSLATE("Change direction %s"), entry));
    (*m_current.map)[index].upOnly = upOnly;
    Report(RowsEdited(MapChange::Rows::Changed, index, false));
    return true;
}

bool MapEditor::New()
{
    // An empty map without a path is already new, so no step is recorded.
    if (m_current.map->Count() == 0 && m_current.path->empty())
        return false;
    MapChange change = Replacing();
    RecordReplacement(std::make_unique<MidiMap>(), -1, std::make_shared<wxString>(), _("Clear"));
    Report(std::move(change));
    return true;
}

// Takes over a loaded map as one undoable step. `inFile` is the number kept in m_known when
// entries were dropped; the path is kept with it, so MarkSaved can tell whether that same file was
// written over.
void MapEditor::TakeLoaded(std::unique_ptr<MidiMap> loaded, const wxString& path, int32_t inFile, int32_t dropped,
                           const FileStamp& stamp)
{
    MapChange change = Replacing();
    RecordReplacement(std::move(loaded), -1, std::make_shared<wxString>(path),
                      wxString::Format(_("Load %s"), path.AfterLast('/')));
    m_savedId = m_current.id;
    m_savedPath = path;
    // Without a saved map IsModified says true although the ids match. Saving sets it again.
    if (dropped > 0)
    {
        // The map is not what the file holds: unsaved until written.
        m_savedMap.reset();
        m_known.shortenedFrom = inFile;
        m_known.shortenedPath = path;
    }
    else
    {
        m_savedMap = std::make_unique<MidiMap>(*m_current.map);
        m_known.shortenedFrom = 0;
        m_known.shortenedPath.clear();
    }
    m_known.stamp = stamp;
    m_known.stampPath = path;
    Report(std::move(change));
}

// The saved id, map and path stay as they were, so the restored map counts as modified unless it
// has the path and the entries last saved.
void MapEditor::Adopt(const MidiMap& map, const wxString& path, const FileKnowledge& known)
{
    MapChange change = Replacing();
    RecordReplacement(std::make_unique<MidiMap>(map), -1, std::make_shared<wxString>(path), _("Restore"));
    m_known = known;
    Report(std::move(change));
}

// A state carries the name of the step that led to it. After "Learn 0/38" the current state has
// that name to undo; once undone, the state on top of the redo stack has it.
wxString MapEditor::UndoName() const
{
    return CanUndo() ? m_current.step : wxString();
}

wxString MapEditor::RedoName() const
{
    return CanRedo() ? m_redo.back().step : wxString();
}

bool MapEditor::Undo()
{
    if (m_undo.empty())
        return false;
    // The current state is moved, not copied, and must be put away before it is overwritten. Its
    // id goes with it, so returning to the saved state makes the ids match again.
    Push(m_redo, std::move(m_current));
    m_current = std::move(m_undo.back());
    m_undo.pop_back();
    Report(RowsEdited(MapChange::Rows::Whole, -1, true));
    return true;
}

bool MapEditor::Redo()
{
    if (m_redo.empty())
        return false;
    Push(m_undo, std::move(m_current));
    m_current = std::move(m_redo.back());
    m_redo.pop_back();
    Report(RowsEdited(MapChange::Rows::Whole, -1, true));
    return true;
}

// Writes into the string that the states since the last New, load or restore share, so undoing an
// edit does not bring back an old path. States from before that have their own string.
void MapEditor::SetFilePath(const wxString& path)
{
    *m_current.path = path;
    MapChange change;
    change.document = true;
    Report(change);
}

// Takes the current path as the file written, so a save under another name must call SetFilePath
// first. The note that a file was shortened goes only when that very file was written.
void MapEditor::MarkSaved(const FileStamp& stamp)
{
    m_savedId = m_current.id;
    m_savedMap = std::make_unique<MidiMap>(*m_current.map);
    m_savedPath = *m_current.path;
    if (m_savedPath == m_known.shortenedPath)
    {
        m_known.shortenedFrom = 0;
        m_known.shortenedPath.clear();
    }
    m_known.stamp = stamp;
    m_known.stampPath = m_savedPath;
    MapChange change;
    change.document = true;
    Report(change);
}

bool MapEditor::IsModified() const
{
    if (m_current.map->Count() == 0 && m_current.path->empty())
        return false;
    if (*m_current.path != m_savedPath || !m_savedMap)
        return true;
    // The ids are compared first because it is cheap. If they differ, the entries decide: learning
    // an entry and deleting it again gives a new id but an unmodified map.
    return m_current.id != m_savedId && !m_current.map->SameEntries(*m_savedMap);
}

// Turning the history off drops all stored states at once; turning it on again starts with nothing
// to undo.
void MapEditor::SetHistoryEnabled(bool enabled)
{
    m_historyEnabled = enabled;
    if (!enabled)
    {
        m_undo.clear();
        m_redo.clear();
    }
}
