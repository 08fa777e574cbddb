// Layout of the actions dialog: the search field, the list of action names
// and the Ok/Cancel buttons pushed to the right. DialogActions fills the list and reads the
// user's choice.
#pragma once

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/listbox.h>
#include <wx/panel.h>
#include <wx/textctrl.h>

class DialogActionsBase : public wxDialog
{
public:
    DialogActionsBase(wxWindow* parent, wxWindowID id = wxID_ANY, const wxString& title = wxEmptyString,
                      const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                      long style = wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
    ~DialogActionsBase() override;

protected:
    wxTextCtrl* m_filterText;
    wxListBox* m_actionList;
    wxPanel* m_buttonSpacerPanel;
    wxButton* m_okButton;
    wxButton* m_cancelButton;

    virtual void OnInitDialog(wxInitDialogEvent& event) { event.Skip(); }
    virtual void OnActionSelected(wxCommandEvent& event) { event.Skip(); }
    virtual void OnActionDoubleClicked(wxCommandEvent& event) { event.Skip(); }
    virtual void OnFilterText(wxCommandEvent& event) { event.Skip(); }
    virtual void OnFilterKey(wxKeyEvent& event) { event.Skip(); }
    virtual void OnFilterEnter(wxCommandEvent& event) { event.Skip(); }
};
