/*
 * Lays out the simulate-key dialog from top to bottom: a panel with two labelled number fields, a
 * radio group for the message type, and a panel with the buttons. Each panel has its own sizer,
 * and the main sizer places the panel as one item. Closing the window is routed to OnClose for as
 * long as the dialog lives.
 */
#include "ui/DialogSimulateKeyBase.h"

#include <wx/sizer.h>

DialogSimulateKeyBase::DialogSimulateKeyBase(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                                             const wxSize& size, long style)
    : wxDialog(parent, id, title, pos, size, style)
{
    wxBoxSizer* mainSizer = new wxBoxSizer(wxVERTICAL);

    m_fieldsPanel = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
    // Two columns and as many rows as needed, filled in the order of the Add calls, so each label
    // must be added just before its field.
    wxGridSizer* fieldsSizer = new wxGridSizer(0, 2, 0, 0);

    m_channelLabel = new wxStaticText(m_fieldsPanel, wxID_ANY, _("Midi Channel"), wxDefaultPosition, wxDefaultSize, 0);
    m_channelLabel->Wrap(-1);
    fieldsSizer->Add(m_channelLabel, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    m_channelText = new wxTextCtrl(m_fieldsPanel, wxID_ANY, "0", wxDefaultPosition, wxDefaultSize, 0);
    // The limit counts characters and not the size of the number: two here, three for the note.
    m_channelText->SetMaxLength(2);
    fieldsSizer->Add(m_channelText, 0, wxALL, 5);

    m_noteLabel = new wxStaticText(m_fieldsPanel, wxID_ANY, _("Midi Note"), wxDefaultPosition, wxDefaultSize, 0);
    m_noteLabel->Wrap(-1);
    fieldsSizer->Add(m_noteLabel, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    m_noteText = new wxTextCtrl(m_fieldsPanel, wxID_ANY, "1", wxDefaultPosition, wxDefaultSize, 0);
    m_noteText->SetMaxLength(3);
    fieldsSizer->Add(m_noteText, 0, wxALL, 5);

    m_fieldsPanel->SetSizer(fieldsSizer);
    m_fieldsPanel->Layout();
    fieldsSizer->Fit(m_fieldsPanel);
    mainSizer->Add(m_fieldsPanel, 1, wxEXPAND | wxALL, 5);

    // DialogSimulateKey stores the selected position as its message type, so changing the order of
    // these labels changes what a stored number means.
    m_messageTypeRadio = new RadioGroup(this, _("Midi message type"),
                                        {_("Press Note Button"), _("Change Value Note Button"),
                                         _("Change Mode Note Button"), _("Fader"), _("Encoder")});
    m_messageTypeRadio->SetSelection(0);
    mainSizer->Add(m_messageTypeRadio, 0, wxALL, 5);

    m_buttonsPanel = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
    wxBoxSizer* buttonsSizer = new wxBoxSizer(wxHORIZONTAL);
    // The buttons sit in a panel, but their command events travel up to the dialog, where wxDialog
    // handles the standard Ok and Cancel ids.
    m_okButton = new wxButton(m_buttonsPanel, wxID_OK, _("Ok"), wxDefaultPosition, wxDefaultSize, 0);
    // Enter in a field presses Ok.
    m_okButton->SetDefault();
    buttonsSizer->Add(m_okButton, 0, wxALL, 5);
    m_cancelButton = new wxButton(m_buttonsPanel, wxID_CANCEL, _("Cancel"), wxDefaultPosition, wxDefaultSize, 0);
    buttonsSizer->Add(m_cancelButton, 0, wxALL, 5);
    m_buttonsPanel->SetSizer(buttonsSizer);
    m_buttonsPanel->Layout();
    buttonsSizer->Fit(m_buttonsPanel);
    mainSizer->Add(m_buttonsPanel, 0, wxEXPAND | wxALL, 5);

    SetSizer(mainSizer);
    Layout();
    // Fit needs the complete sizer tree, and centring needs the size that Fit sets, so the order
    // matters.
    mainSizer->Fit(this);
    Centre(wxBOTH);

    // A handler connected this way runs before wxDialog's own close handling, which follows only
    // if the event is skipped.
    Connect(wxEVT_CLOSE_WINDOW, wxCloseEventHandler(DialogSimulateKeyBase::OnClose));
}

DialogSimulateKeyBase::~DialogSimulateKeyBase()
{
    Disconnect(wxEVT_CLOSE_WINDOW, wxCloseEventHandler(DialogSimulateKeyBase::OnClose));
}
