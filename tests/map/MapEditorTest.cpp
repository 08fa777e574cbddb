// The editing layer: random sequences of user operations checked step by step
// against a small model of the map written independently of MidiMap, then
// the window's decisions (validation texts, the selection after Delete, the
// entry editor, the dialog's entry, the default port) as tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include <unistd.h>

#include "MapRows.h"
#include "ScratchFolder.h"
#include "file/MapLoading.h"
#include "map/ActionCatalogue.h"
#include "map/MapEditor.h"

namespace
{
std::vector<Row> RowsOf(const MidiMap& map)
{
    return Rows(map);
}

// A map file written by hand from rows, so loading is checked against the
// format and not against the program's own writer.
std::string FileText(const std::vector<Row>& rows)
{
    // The kinds are collected apart because the format keeps each in a section of its own,
    // whatever the order of the rows. Nothing is escaped, so action names must be free of XML
    // special characters.
    std::string buttons, faders, encoders;
    for (const Row& r : rows)
    {
        // The attribute named octave carries the channel: channel 3, note 7 gives note="7"
        // octave="3".
        const std::string key = " note=\"" + std::to_string(r.note) + "\" octave=\"" + std::to_string(r.channel) + "\"";
        if (r.kind == BUTTON)
        {
            // Indexed by the button's mode, so that has to be 0 to 3. Mode 0 (press/release) is
            // written as no attribute at all; mode 2 gives change_note="True".
            static const char* const modeAttribute[] = {"", " mode_value=\"True\"", " change_note=\"True\"",
                                                        " change_mode=\"True\""};
            buttons += "<BUTTON action=\"" + r.action + "\"" + key + modeAttribute[r.mode] + "/>";
        }
        else if (r.kind == FADER)
            faders += r.action == "FADER_MASTER"
                          ? "<FADER" + key + " master=\"True\"/>"
                          : "<FADER" + key + " playback_number=\"" + std::to_string(r.playbackNumber) + "\"/>";
        else
            encoders += "<ENCODER action=\"" + r.action + "\"" + key + (r.upOnly ? " up_only=\"True\"" : "") + "/>";
    }
    return "<MIDIMAP><BUTTONS>" + buttons + "</BUTTONS><FADERS>" + faders + "</FADERS><ENCODERS>" + encoders +
           "</ENCODERS></MIDIMAP>";
}

// Returns the full path so a fixture can be written and named in one expression. Binary mode keeps
// the bytes as given.
std::string WriteFile(const ScratchFolder& scratch, const std::string& name, const std::string& text)
{
    const std::string path = scratch.File(name);
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

// Files the random sequences load: a small mixed map (a mode-3 button, a
// fader with a playback number, an encoder), a full map, one that is not a
// map file at all.
struct LoadFixture
{
    // Doubles as the file path the editor should report after a successful load.
    std::string path;
    std::vector<Row> rows; // empty for the broken file
    // False means the load must be refused and leave the editor as it was.
    bool parses;
};

// The order of the result is relied on: Operate picks 0 for the small map, 1 for the full one and
// 2 for the broken file.
std::vector<LoadFixture> MakeFixtures(const ScratchFolder& scratch)
{
    // Written out of key order on purpose of the format: the fader on 1/00 stands before the
    // encoder on 0/03, but a loaded map has them the other way round.
    std::vector<Row> small = {{BUTTON, 0, 1, NoteValue, "BUTTON_GO 1"},
                              {BUTTON, 0, 2, ChangeMode, "BUTTON_DBO"},
                              {FADER, 1, 0, FaderValue, "FADER_PLAYBACK_2", 2},
                              {ENCODER, 0, 3, EncoderValue, "BUTTON_DBO", 0, true}};
    std::vector<Row> full;
    // 4 channels of 125 notes are 500 entries, exactly the map's size, so the load drops nothing
    // and the next new key is refused as full.
    for (int32_t channel = 2; channel < 6; ++channel)
        for (int32_t note = 0; note < 125; ++note)
            full.push_back({BUTTON, channel, note, PressRelease, "BUTTON_FLASH 1"});
    std::vector<LoadFixture> fixtures = {{WriteFile(scratch, "small.bvmidi", FileText(small)), small, true},
                                         {WriteFile(scratch, "full.bvmidi", FileText(full)), full, true},
                                         {WriteFile(scratch, "broken.bvmidi", "<MIDIMAP><BUT"), {}, false}};
    // A loaded map comes back sorted, so the expected rows are sorted too. No key occurs twice
    // within a fixture, which leaves one possible order.
    for (LoadFixture& f : fixtures)
        std::sort(f.rows.begin(), f.rows.end(), [](const Row& a, const Row& b) { return a.Key() < b.Key(); });
    return fixtures;
}

// The model: a sorted vector of rows, whole states on two stacks, the saved
// contents and file name, file names per document.
class Model
{
public:
    // Document 0 is the unnamed map at the start. Its entry has to exist because Path looks it up
    // with at(), which throws for an unknown number.
    explicit Model(size_t limit) : m_limit(limit) { m_paths[0] = ""; }

    std::vector<Row> rows;
    // Index into rows, -1 for none. As rows are kept sorted, it is also the slot number expected
    // from the editor.
    int32_t selection = -1;

    // The name belongs to the document, not to a step. Undo within a document therefore keeps a
    // name given later, while undo past a load or New returns to the earlier document's name.
    const std::string& Path() const { return m_paths.at(m_doc); }
    bool CanUndo() const { return !m_undo.empty(); }
    bool CanRedo() const { return !m_redo.empty(); }
    // Unsaved: the rows or the file differ from the last load or save; an
    // empty map of no file never is.
    bool Modified() const
    {
        if (rows.empty() && Path().empty())
            return false;
        // Compares contents, not history: learning an entry and deleting it again ends up
        // unmodified, and so does undoing back to the saved rows.
        return rows != m_savedRows || Path() != m_savedPath;
    }

    // Finds a key by plain search and gives -1 if it is absent. The result goes stale with the
    // next insertion, removal or sort.
    int32_t IndexOf(int32_t channel, int32_t note, int32_t mode) const
    {
        for (size_t i = 0; i < rows.size(); ++i)
            if (rows[i].channel == channel && rows[i].note == note && rows[i].mode == mode)
                return static_cast<int32_t>(i);
        return -1;
    }

    // Has to run before the rows, the selection or the document number change, since it stores the
    // state to return to. With a limit of 5 the sixth step drops the first. A new step also
    // discards what could be redone.
    void Step() // before a change
    {
        m_undo.push_back(Snapshot());
        if (m_undo.size() > m_limit)
            m_undo.pop_front();
        m_redo.clear();
        m_serial = ++m_lastSerial;
    }
    // Call after Step, so that the stored state still carries the old number. Numbers are not
    // reused, which keeps the names of earlier documents available to undo.
    void NewDocument(const std::string& path)
    {
        m_doc = ++m_lastDoc;
        m_paths[m_doc] = path;
    }
    void Sort()
    {
        // Rows are compared by key, so this must follow each change that adds a row or alters a
        // key; indices taken before it may point elsewhere.
        std::sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.Key() < b.Key(); });
    }
    void Undo()
    {
        if (m_undo.empty())
            return;
        // The present state goes to the other stack before Restore overwrites it, and the entry is
        // popped only after Restore has read it by reference.
        m_redo.push_back(Snapshot());
        Restore(m_undo.back());
        m_undo.pop_back();
    }
    void Redo()
    {
        if (m_redo.empty())
            return;
        // No limit check is needed here: undo and redo move one state between the stacks, so
        // together they never hold more than Step allowed.
        m_undo.push_back(Snapshot());
        Restore(m_redo.back());
        m_redo.pop_back();
    }
    // Saving is no step, so the stacks stay untouched. It records the rows as they are now; after
    // a load it must come once the loaded rows are in place.
    void Saved(const std::string& path)
    {
        m_paths[m_doc] = path;
        m_savedRows = rows;
        m_savedPath = path;
    }

private:
    // Holds the document's number and not its path, so that a restored state shows the name that
    // document has now.
    struct Snap
    {
        std::vector<Row> rows;
        int32_t selection;
        int doc;
        int serial;
    };
    Snap Snapshot() const { return {rows, selection, m_doc, m_serial}; }
    void Restore(const Snap& s)
    {
        rows = s.rows;
        selection = s.selection;
        m_doc = s.doc;
        m_serial = s.serial;
    }

