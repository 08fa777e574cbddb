// The map list as a screen reader reads it: the ATK table of the grid's cell
// area, its cells and selection, as the list is emptied, filled, changed and
// as its window goes away with a reader still holding on.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <gtk/gtk.h>

#include "UiTestSupport.h"

namespace
{
using Rows = std::vector<std::vector<std::string>>;

// A null object and an object without a name both give an empty string, so callers may pass what a
// lookup returned without checking it first.
std::string NameOf(AtkObject* object)
{
    const gchar* name = object ? atk_object_get_name(object) : nullptr;
    return name ? name : "";
}

// ATK hands out a state set the caller owns, so it is released here. It is fetched anew on each
// call and thus shows the state of this moment.
bool HasState(AtkObject* object, AtkStateType state)
{
    AtkStateSet* states = atk_object_ref_state_set(object);
    const bool has = atk_state_set_contains_state(states, state);
    g_object_unref(states);
    return has;
}

// What the table told a listening reader, in order.
struct Heard
{
    // One string per signal: "row-inserted 0 1" is the name, the first row and the number of rows;
    // "active 1 FADER" is the row and the name of the cell.
    std::vector<std::string> events;
};

// The data pointer is the Heard that Listen connected. The name of the signal comes in as an
// argument because a handler is not told which signal called it.
void OnRows(AtkObject*, gint row, gint count, gpointer data, const char* what)
{
    static_cast<Heard*>(data)->events.push_back(std::string(what) + " " + std::to_string(row) + " " +
                                                std::to_string(count));
}

// The parameters must match those of the signal, as GLib calls the handler through an untyped
// pointer. That is why each row signal has its own small function with its name filled in.
void OnRowInserted(AtkObject* table, gint row, gint count, gpointer data)
{
    OnRows(table, row, count, data, "row-inserted");
}

void OnRowDeleted(AtkObject* table, gint row, gint count, gpointer data)
{
    OnRows(table, row, count, data, "row-deleted");
}

void OnModelChanged(AtkObject*, gpointer data)
{
    static_cast<Heard*>(data)->events.push_back("model-changed");
}

// The row stays -1 when there is no child or it is not a table cell, so such an event is still
// recorded and shows up in a comparison. ATK gives both coordinates, but the row is the one
// written down.
void OnActiveDescendant(AtkObject*, gpointer child, gpointer data)
{
    gint row = -1;
    gint col = -1;
    if (child && ATK_IS_TABLE_CELL(child))
        atk_table_cell_get_position(ATK_TABLE_CELL(child), &row, &col);
    static_cast<Heard*>(data)->events.push_back("active " + std::to_string(row) + " " + NameOf(ATK_OBJECT(child)));
}

// The tests compare two views of one list: ReadRows and SelectedRows go through ATK as a reader
// would, ShownRows goes through the grid. Heard adds the signals sent in between.
class ListAccessible : public EditorWindowTest
{
protected:
    // The object belongs to the grid's cell area, not to the grid as a whole. It is looked up
    // through m_frame each time and comes without a reference, so a test that outlives the window
    // must take one of its own.
    AtkObject* TableObject() const
    {
        return gtk_widget_get_accessible(m_frame->m_mapGrid->GetGridWindow()->GetHandle());
    }
    AtkTable* Table() const { return ATK_TABLE(TableObject()); }

    Rows ReadRows() const
    {
        Rows rows;
        for (int row = 0; row < atk_table_get_n_rows(Table()); ++row)
        {
            rows.emplace_back();
            for (int col = 0; col < atk_table_get_n_columns(Table()); ++col)
            {
                // atk_table_ref_at returns a reference the caller owns; without the unref below
                // each cell read would leak.
                AtkObject* cell = atk_table_ref_at(Table(), row, col);
                rows.back().push_back(NameOf(cell));
                g_object_unref(cell);
            }
        }
        return rows;
    }

    // The grid's cells as the user sees them, trimmed as a reader says them.
    Rows ShownRows() const
    {
        Rows rows;
        for (int row = 0; row < m_frame->m_mapGrid->GetNumberRows(); ++row)
        {
            rows.emplace_back();
            // The text is turned into UTF-8 because ATK names are UTF-8, so the two tables can be
            // compared byte for byte.
            for (int col = 0; col < m_frame->m_mapGrid->GetNumberCols(); ++col)
                rows.back().push_back(std::string(Cell(row, col).Strip(wxString::both).utf8_str()));
        }
        return rows;
    }

