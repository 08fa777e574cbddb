// Scaffolding: replaced by the list, editor and dialog commands.
#include "app/keyloomFrame.h"

void keyloomFrame::RefreshList()
{
    if (m_mapGrid->GetNumberRows() > 0)
        m_mapGrid->DeleteRows(0, m_mapGrid->GetNumberRows(), true);
}
void keyloomFrame::InsertListRow(int32_t) {}
void keyloomFrame::SelectEntry(int32_t) {}
void keyloomFrame::ShowSelectedEntry() {}
bool keyloomFrame::ValidateEntry(int32_t, int32_t, int32_t) { return false; }
void keyloomFrame::LearnEntry(int32_t, int32_t, int32_t) {}
void keyloomFrame::OnNew(wxCommandEvent& event) { event.Skip(); }
void keyloomFrame::OnGridCellClick(wxGridEvent& event) { event.Skip(); }
void keyloomFrame::OnGridSelectCell(wxGridEvent& event) { event.Skip(); }
void keyloomFrame::OnDeleteClicked(wxCommandEvent& event) { event.Skip(); }
void keyloomFrame::OnSetActionClicked(wxCommandEvent& event) { event.Skip(); }
void keyloomFrame::OnModeSelected(wxCommandEvent& event) { event.Skip(); }
void keyloomFrame::OnSimulateKey(wxCommandEvent& event) { event.Skip(); }
void keyloomFrame::OnAbout(wxCommandEvent& event) { event.Skip(); }
