// The map list's accessible table. GTK asks a widget's class for its
// accessible (the get_accessible vfunc); the class of the grid's cell area is
// the toolkit binding's own container type, shared by every window, so its
// vfunc is wrapped once: the one widget marked here gets our table, every
// other widget what it always got.
//
// Lifetime: the widget holds the table in its qdata until the widget is
// destroyed; the table forgets the grid when the grid is destroyed (its
// wxEVT_DESTROY comes before any of it is torn down) and cells forget the
// table when it drops them, so a reader still holding any of them after the
// window closed gets a defunct object with no rows, never freed memory.
#include "ui/gtk/ListAccessible.h"

#include <algorithm>
#include <vector>

#include <gtk/gtk-a11y.h>
#include <gtk/gtk.h>

namespace
{
// Kept on the heap behind a pointer because GObject allocates instances as zeroed memory and runs
// no C++ constructors; the vectors and default values here need a real `new` and `delete`, which
// the table's init and finalize do.
struct ListTableData
{
    // Not owned. Null before Attach sets it and again after ForgetGrid; the counts then read as
    // zero, and the table and its cells report themselves defunct.
    wxGrid* grid = nullptr;
    // One entry per grid row, each as many cells as columns; a cell is made
    // when a reader first asks for it.
    std::vector<std::vector<AtkObject*>> rows;
    // Column header cells, made on first request like the others but kept apart from `rows`, so
    // inserting, removing or reloading rows leaves them alone. They go when the grid is forgotten.
    std::vector<AtkObject*> headers;
    // The selected row in the grid's current numbering, -1 for none. RowsInserted and RowsRemoved
    // shift it with the rows, so that Selected compares new and old rows in the same numbering.
    int selected = -1;
};
} // namespace

extern "C"
{

    struct KeyloomListTable
    {
        // Must stay the first member: GObject casts between the parent type and this one by
        // reusing the same address. The same holds for the parent in the three structs below.
        GtkWidgetAccessible parent;
        ListTableData* data;
    };

    struct KeyloomListTableClass
    {
        GtkWidgetAccessibleClass parentClass;
    };

    struct KeyloomListCell
    {
        AtkObject parent;
        KeyloomListTable* table; // not owned; cleared when the table drops the cell
        int row;                 // -1 for a column header
        int col;
        gchar* text; // the name last handed out
    };

    struct KeyloomListCellClass
    {
        AtkObjectClass parentClass;
    };

    // Declared ahead because the type macros below name these functions before their bodies
    // appear.
    static void keyloom_list_table_atk_table_init(AtkTableIface* iface);
    static void keyloom_list_table_atk_selection_init(AtkSelectionIface* iface);
    static void keyloom_list_cell_atk_component_init(AtkComponentIface* iface);
    static void keyloom_list_cell_atk_table_cell_init(AtkTableCellIface* iface);

    // The macro writes keyloom_list_table_get_type(), which registers the type on first use, and
    // the `parent_class` pointer used for chaining up. It finds the init and class_init functions
    // by their name prefix, so renaming one of them breaks the build.
    G_DEFINE_TYPE_WITH_CODE(KeyloomListTable, keyloom_list_table, GTK_TYPE_WIDGET_ACCESSIBLE,
                            G_IMPLEMENT_INTERFACE(ATK_TYPE_TABLE, keyloom_list_table_atk_table_init)
                                G_IMPLEMENT_INTERFACE(ATK_TYPE_SELECTION, keyloom_list_table_atk_selection_init))

    G_DEFINE_TYPE_WITH_CODE(KeyloomListCell, keyloom_list_cell, ATK_TYPE_OBJECT,
                            G_IMPLEMENT_INTERFACE(ATK_TYPE_COMPONENT, keyloom_list_cell_atk_component_init)
                                G_IMPLEMENT_INTERFACE(ATK_TYPE_TABLE_CELL, keyloom_list_cell_atk_table_cell_init))
}