    size_t m_limit;
    std::deque<Snap> m_undo, m_redo;
    // File name by document number. Entries stay after New or a load because an undo may lead back
    // to them.
    std::map<int, std::string> m_paths;
    int m_doc = 0, m_lastDoc = 0;
    int m_serial = 0, m_lastSerial = 0;
    // Contents and name at the last load or save, the two things Modified compares with. Undo does
    // not bring back earlier ones.
    std::vector<Row> m_savedRows;
    std::string m_savedPath;
};

// Reads the number behind the prefix: "FADER_PLAYBACK_12" gives 12. A name without the prefix,
// such as FADER_MASTER, gives 0.
int32_t PlaybackOf(const std::string& action)
{
    const std::string prefix = "FADER_PLAYBACK_";
    return action.starts_with(prefix) ? std::atoi(action.c_str() + prefix.size()) : 0;
}

class Sequence
{
public:
    // Editor and model get the same history limit, or they would disagree on when undo runs out.
    // The fixtures and both name lists are kept by reference and must outlive the sequence. The
    // seed alone decides the operations, so a failing seed can be run again.
    Sequence(uint32_t seed, size_t limit, const std::vector<LoadFixture>& fixtures, const wxArrayString& buttons,
             const wxArrayString& faders)
        : m_random(seed), m_editor(limit), m_model(limit), m_fixtures(fixtures), m_buttons(buttons), m_faders(faders)
    {
    }

