// Scaffolding: replaced by the load and save commands.
#include "app/keyloomFrame.h"

void keyloomFrame::LoadMapFile(const wxString&) {}
void keyloomFrame::SaveAs() {}
void keyloomFrame::SaveToCurrentPath() {}
void keyloomFrame::WriteMapFile() {}
void keyloomFrame::OnLoad(wxCommandEvent& event) { event.Skip(); }
void keyloomFrame::OnSaveAs(wxCommandEvent& event) { event.Skip(); }
void keyloomFrame::OnSave(wxCommandEvent& event) { event.Skip(); }