namespace
{
// The key under which a widget carries its table. A widget without this entry is treated as any
// other widget by GetAccessible.
GQuark TableQuark()
{
    static const GQuark quark = g_quark_from_static_string("keyloom-list-accessible");
    return quark;
}

// Checked cast: null for a null pointer or an object of another type. GridOf and the two counts
// accept that null, so callers can pass the result straight on.
KeyloomListTable* AsTable(gpointer object)
{
    return G_TYPE_CHECK_INSTANCE_TYPE(object, keyloom_list_table_get_type())
               ? reinterpret_cast<KeyloomListTable*>(object)
               : nullptr;
}

KeyloomListCell* AsCell(gpointer object)
{
    return G_TYPE_CHECK_INSTANCE_TYPE(object, keyloom_list_cell_get_type()) ? reinterpret_cast<KeyloomListCell*>(object)
                                                                            : nullptr;
}

// The single test for whether the grid is still there. Going through it, RowCount and ColumnCount
// turn a forgotten grid into an empty table, so range checks based on them fail before anything
// touches the grid.
wxGrid* GridOf(KeyloomListTable* table)
{
    return table && table->data ? table->data->grid : nullptr;
}

int RowCount(KeyloomListTable* table)
{
    wxGrid* grid = GridOf(table);
    return grid ? grid->GetNumberRows() : 0;
}

int ColumnCount(KeyloomListTable* table)
{
    wxGrid* grid = GridOf(table);
    return grid ? grid->GetNumberCols() : 0;
}

// The cache follows the grid; a change the list did not report (or reported
// late) must not leave a reader on cells past the end.
void MatchRows(KeyloomListTable* table);
void MatchRowsTo(KeyloomListTable* table, int rowCount);

// The reference from g_object_new belongs to the cache that stores the cell, and DropCell gives it
// back. Row -1 marks a column header and picks its role.
AtkObject* NewCell(KeyloomListTable* table, int row, int col)
{
    auto* cell = static_cast<KeyloomListCell*>(g_object_new(keyloom_list_cell_get_type(), nullptr));
    cell->table = table;
    cell->row = row;
    cell->col = col;
    AtkObject* object = ATK_OBJECT(cell);
    atk_object_set_role(object, row < 0 ? ATK_ROLE_COLUMN_HEADER : ATK_ROLE_TABLE_CELL);
    return object;
}

// Tells a reader holding the cell that it is gone, and lets it go.
void DropCell(AtkObject* object)
{
    if (!object)
        return;
    // Cleared before the notification, so a listener that asks the cell for its state while
    // handling it already finds no grid and gets DEFUNCT. The cell may outlive this call if a
    // reader holds its own reference.
    if (KeyloomListCell* cell = AsCell(object))
        cell->table = nullptr;
    atk_object_notify_state_change(object, ATK_STATE_DEFUNCT, TRUE);
    g_object_unref(object);
}

// A cached cell, or nullptr: signals go only to cells a reader has seen.
AtkObject* PeekCell(KeyloomListTable* table, int row, int col)
{
    // Checked against the cache and not the grid, so a row of -1 (no selection) or one past the
    // end simply yields nullptr.
    if (!table || !table->data || row < 0 || row >= static_cast<int>(table->data->rows.size()))
        return nullptr;
    const std::vector<AtkObject*>& cells = table->data->rows[row];
    return col >= 0 && col < static_cast<int>(cells.size()) ? cells[col] : nullptr;
}

// The cell, made on first use; not a new reference.
AtkObject* CellAt(KeyloomListTable* table, int row, int col)
{
    // Brings the cache to the grid's row count first; after the range check below, rows[row] is
    // then sure to exist. With the grid gone both counts are zero and the check returns before
    // `data` is used.
    MatchRows(table);
    if (row < 0 || row >= RowCount(table) || col < 0 || col >= ColumnCount(table))
        return nullptr;
    // A row starts as an empty vector and is widened to the column count when one of its cells is
    // first wanted, so rows nobody reads cost no cells.
    std::vector<AtkObject*>& cells = table->data->rows[row];
    if (static_cast<int>(cells.size()) < ColumnCount(table))
        cells.resize(ColumnCount(table), nullptr);
    if (!cells[col])
        cells[col] = NewCell(table, row, col);
    return cells[col];
}

// Cells carry their own row number, so after rows move every made cell from `from` on must be told
// its new one; otherwise it would give the text and index of another row. Rows before `from` did
// not move.
void Renumber(KeyloomListTable* table, int from)
{
    for (int row = from; row < static_cast<int>(table->data->rows.size()); ++row)
        for (AtkObject* object : table->data->rows[row])
            if (KeyloomListCell* cell = object ? AsCell(object) : nullptr)
                cell->row = row;
}

// Takes the count as an argument because RowsInserted and RowsRemoved must first put the cache at
// the size it had before the grid changed. Surplus rows are dropped from the end with their cells;
// missing rows are added empty. A negative count is taken as zero.
void MatchRowsTo(KeyloomListTable* table, int rowCount)
{
    if (!table || !table->data)
        return;
    std::vector<std::vector<AtkObject*>>& rows = table->data->rows;
    const size_t count = static_cast<size_t>(std::max(0, rowCount));
    while (rows.size() > count)
    {
        for (AtkObject* cell : rows.back())
            DropCell(cell);
        rows.pop_back();
    }
    rows.resize(count);
}

void MatchRows(KeyloomListTable* table)
{
    MatchRowsTo(table, RowCount(table));
}

// Leaves `rows` empty, whatever the grid holds; Reloaded calls MatchRows afterwards to give it its
// rows back, while ForgetGrid leaves it so.
void DropAllCells(KeyloomListTable* table)
{
    for (std::vector<AtkObject*>& cells : table->data->rows)
        for (AtkObject*& cell : cells)
        {
            DropCell(cell);
            cell = nullptr;
        }
    table->data->rows.clear();
}

// The grid is going: the table keeps answering, with no rows.
void ForgetGrid(KeyloomListTable* table)
{
    // May run several times for one table: on the grid's destroy event, on the widget's destroy
    // signal and in finalize. After the first run there is nothing left to drop.
    if (!table || !table->data)
        return;
    DropAllCells(table);
    for (AtkObject*& header : table->data->headers)
    {
        DropCell(header);
        header = nullptr;
    }
    table->data->headers.clear();
    table->data->grid = nullptr;
    table->data->selected = -1;
}

bool ListHasFocus(KeyloomListTable* table)
{
    GtkWidget* widget = gtk_accessible_get_widget(GTK_ACCESSIBLE(table));
    return widget && gtk_widget_has_focus(widget);
}

// Children are numbered row by row. With 4 columns, row 2 and column 1 give 2 * 4 + 1 = 9; going
// back, 9 / 4 = 2 and 9 % 4 = 1. The column headers have no number in this scheme.
gint CellIndex(KeyloomListTable* table, int row, int col)
{
    return row * ColumnCount(table) + col;
}

// Null for a grid that was never attached or whose widget has given up its table, which makes the
// reporting functions at the end do nothing for it. The reference stays with the widget.
KeyloomListTable* TableOfWindow(wxGrid* grid)
{
    if (!grid || !grid->GetGridWindow())
        return nullptr;
    GtkWidget* widget = grid->GetGridWindow()->GetHandle();
    return widget ? static_cast<KeyloomListTable*>(g_object_get_qdata(G_OBJECT(widget), TableQuark())) : nullptr;
}

// --- the widget class's get_accessible, wrapped

using GetAccessibleFn = AtkObject* (*)(GtkWidget*);
// The class's function as it was before Attach replaced it. There is one slot for the whole
// program, so Attach declines a widget class whose function differs from the one saved here.
GetAccessibleFn g_originalGetAccessible = nullptr;

// Runs for every widget of the wrapped class, so the lookup has to be cheap and the fallback has
// to be the saved function. The pointer returned carries no new reference, as GTK expects of this
// vfunc.
AtkObject* GetAccessible(GtkWidget* widget)
{
    if (gpointer table = g_object_get_qdata(G_OBJECT(widget), TableQuark()))
        return ATK_OBJECT(table);
    return g_originalGetAccessible(widget);
}

void OnWidgetDestroy(GtkWidget* widget, gpointer)
{
    // Stealing takes the entry off the widget and leaves its reference with us, to be released
    // below. GTK can emit "destroy" more than once for a widget; the second time nothing is found
    // and the table is not released twice.
    auto* table = static_cast<KeyloomListTable*>(g_object_steal_qdata(G_OBJECT(widget), TableQuark()));
    if (!table)
        return;
    // Done before the widget is unset and the reference released: cells held by a reader point at
    // the table without owning it and must lose that pointer while the table still exists.
    ForgetGrid(table);
    gtk_accessible_set_widget(GTK_ACCESSIBLE(table), nullptr);
    g_object_unref(table);
}
} // namespace

