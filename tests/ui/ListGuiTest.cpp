// Selecting entries in the list with the mouse and the keyboard, and the
// "Delete" and "New" commands.
#include <gtest/gtest.h>

#include <wx/uiaction.h>

#include "UiTestSupport.h"

namespace
{
// Fills the editor's map by learning four entries, then selects and deletes through simulated
// mouse, keyboard, button and menu input. The outcome is read from three places that have to
// agree: the map itself, the rows of the grid and the labels of the entry editor. KeysInMap and
// KeysInList give the first two as text in the same form, so that one expected list can serve for
// both. Indices in the tests are positions after sorting, not the order of learning.
class MapList : public EditorWindowTest
{
protected:
    // Three buttons and a fader: 0/10, 0/20, 1/05 (fader), 2/00.
    void LearnFour()
    {
        // Learned out of key order, so the expected order also depends on sorting: the fader is
        // learned third and ends up at index 2, while 0/10 is learned last and comes first.
        m_frame->LearnEntry(0, 20, 0);
        m_frame->LearnEntry(2, 0, 1);
        m_frame->LearnEntry(1, 5, 4);
        m_frame->LearnEntry(0, 10, 0);
    }

    // Reads the text of column 1 from the grid, so a row that was not refreshed shows up as a
    // difference from KeysInMap.
    std::vector<wxString> KeysInList() const
    {
        std::vector<wxString> keys;
        for (int row = 0; row < m_frame->m_mapGrid->GetNumberRows(); ++row)
            keys.push_back(Cell(row, 1));
        return keys;
    }

    // Builds the key from the numbers in the map, with the note padded to two digits as the grid
    // shows it: channel 1, note 5 gives "1/05". Reading 0 to Count() - 1 relies on the used
    // entries being packed at the front.
    std::vector<wxString> KeysInMap() const
    {
        std::vector<wxString> keys;
        for (int32_t i = 0; i < m_frame->CurrentMap().Count(); ++i)
            keys.push_back(wxString::Format("%d/%02d", m_frame->CurrentMap()[i].channel, m_frame->CurrentMap()[i].note));
        return keys;
    }

