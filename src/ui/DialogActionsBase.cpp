/*
 * Creates the dialog's controls, arranges them with sizers and connects their events to virtual
 * handlers. The connections name this class's methods, but the calls are virtual, so an override
 * in a derived class is what runs. The destructor removes the same connections the constructor
 * made, so a change to one list needs the same change in the other.
 */
#include "ui/DialogActionsBase.h"

#include <wx/sizer.h>

DialogActionsBase::DialogActionsBase(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                                     const wxSize& size, long style)
    : wxDialog(parent, id, title, pos, size, style)
{
    // Sets a minimum of 300 by 300 pixels and leaves the maximum open.
    SetSizeHints(wxSize(300, 300), wxDefaultSize);

    wxBoxSizer* mainSizer = new wxBoxSizer(wxVERTICAL);

    // Without wxTE_PROCESS_ENTER the field would send no wxEVT_TEXT_ENTER, and OnFilterEnter would
    // never run.
    m_filterText = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxTE_PROCESS_ENTER);
    mainSizer->Add(m_filterText, 0, wxALL | wxEXPAND, 5);

    m_actionList = new wxListBox(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, nullptr, 0);
    // Proportion 1 gives the list the extra height when the dialog grows; the field and the
    // buttons keep theirs.
    mainSizer->Add(m_actionList, 1, wxALL | wxEXPAND, 5);

    wxBoxSizer* buttonRow = new wxBoxSizer(wxHORIZONTAL);
    // An empty panel that takes up the row's spare width, which keeps the buttons at the right
    // edge.
    m_buttonSpacerPanel = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
    buttonRow->Add(m_buttonSpacerPanel, 1, wxALL | wxEXPAND, 5);
    m_okButton = new wxButton(this, wxID_OK, _("Ok"), wxDefaultPosition, wxDefaultSize, 0);
    buttonRow->Add(m_okButton, 0, wxALL, 5);
    m_cancelButton = new wxButton(this, wxID_CANCEL, _("Cancel"), wxDefaultPosition, wxDefaultSize, 0);
    buttonRow->Add(m_cancelButton, 0, wxALL, 5);
    mainSizer->Add(buttonRow, 0, wxEXPAND, 5);

    SetSizer(mainSizer);
    Layout();
    mainSizer->Fit(this);
    Centre(wxBOTH);

    Connect(wxEVT_INIT_DIALOG, wxInitDialogEventHandler(DialogActionsBase::OnInitDialog));
    // The last argument makes the dialog the receiver. Without it the handler would be called with
    // the list box as its object.
    m_actionList->Connect(wxEVT_LISTBOX, wxCommandEventHandler(DialogActionsBase::OnActionSelected), nullptr, this);
    m_actionList->Connect(wxEVT_LISTBOX_DCLICK, wxCommandEventHandler(DialogActionsBase::OnActionDoubleClicked),
                          nullptr, this);
    m_filterText->Connect(wxEVT_TEXT, wxCommandEventHandler(DialogActionsBase::OnFilterText), nullptr, this);
    m_filterText->Connect(wxEVT_KEY_DOWN, wxKeyEventHandler(DialogActionsBase::OnFilterKey), nullptr, this);
    m_filterText->Connect(wxEVT_TEXT_ENTER, wxCommandEventHandler(DialogActionsBase::OnFilterEnter), nullptr, this);
}

// The child controls still exist here, since the wxWindow base class destroys them later. Each
// Disconnect has to repeat the arguments of its Connect to find the connection.
DialogActionsBase::~DialogActionsBase()
{
    Disconnect(wxEVT_INIT_DIALOG, wxInitDialogEventHandler(DialogActionsBase::OnInitDialog));
    m_actionList->Disconnect(wxEVT_LISTBOX, wxCommandEventHandler(DialogActionsBase::OnActionSelected), nullptr, this);
    m_actionList->Disconnect(wxEVT_LISTBOX_DCLICK, wxCommandEventHandler(DialogActionsBase::OnActionDoubleClicked),
                             nullptr, this);
    m_filterText->Disconnect(wxEVT_TEXT, wxCommandEventHandler(DialogActionsBase::OnFilterText), nullptr, this);
    m_filterText->Disconnect(wxEVT_KEY_DOWN, wxKeyEventHandler(DialogActionsBase::OnFilterKey), nullptr, this);
    m_filterText->Disconnect(wxEVT_TEXT_ENTER, wxCommandEventHandler(DialogActionsBase::OnFilterEnter), nullptr, this);
}