extern "C"
{

    // --- the table

    static void keyloom_list_table_init(KeyloomListTable* table)
    {
        table->data = new ListTableData;
    }

    static void keyloom_list_table_finalize(GObject* object)
    {
        KeyloomListTable* table = AsTable(object);
        // Drops any cells still cached, so that none a reader holds keeps a pointer to this table.
        // The parent's finalize comes last because it ends the object.
        ForgetGrid(table);
        delete table->data;
        table->data = nullptr;
        G_OBJECT_CLASS(keyloom_list_table_parent_class)->finalize(object);
    }

    static void keyloom_list_table_initialize(AtkObject* object, gpointer data)
    {
        // The parent's part runs first, so the role set after it is the one that stays.
        ATK_OBJECT_CLASS(keyloom_list_table_parent_class)->initialize(object, data);
        atk_object_set_role(object, ATK_ROLE_TABLE);
    }

    static gint keyloom_list_table_get_n_children(AtkObject* object)
    {
        KeyloomListTable* table = AsTable(object);
        return RowCount(table) * ColumnCount(table);
    }

    static AtkObject* keyloom_list_table_ref_child(AtkObject* object, gint index)
    {
        KeyloomListTable* table = AsTable(object);
        const int cols = ColumnCount(table);
        // Without columns the division below would be by zero. A valid index is split into row and
        // column, and CellAt refuses rows past the end.
        if (cols == 0 || index < 0)
            return nullptr;
        AtkObject* cell = CellAt(table, index / cols, index % cols);
        // ATK's caller owns what ref_child returns, so it gets a reference of its own beside the
        // cache's.
        return cell ? ATK_OBJECT(g_object_ref(cell)) : nullptr;
    }

    static AtkStateSet* keyloom_list_table_ref_state_set(AtkObject* object)
    {
        AtkStateSet* states = ATK_OBJECT_CLASS(keyloom_list_table_parent_class)->ref_state_set(object);
        // The parent's state set is ours to extend and goes to the caller. Once the grid is gone
        // DEFUNCT is added and the states of a working list are left out.
        if (!GridOf(AsTable(object)))
        {
            atk_state_set_add_state(states, ATK_STATE_DEFUNCT);
            return states;
        }
        atk_state_set_add_state(states, ATK_STATE_FOCUSABLE);
        // A full map holds two thousand cells: readers ask for the ones they need
        // rather than caching the lot.
        atk_state_set_add_state(states, ATK_STATE_MANAGES_DESCENDANTS);
        return states;
    }

    static void keyloom_list_table_class_init(KeyloomListTableClass* klass)
    {
        G_OBJECT_CLASS(klass)->finalize = keyloom_list_table_finalize;
        AtkObjectClass* atk = ATK_OBJECT_CLASS(klass);
        atk->initialize = keyloom_list_table_initialize;
        atk->get_n_children = keyloom_list_table_get_n_children;
        atk->ref_child = keyloom_list_table_ref_child;
        atk->ref_state_set = keyloom_list_table_ref_state_set;
    }

    static AtkObject* table_ref_at(AtkTable* object, gint row, gint col)
    {
        AtkObject* cell = CellAt(AsTable(object), row, col);
        return cell ? ATK_OBJECT(g_object_ref(cell)) : nullptr;
    }

    static gint table_get_index_at(AtkTable* object, gint row, gint col)
    {
        KeyloomListTable* table = AsTable(object);
        if (row < 0 || row >= RowCount(table) || col < 0 || col >= ColumnCount(table))
            return -1;
        return CellIndex(table, row, col);
    }

    static gint table_get_row_at_index(AtkTable* object, gint index)
    {
        KeyloomListTable* table = AsTable(object);
        const int cols = ColumnCount(table);
        // Out-of-range indexes give -1 here and for the column. With 3 rows of 4 columns, 11 is
        // row 2 and 12 is already out.
        return cols > 0 && index >= 0 && index < RowCount(table) * cols ? index / cols : -1;
    }

    static gint table_get_column_at_index(AtkTable* object, gint index)
    {
        KeyloomListTable* table = AsTable(object);
        const int cols = ColumnCount(table);
        return cols > 0 && index >= 0 && index < RowCount(table) * cols ? index % cols : -1;
    }

    static gint table_get_n_rows(AtkTable* object)
    {
        return RowCount(AsTable(object));
    }

    static gint table_get_n_columns(AtkTable* object)
    {
        return ColumnCount(AsTable(object));
    }

    static const gchar* table_get_column_description(AtkTable* object, gint col)
    {
        AtkObject* header = atk_table_get_column_header(object, col);
        // The string belongs to the header cell and lasts until that cell is next asked for its
        // name.
        return header ? atk_object_get_name(header) : nullptr;
    }

    static AtkObject* table_get_column_header(AtkTable* object, gint col)
    {
        KeyloomListTable* table = AsTable(object);
        if (col < 0 || col >= ColumnCount(table))
            return nullptr;
        std::vector<AtkObject*>& headers = table->data->headers;
        if (static_cast<int>(headers.size()) < ColumnCount(table))
            headers.resize(ColumnCount(table), nullptr);
        // Returned without a new reference, unlike table_ref_at: ATK's column header call lends
        // the object, and the cache goes on owning it.
        if (!headers[col])
            headers[col] = NewCell(table, -1, col);
        return headers[col];
    }

    static gboolean table_is_row_selected(AtkTable* object, gint row)
    {
        KeyloomListTable* table = AsTable(object);
        // The test for row >= 0 keeps a row of -1 from matching a `selected` of -1, which means
        // that nothing is selected.
        return GridOf(table) && row >= 0 && row == table->data->selected;
    }

    static gboolean table_is_selected(AtkTable* object, gint row, gint)
    {
        return table_is_row_selected(object, row);
    }

    static gint table_get_selected_rows(AtkTable* object, gint** selected)
    {
        KeyloomListTable* table = AsTable(object);
        const int row = GridOf(table) ? table->data->selected : -1;
        // The stored row is checked against the grid again, since the grid may have shrunk without
        // a report. Such a stale row counts as no selection.
        if (row < 0 || row >= RowCount(table))
        {
            if (selected)
                *selected = nullptr;
            return 0;
        }
        // `selected` may be null when the caller wants just the count, as selection_get_count
        // does. Otherwise the array comes from g_new and is the caller's to free with g_free.
        if (selected)
        {
            *selected = g_new(gint, 1);
            (*selected)[0] = row;
        }
        return 1;
    }

    static void keyloom_list_table_atk_table_init(AtkTableIface* iface)
    {
        iface->ref_at = table_ref_at;
        iface->get_index_at = table_get_index_at;
        iface->get_row_at_index = table_get_row_at_index;
        iface->get_column_at_index = table_get_column_at_index;
        iface->get_n_rows = table_get_n_rows;
        iface->get_n_columns = table_get_n_columns;
        iface->get_column_description = table_get_column_description;
        iface->get_column_header = table_get_column_header;
        iface->is_row_selected = table_is_row_selected;
        iface->is_selected = table_is_selected;
        iface->get_selected_rows = table_get_selected_rows;
    }

    // The selection holds the selected row's cells.
    static gint selection_get_count(AtkSelection* object)
    {
        KeyloomListTable* table = AsTable(object);
        // One selected row counts as all its cells, so with 4 columns the answer is 4, and
        // selection_ref takes 0 to 3 as the column within that row.
        return table_get_selected_rows(ATK_TABLE(object), nullptr) ? ColumnCount(table) : 0;
    }

    static AtkObject* selection_ref(AtkSelection* object, gint i)
    {
        KeyloomListTable* table = AsTable(object);
        if (i < 0 || i >= selection_get_count(object))
            return nullptr;
        AtkObject* cell = CellAt(table, table->data->selected, i);
        return cell ? ATK_OBJECT(g_object_ref(cell)) : nullptr;
    }

    static gboolean selection_is_child_selected(AtkSelection* object, gint index)
    {
        // An index out of range becomes row -1, which table_is_row_selected answers with FALSE.
        return table_is_row_selected(ATK_TABLE(object), table_get_row_at_index(ATK_TABLE(object), index));
    }

    static void keyloom_list_table_atk_selection_init(AtkSelectionIface* iface)
    {
        iface->get_selection_count = selection_get_count;
        iface->ref_selection = selection_ref;
        iface->is_child_selected = selection_is_child_selected;
    }

    // --- the cells

    static void keyloom_list_cell_init(KeyloomListCell* cell)
    {
        cell->table = nullptr;
        cell->row = -1;
        cell->col = -1;
        cell->text = nullptr;
    }

    static void keyloom_list_cell_finalize(GObject* object)
    {
        g_free(AsCell(object)->text);
        G_OBJECT_CLASS(keyloom_list_cell_parent_class)->finalize(object);
    }

    static const gchar* keyloom_list_cell_get_name(AtkObject* object)
    {
        KeyloomListCell* cell = AsCell(object);
        wxGrid* grid = GridOf(cell->table);
        wxString text;
        // The column is checked for headers and cells alike, the row just for cells. A cell whose
        // place or grid is gone keeps an empty text instead of asking the grid for it.
        if (grid && cell->col < grid->GetNumberCols())
        {
            if (cell->row < 0)
                text = grid->GetColLabelValue(cell->col);
            else if (cell->row < grid->GetNumberRows())
                text = grid->GetCellValue(cell->row, cell->col);
        }
        // As the list shows it: padding is for the eye (the mode column's title
        // is a blank), and a reader would say it as "space".
        text.Trim(true).Trim(false);
        // ATK callers do not free the name, so the cell has to keep the copy. The text is read
        // from the grid on every call, which is why RowChanged needs no cache of texts; the
        // pointer handed out before becomes invalid here.
        g_free(cell->text);
        cell->text = g_strdup(text.utf8_str());
        return cell->text;
    }

    static AtkObject* keyloom_list_cell_get_parent(AtkObject* object)
    {
        KeyloomListCell* cell = AsCell(object);
        // Lent without a reference, as ATK's get_parent does; cell_get_table below returns the
        // same table with one, because that call hands ownership over.
        return cell->table ? ATK_OBJECT(cell->table) : nullptr;
    }

    static gint keyloom_list_cell_get_index_in_parent(AtkObject* object)
    {
        KeyloomListCell* cell = AsCell(object);
        // A header is not among the rows times columns that the table counts as its children, so
        // it has no index.
        if (!cell->table || cell->row < 0)
            return -1;
        return CellIndex(cell->table, cell->row, cell->col);
    }

    static AtkStateSet* keyloom_list_cell_ref_state_set(AtkObject* object)
    {
        AtkStateSet* states = atk_state_set_new();
        KeyloomListCell* cell = AsCell(object);
        wxGrid* grid = GridOf(cell->table);
        // A header passes the row test because -1 is below any row count. It then gets the first
        // three states and returns before the ones that need a real row.
        if (!grid || cell->row >= grid->GetNumberRows() || cell->col >= grid->GetNumberCols())
        {
            atk_state_set_add_state(states, ATK_STATE_DEFUNCT);
            return states;
        }
        atk_state_set_add_state(states, ATK_STATE_ENABLED);
        atk_state_set_add_state(states, ATK_STATE_SENSITIVE);
        atk_state_set_add_state(states, ATK_STATE_VISIBLE);
        if (cell->row < 0)
            return states;
        // Goes with MANAGES_DESCENDANTS on the table: it tells a reader that cells come and go and
        // should not be kept for long.
        atk_state_set_add_state(states, ATK_STATE_TRANSIENT);
        atk_state_set_add_state(states, ATK_STATE_SELECTABLE);
        atk_state_set_add_state(states, ATK_STATE_FOCUSABLE);
        // The last argument makes a partly visible cell count as showing, so a row cut by the edge
        // of the list is included.
        if (grid->IsShownOnScreen() && grid->IsVisible(cell->row, cell->col, false))
            atk_state_set_add_state(states, ATK_STATE_SHOWING);
        if (cell->row == cell->table->data->selected)
        {
            atk_state_set_add_state(states, ATK_STATE_SELECTED);
            // The row's first cell is the list's active descendant.
            if (cell->col == 0 && ListHasFocus(cell->table))
                atk_state_set_add_state(states, ATK_STATE_FOCUSED);
        }
        return states;
    }

    static void keyloom_list_cell_class_init(KeyloomListCellClass* klass)
    {
        G_OBJECT_CLASS(klass)->finalize = keyloom_list_cell_finalize;
        AtkObjectClass* atk = ATK_OBJECT_CLASS(klass);
        atk->get_name = keyloom_list_cell_get_name;
        atk->get_parent = keyloom_list_cell_get_parent;
        atk->get_index_in_parent = keyloom_list_cell_get_index_in_parent;
        atk->ref_state_set = keyloom_list_cell_ref_state_set;
    }

    // Where the cell stands, so a reader's magnifier and review cursor find it.
    static void cell_get_extents(AtkComponent* object, gint* x, gint* y, gint* width, gint* height, AtkCoordType coords)
    {
        *x = *y = *width = *height = -1;
        KeyloomListCell* cell = AsCell(object);
        wxGrid* grid = GridOf(cell->table);
        if (!grid || cell->row < 0 || cell->row >= grid->GetNumberRows() || cell->col >= grid->GetNumberCols())
            return;
        // CellToRect gives the place in the whole scrolled content and CalcScrolledPosition takes
        // the scroll offset off: a cell at y 500 in a list scrolled down by 300 is at 200 in the
        // cell area. The grid window, not the grid, converts this to the screen, because the
        // labels shift the cell area inside the grid. Other coordinate types get the position
        // within the cell area.
        const wxRect rect = grid->CellToRect(cell->row, cell->col);
        wxPoint at = grid->CalcScrolledPosition(rect.GetPosition());
        if (coords == ATK_XY_SCREEN)
            at = grid->GetGridWindow()->ClientToScreen(at);
        else if (coords == ATK_XY_WINDOW)
            at = grid->GetGridWindow()->ClientToScreen(at) - wxGetTopLevelParent(grid)->GetScreenPosition();
        *x = at.x;
        *y = at.y;
        *width = rect.width;
        *height = rect.height;
    }

    static void keyloom_list_cell_atk_component_init(AtkComponentIface* iface)
    {
        iface->get_extents = cell_get_extents;
    }

    static gboolean cell_get_position(AtkTableCell* object, gint* row, gint* col)
    {
        KeyloomListCell* cell = AsCell(object);
        // On FALSE `row` and `col` are left as they were, for headers and for cells the table has
        // dropped.
        if (!cell->table || cell->row < 0)
            return FALSE;
        *row = cell->row;
        *col = cell->col;
        return TRUE;
    }

    static gint cell_get_span(AtkTableCell*)
    {
        return 1;
    }

    static gboolean cell_get_row_column_span(AtkTableCell* object, gint* row, gint* col, gint* rowSpan, gint* colSpan)
    {
        *rowSpan = *colSpan = 1;
        return cell_get_position(object, row, col);
    }

    static AtkObject* cell_get_table(AtkTableCell* object)
    {
        KeyloomListCell* cell = AsCell(object);
        return cell->table ? ATK_OBJECT(g_object_ref(cell->table)) : nullptr;
    }

    static GPtrArray* cell_get_column_header_cells(AtkTableCell* object)
    {
        // The array releases its entries when it is freed, so each header put in needs a reference
        // of its own; without it the cache's reference would be used up.
        GPtrArray* headers = g_ptr_array_new_with_free_func(g_object_unref);
        KeyloomListCell* cell = AsCell(object);
        if (cell->table)
            if (AtkObject* header = table_get_column_header(ATK_TABLE(cell->table), cell->col))
                g_ptr_array_add(headers, g_object_ref(header));
        return headers;
    }

    static void keyloom_list_cell_atk_table_cell_init(AtkTableCellIface* iface)
    {
        iface->get_position = cell_get_position;
        iface->get_column_span = cell_get_span;
        iface->get_row_span = cell_get_span;
        iface->get_row_column_span = cell_get_row_column_span;
        iface->get_table = cell_get_table;
        iface->get_column_header_cells = cell_get_column_header_cells;
    }
}

