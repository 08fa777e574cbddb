// Learning an entry into the map list: where the row lands, what it shows,
// what the editor shows, and the validation boxes.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <tuple>
#include <vector>

#include "UiTestSupport.h"
#include "app/Logger.h"
#include "map/EntryText.h"

namespace
{
using Key = std::tuple<int32_t, int32_t, int32_t>; // channel, note, mode

// The two helpers read the map and the grid separately, so a test can tell a wrong map from a list
// that no longer matches it.
class Learning : public EditorWindowTest
{
protected:
    // Keys come back in slot order, so comparing with an expected vector checks the sorting as
    // well as which entries exist.
    std::vector<Key> MapKeys() const
    {
        std::vector<Key> keys;
        for (int32_t i = 0; i < m_frame->CurrentMap().Count(); ++i)
            keys.emplace_back(m_frame->CurrentMap()[i].channel, m_frame->CurrentMap()[i].note, m_frame->CurrentMap()[i].mode);
        return keys;
    }

    // Row i of the grid shows slot i of the map, with nothing left over.
    void ExpectListInStepWithMap() const
    {
        // The row count is asserted first so that the loop asks for no cell beyond the grid. A
        // failed ASSERT leaves only this helper: the calling test is marked as failed but runs on.
        const int32_t count = m_frame->CurrentMap().Count();
        ASSERT_EQ(m_frame->m_mapGrid->GetNumberRows(), count);
        for (int32_t i = 0; i < count; ++i)
        {
            const MidiMapEntry& e = m_frame->CurrentMap()[i];
            EXPECT_EQ(Cell(i, 0), KindText(e.kind)) << "row " << i;
            EXPECT_EQ(Cell(i, 1), KeyText(e.channel, e.note)) << "row " << i;
            EXPECT_EQ(Cell(i, 2), e.action) << "row " << i;
            EXPECT_EQ(Cell(i, 3), ModeWord(e.kind, e.mode)) << "row " << i;
        }
    }
};

TEST_F(Learning, NewRowLandsAtItsSortedPositionAndIsSelected)
{
    struct Case
    {
        // Learned one by one in this order before the key under test, so each of these inserts
        // also goes through LearnEntry.
        std::vector<Key> before;
        Key learned;
        int32_t row;
        std::vector<Key> after;
    };
    // Entries sort by channel, then note, then mode. 0/127 stays ahead of 1/0 because the channel
    // outweighs the note, and 0/5 mode 2 lands between 0/5 mode 0 and 0/9 mode 2 because the note
    // outweighs the mode.
    const Case cases[] = {
        {{}, {0, 60, 0}, 0, {{0, 60, 0}}},
        {{{0, 60, 0}}, {0, 59, 0}, 0, {{0, 59, 0}, {0, 60, 0}}},
        {{{0, 127, 1}}, {1, 0, 0}, 1, {{0, 127, 1}, {1, 0, 0}}},
        {{{0, 5, 0}}, {0, 5, 1}, 1, {{0, 5, 0}, {0, 5, 1}}},
        {{{0, 5, 1}}, {0, 5, 0}, 0, {{0, 5, 0}, {0, 5, 1}}},
        {{{0, 5, 0}, {2, 0, 0}}, {1, 100, 4}, 1, {{0, 5, 0}, {1, 100, 4}, {2, 0, 0}}},
        {{{0, 5, 0}, {0, 9, 2}}, {0, 5, 2}, 1, {{0, 5, 0}, {0, 5, 2}, {0, 9, 2}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "learning " << std::get<0>(c.learned) << "/" << std::get<1>(c.learned)
                                        << " mode " << std::get<2>(c.learned) << " after " << c.before.size());
        wxCommandEvent none;
        // Each case starts from an empty map and an empty list; entries left from the case before
        // would shift the expected row.
        m_frame->NewMap();
        m_frame->RefreshList();
        for (const Key& k : c.before)
            m_frame->LearnEntry(std::get<0>(k), std::get<1>(k), std::get<2>(k));

        m_frame->LearnEntry(std::get<0>(c.learned), std::get<1>(c.learned), std::get<2>(c.learned));

        EXPECT_EQ(MapKeys(), c.after);
        ExpectListInStepWithMap();
        EXPECT_EQ(m_frame->SelectedIndex(), c.row);
        EXPECT_TRUE(m_frame->m_mapGrid->IsInSelection(c.row, 0));
        // The row number alone does not prove that the selection moved. With 0/5 and 2/0 in the
        // map, 2/0 was learned last and is selected at row 1; learning 1/100 puts the new entry at
        // row 1 too. Only the note label, going from 0 to 100, shows that the editor follows the
        // new entry.
        EXPECT_EQ(m_frame->m_noteValue->GetLabel(), wxString::Format("%d", std::get<1>(c.learned)));
    }
}

TEST_F(Learning, RowCellsColoursAndEditorFollowTheKind)
{
    // The background tells the kind: white for a button, light blue for a fader, light red for an
    // encoder.
    const wxColour white(255, 255, 255, 255), lightBlue(224, 224, 255, 255), lightRed(255, 192, 192, 255);
    struct Case
    {
        const char* what;
        Key key;
        int32_t kind; // only for entries put in as a file would
        const char* action;
        // True sends the key through LearnEntry, which must choose kind and action itself. False
        // puts in a ready entry, for a kind or an action that the case sets by hand.
        bool learned;
        const char* kindText;
        const char* keyText;
        wxColour colour;
        const char* noteName;
        bool modePanel;    // else the blank panel
        bool radioEnabled; // meaningful with the mode panel
        // For the button cases this equals the mode, 0 to 3. It is not checked when the mode panel
        // is hidden.
        int radioChoice;
        bool setAction;
    };
    // The note name is the octave, which is the note divided by 12 less 1, then the note within
    // the octave. Note 60 gives 5 - 1 = 4 and remainder 0, so "4/C"; note 7 gives 0 - 1 = -1 and
    // remainder 7, so "-1/G". In the key text a note below 10 gets a leading zero, as in "3/07".
    const Case cases[] = {
        {"button", {0, 60, 0}, BUTTON, "BUTTON_DBO", true, "BUTTON", "0/60", white, "4/C", true, true, 0, true},
        {"fader", {3, 7, 4}, FADER, "FADER_MASTER", true, "FADER", "3/07", lightBlue, "-1/G", false, false, 0, true},
        {"button by note value",
         {15, 127, 1},
         BUTTON,
         "BUTTON_DBO",
         true,
         "BUTTON",
         "15/127",
         white,
         "9/G",
         true,
         true,
         1,
         true},
        {"button by change note",
         {0, 61, 2},
         BUTTON,
         "BUTTON_DBO",
         true,
         "BUTTON",
         "0/61",
         white,
         "4/C#",
         true,
         true,
         2,
         true},
        {"button of mode 3",
         {2, 36, 3},
         BUTTON,
         "BUTTON_GO 1",
         false,
         "BUTTON",
         "2/36",
         white,
         "2/C",
         true,
         false,
         3, // "Detect button change by change mode", greyed
         true},
        {"encoder",
         {1, 16, 5},
         ENCODER,
         "ENCODER_WHEEL",
         false,
         "ENCODER",
         "1/16",
         lightRed,
         "0/E",
         false,
         false,
         0,
         false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        m_frame->NewMap();
        m_frame->RefreshList();
        const auto [channel, note, mode] = c.key;
        if (c.learned)
            m_frame->LearnEntry(channel, note, mode);
        else
        {
            // PutEntry changes only the map, so the list has to be refreshed and the row selected
            // by hand. LearnEntry does both itself.
            PutEntry(channel, note, mode, c.kind, c.action);
            m_frame->RefreshList();
            m_frame->SelectEntry(0);
        }

        ASSERT_EQ(m_frame->m_mapGrid->GetNumberRows(), 1);
        EXPECT_EQ(Cell(0, 0), c.kindText);
        EXPECT_EQ(Cell(0, 1), c.keyText);
        EXPECT_EQ(Cell(0, 2), c.action);
        EXPECT_EQ(Cell(0, 3), ModeWord(c.kind, mode)); // "press/release", "fader", ...
        for (int col = 0; col < 4; ++col)
            EXPECT_EQ(m_frame->m_mapGrid->GetCellBackgroundColour(0, col), c.colour) << "column " << col;
        // For a learned entry this checks the kind derived from the mode: 0, 1 and 2 make a
        // button, 4 makes a fader.
        EXPECT_EQ(m_frame->CurrentMap()[0].kind, c.kind);

        EXPECT_EQ(m_frame->SelectedIndex(), 0);
        EXPECT_EQ(m_frame->m_channelValue->GetLabel(), wxString::Format("%d", channel));
        EXPECT_EQ(m_frame->m_noteValue->GetLabel(), wxString::Format("%d", note));
        EXPECT_EQ(m_frame->m_noteNameValue->GetLabel(), c.noteName);
        EXPECT_EQ(m_frame->m_actionValue->GetLabel(), c.action);
        EXPECT_EQ(m_frame->m_modePanel->IsShown(), c.modePanel);
        // An encoder shows its direction in the mode box's place.
        EXPECT_EQ(m_frame->m_directionPanel->IsShown(), c.kind == ENCODER);
        // Exactly one of the three panels shows: the mode box for a button, the direction for an
        // encoder, the blank one for a fader.
        EXPECT_EQ(m_frame->m_modeBlankPanel->IsShown(), !c.modePanel && c.kind != ENCODER);
        if (c.modePanel)
        {
            EXPECT_EQ(m_frame->m_modeRadio->IsEnabled(), c.radioEnabled);
            EXPECT_EQ(m_frame->m_modeRadio->GetSelection(), c.radioChoice);
            // The fourth choice appears only for an entry that already has ChangeMode. The box is
            // disabled in that case, so the mode can be seen but not picked.
            EXPECT_EQ(m_frame->m_modeRadio->IsItemShown(3), mode == ChangeMode);
        }
        EXPECT_EQ(m_frame->m_setActionButton->IsEnabled(), c.setAction);
    }
}

TEST_F(Learning, AnExistingKeyIsOnlySelected)
{
    m_frame->LearnEntry(0, 60, 0);
    m_frame->LearnEntry(0, 61, 0);
    // The action is changed in a copy and handed back through SetMap. Learning gives a new button
    // BUTTON_DBO, so a different action here reveals whether learning the key again overwrites the
    // entry.
    MidiMap map = m_frame->CurrentMap();
    map[0].action = "BUTTON_GO 3";
    m_frame->SetMap(map);
    // Selecting the other row first makes the move to row 0 visible; otherwise a LearnEntry that
    // did nothing could pass.
    m_frame->SelectEntry(1);
    EXPECT_EQ(m_frame->SelectedIndex(), 1);

    m_frame->LearnEntry(0, 60, 0);

    EXPECT_EQ(m_frame->CurrentMap().Count(), 2);
    EXPECT_EQ(m_frame->m_mapGrid->GetNumberRows(), 2);
    EXPECT_EQ(m_frame->SelectedIndex(), 0);
    EXPECT_TRUE(m_frame->m_mapGrid->IsInSelection(0, 0));
    EXPECT_FALSE(m_frame->m_mapGrid->IsInSelection(1, 0));
    EXPECT_EQ(m_frame->CurrentMap()[0].action, "BUTTON_GO 3");
    EXPECT_EQ(m_frame->m_actionValue->GetLabel(), "BUTTON_GO 3");
    ExpectListInStepWithMap();
}

// The window's MIDI time on a clock the test moves.
class LearningOnAClock : public Learning
{
protected:
    // The clock is set before the base SetUp, so whatever runs there already sees the test's time.
    // The lambda holds this fixture's pointer and the clock belongs to the class, not to one
    // window, so TearDown must take it out again, after the base has finished and before the
    // fixture is destroyed.
    void SetUp() override
    {
        keyloomFrame::UseMidiClock([this] { return m_nowMs; });
        Learning::SetUp();
    }
    void TearDown() override
    {
        Learning::TearDown();
        keyloomFrame::UseMidiClock(nullptr);
    }
    int64_t m_nowMs = 1000000;
};

// A full map refuses a new key without a box (a controller may go on
// sending), says so in the status bar, and logs the refusal at most once a
// second, so a flood of keys cannot flood the log.
TEST_F(LearningOnAClock, AFullTableRefusesANewKeyAndSaysSo)
{
    ScratchFolder dir;
    const wxString logFile = dir.File("keyloom.log");
    Logger::SetLogFile(logFile);
    // The file is opened anew at each call, so the count includes what was logged since the last
    // one.
    const auto logLines = [&logFile]
    {
        std::vector<std::string> lines;
        std::ifstream in(logFile.fn_str());
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    };

    // Fills the map in sorted order, so slot i holds channel i / 128 and note i % 128. The 500
    // entries end at 3/115, since 3 * 128 + 115 = 499, which leaves every key of channel 15 new.
    for (int32_t i = 0; i < MidiMap::SIZE; ++i)
        PutEntry(i / 128, i % 128, 0, BUTTON, "BUTTON_DBO");
    m_frame->RefreshList();
    ASSERT_EQ(m_frame->m_mapGrid->GetNumberRows(), MidiMap::SIZE);
    m_frame->SelectEntry(7);
    const std::vector<Key> before = MapKeys();
    EXPECT_EQ(m_frame->m_statusBar->GetStatusText(2), "");

    // The guard of the fixture fails the test if any box appears.
    m_frame->LearnEntry(15, 0, 0);
    m_frame->LearnEntry(15, 1, 0);

    EXPECT_EQ(MapKeys(), before);
    EXPECT_EQ(m_frame->m_mapGrid->GetNumberRows(), MidiMap::SIZE);
    EXPECT_EQ(m_frame->SelectedIndex(), 7);
    EXPECT_EQ(m_frame->m_statusBar->GetStatusText(2), "The map is full (500 entries)");
    std::vector<std::string> lines = logLines();
    ASSERT_EQ(lines.size(), 1u) << "the second refusal came within the second";
    EXPECT_NE(lines[0].find(" WARN  The map is full (500 entries): channel 15 note 0 mode 0 not learned"),
              std::string::npos)
        << lines[0];

    // A second later the next refusal is logged again.
    m_nowMs += 999;
    m_frame->LearnEntry(15, 3, 0);
    ASSERT_EQ(logLines().size(), 1u) << "a refusal within the second was logged";
    // The second counts from the last logged refusal, not from the last refusal. This one comes 1
    // ms after the unlogged one but 1000 ms after the logged one, so it is written. Each attempt
    // uses its own note, so the line shows which one was logged.
    m_nowMs += 1;
    m_frame->LearnEntry(15, 2, 4);
    lines = logLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[1].find("channel 15 note 2 mode 4 not learned"), std::string::npos) << lines[1];

    // An existing key is still found and selected in a full table.
    m_frame->LearnEntry(3, 115, 0);
    EXPECT_EQ(m_frame->SelectedIndex(), 499);

    // With room again the note goes.
    Press(m_frame->m_deleteButton);
    EXPECT_EQ(m_frame->m_statusBar->GetStatusText(2), "");
}

TEST_F(Learning, OutOfRangeValuesShowTheFirstFailingCheckOnly)
{
    struct Case
    {
        Key key;
        const char* message;
    };
    // The checks run channel, note, mode, and the first failure ends them: 16/200 mode 9 breaks
    // all three and reports the channel, 15/128 mode 7 reports the note. The single-fault cases
    // sit just outside each range. The messages are compared exactly, including the space at the
    // end.
    const Case cases[] = {
        {{16, 0, 0}, "Error midi channel must be between 0-15 "},
        {{-1, 0, 0}, "Error midi channel must be between 0-15 "},
        {{16, 200, 9}, "Error midi channel must be between 0-15 "},
        {{0, 128, 0}, "Error midi note must be between 0-127 "},
        {{0, -1, 0}, "Error midi note must be between 0-127 "},
        {{15, 128, 7}, "Error midi note must be between 0-127 "},
        {{0, 0, 6}, "Error data error "},
        {{0, 0, -1}, "Error data error "},
    };
    m_frame->LearnEntry(0, 60, 0);
    m_frame->LearnEntry(3, 7, 4);
    // Row 0 is selected so that the editor shows note 60; a rejected key must leave both the
    // selection and that label alone.
    m_frame->SelectEntry(0);
    const std::vector<Key> before = MapKeys();

    for (const Case& c : cases)
    {
        const auto [channel, note, mode] = c.key;
        SCOPED_TRACE(testing::Message() << channel << "/" << note << " mode " << mode);
        std::vector<SeenBox> seen;
        wxTEST_DIALOG(m_frame->LearnEntry(channel, note, mode), ExpectMessageBox(seen));

        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].caption, "ERROR");
        EXPECT_EQ(seen[0].message, c.message);
        EXPECT_TRUE(seen[0].style & wxOK);
        EXPECT_TRUE(seen[0].style & wxICON_INFORMATION);
        EXPECT_EQ(MapKeys(), before);
        ExpectListInStepWithMap();
        EXPECT_EQ(m_frame->SelectedIndex(), 0);
        EXPECT_EQ(m_frame->m_noteValue->GetLabel(), "60");
    }
}

