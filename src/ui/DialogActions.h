// The actions dialog: lists the names it is given, with the current one
// preselected (whatever its letter case; the first name when it is none of
// them), narrows them to what is typed in the search field, and gives back
// the chosen name. The names come in through the constructor and the choice
// goes out through ChosenAction(), so it reads nothing from the main window
// and writes nothing to the entry.
#pragma once

#include <cstdint>
#include <vector>

#include <wx/arrstr.h>

#include "ui/DialogActionsBase.h"

class DialogActions : public DialogActionsBase
{
public:
    DialogActions(wxWindow* parent, const wxArrayString& names, const wxString& current);

    // After ShowModal() returned wxID_OK: the name chosen, never empty then.
    // Empty while nothing is chosen (an empty list, or a search that matches
    // nothing).
    wxString ChosenAction() const;

protected:
    void OnInitDialog(wxInitDialogEvent& event) override;
    void OnActionSelected(wxCommandEvent& event) override;
    void OnActionDoubleClicked(wxCommandEvent& event) override;
    void OnFilterText(wxCommandEvent& event) override;
    void OnFilterKey(wxKeyEvent& event) override;
    void OnFilterEnter(wxCommandEvent& event) override;

private:
    // Shows the names at `indices` and selects row `row` (none for -1).
    void ShowNames(const std::vector<int32_t>& indices, int row);
    void ChooseSelected();

    const wxArrayString m_names;  // everything the dialog offers
    const wxString m_current;     // preselected when shown
    int32_t m_selection = -1;     // index into m_names, -1 for none
    std::vector<int32_t> m_shown; // row -> index in m_names
};
