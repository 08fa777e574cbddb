#include "ui/DialogActions.h"

#include "app/keyloomFrame.h"
#include "map/MidiMapEntry.h"

DialogActions::DialogActions(wxWindow* parent)
    : DialogActionsBase(parent, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                        wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER)
{
}

void DialogActions::OnInitDialog(wxInitDialogEvent& event)
{
    const wxArrayString* names = nullptr;
    if (m_frame && m_entry)
    {
        if (m_entry->kind == BUTTON)
            names = &m_frame->GetButtonActions();
        else if (m_entry->kind == FADER)
            names = &m_frame->GetFaderActions();
    }
    if (names && !names->IsEmpty())
        m_actionList->Insert(*names, 0);

    int preselected = wxNOT_FOUND;
    for (unsigned int i = 0; m_entry && i < m_actionList->GetCount(); ++i)
    {
        if (m_actionList->GetString(i).IsSameAs(m_entry->action, false))
        {
            preselected = static_cast<int>(i);
            break;
        }
    }
    if (preselected == wxNOT_FOUND && !m_actionList->IsEmpty())
        preselected = 0;
    if (preselected != wxNOT_FOUND)
    {
        m_actionList->SetSelection(preselected);
        m_actionList->EnsureVisible(preselected);
    }
    // Selecting from code sends no list event, so without this "Ok" on the
    // item shown would report nothing chosen.
    m_selection = preselected;
    event.Skip();
}

void DialogActions::OnActionSelected(wxCommandEvent& event)
{
    m_selection = m_actionList->GetSelection();
    event.Skip();
}