TEST_F(Learning, ValidValuesShowNoBox)
{
    // The lowest and the highest value of each range, and mode 3 between them. Only Invalid is
    // ruled out here; the fixture's guard catches a box.
    for (const Key& k : {Key{0, 0, 0}, Key{15, 127, 5}, Key{7, 64, 3}})
        EXPECT_NE(m_frame->LearnEntry(std::get<0>(k), std::get<1>(k), std::get<2>(k)).outcome, LearnOutcome::Invalid);
}

// Learning sizes only the new row; a refresh measures the whole table. The
// user must not be able to tell which of the two ran.
TEST_F(Learning, LearnedRowsAreSizedAsARefreshSizesThem)
{
    wxGrid* grid = m_frame->m_mapGrid;
    m_frame->LearnEntry(0, 5, 0);
    m_frame->LearnEntry(3, 7, 4);
    m_frame->LearnEntry(15, 127, 0);
    // An action longer than the column heading, inserted as learning does.
    MidiMap map = m_frame->CurrentMap();
    // 1/1 sorts between 0/5 and 3/07, so the row goes into the middle of the list. The long action
    // must be in the adopted map before InsertListRow, which is given only the slot number.
    const int32_t slot = map.AddLearnedEntry(1, 1, 0);
    ASSERT_GE(slot, 0);
    map[slot].action = "BUTTON_EXECUTOR_LINE_01";
    m_frame->AdoptMap(map);
    m_frame->InsertListRow(slot);
    // Pending events are handled before measuring, here and after the refresh, so that both sets
    // of sizes are taken from a settled layout.
    Pump();
    std::vector<int> widths, heights;
    for (int col = 0; col < 4; ++col)
        widths.push_back(grid->GetColSize(col));
    for (int row = 0; row < grid->GetNumberRows(); ++row)
        heights.push_back(grid->GetRowSize(row));
    const wxSize size = grid->GetSize();
    const wxRect rect = grid->GetRect();

    m_frame->RefreshList();
    Pump();

    for (int col = 0; col < 4; ++col)
        EXPECT_EQ(grid->GetColSize(col), widths[col]) << "column " << col;
    for (int row = 0; row < grid->GetNumberRows(); ++row)
        EXPECT_EQ(grid->GetRowSize(row), heights[row]) << "row " << row;
    EXPECT_EQ(grid->GetSize(), size);
    EXPECT_EQ(grid->GetRect(), rect);
    // The widest action is not cut off.
    EXPECT_GT(grid->GetColSize(2), grid->GetTextExtent("BUTTON_EXECUTOR_LINE_01").GetWidth());
}
} // namespace
