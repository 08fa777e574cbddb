/*
 * Keeps a searchable list in step with the chosen name. A row on screen is not an index into the
 * full list, so ShowNames rebuilds the list box and the table m_shown together, and the selection
 * handlers translate rows through that table. The result is m_selection, the one value that
 * ChosenAction and ChooseSelected rely on. Typing filters the names and passes through ShowNames
 * again, while the arrow keys move the selection with the focus still in the search field.
 */
#include "ui/DialogActions.h"

#include "ui/Accessibility.h"

#include <algorithm>
#include <numeric>

#include "map/ActionFilter.h"

DialogActions::DialogActions(wxWindow* parent, const wxArrayString& names, const wxString& current)
    : DialogActionsBase(parent, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                        wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_names(names), m_current(current)
{
    SetAccessibleName(this, _("Actions"));
    SetAccessibleName(m_filterText, _("Search actions"));
    SetAccessibleName(m_actionList, _("Actions"));
}

void DialogActions::OnInitDialog(wxInitDialogEvent& event)
{
    std::vector<int32_t> all(m_names.GetCount());
    std::iota(all.begin(), all.end(), 0);

    int preselected = wxNOT_FOUND;
    // An empty current name skips the search, and the first match wins. With the names Play, Stop,
    // Cue and the current name "stop", preselected becomes 1.
    for (size_t i = 0; !m_current.empty() && i < m_names.GetCount(); ++i)
    {
        if (m_names[i].IsSameAs(m_current, false))
        {
            preselected = static_cast<int>(i);
            break;
        }
    }
    if (preselected == wxNOT_FOUND && !m_names.IsEmpty())
        preselected = 0;
    ShowNames(all, preselected);
    m_filterText->SetFocus();
    event.Skip();
}

// m_selection points into the full list and not into the rows shown, so the answer does not depend
// on the filter.
wxString DialogActions::ChosenAction() const
{
    return m_selection >= 0 ? m_names[static_cast<size_t>(m_selection)] : wxString();
}

// Each index must be valid in m_names. With indices {4, 7} and row 1, the second line is selected
// and m_selection becomes 7; a row past the end counts as none.
void DialogActions::ShowNames(const std::vector<int32_t>& indices, int row)
{
    m_shown = indices;
    wxArrayString names;
    names.Alloc(indices.size());
    for (const int32_t index : indices)
        names.Add(m_names[static_cast<size_t>(index)]);
    // Must be paired with the Thaw below, so no return may come between them, or the list would
    // stop repainting.
    m_actionList->Freeze();
    m_actionList->Clear();
    if (!names.IsEmpty())
        m_actionList->Insert(names, 0);
    if (row != wxNOT_FOUND && row < static_cast<int>(m_shown.size()))
    {
        m_actionList->SetSelection(row);
        m_actionList->EnsureVisible(row);
        // Selecting from code sends no list event, so without this "Ok" on
        // the item shown would report nothing chosen.
        m_selection = m_shown[static_cast<size_t>(row)];
    }
    else
        m_selection = -1;
    m_actionList->Thaw();
}

void DialogActions::OnActionSelected(wxCommandEvent& event)
{
    const int row = m_actionList->GetSelection();
    m_selection = row == wxNOT_FOUND ? -1 : m_shown[static_cast<size_t>(row)];
    event.Skip();
}

// Stores the row itself before closing, so the choice does not depend on a selection event having
// come first.
void DialogActions::OnActionDoubleClicked(wxCommandEvent& event)
{
    const int row = m_actionList->GetSelection();
    if (row != wxNOT_FOUND)
    {
        m_selection = m_shown[static_cast<size_t>(row)];
        ChooseSelected();
    }
    event.Skip();
}

void DialogActions::OnFilterText(wxCommandEvent& event)
{
    const std::vector<int32_t> matching = FilterActions(m_names, m_filterText->GetValue());
    // The chosen name stays chosen while it still matches; otherwise the
    // first match is, so Enter right after typing takes it.
    const auto kept = std::find(matching.begin(), matching.end(), m_selection);
    // With 5 chosen, matches {2, 5, 9} give row 1 and keep 5; matches {2, 9} give row 0 and choose
    // 2; no matches leave nothing chosen.
    int row = matching.empty() ? wxNOT_FOUND : 0;
    if (kept != matching.end())
        row = static_cast<int>(kept - matching.begin());
    ShowNames(matching, row);
    event.Skip();
}

// Up and down are not skipped, so they move the list and never reach the text field; other keys,
// and arrows over an empty list, pass on to it.
void DialogActions::OnFilterKey(wxKeyEvent& event)
{
    const int code = event.GetKeyCode();
    const bool up = code == WXK_UP || code == WXK_NUMPAD_UP;
    const bool down = code == WXK_DOWN || code == WXK_NUMPAD_DOWN;
    const int count = static_cast<int>(m_actionList->GetCount());
    if ((!up && !down) || count == 0)
    {
        event.Skip();
        return;
    }
    // The move stops at both ends: with three rows, down on row 2 stays at 2. With no row
    // selected, either arrow takes row 0.
    int row = m_actionList->GetSelection();
    if (row == wxNOT_FOUND)
        row = 0;
    else
        row = std::clamp(row + (down ? 1 : -1), 0, count - 1);
    m_actionList->SetSelection(row);
    m_actionList->EnsureVisible(row);
    m_selection = m_shown[static_cast<size_t>(row)];
}

void DialogActions::OnFilterEnter(wxCommandEvent& /*event*/)
{
    ChooseSelected();
}

void DialogActions::ChooseSelected()
{
    // Enter while nothing matches leaves the dialog open.
    if (m_selection >= 0)
        EndModal(wxID_OK);
}
