// "SetAction": the list the dialog offers, the preselection, and what the
// choice changes in the entry, the list and the editor.
#include <gtest/gtest.h>

#include <functional>

#include <wx/listbox.h>

#include "UiTestSupport.h"
#include "ui/DialogActions.h"

namespace
{
struct ListSeen
{
    std::vector<wxString> items;
    int selected = wxNOT_FOUND;
    wxString chosen; // what the dialog gives back
    wxSize size;
};

// Opens the dialog as ShowModal() does, remembers its list, optionally picks
// another item as a click would, runs something while the dialog is open,
// and closes it with the given button.
class ChooseAction : public wxExpectModalBase<DialogActions, ChooseAction>
{
public:
    ChooseAction(int pick, int result = wxID_OK, ListSeen* seen = nullptr, std::function<void()> whileOpen = {})
        : m_pick(pick), m_result(result), m_seen(seen), m_whileOpen(std::move(whileOpen))
    {
    }

protected:
    int OnInvoked(DialogActions* dialog) const override
    {
        dialog->InitDialog();
        const auto lists = FindChildren<wxListBox>(dialog);
        EXPECT_EQ(lists.size(), 1u);
        if (lists.size() != 1)
            return wxID_CANCEL;
        wxListBox* list = lists[0];
        if (m_seen)
        {
            m_seen->items.clear();
            for (unsigned int i = 0; i < list->GetCount(); ++i)
                m_seen->items.push_back(list->GetString(i));
            m_seen->selected = list->GetSelection();
            m_seen->size = dialog->GetSize();
        }
        if (m_whileOpen)
            m_whileOpen();
        if (m_pick >= 0)
        {
            list->SetSelection(m_pick);
            wxCommandEvent click(wxEVT_LISTBOX, list->GetId());
            click.SetEventObject(list);
            click.SetInt(m_pick);
            list->HandleWindowEvent(click);
        }
        // The name the dialog gives back is the row the user sees chosen.
        const int row = list->GetSelection();
        EXPECT_EQ(dialog->ChosenAction(), row == wxNOT_FOUND ? wxString() : list->GetString(row));
        if (m_seen)
            m_seen->chosen = dialog->ChosenAction();
        return m_result;
    }

private:
    int m_pick;
    int m_result;
    ListSeen* m_seen;
    std::function<void()> m_whileOpen;
};

class SetAction : public EditorWindowTest
{
protected:
    void ChooseVia(const ChooseAction& expectation) { wxTEST_DIALOG(Press(m_frame->m_setActionButton), expectation); }