    // For each row, whether all of its cells (true) or none (false) say
    // selected; a row with some of each fails.
    std::vector<bool> RowsMarkedSelected() const
    {
        std::vector<bool> marked;
        for (int row = 0; row < atk_table_get_n_rows(Table()); ++row)
        {
            int selected = 0;
            for (int col = 0; col < atk_table_get_n_columns(Table()); ++col)
            {
                AtkObject* cell = atk_table_ref_at(Table(), row, col);
                selected += HasState(cell, ATK_STATE_SELECTED) ? 1 : 0;
                g_object_unref(cell);
            }
            // Selection goes by whole rows: a row must have none or all of its cells marked. A
            // mixed row fails here and is then returned as selected.
            EXPECT_TRUE(selected == 0 || selected == atk_table_get_n_columns(Table())) << "row " << row;
            marked.push_back(selected > 0);
        }
        return marked;
    }

    std::vector<int> SelectedRows() const
    {
        // ATK allocates the array and the caller frees it. Starting from null keeps the empty case
        // well defined: no rows give an empty range, and g_free accepts null.
        gint* rows = nullptr;
        const gint count = atk_table_get_selected_rows(Table(), &rows);
        std::vector<int> selected(rows, rows + count);
        g_free(rows);
        return selected;
    }

    // The signals keep the address of heard, so it must live until StopListening has been called
    // or the table is gone.
    void Listen(Heard& heard)
    {
        g_signal_connect(TableObject(), "row-inserted", G_CALLBACK(OnRowInserted), &heard);
        g_signal_connect(TableObject(), "row-deleted", G_CALLBACK(OnRowDeleted), &heard);
        g_signal_connect(TableObject(), "model-changed", G_CALLBACK(OnModelChanged), &heard);
        g_signal_connect(TableObject(), "active-descendant-changed", G_CALLBACK(OnActiveDescendant), &heard);
    }

