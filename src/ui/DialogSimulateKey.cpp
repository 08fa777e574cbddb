/*
 * Holds the typed channel and note and the picked gesture as integers. They start at 0 and are
 * filled by ReadValues, so a caller must run it before using them.
 */
#include "ui/DialogSimulateKey.h"

#include "ui/Accessibility.h"

#include "map/NumberText.h"

DialogSimulateKey::DialogSimulateKey(wxWindow* parent)
    : DialogSimulateKeyBase(parent, wxID_ANY, _("Select key"), wxDefaultPosition, wxDefaultSize,
                            wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER)
{
    m_channel = 0;
    m_note = 0;
    m_messageType = 0;
    SetAccessibleName(m_channelText, _("Channel"));
    SetAccessibleName(m_noteText, _("Note"));
}

void DialogSimulateKey::ReadValues()
{
    ReadLeadingInteger(m_channelText->GetValue(), m_channel);
    ReadLeadingInteger(m_noteText->GetValue(), m_note);
    m_messageType = m_messageTypeRadio->GetSelection();
}
