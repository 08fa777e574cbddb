// The main window's commands that open a dialog: "SetAction", "Simulate Key"
// and "About".
#include "app/keyloomFrame.h"

void keyloomFrame::OnSetActionClicked(wxCommandEvent& event)
{
    event.Skip();
}
void keyloomFrame::OnSimulateKey(wxCommandEvent& event)
{
    event.Skip();
}
void keyloomFrame::OnAbout(wxCommandEvent& event)
{
    event.Skip();
}