    // Finds the handlers by their data pointer, so one call removes the four that Listen connected
    // for this Heard.
    void StopListening(Heard& heard) { g_signal_handlers_disconnect_by_data(TableObject(), &heard); }
};

TEST_F(ListAccessible, AnEmptyListIsATableWithHeadersAndNoRows)
{
    AtkObject* table = TableObject();
    ASSERT_TRUE(ATK_IS_TABLE(table));
    EXPECT_EQ(atk_object_get_role(table), ATK_ROLE_TABLE);
    EXPECT_EQ(NameOf(table), "Map entries");
    EXPECT_EQ(atk_table_get_n_rows(Table()), 0);
    EXPECT_EQ(atk_object_get_n_accessible_children(table), 0);
    // A position that does not exist gives null rather than a cell. In an empty table this already
    // holds for 0, 0, and likewise for the first child and the first selected item.
    EXPECT_EQ(atk_table_ref_at(Table(), 0, 0), nullptr);
    EXPECT_EQ(atk_object_ref_accessible_child(table, 0), nullptr);
    EXPECT_TRUE(SelectedRows().empty());
    EXPECT_EQ(atk_selection_get_selection_count(ATK_SELECTION(table)), 0);
    EXPECT_EQ(atk_selection_ref_selection(ATK_SELECTION(table), 0), nullptr);

    std::vector<std::string> headers;
    for (int col = 0; col < atk_table_get_n_columns(Table()); ++col)
    {
        const gchar* text = atk_table_get_column_description(Table(), col);
        // A missing description is written as "(none)" to tell it from the fourth column, whose
        // heading exists but is empty.
        headers.push_back(text ? text : "(none)");
    }
    EXPECT_EQ(headers, (std::vector<std::string>{"Type", "Note", "Action to execute", ""}));
    EXPECT_EQ(NameOf(atk_table_get_column_header(Table(), 1)), "Note");
    // Columns count from 0 to 3, so 4 is the first one past the end.
    EXPECT_EQ(atk_table_get_column_header(Table(), 4), nullptr);
}

TEST_F(ListAccessible, TheRowsCellsAndSelectionFollowLearningSelectingAndDeleting)
{
    Heard heard;
    Listen(heard);
    m_frame->LearnEntry(0, 20, 0);
    m_frame->LearnEntry(1, 5, 4);  // a fader
    m_frame->LearnEntry(0, 10, 0); // sorts first: the others move down a row

    const Rows rows = ReadRows();
    EXPECT_EQ(rows, ShownRows());
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0][1], "0/10");
    EXPECT_EQ(rows[1][1], "0/20");
    EXPECT_EQ(rows[2][0], "FADER");
    EXPECT_EQ(rows[2][3], "fader");
    // Each learned entry gives the insertion first and then the new active row, so a reader knows
    // of the row before it is sent there. The rows are those at the time: 0/20 goes in at 0, 1/5
    // after it at 1, and 0/10 at 0 again.
    EXPECT_EQ(heard.events, (std::vector<std::string>{"row-inserted 0 1", "active 0 BUTTON", "row-inserted 1 1",
                                                      "active 1 FADER", "row-inserted 0 1", "active 0 BUTTON"}));

    // The children, in reading order, are the same cells row by row; each
    // knows its place.
    AtkObject* table = TableObject();
    // 3 rows of 4 cells. Child i is row i / 4, column i % 4, so child 7 is the last cell of row 1.
    ASSERT_EQ(atk_object_get_n_accessible_children(table), 12);
    for (int i = 0; i < 12; ++i)
    {
        AtkObject* child = atk_object_ref_accessible_child(table, i);
        EXPECT_EQ(NameOf(child), rows[i / 4][i % 4]) << i;
        EXPECT_EQ(atk_object_get_role(child), ATK_ROLE_TABLE_CELL);
        EXPECT_EQ(atk_object_get_index_in_parent(child), i);
        EXPECT_EQ(atk_object_get_parent(child), table);
        // Deprecated in ATK, still what the AT-SPI bridge asks.
        G_GNUC_BEGIN_IGNORE_DEPRECATIONS
        EXPECT_EQ(atk_table_get_row_at_index(Table(), i), i / 4);
        EXPECT_EQ(atk_table_get_column_at_index(Table(), i), i % 4);
        G_GNUC_END_IGNORE_DEPRECATIONS
        g_object_unref(child);
    }

    // The selection the list shows is the one a reader hears.
    EXPECT_EQ(SelectedRows(), std::vector<int>{0});
    // ATK reports the selection twice, as a list of rows and as a state on each cell. Both are
    // checked, since a reader may ask for either.
    EXPECT_EQ(RowsMarkedSelected(), (std::vector<bool>{true, false, false}));
    heard.events.clear();
    m_frame->SelectEntry(2);
    EXPECT_EQ(SelectedRows(), std::vector<int>{2});
    EXPECT_EQ(RowsMarkedSelected(), (std::vector<bool>{false, false, true}));
    EXPECT_EQ(heard.events, std::vector<std::string>{"active 2 FADER"});
    // The selection is counted in cells, so one selected row of four columns counts as 4.
    EXPECT_EQ(atk_selection_get_selection_count(ATK_SELECTION(table)), 4);

    // The last row deleted, with a reader still holding one of its cells.
    AtkObject* held = atk_table_ref_at(Table(), 2, 2);
    // The events so far are dropped, so that the first one left is the answer to the deletion.
    heard.events.clear();
    Press(m_frame->m_deleteButton);
    EXPECT_EQ(ReadRows(), ShownRows());
    EXPECT_EQ(atk_table_get_n_rows(Table()), 2);
    EXPECT_EQ(atk_table_ref_at(Table(), 2, 0), nullptr);
    // The reference keeps the cell object alive but not its place in the table: it turns defunct
    // and loses its name and its parent.
    EXPECT_TRUE(HasState(held, ATK_STATE_DEFUNCT));
    EXPECT_EQ(NameOf(held), "");
    EXPECT_EQ(atk_object_get_parent(held), nullptr);
    g_object_unref(held);
    ASSERT_FALSE(heard.events.empty());
    // Just the first event is fixed. What follows depends on which row the list selects next.
    EXPECT_EQ(heard.events.front(), "row-deleted 2 1");
    // The row selected after a deletion is taken from the frame, with a negative index standing
    // for none; what matters here is that ATK says the same.
    const int selected = m_frame->SelectedIndex();
    EXPECT_EQ(SelectedRows(), selected >= 0 ? std::vector<int>{selected} : std::vector<int>{});

    // A changed row is read anew.
    m_frame->SelectEntry(0);
    m_frame->m_modeRadio->SetSelection(1);
    // SetSelection on a radio box sends no event, so the event a click would cause is built and
    // sent by hand.
    wxCommandEvent mode(wxEVT_RADIOBOX, m_frame->m_modeRadio->GetId());
    mode.SetInt(1);
    m_frame->m_modeRadio->HandleWindowEvent(mode);
    EXPECT_EQ(ReadRows(), ShownRows());
    EXPECT_EQ(ReadRows()[0][3], "note value");

    // Emptied from the end and from the front.
    while (m_frame->CurrentMap().Count() > 0)
    {
        // Deleting row 0 moves the remaining rows up, so the two tables are compared after each
        // step and not just at the end.
        m_frame->SelectEntry(0);
        Press(m_frame->m_deleteButton);
        EXPECT_EQ(ReadRows(), ShownRows());
    }
    EXPECT_EQ(atk_object_get_n_accessible_children(table), 0);
    EXPECT_TRUE(SelectedRows().empty());
    EXPECT_EQ(atk_selection_ref_selection(ATK_SELECTION(table), 0), nullptr);
    StopListening(heard);
}