    // Each operation changes editor and model side by side, then the two are compared. An ASSERT
    // inside Check leaves only Check, so the loop has to look for failures itself; going on would
    // bury the first difference under those that follow from it.
    void Run(int operations)
    {
        for (int i = 0; i < operations; ++i)
        {
            const std::string what = Operate();
            Check(what);
            if (::testing::Test::HasFailure())
                return;
        }
    }

private:
    // Gives 0 to n - 1, both ends included, so n must be at least 1.
    int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(m_random); }

    void Learn(int32_t channel, int32_t note, int32_t mode, std::string& what)
    {
        what = "learn " + std::to_string(channel) + "/" + std::to_string(note) + " mode " + std::to_string(mode);
        const LearnResult result = m_editor.Learn(channel, note, mode);
        // The model's own statement of the allowed ranges, kept apart from the editor's
        // validation. A key outside them must bring a message and change nothing.
        const bool valid = channel >= 0 && channel <= 15 && note >= 0 && note <= 127 && mode >= 0 && mode <= 5;
        if (!valid)
        {
            EXPECT_EQ(result.outcome, LearnOutcome::Invalid) << what;
            EXPECT_FALSE(result.message.empty()) << what;
            return;
        }
        // Looked up before the check for a full map: a key that is already there can still be
        // selected when all 500 slots are taken. Selecting is no step.
        const int32_t existing = m_model.IndexOf(channel, note, mode);
        if (existing >= 0)
        {
            EXPECT_EQ(result.outcome, LearnOutcome::Selected) << what;
            m_model.selection = existing;
            return;
        }
        // A refused entry leaves rows, selection and history alone, so the model does nothing
        // either.
        if (m_model.rows.size() == 500)
        {
            EXPECT_EQ(result.outcome, LearnOutcome::Full) << what;
            return;
        }
        EXPECT_EQ(result.outcome, LearnOutcome::Added) << what;
        m_model.Step();
        // The encoder value is learned only when the user asks for an encoder.
        m_model.rows.push_back(mode == FaderValue     ? Row{FADER, channel, note, mode, "FADER_MASTER"}
                               : mode == EncoderValue ? Row{ENCODER, channel, note, mode, "BUTTON_DBO"}
                                                      : Row{BUTTON, channel, note, mode, "BUTTON_DBO"});
        m_model.Sort();
        // Looked up again after sorting, because the new row was appended at the end and may have
        // moved to the front.
        m_model.selection = m_model.IndexOf(channel, note, mode);
        EXPECT_EQ(result.index, m_model.selection) << what;
    }

    void RandomLearn(std::string& what)
    {
        // Change mode is missing here: in these sequences such an entry comes only from the small
        // fixture file.
        static const int32_t modes[] = {PressRelease, NoteValue, ChangeNote, FaderValue, EncoderValue};
        // About one learn in twelve uses a key outside the ranges, which must pass without a
        // trace.
        if (Pick(12) == 0)
        {
            // Channel too high, note too low, note too high, mode too high, and a key wrong in
            // three ways.
            const int32_t bad[][3] = {{16, 0, 0}, {0, -1, 0}, {0, 128, 1}, {0, 0, 6}, {-5, 200, 9}};
            const auto& v = bad[Pick(5)];
            Learn(v[0], v[1], v[2], what);
        }
        else
            Learn(Pick(3), Pick(4), modes[Pick(5)], what);
    }

    // The dialog opens on a copy of the selected entry; sometimes a learn
    // arrives while it is open.
    void SetAction(std::string& what)
    {
        what = "set action";
        // With nothing selected there is no entry to open, so one that was not taken from the map
        // is offered and must be turned down.
        if (m_model.selection < 0)
        {
            MidiMapEntry nothing;
            nothing.inUse = true;
            EXPECT_EQ(m_editor.SetAction(nothing, "BUTTON_GO 2"), -1);
            return;
        }
        // Copies, not references: a learn while the dialog is open may sort other entries in
        // front, and the slot would then hold a different one.
        const MidiMapEntry opened = m_editor.Map()[m_editor.Selection()];
        const Row openedRow = m_model.rows[static_cast<size_t>(m_model.selection)];
        if (Pick(4) == 0)
        {
            std::string learned;
            RandomLearn(learned);
            // Checked at once, so a difference caused by the learn is not put down to setting the
            // action.
            Check("learn while the dialog is open: " + learned);
            what += " after " + learned;
        }
        const wxArrayString* names = openedRow.kind == BUTTON ? &m_buttons : &m_faders;
        // The model's choice is an index into the list for the row's kind. An encoder falls
        // through to the fader list here, which does no harm to the comparison because an encoder
        // is expected to be refused whatever the choice.
        int32_t chosen = Pick(static_cast<int>(names->GetCount()));
        if (Pick(3) == 0)
            chosen = names->Index(wxString::FromUTF8(openedRow.action)); // the one it has: no step
        // The dialog gives back a name from the list for the entry's kind.
        const wxArrayString offered = ActionsForKind(opened.kind, m_buttons, m_faders);
        // An index that the offered list does not have becomes an empty name. This happens for
        // encoders, whose list is empty, and for a current action that is not in the list.
        const wxString name = chosen >= 0 && static_cast<size_t>(chosen) < offered.GetCount()
                                  ? offered[static_cast<size_t>(chosen)]
                                  : wxString();
        const int32_t index = m_editor.SetAction(opened, name);

        // Searched by the key of the opened row, since the learn above may have moved it or
        // selected another entry.
        const int32_t found = m_model.IndexOf(openedRow.channel, openedRow.note, openedRow.mode);
        if (openedRow.kind == ENCODER || chosen < 0 || found < 0 || m_model.rows[size_t(found)].kind != openedRow.kind)
        {
            EXPECT_EQ(index, -1) << what;
            return;
        }
        Row changed = m_model.rows[size_t(found)];
        changed.action = (*names)[size_t(chosen)].utf8_string();
        // A fader keeps its playback number apart from its action, so the two have to change
        // together for the comparison below to hold.
        if (changed.kind == FADER)
            changed.playbackNumber = PlaybackOf(changed.action);
        // Giving an entry what it already has must not record a step; the editor answers -1 as it
        // does for a refusal.
        if (changed == m_model.rows[size_t(found)])
        {
            EXPECT_EQ(index, -1) << what;
            return;
        }
        EXPECT_EQ(index, found) << what;
        m_model.Step();
        // The key is unchanged, so the row stays in place: no sort, and the selection is left as
        // it was even if another entry is selected.
        m_model.rows[size_t(found)] = changed;
    }

    void ChangeMode(std::string& what)
    {
        // Only modes 0 to 2 are requested, the ones a button entry can be switched between here.
        const int32_t mode = Pick(3);
        what = "change mode to " + std::to_string(mode);
        const ModeChangeResult result = m_editor.ChangeMode(mode);
        const int32_t s = m_model.selection;
        if (s < 0)
        {
            EXPECT_FALSE(result.changed) << what;
            return;
        }
        const Row row = m_model.rows[size_t(s)];
        // Faders, encoders, buttons in change mode and the mode the entry already has are passed
        // over silently, without a status text.
        if (row.kind != BUTTON || row.mode > ChangeNote || row.mode == mode)
        {
            EXPECT_FALSE(result.changed) << what;
            EXPECT_TRUE(result.statusText.empty()) << what;
            return;
        }
        // The mode is part of the key, so the change would create a second entry with the same
        // key. This refusal must come with a text to show.
        if (m_model.IndexOf(row.channel, row.note, mode) >= 0)
        {
            EXPECT_FALSE(result.changed) << what;
            EXPECT_FALSE(result.statusText.empty()) << what;
            return;
        }
        EXPECT_TRUE(result.changed) << what;
        m_model.Step();
        m_model.rows[size_t(s)].mode = mode;
        m_model.Sort();
        // The changed mode can move the row among others of the same control, and the selection
        // has to follow it to its new place.
        m_model.selection = m_model.IndexOf(row.channel, row.note, mode);
    }

    std::string Operate()
    {
        std::string what;
        // The shares are out of 20: learning gets 6; delete, set action, undo, redo and select get
        // 2 each; mode change, new, load and save get 1 each. Learning leads so that the other
        // operations find entries to work on.
        switch (Pick(20))
        {
        case 0: case 1: case 2: case 3: case 4: case 5:
            RandomLearn(what);
            break;
        case 6: case 7:
            what = "delete";
            // Compared before the model changes, because the expected answer depends on the
            // selection the deletion started from.
            EXPECT_EQ(m_editor.Delete(), m_model.selection >= 0);
            if (m_model.selection >= 0)
            {
                m_model.Step();
                m_model.rows.erase(m_model.rows.begin() + m_model.selection);
                // The selection stays on the same index, which now holds the next entry. After
                // deleting the last entry it moves up by one, and an emptied map gives 0 - 1 = -1.
                if (m_model.selection >= int32_t(m_model.rows.size()))
                    m_model.selection = int32_t(m_model.rows.size()) - 1;
            }
            break;
        case 8: case 9:
            SetAction(what);
            break;
        case 10:
            ChangeMode(what);
            break;
        case 11:
        {
            what = "new";
            // New on an empty map without a file must do nothing, not even record a step. An empty
            // map that has a file name still counts as something to replace.
            const bool changes = !m_model.rows.empty() || !m_model.Path().empty();
            EXPECT_EQ(m_editor.New(), changes);
            if (changes)
            {
                m_model.Step();
                m_model.NewDocument("");
                m_model.rows.clear();
                m_model.selection = -1;
            }
            break;
        }
        // One load in sixteen takes the full map, index 1. Otherwise Pick(2) * 2 gives 0 or 2, the
        // small or the broken file, with equal chance.
        case 12:
        {
            // The full map mostly stays out of the way: learning has little to do in it.
            const LoadFixture& f = m_fixtures[size_t(Pick(16) == 0 ? 1 : Pick(2) * 2)];
            what = "load " + f.path;
            const MapLoadResult result = LoadMapFileInto(wxString::FromUTF8(f.path), m_editor);
            EXPECT_EQ(result.parsed, f.parses);
            // A file that does not parse must leave map, name, selection and history as they were,
            // so the model skips it.
            if (f.parses)
            {
                m_model.Step();
                m_model.NewDocument(f.path);
                m_model.rows = f.rows;
                m_model.selection = -1;
                // Last, because it copies the rows and they have to be the loaded ones by then.
                // The loaded contents count as saved.
                m_model.Saved(f.path);
            }
            break;
        }
        case 13: case 14:
            what = "undo";
            // Asked before the model's own undo, which may empty the stack.
            EXPECT_EQ(m_editor.Undo(), m_model.CanUndo());
            m_model.Undo();
            break;
        case 15: case 16:
            what = "redo";
            EXPECT_EQ(m_editor.Redo(), m_model.CanRedo());
            m_model.Redo();
            break;
        case 17:
        {
            // "Save" keeps the name; "Save as" (or a first save) gives a new one.
            std::string path = m_model.Path();
            if (path.empty() || Pick(2) == 0)
                path = "/saved/map-" + std::to_string(Pick(1000)) + ".bvmidi";
            what = "save as " + path;
            // The name is set before marking as saved, since the mark records the name along with
            // the contents. No file is written; this exercises the editor's bookkeeping alone.
            m_editor.SetFilePath(wxString::FromUTF8(path));
            m_editor.MarkSaved();
            m_model.Saved(path);
            break;
        }
        default:
        {
            // Runs from -1 to 4, so indices below and beyond a small map are tried too. Those must
            // leave the selection alone.
            const int32_t index = Pick(6) - 1;
            what = "select " + std::to_string(index);
            m_editor.Select(index);
            if (index >= 0 && index < int32_t(m_model.rows.size()))
                m_model.selection = index;
            break;
        }
        }
        return what;
    }

    // Compares everything the editor shows with the model. The messages carry the whole list of
    // operations so far, which is enough to replay a failure by hand. The first mismatch ends the
    // comparison.
    void Check(const std::string& what)
    {
        m_history += what + "\n";
        ASSERT_EQ(RowsOf(m_editor.Map()), m_model.rows) << m_history;
        ASSERT_EQ(m_editor.Selection(), m_model.selection) << m_history;
        ASSERT_EQ(m_editor.CanUndo(), m_model.CanUndo()) << m_history;
        ASSERT_EQ(m_editor.CanRedo(), m_model.CanRedo()) << m_history;
        ASSERT_EQ(m_editor.IsModified(), m_model.Modified()) << m_history;
        ASSERT_EQ(m_editor.FilePath().utf8_string(), m_model.Path()) << m_history;
        // An empty map needs no recovery copy even when it counts as modified, for example after
        // the last entry of a loaded file was deleted.
        ASSERT_EQ(m_editor.WantsRecoveryCopy(), m_model.Modified() && !m_model.rows.empty()) << m_history;
    }

    std::mt19937 m_random;
    MapEditor m_editor;
    Model m_model;
    const std::vector<LoadFixture>& m_fixtures;
    const wxArrayString& m_buttons;
    const wxArrayString& m_faders;
    std::string m_history;
};
} // namespace

// A short history (5 steps) most of the time, so dropping the oldest step is
// exercised as often as undo and redo; the default one now and then. Seeds 1
// to 1500, in blocks of 100 that are cases of their own, so a slow
// (sanitizer) build runs them side by side.
constexpr uint32_t SEEDS_PER_BLOCK = 100;
// 15 blocks of 100 seeds cover 1 to 1500; the number of blocks is also the number of test cases
// that can run in parallel.
constexpr uint32_t SEED_BLOCKS = 15;

// The parameter is the number of a block, not a seed.
class MapEditorRandom : public testing::TestWithParam<uint32_t>
{
};

