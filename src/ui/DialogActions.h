// The actions dialog: lists the catalogue names for the entry's kind, with
// the entry's current action preselected, narrows them to what is typed in
// the search field, and reports the chosen name's index in the full list. It never writes to the entry or the main window.
#pragma once

#include <cstdint>
#include <vector>

#include <wx/arrstr.h>

#include "ui/DialogActionsBase.h"

class keyloomFrame;
struct MidiMapEntry;

class DialogActions : public DialogActionsBase
{
public:
    explicit DialogActions(wxWindow* parent);

    // Set by the caller before ShowModal(); read after it returns wxID_OK.
    int32_t m_selection = -1; // index into the full list of the entry's kind, -1 for none
    keyloomFrame* m_frame = nullptr;
    const MidiMapEntry* m_entry = nullptr;
    // Learning with the action chosen first has no entry yet: every button
    // name, then every fader name, with `m_preselect` chosen at the start.
    bool m_allKinds = false;
    wxString m_preselect;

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

    wxArrayString m_names;        // the full list of the entry's kind
    std::vector<int32_t> m_shown; // row -> index in m_names
};