TEST_F(ListAccessible, NewRebuildsTheTableAndDropsTheOldCells)
{
    m_frame->LearnEntry(0, 20, 0);
    m_frame->LearnEntry(0, 30, 0);
    AtkObject* held = atk_table_ref_at(Table(), 1, 1);
    EXPECT_EQ(NameOf(held), "0/30");
    Heard heard;
    Listen(heard);
    ChooseMenu("New");
    Pump();
    EXPECT_EQ(atk_table_get_n_rows(Table()), 0);
    EXPECT_TRUE(HasState(held, ATK_STATE_DEFUNCT));
    EXPECT_EQ(NameOf(held), "");
    g_object_unref(held);
    // The signal is searched for anywhere in the list, so other events around it do not matter.
    EXPECT_NE(std::find(heard.events.begin(), heard.events.end(), "model-changed"), heard.events.end());
    StopListening(heard);
}

// A reader may ask about the list after its window closed: it gets a table
// with no rows and defunct cells, not freed memory (the sanitizer build runs
// this too).
TEST_F(ListAccessible, AReaderHoldingTheTableAfterTheWindowClosedGetsNoRows)
{
    m_frame->LearnEntry(0, 20, 0);
    m_frame->LearnEntry(1, 5, 4);
    // The table and the header are borrowed pointers and need a reference of their own to outlast
    // the window; the cell from atk_table_ref_at already has one.
    AtkObject* table = ATK_OBJECT(g_object_ref(TableObject()));
    AtkObject* cell = atk_table_ref_at(ATK_TABLE(table), 1, 2);
    AtkObject* header = ATK_OBJECT(g_object_ref(atk_table_get_column_header(ATK_TABLE(table), 0)));
    ASSERT_NE(cell, nullptr);

    CloseFrame(m_frame);

    // From here on the test uses the three held objects alone, because TableObject and Table would
    // go through the closed frame.
    EXPECT_EQ(atk_table_get_n_rows(ATK_TABLE(table)), 0);
    EXPECT_EQ(atk_object_get_n_accessible_children(table), 0);
    EXPECT_EQ(atk_table_ref_at(ATK_TABLE(table), 0, 0), nullptr);
    EXPECT_EQ(atk_table_get_column_description(ATK_TABLE(table), 0), nullptr);
    EXPECT_EQ(atk_selection_get_selection_count(ATK_SELECTION(table)), 0);
    EXPECT_TRUE(HasState(table, ATK_STATE_DEFUNCT));
    EXPECT_TRUE(HasState(cell, ATK_STATE_DEFUNCT));
    EXPECT_EQ(NameOf(cell), "");
    EXPECT_EQ(NameOf(header), "");
    gint x = 0;
    gint y = 0;
    gint width = 0;
    gint height = 0;
    atk_component_get_extents(ATK_COMPONENT(cell), &x, &y, &width, &height, ATK_XY_SCREEN);
    // The variables started at 0, so -1 must come from the call: it is the way ATK says that no
    // extent is known.
    EXPECT_EQ(width, -1);
    g_object_unref(header);
    g_object_unref(cell);
    g_object_unref(table);
}
} // namespace