    static std::vector<wxString> Items(const wxArrayString& names) { return {names.begin(), names.end()}; }
    int IndexOf(const wxArrayString& names, const wxString& name) const { return names.Index(name); }
};

TEST_F(SetAction, EachKindGetsItsOwnListInCatalogueOrder)
{
    m_frame->LearnEntry(0, 1, 0);
    m_frame->LearnEntry(0, 2, 4);
    PutEntry(0, 3, 5, ENCODER, "ENCODER_WHEEL");
    m_frame->RefreshList();

    ListSeen button, fader, encoder;
    m_frame->SelectEntry(0);
    ChooseVia(ChooseAction(-1, wxID_CANCEL, &button));
    m_frame->SelectEntry(1);
    ChooseVia(ChooseAction(-1, wxID_CANCEL, &fader));
    // The button is disabled for encoders; pressed anyway, the list is empty
    // and "Ok" changes nothing.
    m_frame->SelectEntry(2);
    EXPECT_FALSE(m_frame->m_setActionButton->IsEnabled());
    ChooseVia(ChooseAction(-1, wxID_OK, &encoder));

    EXPECT_EQ(button.items, Items(m_frame->GetButtonActions()));
    EXPECT_EQ(button.items.size(), 353u);
    EXPECT_EQ(fader.items, Items(m_frame->GetFaderActions()));
    EXPECT_EQ(fader.items.size(), 31u);
    EXPECT_TRUE(encoder.items.empty());
    EXPECT_EQ(encoder.selected, wxNOT_FOUND);
    EXPECT_EQ(encoder.chosen, "");
    EXPECT_EQ(m_frame->CurrentMap()[2].action, "ENCODER_WHEEL");
    EXPECT_GE(button.size.GetWidth(), 300);
    EXPECT_GE(button.size.GetHeight(), 300);
}

TEST_F(SetAction, TheCurrentActionIsPreselectedWhateverItsLetterCase)
{
    const struct
    {
        int32_t kind;
        const char* action;
        const char* preselected;
    } cases[] = {
        {BUTTON, "BUTTON_DBO", "BUTTON_DBO"},
        {BUTTON, "button_go 7", "BUTTON_GO 7"},
        {BUTTON, "Button_Executor_03_05", "BUTTON_EXECUTOR_03_05"},
        {BUTTON, "NOT_AN_ACTION", "BUTTON_PAGEDOWN"},
        {BUTTON, "FADER_MASTER", "BUTTON_PAGEDOWN"},
        {FADER, "fader_playback_30", "FADER_PLAYBACK_30"},
        {FADER, "BUTTON_DBO", "FADER_MASTER"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.action);
        ChooseMenu("New");
        PutEntry(1, 1, c.kind == FADER ? 4 : 0, c.kind, c.action);
        m_frame->RefreshList();
        m_frame->SelectEntry(0);

        // "Ok" without touching the list confirms the item shown.
        ListSeen seen;
        ChooseVia(ChooseAction(-1, wxID_OK, &seen));

        ASSERT_NE(seen.selected, wxNOT_FOUND);
        EXPECT_EQ(seen.items[static_cast<size_t>(seen.selected)], c.preselected);
        EXPECT_EQ(seen.chosen, c.preselected);
        EXPECT_EQ(m_frame->CurrentMap()[0].action, c.preselected);
        EXPECT_EQ(Cell(0, 2), c.preselected);
        EXPECT_EQ(m_frame->m_actionValue->GetLabel(), c.preselected);
    }
}

TEST_F(SetAction, TheChosenActionShowsInTheListAndTheEditorAtOnce)
{
    m_frame->LearnEntry(0, 1, 0);
    m_frame->LearnEntry(0, 2, 0);
    m_frame->SelectEntry(1);
    const int widthBefore = m_frame->m_mapGrid->GetColSize(2);

    ChooseVia(ChooseAction(IndexOf(m_frame->GetButtonActions(), "BUTTON_EXECUTOR_LINE_01")));

    EXPECT_EQ(m_frame->CurrentMap()[1].action, "BUTTON_EXECUTOR_LINE_01");
    EXPECT_EQ(Cell(1, 2), "BUTTON_EXECUTOR_LINE_01");
    EXPECT_EQ(m_frame->m_actionValue->GetLabel(), "BUTTON_EXECUTOR_LINE_01");
    EXPECT_EQ(m_frame->CurrentMap()[0].action, "BUTTON_DBO");
    EXPECT_EQ(Cell(0, 2), "BUTTON_DBO");
    // The longer name is not cut off.
    EXPECT_GT(m_frame->m_mapGrid->GetColSize(2), widthBefore);
    EXPECT_EQ(m_frame->SelectedIndex(), 1);
}

// Given to a second control, an action is taken and named as a conflict.
TEST_F(SetAction, AnActionAlreadyOnAnotherControlIsTakenAndSaidSo)
{
    m_frame->LearnEntry(0, 1, 0);
    m_frame->LearnEntry(0, 2, 0);
    const int go3 = IndexOf(m_frame->GetButtonActions(), "BUTTON_GO 3");
    m_frame->SelectEntry(0);
    ChooseVia(ChooseAction(go3));
    EXPECT_EQ(m_frame->m_mapGrid->GetRowLabelValue(0), "1");
    m_frame->SelectEntry(1);
    ChooseVia(ChooseAction(go3));
    EXPECT_EQ(m_frame->CurrentMap()[1].action, "BUTTON_GO 3");
    EXPECT_EQ(m_frame->StatusText(2), "BUTTON_GO 3 is also on 0/01");
    EXPECT_EQ(m_frame->m_mapGrid->GetRowLabelValue(0), wxString::FromUTF8("\u26A0 1"));
    EXPECT_EQ(m_frame->m_mapGrid->GetRowLabelValue(1), wxString::FromUTF8("\u26A0 2"));
}

TEST_F(SetAction, AFadersPlaybackNumberFollowsTheChosenName)
{
    m_frame->LearnEntry(2, 7, 4);
    const struct
    {
        const char* action;
        int32_t playback;
    } cases[] = {{"FADER_PLAYBACK_12", 12}, {"FADER_MASTER", 0}, {"FADER_PLAYBACK_1", 1}, {"FADER_PLAYBACK_30", 30}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.action);
        ChooseVia(ChooseAction(IndexOf(m_frame->GetFaderActions(), c.action)));
        EXPECT_EQ(m_frame->CurrentMap()[0].action, c.action);
        EXPECT_EQ(m_frame->CurrentMap()[0].playbackNumber, c.playback);
        EXPECT_EQ(Cell(0, 2), c.action);
        EXPECT_EQ(m_frame->m_actionValue->GetLabel(), c.action);
    }
}