namespace ListAccessible
{
void Attach(wxGrid* grid, const wxString& name)
{
    if (!grid || !grid->GetGridWindow())
        return;
    GtkWidget* widget = grid->GetGridWindow()->GetHandle();
    // A widget that already has a table is left as it is, so a second Attach adds no second table,
    // signal handler or binding.
    if (!widget || g_object_get_qdata(G_OBJECT(widget), TableQuark()))
        return;
    GtkWidgetClass* klass = GTK_WIDGET_GET_CLASS(widget);
    // The class is shared, so after the first list it is already wrapped. Saving the function
    // again would store GetAccessible itself as the original and make it call itself without end.
    if (klass->get_accessible != GetAccessible)
    {
        // One list per window, one widget class for every list.
        if (g_originalGetAccessible && g_originalGetAccessible != klass->get_accessible)
            return;
        g_originalGetAccessible = klass->get_accessible;
        klass->get_accessible = GetAccessible;
    }
    AtkObject* table = ATK_OBJECT(g_object_new(keyloom_list_table_get_type(), "widget", widget, nullptr));
    atk_object_initialize(table, widget);
    atk_object_set_name(table, name.utf8_str());
    AsTable(table)->data->grid = grid;
    // Stored without a destroy function: the reference from g_object_new is now the widget's, and
    // OnWidgetDestroy is what releases it.
    g_object_set_qdata(G_OBJECT(widget), TableQuark(), table);
    g_signal_connect(widget, "destroy", G_CALLBACK(OnWidgetDestroy), nullptr);
    // The grid is torn down before its cell area: from here on the table has
    // no rows rather than reading a grid that is going.
    grid->Bind(wxEVT_DESTROY,
               [grid](wxWindowDestroyEvent& event)
               {
                   // Destroy events travel up from child windows, so one from a child of the grid
                   // must not empty the table. The table is looked up at that moment rather than
                   // captured, since the widget may have released it by then.
                   if (event.GetEventObject() == grid)
                       ForgetGrid(TableOfWindow(grid));
                   event.Skip();
               });
}

// To be called once the grid has its new rows, because the old size is worked out from the present
// one. If 3 rows came in and the grid now has 10, the cache is set to 7 and the 3 empty rows are
// put in at `at`.
void RowsInserted(wxGrid* grid, int row, int count)
{
    KeyloomListTable* table = TableOfWindow(grid);
    if (!table || !GridOf(table) || count <= 0)
        return;
    // The cache as it stood before the grid grew.
    MatchRowsTo(table, RowCount(table) - count);
    std::vector<std::vector<AtkObject*>>& rows = table->data->rows;
    const int at = std::clamp(row, 0, static_cast<int>(rows.size()));
    rows.insert(rows.begin() + at, static_cast<size_t>(count), {});
    MatchRows(table);
    Renumber(table, at);
    // A selected row at or below the insertion moves down: with 3 rows inserted at 2, a selection
    // at 2 becomes 5 and one at 1 stays.
    if (table->data->selected >= at)
        table->data->selected += count;
    // Signals come after cache, row numbers and selection agree with the grid, since a listener
    // may query the table while handling them. The loop below makes the new cells, as each added
    // child is sent with its signal.
    g_signal_emit_by_name(table, "row-inserted", at, count);
    for (int r = at; r < at + count && r < RowCount(table); ++r)
        for (int col = 0; col < ColumnCount(table); ++col)
            g_signal_emit_by_name(table, "children-changed::add", CellIndex(table, r, col), CellAt(table, r, col));
    g_signal_emit_by_name(table, "visible-data-changed");
}

// To be called after the grid has shrunk. If 3 of 10 rows went, the grid now has 7, and the cache
// is set to 10 again so that the old row numbers still fit it.
void RowsRemoved(wxGrid* grid, int row, int count)
{
    KeyloomListTable* table = TableOfWindow(grid);
    if (!table || !GridOf(table) || count <= 0)
        return;
    // The cache as it stood before the grid shrank.
    MatchRowsTo(table, RowCount(table) + count);
    std::vector<std::vector<AtkObject*>>& rows = table->data->rows;
    const int at = std::clamp(row, 0, static_cast<int>(rows.size()));
    const int end = std::min(at + count, static_cast<int>(rows.size()));
    // The indexes the removed cells had, with the column count they had.
    const int cols = ColumnCount(table);
    // Cells never made are passed over, as no reader knows them. The others are announced with
    // their old index before being dropped, while they still belong to the table: row 3, column 1
    // of 4 columns is sent as 13.
    for (int r = at; r < end; ++r)
        for (int col = 0; col < static_cast<int>(rows[r].size()); ++col)
            if (AtkObject* cell = rows[r][col])
            {
                g_signal_emit_by_name(table, "children-changed::remove", r * cols + col, cell);
                DropCell(cell);
            }
    rows.erase(rows.begin() + at, rows.begin() + end);
    MatchRows(table);
    Renumber(table, at);
    int& selected = table->data->selected;
    // If rows 2 to 4 went (`at` 2, `end` 5), a selection at 3 is lost, one at 7 becomes 4 and one
    // at 1 stays.
    if (selected >= at && selected < end)
        selected = -1;
    else if (selected >= end)
        selected -= end - at;
    g_signal_emit_by_name(table, "row-deleted", at, end - at);
    g_signal_emit_by_name(table, "visible-data-changed");
}

void RowChanged(wxGrid* grid, int row)
{
    KeyloomListTable* table = TableOfWindow(grid);
    if (!table || !GridOf(table))
        return;
    MatchRows(table);
    // The cells hold no text of their own to refresh; the notification makes a reader ask for the
    // name again, which then comes from the grid.
    for (int col = 0; col < ColumnCount(table); ++col)
        if (AtkObject* cell = PeekCell(table, row, col))
            g_object_notify(G_OBJECT(cell), "accessible-name");
    g_signal_emit_by_name(table, "visible-data-changed");
}

void Reloaded(wxGrid* grid)
{
    KeyloomListTable* table = TableOfWindow(grid);
    if (!table || !GridOf(table))
        return;
    DropAllCells(table);
    MatchRows(table);
    // The selection is forgotten without signals, its cells having been dropped. A later call to
    // Selected, even for the same row number, then counts as a change and is announced.
    table->data->selected = -1;
    g_signal_emit_by_name(table, "model-changed");
    g_signal_emit_by_name(table, "visible-data-changed");
}

void Selected(wxGrid* grid, int row)
{
    KeyloomListTable* table = TableOfWindow(grid);
    if (!table || !GridOf(table))
        return;
    MatchRows(table);
    // A row outside the grid is taken as no selection, so that passing -1 clears it.
    if (row < 0 || row >= RowCount(table))
        row = -1;
    const int old = table->data->selected;
    if (row == old)
        return;
    // Stored before any signal, so that the states a cell reports agree with the change being
    // announced.
    table->data->selected = row;
    const bool focused = ListHasFocus(table);
    for (int col = 0; col < ColumnCount(table); ++col)
    {
        if (AtkObject* cell = PeekCell(table, old, col))
        {
            atk_object_notify_state_change(cell, ATK_STATE_SELECTED, FALSE);
            if (focused && col == 0)
                atk_object_notify_state_change(cell, ATK_STATE_FOCUSED, FALSE);
        }
    }
    if (row >= 0)
    {
        // Runs before CellAt below, so a first cell made just now gets no SELECTED signal; it
        // reports that state when asked. The focus signals are sent just when the list has the
        // focus.
        for (int col = 0; col < ColumnCount(table); ++col)
            if (AtkObject* cell = PeekCell(table, row, col))
                atk_object_notify_state_change(cell, ATK_STATE_SELECTED, TRUE);
        // The row's first cell stands for the row: a reader announces it,
        // and its neighbours are one step away.
        AtkObject* first = CellAt(table, row, 0);
        if (first && focused)
            atk_object_notify_state_change(first, ATK_STATE_FOCUSED, TRUE);
        if (first)
            g_signal_emit_by_name(table, "active-descendant-changed", first);
    }
    g_signal_emit_by_name(table, "selection-changed");
}
} // namespace ListAccessible
