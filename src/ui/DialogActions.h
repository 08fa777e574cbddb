// The actions dialog: lists the catalogue names for the entry's kind, with
// the entry's current action preselected, and reports the index the user
// chose. It never writes to the entry or the main window.
#pragma once

#include <cstdint>

#include "ui/DialogActionsBase.h"

class keyloomFrame;
struct MidiMapEntry;

class DialogActions : public DialogActionsBase
{
public:
    explicit DialogActions(wxWindow* parent);

    // Set by the caller before ShowModal(); read after it returns wxID_OK.
    int32_t m_selection = -1; // index into the list shown, -1 for none
    keyloomFrame* m_frame = nullptr;
    const MidiMapEntry* m_entry = nullptr;

protected:
    void OnInitDialog(wxInitDialogEvent& event) override;
    void OnActionSelected(wxCommandEvent& event) override;
};