    // CellToRect gives a position in the whole, unscrolled grid. The scroll offset is taken off
    // before the conversion to screen coordinates, which the mouse simulator needs. The conversion
    // goes through the grid window, since cell positions do not count the row and column labels.
    wxPoint CellOnScreen(int row, int col) const
    {
        wxGrid* grid = m_frame->m_mapGrid;
        const wxRect rect = grid->CellToRect(row, col);
        const wxPoint centre =
            grid->CalcScrolledPosition(rect.GetPosition() + wxPoint(rect.width / 2, rect.height / 2));
        return grid->GetGridWindow()->ClientToScreen(centre);
    }
};

TEST_F(MapList, AClickOnACellAndTheArrowKeysSelectThatRowsEntry)
{
    LearnFour();
    // Simulated input goes to whatever window is in front at that spot, so the frame has to be on
    // top first.
    m_frame->Raise();
    Pump(std::chrono::milliseconds(100));

    wxUIActionSimulator sim;
    sim.MouseMove(CellOnScreen(2, 2));
    Pump(std::chrono::milliseconds(50));
    sim.MouseClick();
    // Simulated input arrives through the event queue, so the selection is polled for. The test
    // stops here on failure, because the labels below would belong to another entry.
    ASSERT_TRUE(WaitFor([&] { return m_frame->SelectedIndex() == 2; })) << m_frame->SelectedIndex();
    EXPECT_EQ(m_frame->m_channelValue->GetLabel(), "1");
    EXPECT_EQ(m_frame->m_noteValue->GetLabel(), "5");
    // Note 5 lies in the lowest octave, shown as -1, and F is five semitones above C.
    EXPECT_EQ(m_frame->m_noteNameValue->GetLabel(), "-1/F");
    EXPECT_EQ(m_frame->m_actionValue->GetLabel(), "FADER_MASTER");
    // A fader has no choice in the mode box, so the blank panel stands in its place.
    EXPECT_TRUE(m_frame->m_modeBlankPanel->IsShown());
    EXPECT_FALSE(m_frame->m_modePanel->IsShown());

    // The keyboard moves the grid cursor only; it reaches the same selection.
    m_frame->m_mapGrid->GetGridWindow()->SetFocus();
    Pump(std::chrono::milliseconds(50));
    sim.Char(WXK_DOWN);
    ASSERT_TRUE(WaitFor([&] { return m_frame->SelectedIndex() == 3; })) << m_frame->SelectedIndex();
    EXPECT_EQ(m_frame->m_channelValue->GetLabel(), "2");
    EXPECT_EQ(m_frame->m_noteValue->GetLabel(), "0");
    EXPECT_EQ(m_frame->m_actionValue->GetLabel(), "BUTTON_DBO");
    EXPECT_TRUE(m_frame->m_modePanel->IsShown());
    // 2/00 was learned with mode 1, which is also its position in the radio box.
    EXPECT_EQ(m_frame->m_modeRadio->GetSelection(), 1);
    EXPECT_TRUE(m_frame->m_mapGrid->IsInSelection(3, 0));

    // Two steps from row 3 pass over the fader and end on row 1, so the wait is for the final
    // index.
    sim.Char(WXK_UP);
    sim.Char(WXK_UP);
    ASSERT_TRUE(WaitFor([&] { return m_frame->SelectedIndex() == 1; })) << m_frame->SelectedIndex();
    EXPECT_EQ(m_frame->m_noteValue->GetLabel(), "20");

    // Choosing a mode in the radio box changes the selected entry's mode,
    // which stays selected wherever the new mode sorts it.
    m_frame->m_modeRadio->SetSelection(2);
    // The event a user's click would cause is built by hand. HandleWindowEvent runs the handlers
    // before it returns, so no wait is needed afterwards.
    wxCommandEvent radio(wxEVT_RADIOBOX, m_frame->m_modeRadio->GetId());
    radio.SetEventObject(m_frame->m_modeRadio);
    radio.SetInt(2);
    m_frame->m_modeRadio->HandleWindowEvent(radio);
    EXPECT_EQ(m_frame->CurrentMap().Count(), 4);
    // The index is used as a subscript next, and -1 would mean that nothing is selected.
    ASSERT_GE(m_frame->SelectedIndex(), 0);
    EXPECT_EQ(m_frame->CurrentMap()[m_frame->SelectedIndex()].mode, 2);
    EXPECT_EQ(m_frame->m_noteValue->GetLabel(), "20");
    EXPECT_EQ(m_frame->m_modeRadio->GetSelection(), 2);
}

TEST_F(MapList, DeleteRemovesTheSelectedEntryAndShowsTheOneThatTookItsPlace)
{
    struct Case
    {
        const char* what;
        int32_t selected;
        std::vector<wxString> keys;
        int32_t selectedAfter;
        const char* noteAfter;
    };
    // The selection keeps its index if an entry moved up into it: deleting index 1 brings 1/05
    // there, so note 5 is shown. After deleting index 3 of four, the last index is 2, and the
    // selection falls back to that.
    const Case cases[] = {
        {"first", 0, {"0/20", "1/05", "2/00"}, 0, "20"},
        {"middle", 1, {"0/10", "1/05", "2/00"}, 1, "5"},
        {"last", 3, {"0/10", "0/20", "1/05"}, 2, "5"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Starts from an empty map, so the entries left by the previous case do not count.
        ChooseMenu("New");
        LearnFour();
        m_frame->SelectEntry(c.selected);

        Press(m_frame->m_deleteButton);

        EXPECT_EQ(KeysInMap(), c.keys);
        EXPECT_EQ(KeysInList(), c.keys);
        // Three entries remain at 0 to 2, so slot 3 has to be back to an unused entry with the
        // default action.
        EXPECT_FALSE(m_frame->CurrentMap()[3].inUse);
        EXPECT_EQ(m_frame->CurrentMap()[3].action, "BUTTON_DBO");
        EXPECT_EQ(m_frame->SelectedIndex(), c.selectedAfter);
        EXPECT_TRUE(m_frame->m_mapGrid->IsInSelection(c.selectedAfter, 0));
        EXPECT_EQ(m_frame->m_noteValue->GetLabel(), c.noteAfter);
        // The rows that moved up keep their own colours.
        for (int row = 0; row < 3; ++row)
            EXPECT_EQ(m_frame->m_mapGrid->GetCellBackgroundColour(row, 0),
                      Cell(row, 0) == "FADER" ? wxColour(224, 224, 255) : *wxWHITE);
    }
}

TEST_F(MapList, DeleteRemovesTheOnlyEntryToo)
{
    m_frame->LearnEntry(3, 7, 4);
    // Starting from a fader means the blank panel is showing, so the editor check below also
    // proves that the mode panel comes back.
    ASSERT_TRUE(m_frame->m_modeBlankPanel->IsShown());

    Press(m_frame->m_deleteButton);

    EXPECT_EQ(m_frame->CurrentMap().Count(), 0);
    EXPECT_EQ(m_frame->m_mapGrid->GetNumberRows(), 0);
    EXPECT_EQ(m_frame->SelectedIndex(), -1);
    ExpectEditorAtStart();

    // Nothing left to delete: nothing happens.
    Press(m_frame->m_deleteButton);
    EXPECT_EQ(m_frame->SelectedIndex(), -1);
}

TEST_F(MapList, DeleteWithNothingSelectedDoesNothing)
{
    LearnFour();
    // A load leaves the list filled and nothing selected.
    m_frame->SetMap(m_frame->CurrentMap()); // taken over as a whole: nothing selected
    // Taken after SetMap, so the comparison covers just what the button press does.
    const std::vector<wxString> before = KeysInMap();

    Press(m_frame->m_deleteButton);

    EXPECT_EQ(KeysInMap(), before);
    EXPECT_EQ(KeysInList(), before);
    EXPECT_EQ(m_frame->SelectedIndex(), -1);
    ExpectEditorAtStart();
}

TEST_F(MapList, NewEmptiesTheListAndTheEditor)
{
    LearnFour();
    m_frame->SelectEntry(2);
    // Makes sure the editor really shows an entry, or finding it empty later would prove nothing.
    ASSERT_EQ(m_frame->m_actionValue->GetLabel(), "FADER_MASTER");

    ChooseMenu("New");

    EXPECT_EQ(m_frame->CurrentMap().Count(), 0);
    EXPECT_EQ(m_frame->m_mapGrid->GetNumberRows(), 0);
    EXPECT_EQ(m_frame->SelectedIndex(), -1);
    ExpectEditorAtStart();
}

// A load empties the map with NewMap(), fills it and refreshes the list: the
// editor must not go on showing the entry selected before.
TEST_F(MapList, RefreshingAfterANewMapLeavesNothingSelected)
{
    LearnFour();
    m_frame->SelectEntry(2);

    // The order matters: PutEntry adds to the current map and leaves the grid alone, so the rows
    // match the map again after RefreshList.
    m_frame->NewMap();
    PutEntry(5, 1, 0, ENCODER, "ENCODER_WHEEL");
    PutEntry(4, 1, 4, FADER, "FADER_PLAYBACK_3");
    m_frame->RefreshList();

    // 5/01 was put in first, but PutEntry sorts the map, so 4/01 takes row 0.
    EXPECT_EQ(KeysInList(), (std::vector<wxString>{"4/01", "5/01"}));
    EXPECT_EQ(Cell(0, 2), "FADER_PLAYBACK_3");
    EXPECT_EQ(m_frame->m_mapGrid->GetCellBackgroundColour(1, 3), wxColour(255, 192, 192));
    EXPECT_EQ(m_frame->SelectedIndex(), -1);
    // The grid keeps a selection of its own, which could stay highlighted even with the frame's
    // index at -1.
    EXPECT_FALSE(m_frame->m_mapGrid->IsSelection());
    ExpectEditorAtStart();
}
} // namespace
