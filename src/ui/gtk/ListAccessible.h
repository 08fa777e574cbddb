// The map list as a screen reader meets it: a table of rows and cells. The
// grid draws its cells itself, so the toolkit would expose its cell area as
// one nameless panel; this gives that area an accessible table of our own
// whose cells read their texts from the grid as it shows them. The list code
// tells it when rows come and go and which row is selected.
#pragma once

#include <wx/grid.h>
#include <wx/string.h>

namespace ListAccessible
{
// Makes the grid's cell area a table named `name` for screen readers. Call
// once, right after the grid is created: the toolkit keeps the first
// accessible it hands out for a widget. Does nothing without GTK's
// accessibility (no grid window handle).
void Attach(wxGrid* grid, const wxString& name);

// The grid has gained `count` rows at `row` (already filled).
void RowsInserted(wxGrid* grid, int row, int count);
// The grid has lost `count` rows at `row`.
void RowsRemoved(wxGrid* grid, int row, int count);
// The cells of `row` show other texts.
void RowChanged(wxGrid* grid, int row);
// Every row was rebuilt: nothing a reader holds of the old rows stays true.
void Reloaded(wxGrid* grid);
// The selected row (-1 for none): its cells are selected, and a reader
// announces it as the list's active row.
void Selected(wxGrid* grid, int row);
} // namespace ListAccessible