TEST_P(MapEditorRandom, SequencesMatchTheModel)
{
    ScratchFolder scratch;
    const std::vector<LoadFixture> fixtures = MakeFixtures(scratch);
    wxArrayString buttons, faders;
    FillActionCatalogue(buttons, faders);
    // Seeds start at 1: block 0 runs 1 to 100, block 3 runs 301 to 400.
    const uint32_t first = GetParam() * SEEDS_PER_BLOCK + 1;
    for (uint32_t seed = first; seed < first + SEEDS_PER_BLOCK; ++seed)
    {
        // Seeds ending in 0 use the default limit. With 40 operations those runs do not reach it,
        // so they cover long undo chains, while a limit of 5 makes old steps drop out.
        const size_t limit = seed % 10 == 0 ? MapEditor::DEFAULT_HISTORY_LIMIT : 5;
        Sequence(seed, limit, fixtures, buttons, faders).Run(40);
        // Stops at the first failing seed and names it, so that one seed can be run alone.
        if (HasFailure())
        {
            ADD_FAILURE() << "seed " << seed;
            return;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, MapEditorRandom, testing::Range(0u, SEED_BLOCKS),
                         [](const testing::TestParamInfo<uint32_t>& info) {
                             // The same arithmetic as in the test, so the case name tells the
                             // seeds: block 3 becomes From301To400. Test names must be unique and
                             // may hold no spaces or punctuation.
                             const uint32_t first = info.param * SEEDS_PER_BLOCK + 1;
                             return "From" + std::to_string(first) + "To" + std::to_string(first + SEEDS_PER_BLOCK - 1);
                         });

TEST(MapEditor, KeepsTwoHundredStepsAndDropsTheOldest)
{
    MapEditor editor;
    // i / 128 and i % 128 turn the counter into distinct keys: 127 is 0/127 and 128 is 1/00. Each
    // of the 250 learns is therefore a new entry and a step. 200 can be undone, which leaves the
    // first 50.
    for (int32_t i = 0; i < 250; ++i)
        ASSERT_EQ(editor.Learn(i / 128, i % 128, PressRelease).outcome, LearnOutcome::Added);
    int undone = 0;
    while (editor.Undo())
        ++undone;
    EXPECT_EQ(undone, 200);
    EXPECT_EQ(editor.Map().Count(), 50);
    EXPECT_TRUE(editor.IsModified()); // the saved (empty) state is no longer in reach
}

TEST(MapEditor, HistoryOffRecordsNothingButStillTracksTheSavedPoint)
{
    MapEditor editor;
    editor.Learn(0, 1, PressRelease);
    // Switching the history off also drops the step recorded before, as the next check shows.
    editor.SetHistoryEnabled(false);
    EXPECT_FALSE(editor.CanUndo());
    editor.Learn(0, 2, PressRelease);
    EXPECT_FALSE(editor.CanUndo());
    EXPECT_TRUE(editor.IsModified());
    editor.MarkSaved();
    EXPECT_FALSE(editor.IsModified());
    // New still does its work and says so, but there is no way back: Undo answers false and the
    // map stays empty.
    EXPECT_TRUE(editor.New());
    EXPECT_FALSE(editor.Undo());
    EXPECT_EQ(editor.Map().Count(), 0);
}

// A recovered copy comes back as unsaved changes to the file it came from,
// and the restore itself can be undone.
TEST(MapEditor, AdoptedMapIsUnsavedChangesToItsFile)
{
    MidiMap recovered;
    recovered.AddLearnedEntry(3, 60, FaderValue);
    MapEditor editor;
    editor.Adopt(recovered, "/maps/rig.bvmidi");
    EXPECT_EQ(editor.Map().Count(), 1);
    EXPECT_EQ(editor.FilePath(), "/maps/rig.bvmidi");
    EXPECT_TRUE(editor.IsModified());
    // The selection of whatever was there before does not carry over to the adopted map.
    EXPECT_EQ(editor.Selection(), -1);
    ASSERT_TRUE(editor.Undo());
    EXPECT_EQ(editor.Map().Count(), 0);
    EXPECT_FALSE(editor.IsModified());
}

TEST(MapEditor, ModeChangeRefusedForAnExistingKeySaysWhy)
{
    MapEditor editor;
    editor.Learn(2, 60, NoteValue);
    editor.Learn(2, 60, PressRelease);
    // The press/release entry was learned second but sorts in front, so it is in slot 0 and
    // selected.
    ASSERT_EQ(editor.Selection(), 0);
    const ModeChangeResult refused = editor.ChangeMode(NoteValue);
    EXPECT_FALSE(refused.changed);
    EXPECT_EQ(refused.statusText, "Mode not changed: channel 2, note 60 already has an entry with that mode");
    // The radio box goes back to the entry's mode.
    EXPECT_EQ(ViewOfEntry(editor.Map(), editor.Selection()).modeRadioSelection, PressRelease);

    const ModeChangeResult changed = editor.ChangeMode(ChangeNote);
    EXPECT_TRUE(changed.changed);
    EXPECT_EQ(editor.Selection(), 1); // re-sorted behind (2, 60, 1), still selected
    EXPECT_EQ(editor.Map()[1].mode, ChangeNote);
}

TEST(MapEditorDecisions, ValidationMessages)
{
    // The tests run in the order channel, note, mode, and the first that fails decides the text:
    // 16/200/9 is wrong in three ways but reports the channel. The space at the end of the
    // messages is part of what is compared.
    struct Case
    {
        int32_t channel, note, mode;
        const char* message;
    } cases[] = {
        {0, 0, 0, ""},
        {15, 127, 5, ""},
        {16, 0, 0, "Error midi channel must be between 0-15 "},
        {-1, 0, 0, "Error midi channel must be between 0-15 "},
        {16, 200, 9, "Error midi channel must be between 0-15 "}, // only the first failing test
        {0, 128, 0, "Error midi note must be between 0-127 "},
        {0, -1, 6, "Error midi note must be between 0-127 "},
        {0, 0, 6, "Error data error "},
        {0, 0, -1, "Error data error "},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ValidationMessage(c.channel, c.note, c.mode), c.message) << c.channel << "/" << c.note << "/" << c.mode;
    // Learn must pass the same text on and record no step for the refused key.
    MapEditor editor;
    EXPECT_EQ(editor.Learn(0, 128, 0).message, "Error midi note must be between 0-127 ");
    EXPECT_FALSE(editor.CanUndo());
}

// The deleted index is kept unless it lies past the end, then the last entry is taken: deleting 2
// with 2 left gives 1. With none left the same rule gives -1.
TEST(MapEditorDecisions, SelectionAfterDelete)
{
    // deleted, count after, selected
    const int32_t cases[][3] = {{0, 2, 0}, {1, 2, 1}, {2, 2, 1}, {0, 0, -1}, {499, 499, 498}};
    for (const auto& c : cases)
        EXPECT_EQ(SelectionAfterDelete(c[0], c[1]), c[2]) << c[0] << " of " << c[1];
}

TEST(MapEditorDecisions, EntryEditorShowsEachKind)
{
    MidiMap map;
    map.AddLearnedEntry(0, 60, PressRelease);
    map.AddLearnedEntry(0, 61, NoteValue);
    map.AddLearnedEntry(3, 7, FaderValue);
    // The index stays valid because the encoder added next has a higher key and goes in behind it.
    // The fader on 3/07 does move, so the table looks it up by key.
    const int32_t mode3 = map.AddLearnedEntry(1, 0, ChangeMode);
    const int32_t encoder = map.AddLearnedEntry(2, 5, EncoderValue);
    map[encoder].kind = ENCODER;

    // Note names are the note divided by 12, less 1, then the remainder counted from C: 60 is 5
    // times 12, so octave 4 and C; 7 is octave -1 and G. The mode panel is hidden for faders and
    // encoders, and the radio box is locked for an entry in change mode.
    struct Case
    {
        int32_t index;
        const char *channel, *note, *noteName;
        bool modePanel, radioEnabled;
        int radio;
        bool setAction;
    } cases[] = {
        {-1, "", "", "Note_name", true, false, 0, false}, // nothing selected: nothing to use
        {0, "0", "60", "4/C", true, true, 0, true},
        {1, "0", "61", "4/C#", true, true, 1, true},
        {map.FindEntry(3, 7, FaderValue), "3", "7", "-1/G", false, true, 0, true},
        {mode3, "1", "0", "-1/C", true, false, ChangeMode, true},
        {encoder, "2", "5", "-1/F", false, true, 0, false},
        {400, "", "", "Note_name", true, false, 0, false}, // a free slot shows nothing
    };
    for (const Case& c : cases)
    {
        const EntryEditorView view = ViewOfEntry(map, c.index);
        EXPECT_EQ(view.channel, c.channel) << c.index;
        EXPECT_EQ(view.note, c.note) << c.index;
        EXPECT_EQ(view.noteName, c.noteName) << c.index;
        EXPECT_EQ(view.modePanelShown, c.modePanel) << c.index;
        EXPECT_EQ(view.modeRadioEnabled, c.radioEnabled) << c.index;
        EXPECT_EQ(view.modeRadioSelection, c.radio) << c.index;
        EXPECT_EQ(view.changeModeShown, c.index == mode3) << c.index;
        EXPECT_EQ(view.setActionEnabled, c.setAction) << c.index;
        // Delete and the cursor depend only on whether the slot holds an entry, so they stay
        // available for an encoder, whose action cannot be set.
        EXPECT_EQ(view.deleteEnabled, map.HoldsEntry(c.index)) << c.index;
        EXPECT_EQ(view.cursorShown, map.HoldsEntry(c.index)) << c.index;
    }
    EXPECT_EQ(ViewOfEntry(map, map.FindEntry(3, 7, FaderValue)).action, "FADER_MASTER");
}

// The entry the dialog was opened on, after learning moved or changed things.
TEST(MapEditorDecisions, FindOpenedEntryAfterTheDialog)
{
    MidiMap map;
    map.AddLearnedEntry(0, 10, PressRelease);
    map.AddLearnedEntry(0, 20, PressRelease);
    const MidiMapEntry opened = map[1]; // (0, 20)
    EXPECT_EQ(FindOpenedEntry(map, 1, opened), 1);
    // 0/05 sorts in front of both others, so the opened entry moves from slot 1 to slot 2.
    map.AddLearnedEntry(0, 5, PressRelease); // moves it to slot 2, selection now elsewhere
    // The selection is only a hint. Slot 0 now holds another key, so the entry has to be found by
    // its own; -1 as a hint works the same way.
    EXPECT_EQ(FindOpenedEntry(map, 0, opened), 2);
    EXPECT_EQ(FindOpenedEntry(map, -1, opened), 2);
    map[2].kind = FADER; // same key, other kind: not the entry that was opened
    EXPECT_EQ(FindOpenedEntry(map, 2, opened), -1);
    // Frees the slot, and the sort then leaves the remaining entries in order. The opened key is
    // gone, so nothing may be found.
    map[2].Reset();
    map.SortMap();
    EXPECT_EQ(FindOpenedEntry(map, 1, opened), -1);

    // Duplicate keys from a file: the selection tells them apart.
    MidiMap duplicates;
    duplicates.AddLearnedEntry(1, 1, PressRelease);
    // Written into the slot directly to get a second entry with the same key. A search by key
    // alone could stop at slot 0, so the selected slot has to be tried first.
    duplicates[1] = duplicates[0];
    duplicates[1].action = "BUTTON_GO 3";
    EXPECT_EQ(FindOpenedEntry(duplicates, 1, duplicates[1]), 1);
}

TEST(MapEditorDecisions, TheDialogsListsAndTheKindOfAChosenName)
{
    wxArrayString buttons, faders;
    FillActionCatalogue(buttons, faders);
    EXPECT_EQ(ActionsForKind(BUTTON, buttons, faders), buttons);
    EXPECT_EQ(ActionsForKind(FADER, buttons, faders), faders);
    // An encoder has no list to choose from, which is why its action cannot be set in the dialog.
    EXPECT_TRUE(ActionsForKind(ENCODER, buttons, faders).IsEmpty());
    EXPECT_EQ(KindOfAction("BUTTON_DBO", buttons, faders), BUTTON);
    EXPECT_EQ(KindOfAction("FADER_PLAYBACK_2", buttons, faders), FADER);
    EXPECT_EQ(KindOfAction("FADER_MASTER", buttons, faders), FADER);
    // -1 stands for a name in neither list, the empty one included.
    EXPECT_EQ(KindOfAction("", buttons, faders), -1);
    EXPECT_EQ(KindOfAction("ENCODER_WHEEL", buttons, faders), -1);
}

// "Unsaved changes" compares the map with what was last loaded or saved, so
// every route back to those contents clears it and every route away sets it.
TEST(MapEditor, UnsavedMarkFollowsTheContentsNotTheHistory)
{
    ScratchFolder scratch;
    const std::vector<Row> two = {{BUTTON, 0, 1, PressRelease, "BUTTON_DBO"}, {BUTTON, 0, 2, PressRelease, "BUTTON_DBO"}};
    std::vector<Row> many;
    // 520 entries are 20 more than a map holds, so loading this file leaves some out and the map
    // differs from its file at once.
    for (int32_t i = 0; i < 520; ++i)
        many.push_back({BUTTON, i / 128, i % 128, PressRelease, "BUTTON_DBO"});
    const wxString rig = wxString::FromUTF8(WriteFile(scratch, "rig.bvmidi", FileText(two)));
    const wxString big = wxString::FromUTF8(WriteFile(scratch, "big.bvmidi", FileText(many)));
    const wxString saved = wxString::FromUTF8(scratch.File("saved.bvmidi"));

    using Op = std::function<void(MapEditor&)>;
    const Op learn1 = [](MapEditor& e) { e.Learn(0, 1, PressRelease); };
    const Op learn2 = [](MapEditor& e) { e.Learn(0, 2, PressRelease); };
    const Op learn9 = [](MapEditor& e) { e.Learn(0, 9, PressRelease); };
    const Op remove = [](MapEditor& e) { e.Delete(); };
    const Op fresh = [](MapEditor& e) { e.New(); };
    const Op undo = [](MapEditor& e) { e.Undo(); };
    const Op redo = [](MapEditor& e) { e.Redo(); };
    const Op loadRig = [&](MapEditor& e) { LoadMapFileInto(rig, e); };
    const Op loadBig = [&](MapEditor& e) { LoadMapFileInto(big, e); };
    // Name first, then the mark, because the mark takes the present name as the saved one. Nothing
    // is written to disk here.
    const Op saveAs = [&](MapEditor& e) { e.SetFilePath(saved); e.MarkSaved(); };
    const Op save = [](MapEditor& e) { e.MarkSaved(); };
    // Together with backToDbo this goes away from the loaded contents and returns by a second edit
    // instead of by undo.
    const Op firstAction = [](MapEditor& e)
    {
        e.Select(0);
        e.SetAction(e.Map()[0], "BUTTON_GO 1");
    };
    const Op backToDbo = [](MapEditor& e)
    {
        e.Select(0);
        e.SetAction(e.Map()[0], "BUTTON_DBO");
    };

    // Two cases show the rule best. Learn, save, learn, undo, undo ends with an empty map that
    // still has the saved file's name, so it is unsaved. Load one file, load another, save and
    // undo brings back the first file's rows, but the second was saved last, so they count as
    // unsaved too.
    const struct
    {
        const char* what;
        std::vector<Op> ops;
        bool unsaved;
    } cases[] = {
        {"at start", {}, false},
        {"New at start", {fresh}, false},
        {"learned, then New: an empty map of no file", {learn1, fresh}, false},
        {"learned", {learn1}, true},
        {"learned and deleted again", {learn1, remove}, false},
        {"loaded", {loadRig}, false},
        {"loaded, learned", {loadRig, learn9}, true},
        {"loaded, learned, undone", {loadRig, learn9, undo}, false},
        {"loaded, learned, undone, redone", {loadRig, learn9, undo, redo}, true},
        {"loaded, one of its entries deleted and learned again", {loadRig, remove, learn1}, false},
        {"action changed and changed back", {loadRig, firstAction, backToDbo}, false},
        {"loaded, then New: the file's entries are gone from the window", {loadRig, fresh}, false},
        {"loaded, New, loaded the same file, undo, undo", {loadRig, fresh, loadRig, undo, undo}, false},
        {"saved under a new name, New, undo", {learn1, learn2, saveAs, fresh, undo}, false},
        {"saved, then learned and undone twice: before the save", {learn1, saveAs, learn2, undo, undo}, true},
        {"a load that left entries out", {loadBig}, true},
        {"a load that left entries out, then saved", {loadBig, save}, false},
        {"loaded one file, then another, then undone: the first is not the last saved", {loadRig, loadBig, save, undo},
         true},
    };
    for (const auto& c : cases)
    {
        MapEditor editor;
        for (const Op& op : c.ops)
            op(editor);
        EXPECT_EQ(editor.IsModified(), c.unsaved) << c.what;
        // Unsaved is not enough for a recovery copy: the empty map left by undoing to before the
        // save has nothing to recover.
        EXPECT_EQ(editor.WantsRecoveryCopy(), c.unsaved && editor.Map().Count() > 0) << c.what;
    }
}

TEST(MapEditor, AShortenedLoadIsRememberedUntilThatFileIsWritten)
{
    ScratchFolder scratch;
    std::vector<Row> many;
    for (int32_t i = 0; i < 520; ++i)
        many.push_back({BUTTON, i / 128, i % 128, PressRelease, "BUTTON_DBO"});
    const wxString big = wxString::FromUTF8(WriteFile(scratch, "big.bvmidi", FileText(many)));
    MapEditor editor;
    // 520 in the file less the 500 that fit are the 20 dropped; the editor remembers the file's
    // own count and not the difference.
    EXPECT_EQ(LoadMapFileInto(big, editor).dropped, 20);
    EXPECT_EQ(editor.ShortenedFrom(), 520);
    EXPECT_EQ(editor.ShortenedPath(), big);
    editor.SetFilePath(wxString::FromUTF8(scratch.File("other.bvmidi")));
    editor.MarkSaved();
    EXPECT_EQ(editor.ShortenedFrom(), 520) << "saved elsewhere: the big file still holds 520";
    // Only writing the shortened file itself settles the matter: from then on it holds what the
    // map holds.
    editor.SetFilePath(big);
    editor.MarkSaved();
    EXPECT_EQ(editor.ShortenedFrom(), 0);
}

// What the layer knows of its file (the stamp, a shortened load) follows the
// load, the save and a restore, goes with a replaced map, and stays over
// New: Undo back to the file's map still needs it.
TEST(MapEditor, WhatItKnowsOfTheFileFollowsLoadSaveAndRestore)
{
    ScratchFolder scratch;
    std::vector<Row> many;
    for (int32_t i = 0; i < 520; ++i)
        many.push_back({BUTTON, i / 128, i % 128, PressRelease, "BUTTON_DBO"});
    const wxString big = wxString::FromUTF8(WriteFile(scratch, "big.bvmidi", FileText(many)));
    MapEditor editor;
    std::vector<MapChange> changes;
    // Held in a named variable because the subscription ends when the object is destroyed; as a
    // temporary it would hear nothing.
    const MapEditor::Subscription listening = editor.Subscribe([&](const MapChange& change) { changes.push_back(change); });
    ASSERT_TRUE(LoadMapFileInto(big, editor).parsed);
    EXPECT_EQ(editor.Known().stamp, StampOf(big));
    EXPECT_TRUE(editor.Known().stamp.exists);
    EXPECT_EQ(editor.Known().stampPath, big);
    EXPECT_EQ(editor.Known().shortenedFrom, 520);

    // A copy from before New, to show that the change hands this knowledge on and that the editor
    // keeps it as well.
    const FileKnowledge loaded = editor.Known();
    ASSERT_TRUE(editor.New());
    ASSERT_FALSE(changes.empty());
    EXPECT_EQ(changes.back().replacedKnown, loaded) << "the replaced shortened map goes with what was known";
    EXPECT_EQ(editor.Known(), loaded);

    // Made-up values with no file behind them, so a match after Adopt can only come from what was
    // passed in and not from looking at the disk.
    FileKnowledge restored;
    restored.stamp.exists = true;
    restored.stamp.inode = 77;
    restored.stamp.modifiedNs = 1798000000123456789ll;
    restored.stampPath = "/shows/rig.bvmidi";
    editor.Adopt(MidiMap(), "/shows/rig.bvmidi", restored);
    EXPECT_EQ(editor.Known(), restored);

    FileStamp written;
    written.exists = true;
    written.inode = 78;
    // A save brings a new stamp, and the path it is filed under is the editor's present one.
    editor.MarkSaved(written);
    EXPECT_EQ(editor.Known().stamp, written);
    EXPECT_EQ(editor.Known().stampPath, "/shows/rig.bvmidi");
}

TEST(MapEditorDecisions, WindowTitleNamesTheMapAndItsUnsavedChanges)
{
    // The star goes in front of the whole title, the folder is left out, and without a file the
    // program's name stands alone. The last case has letters outside ASCII in both folder and file
    // name, so cutting the path must not break them.
    const struct
    {
        const char* path;
        bool modified;
        const char* title;
    } cases[] = {
        {"", false, "Keyloom"},
        {"", true, "*Keyloom"},
        {"/shows/rig.bvmidi", false, "rig.bvmidi \u2013 Keyloom"},
        {"/shows/rig.bvmidi", true, "*rig.bvmidi \u2013 Keyloom"},
        {"/B\u00fchne/B\u00fchne \u00fc.bvmidi", false, "B\u00fchne \u00fc.bvmidi \u2013 Keyloom"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WindowTitle(wxString::FromUTF8(c.path), c.modified).utf8_string(), c.title) << c.path;
}

// Learning with the action chosen first: a new control, an existing entry,
// a gesture of the other kind; each learned entry one step, so a series is
// undone entry by entry.
TEST(MapEditor, LearnForActionOnNewAndExistingControls)
{
    MapEditor editor;
    LearnResult added = editor.LearnForAction(0, 36, PressRelease, BUTTON, "BUTTON_GO 3");
    EXPECT_EQ(added.outcome, LearnOutcome::Added);
    EXPECT_TRUE(added.actionGiven);
    EXPECT_EQ(editor.Map()[added.index].action, "BUTTON_GO 3");
    EXPECT_EQ(editor.Selection(), added.index);

    // A fader moved while a button action waits: nothing changes.
    const LearnResult wrong = editor.LearnForAction(0, 7, FaderValue, BUTTON, "BUTTON_GO 4");
    // The kind implied by the gesture has to match the kind of the waiting action; otherwise
    // neither an entry nor a step may appear.
    EXPECT_EQ(wrong.outcome, LearnOutcome::WrongKind);
    EXPECT_EQ(editor.Map().Count(), 1);

    // The existing entry gets the new action in one step.
    const LearnResult existing = editor.LearnForAction(0, 36, PressRelease, BUTTON, "BUTTON_GO 4");
    EXPECT_EQ(existing.outcome, LearnOutcome::Selected);
    EXPECT_TRUE(existing.actionGiven);
    EXPECT_EQ(editor.Map()[0].action, "BUTTON_GO 4");
    // The first undo takes back the second action, the next one the entry together with its first
    // action. Learning and giving the action must therefore share one step.
    ASSERT_TRUE(editor.Undo());
    EXPECT_EQ(editor.Map()[0].action, "BUTTON_GO 3");
    ASSERT_TRUE(editor.Undo());
    EXPECT_EQ(editor.Map().Count(), 0);
    EXPECT_FALSE(editor.CanUndo());

    // The action it has already: given, but no step.
    editor.LearnForAction(0, 36, PressRelease, BUTTON, "BUTTON_GO 3");
    editor.LearnForAction(0, 36, PressRelease, BUTTON, "BUTTON_GO 3");
    // One undo has to be enough, since the second call found the action already in place.
    ASSERT_TRUE(editor.Undo());
    EXPECT_FALSE(editor.CanUndo());

    // A fader action takes its playback number with it.
    const LearnResult fader = editor.LearnForAction(0, 7, FaderValue, FADER, "FADER_PLAYBACK_12");
    // Asserted because the index is used to reach into the map right after.
    ASSERT_EQ(fader.outcome, LearnOutcome::Added);
    EXPECT_EQ(editor.Map()[fader.index].kind, FADER);
    EXPECT_EQ(editor.Map()[fader.index].playbackNumber, 12);
    EXPECT_EQ(editor.LearnForAction(16, 7, FaderValue, FADER, "FADER_PLAYBACK_1").outcome, LearnOutcome::Invalid);
}

TEST(MapEditor, UndoAcrossASeriesTakesBackOneEntryAtATime)
{
    MapEditor editor;
    for (int32_t i = 0; i < 10; ++i)
        ASSERT_EQ(editor.LearnForAction(0, 40 + i, PressRelease, BUTTON, wxString::Format("BUTTON_GO %d", i + 1)).outcome,
                  LearnOutcome::Added);
    // After an undo with 9 left, slot 8 is the last one taken and must hold BUTTON_GO 9. Notes
    // rise with the counter, so slots are in the order of learning.
    for (int32_t left = 9; left >= 0; --left)
    {
        ASSERT_TRUE(editor.Undo());
        ASSERT_EQ(editor.Map().Count(), left);
        if (left > 0)
        {
            EXPECT_EQ(editor.Map()[left - 1].action, wxString::Format("BUTTON_GO %d", left));
        }
    }
    EXPECT_FALSE(editor.CanUndo());
    for (int32_t i = 0; i < 10; ++i)
        ASSERT_TRUE(editor.Redo());
    EXPECT_EQ(editor.Map()[9].action, "BUTTON_GO 10");
    EXPECT_EQ(editor.Map()[9].note, 49);
}

// Each operation says what it changed, so the window redraws once and only
// that; what the window has not taken yet adds up.
TEST(MapEditorChanges, EachOperationReportsWhatItChanged)
{
    using Rows = MapChange::Rows;
    MapEditor editor;
    std::vector<MapChange> heard;
    const MapEditor::Subscription listening = editor.Subscribe([&](const MapChange& change) { heard.push_back(change); });
    // Falls back to an empty change when nothing was heard, so a missing report shows up as a
    // failed comparison and not as an access to an empty list.
    const auto last = [&] { return heard.empty() ? MapChange() : heard.back(); };
    // Looks at the latest change and then clears the list, so that the checks for silence further
    // down see only what came after. A row of -1 goes with changes that do not concern one single
    // row.
    const auto expect = [&](const char* what, Rows rows, int32_t row, bool selection, bool document)
    {
        const MapChange change = last();
        EXPECT_EQ(change.rows, rows) << what;
        EXPECT_EQ(change.row, row) << what;
        EXPECT_EQ(change.selection, selection) << what;
        EXPECT_EQ(change.document, document) << what;
        heard.clear();
    };

    editor.Learn(0, 60, PressRelease);
    expect("a new key", Rows::Inserted, 0, true, true);
    // 0/50 sorts before 0/60 and takes slot 0 again, which pushes the first entry to slot 1.
    editor.Learn(0, 50, PressRelease);
    expect("a new key sorted before", Rows::Inserted, 0, true, true);
    editor.Learn(0, 60, PressRelease);
    expect("a key that exists is only selected", Rows::None, -1, true, false);
    editor.Select(1);
    EXPECT_TRUE(heard.empty()) << "selecting the selected entry changes nothing";
    editor.Select(0);
    expect("selecting", Rows::None, -1, true, false);
    // A copy, since the dialog works on the entry as it was opened while the map changes
    // underneath.
    const MidiMapEntry opened = editor.Map()[0];
    editor.SetAction(opened, "BUTTON_GO 3");
    expect("a new action", Rows::Changed, 0, false, true);
    // Reported as the whole list even though one entry changed, because a new mode is a new key
    // and the sort may shift several rows.
    editor.ChangeMode(NoteValue);
    expect("a new mode may move the entry", Rows::Whole, -1, true, true);
    editor.Delete();
    expect("a deleted entry", Rows::Removed, 0, true, true);
    editor.Undo();
    expect("undo", Rows::Whole, -1, true, true);
    editor.Redo();
    expect("redo", Rows::Whole, -1, true, true);
    editor.SetFilePath("/shows/rig.bvmidi");
    expect("a name", Rows::None, -1, false, true);
    editor.MarkSaved();
    expect("saved", Rows::None, -1, false, true);
    EXPECT_FALSE(editor.Learn(99, 60, PressRelease).message.empty());
    EXPECT_TRUE(heard.empty()) << "a refused key changes nothing";
}

TEST(MapEditorChanges, ASubscriptionEndsWhenItGoes)
{
    int32_t first = 0;
    int32_t second = 0;
    // Declared outside the editor's scope so that it outlives the editor, which is the case tested
    // at the end.
    MapEditor::Subscription kept;
    {
        MapEditor editor;
        {
            const MapEditor::Subscription brief = editor.Subscribe([&](const MapChange&) { ++first; });
            kept = editor.Subscribe([&](const MapChange&) { ++second; });
            editor.Learn(0, 60, PressRelease);
        }
        editor.Learn(0, 61, PressRelease);
        // The inner scope has ended, and with it brief: it heard the first learn alone, while kept
        // heard both.
        EXPECT_EQ(first, 1) << "a destroyed subscription hears no more";
        EXPECT_EQ(second, 2) << "a moved one goes on hearing";
        // Moving hands the registration over, so resetting the new owner ends it; kept is then
        // empty and can take another one.
        MapEditor::Subscription moved = std::move(kept);
        moved.Reset();
        editor.Learn(0, 62, PressRelease);
        EXPECT_EQ(second, 2) << "a reset one hears no more";
        kept = editor.Subscribe([&](const MapChange&) { ++second; });
    }
    // The editor is gone: ending the subscription now must touch nothing of it.
    kept.Reset();
    EXPECT_EQ(second, 2);
}

TEST(MapEditorChanges, AReplacedMapWithUnsavedChangesGoesWithTheChange)
{
    MapEditor editor;
    std::vector<MapChange> heard;
    const MapEditor::Subscription listening = editor.Subscribe([&](const MapChange& change) { heard.push_back(change); });

    editor.New();
    EXPECT_TRUE(heard.empty()) << "an empty map without a file stays";
    editor.Learn(0, 60, PressRelease);
    editor.SetFilePath("/shows/rig.bvmidi");
    // Drops the reports of learning and naming, so the single change counted next is the one made
    // by New.
    heard.clear();
    editor.New();
    ASSERT_EQ(heard.size(), 1u);
    ASSERT_TRUE(heard[0].replacedUnsaved);
    // The map replaced without being saved travels with the change, so a listener can still keep a
    // copy; the editor itself is already empty.
    EXPECT_EQ(heard[0].replacedUnsaved->Count(), 1);
    EXPECT_EQ(heard[0].replacedPath, "/shows/rig.bvmidi");
    EXPECT_EQ(heard[0].rows, MapChange::Rows::Whole);

    // A saved map has nothing to keep.
    editor.Learn(0, 61, PressRelease);
    editor.SetFilePath("/shows/other.bvmidi");
    editor.MarkSaved();
    heard.clear();
    editor.Adopt(MidiMap(), "");
    ASSERT_EQ(heard.size(), 1u);
    // The same kind of replacement, but the map equals what was last saved, so nothing would be
    // lost and none is passed on.
    EXPECT_FALSE(heard[0].replacedUnsaved);
}

TEST(MapEditorChanges, WhatTheWindowHasNotTakenAddsUp)
{
    using Rows = MapChange::Rows;
    struct Case
    {
        const char* what;
        std::function<void(MapEditor&)> act;
        Rows rows;
    };
    // Changes add up only as far as one row can describe them. Two insertions fall back to the
    // whole list, while an insertion followed by a selection stays an insertion, and two changes
    // to the same row stay one change.
    const Case cases[] = {
        {"nothing", [](MapEditor&) {}, Rows::None},
        {"one row", [](MapEditor& e) { e.Learn(0, 1, PressRelease); }, Rows::Inserted},
        {"two rows inserted", [](MapEditor& e) { e.Learn(0, 1, PressRelease); e.Learn(0, 2, PressRelease); }, Rows::Whole},
        {"a row and a selection", [](MapEditor& e) { e.Learn(0, 1, PressRelease); e.Learn(0, 1, PressRelease); }, Rows::Inserted},
        {"the same row changed twice",
         [](MapEditor& e)
         {
             e.Learn(0, 1, PressRelease);
             // Throws away the insertion, so that the two changes after it are judged on their
             // own.
             e.TakeChanges();
             const MidiMapEntry opened = e.Map()[0];
             e.SetAction(opened, "BUTTON_GO 1");
             const MidiMapEntry again = e.Map()[0];
             e.SetAction(again, "BUTTON_GO 2");
         },
         Rows::Changed},
    };
    for (const Case& c : cases)
    {
        MapEditor editor;
        c.act(editor);
        EXPECT_EQ(editor.TakeChanges().rows, c.rows) << c.what;
        // Taking also clears, so a second call without an edit in between must come back empty.
        EXPECT_TRUE(editor.TakeChanges().Empty()) << c.what << ": taken once";
    }
}

// An encoder's direction: learned with its first turn's, shown by the
// editor and changed in one step.
TEST(MapEditor, AnEncodersDirectionIsShownAndChangedInOneStep)
{
    MapEditor editor;
    const LearnResult learned = editor.Learn(0, 34, EncoderValue, true);
    ASSERT_EQ(learned.outcome, LearnOutcome::Added);
    EXPECT_TRUE(editor.Map()[learned.index].upOnly);
    EntryEditorView view = ViewOfEntry(editor.Map(), learned.index);
    EXPECT_TRUE(view.directionPanelShown);
    EXPECT_FALSE(view.modePanelShown);
    // 0 is the choice for an encoder learned with upOnly set, 1 the other one.
    EXPECT_EQ(view.directionSelection, 0);

    EXPECT_FALSE(editor.SetEncoderDirection(true)) << "the direction it has: no step";
    EXPECT_TRUE(editor.SetEncoderDirection(false));
    EXPECT_FALSE(editor.Map()[learned.index].upOnly);
    EXPECT_EQ(ViewOfEntry(editor.Map(), learned.index).directionSelection, 1);
    // Goes back to the learned direction and not to an empty map: the change was a step apart from
    // the learning.
    ASSERT_TRUE(editor.Undo());
    EXPECT_TRUE(editor.Map()[learned.index].upOnly);
    ASSERT_TRUE(editor.Undo());
    EXPECT_EQ(editor.Map().Count(), 0) << "learning and the change were a step each";

    // A button has no direction to change.
    editor.Learn(0, 36, PressRelease, true);
    EXPECT_FALSE(ViewOfEntry(editor.Map(), 0).directionPanelShown);
    EXPECT_FALSE(editor.Map()[0].upOnly);
    EXPECT_FALSE(editor.SetEncoderDirection(true));
}

// Each step carries the name the Edit menu shows for it: the operation and
// the entry's key as the list writes it, or the whole map's replacement.
TEST(MapEditor, EachStepIsNamedForUndoAndRedo)
{
    ScratchFolder scratch;
    const wxString file = wxString::FromUTF8(
        WriteFile(scratch, "rig one.bvmidi", FileText({{BUTTON, 3, 7, PressRelease, "BUTTON_DBO"}})));
    MapEditor editor;
    EXPECT_EQ(editor.UndoName(), "");
    EXPECT_EQ(editor.RedoName(), "");
    const MidiMapEntry* opened = nullptr;
    MidiMapEntry copy;
    // Keeps a copy of the selected entry for a later row of the table, as a dialog left open
    // would. The pointer stays valid because it refers to the local copy and not to a slot.
    const auto openFirst = [&]
    {
        copy = editor.Map()[editor.Selection()];
        opened = &copy;
    };
    // The rows share one editor and build on each other, so their order matters. Steps that change
    // nothing must leave the previous name standing: learning 0/36 again still shows "Learn 0/36".
    // An undone step's name moves over to redo, and a new step clears that. Notes are padded to
    // two digits, and a load is named by the file without its folder.
    const struct
    {
        const char* what;
        std::function<void()> step;
        const char* undo;
        const char* redo;
    } steps[] = {
        {"a button learned", [&] { editor.Learn(0, 36, PressRelease); }, "Learn 0/36", ""},
        {"a key learned again is only selected", [&] { editor.Learn(0, 36, PressRelease); }, "Learn 0/36", ""},
        {"a fader learned", [&] { editor.Learn(2, 64, FaderValue); }, "Learn 2/64", ""},
        {"a note number below ten", [&] { editor.Learn(15, 5, PressRelease); }, "Learn 15/05", ""},
        {"deleted", [&] { editor.Delete(); }, "Delete 15/05", ""},
        {"undone", [&] { editor.Undo(); }, "Learn 15/05", "Delete 15/05"},
        {"undone again", [&] { editor.Undo(); }, "Learn 2/64", "Learn 15/05"},
        {"redone", [&] { editor.Redo(); }, "Learn 15/05", "Delete 15/05"},
        {"a new step drops the redo",
         [&]
         {
             editor.Select(0);
             openFirst();
             editor.SetAction(*opened, "BUTTON_GO 3");
         },
         "Set action 0/36", ""},
        {"the action it has already is no step", [&] { editor.SetAction(*opened, "BUTTON_GO 3"); }, "Set action 0/36",
         ""},
        {"a mode", [&] { editor.ChangeMode(NoteValue); }, "Change mode 0/36", ""},
        {"an encoder's direction",
         [&]
         {
             editor.Learn(1, 20, EncoderValue, true);
             editor.SetEncoderDirection(false);
         },
         "Change direction 1/20", ""},
        {"learned for an action", [&] { editor.LearnForAction(4, 1, FaderValue, FADER, "FADER_PLAYBACK_2"); },
         "Learn 4/01", ""},
        {"an existing entry given an action by learning",
         [&] { editor.LearnForAction(0, 36, NoteValue, BUTTON, "BUTTON_DBO"); }, "Set action 0/36", ""},
        {"the map emptied", [&] { editor.New(); }, "Clear", ""},
        {"undone: the map is back", [&] { editor.Undo(); }, "Set action 0/36", "Clear"},
        {"a file loaded", [&] { LoadMapFileInto(file, editor); }, "Load rig one.bvmidi", ""},
        {"a recovered copy taken", [&] { editor.Adopt(MidiMap(), "/shows/rig.bvmidi"); }, "Restore", ""},
        {"saving is no step", [&] { editor.MarkSaved(); }, "Restore", ""},
        {"everything undone", [&] { while (editor.Undo()) {} }, "", "Learn 0/36"},
    };
    for (const auto& s : steps)
    {
        // Names are read after each row, so a row with two calls, such as learning an encoder and
        // then turning its direction, shows only the later one.
        s.step();
        EXPECT_EQ(editor.UndoName(), s.undo) << s.what;
        EXPECT_EQ(editor.RedoName(), s.redo) << s.what;
    }
}
