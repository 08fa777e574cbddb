// Layout of the simulate-key dialog: the channel and note fields, the kind of
// gesture and the Ok/Cancel buttons. Closing from the title bar acts like
// "Cancel"; DialogSimulateKey adds the behaviour.
#pragma once

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/panel.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "ui/RadioGroup.h"

class DialogSimulateKeyBase : public wxDialog
{
public:
    DialogSimulateKeyBase(wxWindow* parent, wxWindowID id = wxID_ANY, const wxString& title = "Select key",
                          const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                          long style = wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
    ~DialogSimulateKeyBase() override;

protected:
    wxPanel* m_fieldsPanel;
    wxStaticText* m_channelLabel;
    wxTextCtrl* m_channelText;
    wxStaticText* m_noteLabel;
    wxTextCtrl* m_noteText;
    RadioGroup* m_messageTypeRadio;
    wxPanel* m_buttonsPanel;
    wxButton* m_okButton;
    wxButton* m_cancelButton;

    virtual void OnClose(wxCloseEvent& event) { event.Skip(); }
};