TEST_F(SetAction, CancelAfterPickingAnotherItemChangesNothing)
{
    m_frame->LearnEntry(2, 7, 4);
    ChooseVia(ChooseAction(5, wxID_CANCEL));
    EXPECT_EQ(m_frame->CurrentMap()[0].action, "FADER_MASTER");
    EXPECT_EQ(m_frame->CurrentMap()[0].playbackNumber, 0);
    EXPECT_EQ(Cell(0, 2), "FADER_MASTER");
    EXPECT_EQ(m_frame->m_actionValue->GetLabel(), "FADER_MASTER");
}

TEST_F(SetAction, WithNothingSelectedNoDialogOpens)
{
    m_frame->LearnEntry(0, 1, 0);
    ChooseMenu("New");
    m_frame->LearnEntry(0, 1, 0);
    m_frame->SetMap(m_frame->CurrentMap()); // taken over as a whole: nothing selected

    // The fixture's guard fails the test if a dialog appears.
    Press(m_frame->m_setActionButton);

    EXPECT_EQ(m_frame->CurrentMap()[0].action, "BUTTON_DBO");
}

// MIDI learning goes on while the dialog is open: a fader learned then lands
// before the button being edited and takes the selection. The choice still
// goes to the button, from the button list, in the button's own row.
TEST_F(SetAction, AnEntryLearnedWhileTheDialogIsOpenDoesNotTakeTheChoice)
{
    m_frame->LearnEntry(0, 50, 0);
    m_frame->LearnEntry(0, 60, 0);
    m_frame->SelectEntry(0);

    const int pick = IndexOf(m_frame->GetButtonActions(), "BUTTON_GO 3");
    ASSERT_GT(pick, 30); // beyond the fader list: a wrong list would not even have it
    ChooseVia(ChooseAction(pick, wxID_OK, nullptr, [this] { m_frame->LearnEntry(0, 10, 4); }));

    ASSERT_EQ(m_frame->CurrentMap().Count(), 3);
    EXPECT_EQ(m_frame->CurrentMap()[0].kind, FADER);
    EXPECT_EQ(m_frame->CurrentMap()[0].action, "FADER_MASTER");
    EXPECT_EQ(m_frame->CurrentMap()[0].playbackNumber, 0);
    EXPECT_EQ(Cell(0, 2), "FADER_MASTER");
    EXPECT_EQ(m_frame->CurrentMap()[1].note, 50);
    EXPECT_EQ(m_frame->CurrentMap()[1].action, "BUTTON_GO 3");
    EXPECT_EQ(Cell(1, 2), "BUTTON_GO 3");
    EXPECT_EQ(m_frame->CurrentMap()[2].action, "BUTTON_DBO");
    EXPECT_EQ(Cell(2, 2), "BUTTON_DBO");
    // The editor goes on showing the fader that learning selected.
    EXPECT_EQ(m_frame->SelectedIndex(), 0);
    EXPECT_EQ(m_frame->m_actionValue->GetLabel(), "FADER_MASTER");
}

TEST_F(SetAction, AnEntryGoneWhileTheDialogIsOpenChangesNothing)
{
    m_frame->LearnEntry(0, 50, 0);
    m_frame->LearnEntry(0, 60, 0);
    m_frame->SelectEntry(0);

    ChooseVia(ChooseAction(7, wxID_OK, nullptr, [this] { Press(m_frame->m_deleteButton); }));

    ASSERT_EQ(m_frame->CurrentMap().Count(), 1);
    EXPECT_EQ(m_frame->CurrentMap()[0].note, 60);
    EXPECT_EQ(m_frame->CurrentMap()[0].action, "BUTTON_DBO");
    EXPECT_EQ(Cell(0, 2), "BUTTON_DBO");
}

// The grid's cursor is where the arrow keys start from, and the columns must
// not show which path changed the list: after learning, Delete and SetAction
// both are as a full refresh of the same map leaves them.
TEST_F(SetAction, CursorAndColumnWidthsAfterLearnDeleteAndSetActionAreAsARefreshMakesThem)
{
    wxGrid* grid = m_frame->m_mapGrid;
    const auto widths = [grid]
    {
        std::vector<int> seen;
        for (int col = 0; col < grid->GetNumberCols(); ++col)
            seen.push_back(grid->GetColSize(col));
        return seen;
    };
    const auto expectAsRefresh = [&](const char* step)
    {
        EXPECT_EQ(grid->GetGridCursorRow(), m_frame->SelectedIndex()) << step;
        const std::vector<int> before = widths();
        const int32_t selected = m_frame->SelectedIndex();
        m_frame->RefreshList();
        EXPECT_EQ(widths(), before) << step;
        EXPECT_EQ(m_frame->SelectedIndex(), selected) << step;
    };
    const int longName = IndexOf(m_frame->GetButtonActions(), "BUTTON_EXECUTOR_LINE_16");
    const int shortName = IndexOf(m_frame->GetButtonActions(), "BUTTON_DBO");
    ASSERT_GE(longName, 0);
    ASSERT_GE(shortName, 0);

    PutEntry(0, 10, 0, BUTTON, "BUTTON_EXECUTOR_LINE_16");
    PutEntry(0, 20, 0, BUTTON, "BUTTON_GO 3");
    PutEntry(0, 30, 0, BUTTON, "BUTTON_EXECUTOR_LINE_15");
    m_frame->RefreshList();
    m_frame->SelectEntry(0);

    m_frame->LearnEntry(0, 35, 0);
    ASSERT_EQ(m_frame->SelectedIndex(), 3);
    expectAsRefresh("learn");

    // The widest name goes, another as wide stays.
    m_frame->SelectEntry(0);
    Press(m_frame->m_deleteButton);
    expectAsRefresh("delete, column as wide");

    // The last long name becomes a short one: the column narrows.
    m_frame->SelectEntry(1);
    ASSERT_EQ(m_frame->CurrentMap()[1].action, "BUTTON_EXECUTOR_LINE_15");
    const int wide = grid->GetColSize(2);
    ChooseVia(ChooseAction(shortName));
    ASSERT_EQ(m_frame->CurrentMap()[1].action, "BUTTON_DBO");
    const int narrow = grid->GetColSize(2);
    EXPECT_LT(narrow, wide);
    expectAsRefresh("set a shorter action");

    // A long name given and its row deleted: the column narrows again.
    m_frame->SelectEntry(2);
    ChooseVia(ChooseAction(longName));
    EXPECT_GT(grid->GetColSize(2), narrow);
    expectAsRefresh("set a longer action");
    Press(m_frame->m_deleteButton);
    EXPECT_EQ(grid->GetColSize(2), narrow);
    expectAsRefresh("delete the widest");
}
} // namespace
